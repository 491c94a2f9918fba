/*
 * Opens a Linux pseudo-terminal and moves bytes over its master end. m_master carries the state: a
 * negative value means closed or never opened, and the reads, writes and settings query check it
 * first. The timed reads call readAvailable() again and again through waitUntil(), which runs Qt
 * events between the tries so that a panel in the test's own process can answer.
 */
#include "support/PtyPair.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

PtyPair::PtyPair(QString linkPath)
    : m_linkPath(std::move(linkPath))
{
    // O_NOCTTY keeps the terminal from becoming the process's controlling terminal. O_CLOEXEC
    // keeps programs started by a test from inheriting the master, which would hold the line open
    // after closeMaster().
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        closeMaster();
        return;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        closeMaster();
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);

    // The master side stays raw so bytes pass unchanged both ways.
    termios raw{};
    if (::tcgetattr(m_master, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_master, TCSANOW, &raw);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!m_linkPath.isEmpty()) {
        // QFile::link() does not replace an existing file, so a link left by an earlier run has to
        // go first.
        QFile::remove(m_linkPath);
        if (!QFile::link(m_slavePath, m_linkPath))
            closeMaster();
    }
}

PtyPair::~PtyPair()
{
    closeMaster();
    if (!m_linkPath.isEmpty())
        QFile::remove(m_linkPath);
}

bool PtyPair::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    // A write may take only part of the bytes, and done marks where the next one starts: if 4 of
    // 10 are taken, the next call offers the 6 from offset 4.
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                // The line is full: waits up to 100 ms for room, then tries again. Qt events do
                // not run meanwhile.
                pollfd p{m_master, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        done += n;
    }
    return done == bytes.size();
}

qsizetype PtyPair::writeSome(const QByteArray &bytes)
{
    if (m_master < 0 || bytes.isEmpty())
        return 0;
    const ssize_t n = ::write(m_master, bytes.constData(), size_t(bytes.size()));
    // A full line and a real error both come back as 0 bytes taken.
    return n < 0 ? 0 : qsizetype(n);
}

QByteArray PtyPair::readAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    while (m_master >= 0) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        // Stops when nothing is left for now (EAGAIN), and also at an error such as the EIO that
        // Linux gives while nobody has the slave open. The caller just gets fewer bytes, or none.
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

QByteArray PtyPair::readAtLeast(qsizetype size, int timeoutMs)
{
    QByteArray bytes;
    waitUntil(
        [&] {
            bytes += readAvailable();
            return bytes.size() >= size;
        },
        timeoutMs);
    // After a timeout this holds what did come, which may be fewer than size bytes.
    return bytes;
}

QByteArray PtyPair::readCommands(qsizetype size, int timeoutMs)
{
    // No other command holds a "C": the polls can be cut out wherever they are.
    QByteArray commands;
    waitUntil(
        [&] {
            commands += readAvailable();
            // Works on everything gathered so far and not just on the new bytes, so a poll split
            // over two reads, "C" and then the CR, is cut out too.
            commands.replace("C\r", "");
            return commands.size() >= size;
        },
        timeoutMs);
    return commands;
}

bool PtyPair::slaveSettings(termios *settings) const
{
    // On Linux the master reports the slave's termios.
    return m_master >= 0 && ::tcgetattr(m_master, settings) == 0;
}

void PtyPair::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Makes a second call do nothing: the destructor comes here even when a test has already
    // closed the line.
    m_master = -1;
}
