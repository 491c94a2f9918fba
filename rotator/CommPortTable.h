#pragma once

#include <QString>
#include <QStringList>

// The numbered table of serial ports: device paths in natural order
// (/dev/ttyS3 before /dev/ttyS10), numbered 1..254. A port's name is its path.
class CommPortTable {
public:
    static constexpr int spNone = 0;
    static constexpr int spCustom = 255;
    static constexpr int kMaxPorts = 254;

    CommPortTable() = default;
    // Duplicates are dropped; paths beyond the 254th are not numbered.
    explicit CommPortTable(QStringList paths);

    // The serial devices the system reports now, plus those of
    // virtualPorts (pseudo-terminals, which the system does not list) that
    // exist now.
    static CommPortTable scan(const QStringList &virtualPorts);

    int count() const { return int(m_paths.size()); }
    bool contains(int port) const { return port >= 1 && port <= count(); }

    // The path of port 1..count(); empty for any other number.
    QString CommPortToString(int port) const;

    // Blanks and control characters around the text are ignored. The empty
    // text is spNone, a listed path its number (exact, case-sensitive), any
    // other text spCustom.
    int StringToCommPort(const QString &text) const;

    const QStringList &paths() const { return m_paths; }

    // Natural order: runs of digits compare as numbers.
    static bool naturalLess(const QString &a, const QString &b);

private:
    QStringList m_paths;
};
