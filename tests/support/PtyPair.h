#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

// A pseudo-terminal pair standing in for the controller's end of the line:
// the panel opens linkPath() (a symlink to the slave, so the port gets a
// name we choose); the test reads and writes the master.
class PtyPair {
public:
    // linkPath may be empty: then the slave's own /dev/pts path is used.
    explicit PtyPair(QString linkPath = QString());
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    // The master's descriptor (non-blocking), for a responder that waits on it.
    int masterDescriptor() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    QString portPath() const { return m_linkPath.isEmpty() ? m_slavePath : m_linkPath; }

    // Writes all bytes to the master (what the controller sends).
    bool write(const QByteArray &bytes);
    // Writes what the line takes now without waiting; returns the count.
    qsizetype writeSome(const QByteArray &bytes);
    // What the panel has written so far and the master has not yet handed out.
    QByteArray readAvailable();
    // Reads until at least size bytes have come or timeoutMs has passed,
    // letting the Qt event loop run meanwhile.
    QByteArray readAtLeast(qsizetype size, int timeoutMs);
    // As readAtLeast(), counting and returning only what is not a poll ("C"
    // and CR): the commands of a panel that polls on short timings.
    QByteArray readCommands(qsizetype size, int timeoutMs);

    // The slave's line settings as the panel left them.
    bool slaveSettings(termios *settings) const;

    // Closes the master: the panel's end sees the line drop.
    void closeMaster();

private:
    int m_master = -1;
    QString m_slavePath;
    QString m_linkPath;
};
