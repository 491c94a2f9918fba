#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

// The serial ports as the system has them now: the devices it reports, plus
// the virtual ports (paths named on the command line) that exist. The folders
// where devices and those paths come and go are watched (/dev, /dev/serial/by-id,
// each path's folder, or its nearest existing ancestor while the folder is
// missing, as by-id is while no adapter is plugged in); a change there rescans,
// and portsChanged() says when the list is another than before. Nothing polls.
class SerialPortWatcher : public QObject {
    Q_OBJECT

public:
    explicit SerialPortWatcher(QStringList virtualPorts, QObject *parent = nullptr);

    const QStringList &ports() const { return m_ports; }

Q_SIGNALS:
    void portsChanged();

private:
    void rescan();
    void watchFolders();

    QStringList m_virtualPorts;
    QStringList m_ports;
    QFileSystemWatcher m_watcher;
    // A device comes as a burst of changes (the node, then udev's links and
    // permissions): one rescan shortly after the first of them.
    QTimer m_settle;
};
