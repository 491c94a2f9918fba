// Prints how long reading a country file takes, for files of 1, 4 and 16 MB
// (the largest the panel takes) whose countries have no commas: one alias
// each, as a file cut down to one prefix a country would be. Such files once
// took time growing with the square of their size.
//
//   countryfile_bench [--sizes 1,4,16] [--runs N]

#include "geo/CountryFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// A country with one alias and no comma: "Country 7: ... Q7:\n    Q7;\n".
QByteArray commaLessCountry(int index)
{
    // Base 36 keeps the alias short while each index still gets its own: 7 gives "Q7", 35 gives
    // "QZ" and 36 gives "Q10".
    const QByteArray prefix = 'Q' + QByteArray::number(index, 36).toUpper();
    return "Country " + QByteArray::number(index) +
           ":     14:  28:  EU:   51.00:   -10.00:    -1.0:  " + prefix + ":\n    " + prefix +
           ";\n";
}

// Countries up to bytes, the rest blank lines: exactly bytes long.
QByteArray commaLessFile(qsizetype bytes, int *countries)
{
    QByteArray text;
    text.reserve(bytes);
    int index = 0;
    for (;;) {
        // Numbering starts at 1, and index moves on only after a country is appended, so at the
        // end it is the count of countries in the text.
        const QByteArray country = commaLessCountry(index + 1);
        // A country that would cross the limit is left out whole, so the text does not end in the
        // middle of a record.
        if (text.size() + country.size() > bytes)
            break;
        text += country;
        ++index;
    }
    // Blank lines fill what is left; when the last country ends exactly at the limit, this appends
    // 0 characters.
    text.append(bytes - text.size(), '\n');
    *countries = index;
    return text;
}

// An absent option, or one with no value after it, gives the default sizes. One bad entry in the
// list ends the program with status 2 before anything is measured.
QList<int> sizesFrom(const QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--sizes"));
    if (at < 0 || at + 1 >= args.size())
        return {1, 4, 16};
    QList<int> sizes;
    for (const QString &part : args.at(at + 1).split(QLatin1Char(','))) {
        bool ok = false;
        const int megabytes = part.toInt(&ok);
        // The product is computed as qsizetype because in int it would overflow from 2048 MB on
        // and could slip past the limit.
        if (!ok || megabytes <= 0 ||
            qsizetype(megabytes) * 1024 * 1024 > geo::kMaxCountryFileBytes) {
            std::fprintf(stderr, "--sizes wants megabytes from 1 to %lld, comma-separated\n",
                         static_cast<long long>(geo::kMaxCountryFileBytes / (1024 * 1024)));
            std::exit(2);
        }
        sizes.append(megabytes);
    }
    return sizes;
}

// The result is at least 1, which main relies on: it takes the front and the middle of the lists
// of times, and those must not be empty.
int runsFrom(const QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    if (at < 0 || at + 1 >= args.size())
        return 3;
    bool ok = false;
    const int runs = args.at(at + 1).toInt(&ok);
    if (!ok || runs <= 0) {
        std::fprintf(stderr, "--runs wants a positive whole number\n");
        std::exit(2);
    }
    return runs;
}

// The process's own processor time: what the read costs, whatever else the
// machine is doing meanwhile.
qint64 processorNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds are widened before the multiplication; 2 s and 5 ns become 2000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

long peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so this is whole MiB, rounded down.
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QList<int> sizes = sizesFrom(args);
    const int runs = runsFrom(args);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    std::printf("Country file read (CountryTable::read), countries without commas, %d run%s each\n",
                runs, runs == 1 ? "" : "s");
    std::printf("  %8s %10s %12s %12s %12s %12s\n", "size", "countries", "median", "fastest",
                "CPU median", "MB/s");
    for (const int megabytes : sizes) {
        int countries = 0;
        const QByteArray text = commaLessFile(qsizetype(megabytes) * 1024 * 1024, &countries);
        const QString path = dir.filePath(QStringLiteral("cty-%1.dat").arg(megabytes));
        QFile file(path);
        // A short write and the -1 of a failed one both differ from the size, so one comparison
        // catches either.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Closing flushes what QFile still buffers, so the timed reads below find the whole file.
        file.close();

        std::vector<qint64> times;
        std::vector<qint64> processorTimes;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const qint64 processorStart = processorNanoseconds();
            const auto table = geo::CountryTable::read(path);
            times.push_back(timer.nsecsElapsed());
            processorTimes.push_back(processorNanoseconds() - processorStart);
            // The count known from building the text checks each read; a wrong one ends the
            // benchmark instead of being timed.
            if (!table || table->entities().size() != countries) {
                std::fprintf(stderr, "%d MB: read wrongly\n", megabytes);
                return 1;
            }
        }
        // The two lists are sorted separately, so the CPU median may belong to another run than
        // the elapsed one. With 3 runs the median is element 1; with 4 it is element 2, the upper
        // of the middle pair.
        std::sort(times.begin(), times.end());
        std::sort(processorTimes.begin(), processorTimes.end());
        const double median = times[times.size() / 2] / 1e9;
        std::printf("  %5d MB %10d %10.3f s %10.3f s %10.3f s %12.1f\n", megabytes, countries,
                    median, times.front() / 1e9, processorTimes[processorTimes.size() / 2] / 1e9,
                    megabytes / median);
        std::fflush(stdout);
    }
    // This is a high-water mark for the whole process, so it includes the generated text as well
    // as the tables read.
    std::printf("  peak resident memory %ld MB\n", peakResidentMegabytes());
    return 0;
}
