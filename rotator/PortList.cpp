#include "rotator/PortList.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// ASCII digits only: they sit together in the code table, so a number run
// ranks against any other character the same way whatever its digits. With
// other scripts' digits (QChar::isDigit) the order stops being transitive,
// which std::sort does not survive.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

namespace rotator {

QStringList inNaturalOrder(QStringList paths)
{
    std::sort(paths.begin(), paths.end(), naturalLess);
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

QStringList availablePorts(const QStringList &virtualPorts)
{
    QStringList paths;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        paths.append(info.systemLocation());
    for (const QString &path : virtualPorts) {
        if (QFileInfo::exists(path))
            paths.append(path);
    }
    return inNaturalOrder(paths);
}

bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && isDigit(a.at(i)))
                ++i;
            while (j < b.size() && isDigit(b.at(j)))
                ++j;
            // Compare digit runs as numbers without converting: skip leading
            // zeros, then the longer run is larger, then compare digit by digit.
            QStringView runA = QStringView(a).mid(startA, i - startA);
            QStringView runB = QStringView(b).mid(startB, j - startB);
            while (runA.size() > 1 && runA.front() == QLatin1Char('0'))
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == QLatin1Char('0'))
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            const int order = runA.compare(runB);
            if (order != 0)
                return order < 0;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // Equal apart from leading zeros: fall back to plain order to stay strict.
    return a < b;
}

} // namespace rotator
