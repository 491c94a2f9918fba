// The port table from any set of paths and the name lookup on any text:
// natural order is a strict total order, the table is sorted, unique and at
// most 254 long, and a port's name maps back to its number.

#include "FuzzCheck.h"
#include "rotator/CommPortTable.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

QString pathFrom(FuzzedDataProvider &input, bool unicode)
{
    const std::string bytes = input.ConsumeRandomLengthString(24);
    return unicode ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                   : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// Many ports cheaply: a few prefixes and numbers, to reach the 254 limit.
QString numberedPath(FuzzedDataProvider &input)
{
    static const char *const prefixes[] = {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM", "/tmp/v"};
    const auto prefix = prefixes[input.ConsumeIntegralInRange<int>(0, 3)];
    const int number = input.ConsumeIntegralInRange<int>(0, 999);
    QString path = QLatin1String(prefix);
    if (input.ConsumeBool())
        path += QLatin1Char('0'); // leading zeros compare equal as numbers
    return path + QString::number(number);
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

QString stripped(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

void checkStrictTotalOrder(const QStringList &paths)
{
    const auto less = &CommPortTable::naturalLess;
    for (const QString &a : paths) {
        FUZZ_CHECK(!less(a, a));
        for (const QString &b : paths) {
            if (a != b)
                FUZZ_CHECK(less(a, b) != less(b, a));
        }
    }
    const qsizetype n = std::min<qsizetype>(paths.size(), 10);
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = 0; j < n; ++j)
            for (qsizetype k = 0; k < n; ++k) {
                if (less(paths[i], paths[j]) && less(paths[j], paths[k]) &&
                    !less(paths[i], paths[k])) {
                    std::fprintf(stderr, "not transitive: \"%s\" < \"%s\" < \"%s\"\n",
                                 qUtf8Printable(paths[i]), qUtf8Printable(paths[j]),
                                 qUtf8Printable(paths[k]));
                    FUZZ_CHECK(less(paths[i], paths[k]));
                }
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool many = input.ConsumeBool();
    const bool unicode = input.ConsumeBool();
    const int count = input.ConsumeIntegralInRange<int>(0, many ? 400 : 24);

    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(many ? numberedPath(input) : pathFrom(input, unicode));
    // The pairwise checks are quadratic: keep them to the small tables.
    if (!many)
        checkStrictTotalOrder(paths);

    const CommPortTable table(paths);
    const QStringList &kept = table.paths();
    const QSet<QString> distinct(paths.cbegin(), paths.cend());
    FUZZ_CHECK(table.count() == std::min<int>(int(distinct.size()), CommPortTable::kMaxPorts));
    for (qsizetype i = 0; i + 1 < kept.size(); ++i)
        FUZZ_CHECK(CommPortTable::naturalLess(kept[i], kept[i + 1]));
    // Only the ports after the 254th in natural order are left out.
    const QSet<QString> keptSet(kept.cbegin(), kept.cend());
    for (const QString &path : distinct) {
        if (!keptSet.contains(path))
            FUZZ_CHECK(CommPortTable::naturalLess(kept.last(), path));
    }

    // The lookup is a linear search: in a big table every 17th name goes
    // through it, so one input costs no more than a few thousand comparisons.
    const int lookupStride = table.count() > 32 ? 17 : 1;
    for (int port = 1; port <= table.count(); ++port) {
        const QString name = table.CommPortToString(port);
        FUZZ_CHECK(name == kept[port - 1]);
        // Names with blanks or control characters around them, or none at all,
        // cannot come back through the lookup, which trims them.
        if (port % lookupStride == 0 && !name.isEmpty() && stripped(name) == name) {
            FUZZ_CHECK(table.StringToCommPort(name) == port);
            FUZZ_CHECK(table.StringToCommPort(QStringLiteral(" \t") + name +
                                              QStringLiteral("\r\n")) == port);
        }
    }
    for (const int outside : {-1, 0, table.count() + 1, CommPortTable::spCustom, 1000})
        FUZZ_CHECK(table.CommPortToString(outside).isEmpty() || table.contains(outside));

    // Any text, or a listed name with fuzz-chosen bytes around it.
    QString text = pathFrom(input, unicode);
    if (!kept.isEmpty() && input.ConsumeBool())
        text = text + kept[input.ConsumeIntegralInRange<qsizetype>(0, kept.size() - 1)] +
               pathFrom(input, unicode);
    const int port = table.StringToCommPort(text);
    const QString key = stripped(text);
    if (key.isEmpty())
        FUZZ_CHECK(port == CommPortTable::spNone);
    else if (keptSet.contains(key))
        FUZZ_CHECK(port == int(kept.indexOf(key)) + 1);
    else
        FUZZ_CHECK(port == CommPortTable::spCustom);
    return 0;
}
