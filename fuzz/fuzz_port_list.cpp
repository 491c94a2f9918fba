// The port list from any set of paths: natural order is a strict total
// order, and the list is sorted, holds every path given and each only once.

#include "FuzzCheck.h"
#include "rotator/PortList.h"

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

// Many ports cheaply: a few prefixes and numbers.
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

void checkStrictTotalOrder(const QStringList &paths)
{
    const auto less = &rotator::naturalLess;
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
    // The pairwise checks are quadratic: keep them to the small lists.
    if (!many)
        checkStrictTotalOrder(paths);

    const QStringList kept = rotator::inNaturalOrder(paths);
    const QSet<QString> distinct(paths.cbegin(), paths.cend());
    FUZZ_CHECK(kept.size() == distinct.size());
    for (qsizetype i = 0; i + 1 < kept.size(); ++i)
        FUZZ_CHECK(rotator::naturalLess(kept[i], kept[i + 1]));
    for (const QString &path : kept)
        FUZZ_CHECK(distinct.contains(path));
    return 0;
}
