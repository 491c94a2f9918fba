/*
 * Creates a pseudo-terminal pair and passes bytes between its master side and the rest of the
 * simulator. Everything is non-blocking and driven by the event loop: a read notifier empties the
 * master into received(), and output the master does not take at once waits in a buffer until the
 * write notifier drains it. The constructor builds the pair, then the optional link, then the
 * notifiers; close() undoes all of it and also cleans up after a failed construction.
 */
#include "sim/PtyLink.h"

#include "sim/SimLog.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

// A reader that has gone away must not make us hoard replies without end.
constexpr qsizetype kMaxPendingOutput = qsizetype(64) * 1024;
// After an unexpected read error, look again this much later instead of
// letting the notifier fire in a tight loop.
constexpr int kReadRetryMs = 100;

std::runtime_error systemFailure(const std::string &what, int error)
{
    return std::runtime_error(what + ": " + std::strerror(error));
}

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

PtyLink::PtyLink(QString linkPath, QObject *parent)
    : SimLink(parent)
    , m_linkPath(std::move(linkPath))
{
    // Non-blocking, so a read or write that cannot proceed returns EAGAIN instead of stalling the
    // event loop. O_NOCTTY keeps the terminal from becoming the process's controlling one.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        throw systemFailure("Cannot create a pseudo-terminal", errno);
    char name[256] = {};
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        // Saved first, because the system calls in close() may overwrite errno.
        const int error = errno;
        close();
        throw systemFailure("Cannot unlock the pseudo-terminal", error);
    }
    m_slavePath = QFile::decodeName(name);

    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0) {
        const int error = errno;
        close();
        throw systemFailure("Cannot open " + std::string(name), error);
    }
    // Raw from the start, so nothing is echoed or translated before the panel
    // sets the line up itself (and after it restores what it found).
    struct termios settings {};
    // When the settings cannot be read, the line stays as it was created; this does not count as a
    // failure.
    if (::tcgetattr(m_slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::cfsetspeed(&settings, B9600);
        settings.c_cflag |= CSTOPB | CLOCAL | CREAD;
        ::tcsetattr(m_slave, TCSANOW, &settings);
    }

    if (!m_linkPath.isEmpty()) {
        // The destructor does not run when a constructor throws, so the descriptors have to be
        // closed here before the exception travels on.
        try {
            makeLink();
        } catch (...) {
            close();
            throw;
        }
    }

    m_readNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &PtyLink::readMaster);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    // Off until output is left over: the master can take bytes most of the time, and an enabled
    // notifier would then fire without pause.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &PtyLink::flushOutput);
    m_retryRead.setSingleShot(true);
    m_retryRead.setInterval(kReadRetryMs);
    connect(&m_retryRead, &QTimer::timeout, this, [this] {
        // close() destroys the notifier, so the pointer is checked before use.
        if (m_readNotifier)
            m_readNotifier->setEnabled(true);
    });
}

PtyLink::~PtyLink()
{
    close();
}

QString PtyLink::path() const
{
    return m_linkPath.isEmpty() ? m_slavePath : m_linkPath;
}

// A free name gets a new link and a dangling link is replaced; anything else is an error that
// leaves the existing entry alone.
void PtyLink::makeLink()
{
    const std::string link = local(m_linkPath);
    const std::string target = local(m_slavePath);
    struct stat info {};
    // lstat() looks at the link itself, so a dangling link counts as present here. The stat()
    // further down follows the link and succeeds only when its target exists.
    if (::lstat(link.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw systemFailure("Cannot use " + link, errno);
        if (::symlink(target.c_str(), link.c_str()) != 0)
            throw systemFailure("Cannot create the link " + link, errno);
    } else {
        if (!S_ISLNK(info.st_mode))
            throw std::runtime_error(link + " already exists and is not a symbolic link");
        struct stat pointed {};
        if (::stat(link.c_str(), &pointed) == 0) {
            throw std::runtime_error(link +
                                     " already links to a file that exists; remove it first");
        }
        // A dangling link left by an earlier run: swap it for ours in one step.
        const std::string temporary = link + ".new-" + std::to_string(::getpid());
        ::unlink(temporary.c_str());
        if (::symlink(target.c_str(), temporary.c_str()) != 0)
            throw systemFailure("Cannot create the link " + temporary, errno);
        // rename() replaces the old link atomically, so the name does not vanish in between and a
        // failure leaves the old link in place.
        if (::rename(temporary.c_str(), link.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            throw systemFailure("Cannot replace the link " + link, error);
        }
    }
    // Set only after success, so close() after a failure leaves a foreign entry alone.
    m_linkMade = true;
}

void PtyLink::removeLink()
{
    if (!m_linkMade)
        return;
    m_linkMade = false;
    // Only our own link: someone may have put another one there meanwhile.
    const std::string link = local(m_linkPath);
    // readlink() adds no terminator, so the text is taken by its returned length.
    char target[512] = {};
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && QFile::decodeName(QByteArray(target, n)) == m_slavePath)
        ::unlink(link.c_str());
}

// Reads until the master has nothing left and emits one signal for the lot. The signal comes last,
// so a receiver may close the link without the loop going on to read a closed descriptor.
void PtyLink::readMaster()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // EIO (no slave open) or an end of file: we hold the slave, so this
        // should not come; if it does, pause instead of spinning on it.
        m_readNotifier->setEnabled(false);
        m_retryRead.start();
        break;
    }
    if (!bytes.isEmpty())
        Q_EMIT received(bytes);
}

void PtyLink::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    // A write that does not fit is dropped whole, so no reply is cut short here. With 65530 bytes
    // waiting, a 6-byte reply still fits at exactly 65536; the next one is dropped.
    if (m_output.size() + bytes.size() > kMaxPendingOutput) {
        logEvent("dropped " + QByteArray::number(bytes.size()) + " nobody-reads");
        return;
    }
    m_output.append(bytes);
    flushOutput();
}

void PtyLink::flushOutput()
{
    while (!m_output.isEmpty()) {
        const ssize_t n = ::write(m_master, m_output.constData(), size_t(m_output.size()));
        if (n > 0) {
            // The master may take only part of the bytes; the rest stays at the front, in order.
            m_output.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Any error but a full line discards what is waiting, as the write notifier would
        // otherwise keep retrying the same failure.
        if (n < 0 && errno != EAGAIN) {
            const int error = errno;
            m_output.clear();
            logEvent("dropped write-error " + QByteArray(std::strerror(error)).replace(' ', '-'));
        }
        break;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_output.isEmpty());
}

// May be called repeatedly: the descriptors become -1 and the link flag is cleared, so the
// destructor's call after an explicit one finds nothing left to do. The notifiers go before the
// descriptors they watch.
void PtyLink::close()
{
    m_retryRead.stop();
    m_readNotifier.reset();
    m_writeNotifier.reset();
    // Removed while the pair is still open, so the link does not outlast the terminal it names.
    removeLink();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_output.clear();
}

} // namespace sim
