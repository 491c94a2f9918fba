#pragma once

#include <QString>
#include <QStringList>

// The serial ports the panel offers, as a list of device paths in natural
// order (/dev/ttyS3 before /dev/ttyS10), each once. A port is its path: the
// window shows it, opens it and remembers it by it.
namespace rotator {

// The serial devices the system reports now, plus those of virtualPorts
// (pseudo-terminals, which the system does not list) that exist now.
QStringList availablePorts(const QStringList &virtualPorts);

// paths in natural order, duplicates dropped.
QStringList inNaturalOrder(QStringList paths);

// Natural order: runs of digits compare as numbers.
bool naturalLess(const QString &a, const QString &b);

} // namespace rotator
