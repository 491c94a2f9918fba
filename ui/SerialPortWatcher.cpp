#include "ui/SerialPortWatcher.h"

#include "rotator/PortList.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kSettleMs = 200;

// The folder itself when it exists, else its nearest existing ancestor,
// whose change is the first sign of the folder coming back.
QString nearestExisting(QString folder)
{
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return QString();
        folder = parent;
    }
    return folder;
}

} // namespace

SerialPortWatcher::SerialPortWatcher(QStringList virtualPorts, QObject *parent)
    : QObject(parent)
    , m_virtualPorts(std::move(virtualPorts))
    , m_ports(rotator::availablePorts(m_virtualPorts))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &SerialPortWatcher::rescan);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_settle.isActive())
            m_settle.start();
    });
    watchFolders();
}

void SerialPortWatcher::rescan()
{
    // A folder that came or went changes what is watched.
    watchFolders();
    QStringList now = rotator::availablePorts(m_virtualPorts);
    if (now == m_ports)
        return;
    m_ports = std::move(now);
    Q_EMIT portsChanged();
}

void SerialPortWatcher::watchFolders()
{
    QStringList folders = {QStringLiteral("/dev"), QStringLiteral("/dev/serial/by-id")};
    for (const QString &path : std::as_const(m_virtualPorts)) {
        const QFileInfo port(QDir::current().absoluteFilePath(path));
        folders.append(QDir::cleanPath(port.path()));
        // A link to a pseudo-terminal also goes when the terminal does.
        if (const QString target = port.canonicalFilePath(); !target.isEmpty())
            folders.append(QFileInfo(target).path());
    }
    QStringList wanted;
    for (const QString &folder : std::as_const(folders)) {
        const QString existing = nearestExisting(folder);
        if (!existing.isEmpty() && !wanted.contains(existing))
            wanted.append(existing);
    }
    const QStringList watched = m_watcher.directories();
    for (const QString &folder : watched) {
        if (!wanted.contains(folder))
            m_watcher.removePath(folder);
    }
    for (const QString &folder : std::as_const(wanted)) {
        if (!watched.contains(folder))
            m_watcher.addPath(folder);
    }
}
