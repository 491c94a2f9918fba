#include "rotator/SerialLink.h"

#include "rotator/RotatorProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSerial, "ombrel.serial", QtWarningMsg)

namespace {

QString withoutTrailingFullStop(QString text)
{
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The system's error behind QSerialPort's text, when the text is the
// system's own for one (Qt words errno that way); 0 for Qt's own texts, such
// as the one for another program's lock file.
int systemErrorOf(const QString &text)
{
    for (int error = 1; error < 135; ++error) {
        if (text == qt_error_string(error))
            return error;
    }
    return 0;
}

// Something is at the path, and it is no device a line could be opened on (a
// regular file, a folder, a pipe). A missing path is the open's to report.
bool isThereButNoDevice(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISCHR(status.st_mode);
}

// Where each command waits: one of each at most.
enum class Slot { Poll, Motion, Stop, Power };

Slot slotOf(const QByteArray &command)
{
    switch (rotator::commandOf(command).value_or(rotator::Command::Poll)) {
    case rotator::Command::Poll:
        return Slot::Poll;
    case rotator::Command::Anticlockwise:
    case rotator::Command::Clockwise:
    case rotator::Command::GoTo:
        return Slot::Motion;
    case rotator::Command::Stop:
        return Slot::Stop;
    case rotator::Command::PowerOn:
    case rotator::Command::PowerOff:
        return Slot::Power;
    }
    return Slot::Poll;
}

// Printable in a log line: the bytes as C escapes, at most 40 of them.
QByteArray forLog(const QByteArray &bytes)
{
    QByteArray text;
    for (const char byte : bytes.left(40)) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\\')
            text += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            text += byte;
        else if (c == '\r')
            text += "\\r";
        else
            text += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
    }
    if (bytes.size() > 40)
        text += "...";
    return text;
}

// A lock file of the device whose owner process has ended but which this
// account may not remove (another user's, in a folder where only its owner
// may delete): the one thing that keeps a free port locked. QSerialPort names
// the lock after the device ("/dev/pts/1" gives "LCK..pts_1") and removes
// such a file itself when it may.
QString staleLockFileOf(const QString &device)
{
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *folder : {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks",
                               "/var/spool/uucp", "/tmp", "/var/tmp"}) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        QFile lock(path);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qint64 pid = lock.readLine(32).trimmed().toLongLong(&ok);
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return QFileInfo(path).canonicalFilePath();
        return {};
    }
    return {};
}

} // namespace

qint64 byteTimeNs(const LineSettings &settings)
{
    // In half bits, for 1.5 stop bits.
    int halfBits = 2 * (1 + int(settings.dataBits));
    if (settings.parity != QSerialPort::NoParity)
        halfBits += 2;
    switch (settings.stopBits) {
    case QSerialPort::OneStop:
        halfBits += 2;
        break;
    case QSerialPort::OneAndHalfStop:
        halfBits += 3;
        break;
    case QSerialPort::TwoStop:
        halfBits += 4;
        break;
    }
    const qint64 baud = qMax<qint64>(1, settings.baudRate);
    return (qint64(halfBits) * 1000000000 + 2 * baud - 1) / (2 * baud);
}

SerialLink::SerialLink(QObject *parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
{
    for (QTimer *timer : {&m_quietTimer, &m_capTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &SerialLink::deliverPending);
    }

    // Never early, so the command before has left when it fires.
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &SerialLink::startNextWrite);
    m_lineClock.start();

    connect(m_port, &QSerialPort::readyRead, this, &SerialLink::readIncoming);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialLink::onPortError);
    connect(&m_deviceWatch, &QFileSystemWatcher::directoryChanged, this,
            &SerialLink::checkDevicePresent);
    connect(&m_deviceWatch, &QFileSystemWatcher::fileChanged, this,
            &SerialLink::checkDevicePresent);
}

SerialLink::~SerialLink()
{
    // Nobody listens any more: release the port without a word.
    blockSignals(true);
    delete m_writeNotifier;
    if (m_port->isOpen())
        m_port->close();
}

SerialLink::PortAccess SerialLink::accessTo(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::access(name.constData(), R_OK | W_OK) == 0)
        return PortAccess::Granted;
    return errno == EACCES || errno == EPERM || errno == EROFS ? PortAccess::Denied
                                                               : PortAccess::Missing;
}

LinkError SerialLink::openFailure(const QString &path, QSerialPort::SerialPortError error,
                                  const QString &systemText, PortAccess access)
{
    LinkError failure;
    failure.kind = LinkError::CannotConnect;
    failure.path = path;
    failure.systemText = withoutTrailingFullStop(systemText);
    failure.errorCode = systemErrorOf(systemText);
    if (access == PortAccess::Denied) {
        failure.reason = LinkError::AccessDenied;
        failure.errorCode = EACCES;
    } else if (failure.errorCode == EBUSY ||
               (error == QSerialPort::PermissionError && access == PortAccess::Granted)) {
        // Another program's lock file, or the device opened for exclusive
        // use (EBUSY, which QSerialPort counts as a permission error too).
        failure.reason = LinkError::InUse;
    } else if (failure.errorCode == ENOTTY) {
        failure.reason = LinkError::NotSerialDevice;
    } else {
        failure.reason = LinkError::System;
    }
    return failure;
}

bool SerialLink::open(const QString &path, const LineSettings &settings)
{
    if (m_open)
        close();
    m_path = path;
    // The device itself, not the name it was reached by: the port's lock is
    // named after it, so two names of one device (a link and /dev/pts/5) are
    // one lock. Messages keep the name the operator chose.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString device = canonical.isEmpty() ? path : canonical;
    m_port->setPortName(device);
    m_port->setBaudRate(settings.baudRate);
    m_port->setDataBits(settings.dataBits);
    m_port->setParity(settings.parity);
    m_port->setStopBits(settings.stopBits);
    m_port->setFlowControl(settings.flowControl);

    // A file or a folder is not even tried: QSerialPort would lock it and
    // then fail on the terminal settings with the system's "Inappropriate
    // ioctl for device".
    const bool noDevice = !path.isEmpty() && isThereButNoDevice(path);
    if (path.isEmpty() || noDevice || !m_port->open(QIODevice::ReadWrite)) {
        LinkError failure;
        failure.path = path;
        if (path.isEmpty()) {
            failure.reason = LinkError::NoSuchPort;
            failure.errorCode = ENOENT;
        } else if (noDevice) {
            failure.reason = LinkError::NotSerialDevice;
            failure.errorCode = ENOTTY;
        } else {
            failure = openFailure(path, m_port->error(), m_port->errorString(), accessTo(path));
            // Refused by a lock file (a permission error with no system error
            // behind it) whose program has ended.
            if (m_port->error() == QSerialPort::PermissionError &&
                systemErrorOf(m_port->errorString()) == 0) {
                if (const QString staleLock = staleLockFileOf(device); !staleLock.isEmpty()) {
                    failure.reason = LinkError::StaleLock;
                    failure.lockFile = staleLock;
                    failure.lockOwner = QFileInfo(staleLock).owner();
                }
            }
        }
        if (m_port->isOpen())
            m_port->close();
        m_port->clearError();
        Q_EMIT errorOccurred(failure);
        return false;
    }

    // A pseudo-terminal has no modem lines and refuses these; that is fine.
    if (!m_port->setDataTerminalReady(settings.dataTerminalReady) ||
        !m_port->setRequestToSend(settings.requestToSend))
        m_port->clearError();
    m_port->clearError();

    m_open = true;
    ++m_connection;
    m_pending.clear();
    m_waiting.clear();
    m_out.clear();
    m_outDone = 0;
    m_lastMotion.clear();
    m_unsentAtEnd.clear();
    m_byteTimeNs = byteTimeNs(settings);
    m_lineFreeAtNs = 0;
    m_writeNotifier = new QSocketNotifier(m_port->handle(), QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SerialLink::writeOut);
    stopAwaitingReturn();
    watchDevice(path);
    Q_EMIT connected();
    return true;
}

void SerialLink::close()
{
    stopAwaitingReturn();
    if (!m_open) {
        if (m_port->isOpen())
            m_port->close();
        return;
    }
    endConnection(false);
}

bool SerialLink::write(const QByteArray &command)
{
    if (!m_open) {
        LinkError notOpen;
        notOpen.kind = LinkError::NotOpen;
        notOpen.path = m_path;
        Q_EMIT errorOccurred(notOpen);
        return false;
    }
    if (!rotator::commandOf(command)) {
        qCWarning(lcSerial).noquote()
            << "refused to send" << forLog(command) << "to" << m_path << "(not a rotator command)";
        return false;
    }
    enqueue(command);
    // Inside a delivery the write waits until the handler has returned.
    if (!m_delivering)
        startNextWrite();
    return true;
}

void SerialLink::enqueue(const QByteArray &command)
{
    const Slot slot = slotOf(command);
    const auto waitingIn = [this](Slot which) {
        return std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                           [which](const QByteArray &waiting) { return slotOf(waiting) == which; });
    };
    const bool sameOnItsWay = !m_out.isEmpty() && slotOf(m_out) == slot;
    switch (slot) {
    case Slot::Stop:
        // The go-tos and turns behind it are cancelled; one Stop on its way
        // is then enough, as it ends whatever went before it.
        m_waiting.removeIf(
            [](const QByteArray &waiting) { return slotOf(waiting) == Slot::Motion; });
        if (sameOnItsWay || waitingIn(Slot::Stop))
            return;
        withdrawUnstartedWrite();
        m_waiting.prepend(command);
        return;
    case Slot::Poll:
        if (!sameOnItsWay && !waitingIn(Slot::Poll))
            m_waiting.append(command);
        return;
    case Slot::Motion:
    case Slot::Power:
        // The newest replaces one still waiting; one already being written
        // stays, as it may have begun.
        if (m_waiting.removeIf(
                [slot](const QByteArray &waiting) { return slotOf(waiting) == slot; }) > 0 &&
            slot == Slot::Motion && command == m_lastMotion) {
            // Back to what the controller was last given: nothing to send.
            return;
        }
        m_waiting.append(command);
        return;
    }
}

void SerialLink::withdrawUnstartedWrite()
{
    // Only while the system has taken none of its bytes: the rest of a
    // command that has begun must follow, or the controller gets garbage.
    if (m_out.isEmpty() || m_outDone > 0)
        return;
    // A go-to or turn is cancelled by the Stop; anything else waits again.
    if (slotOf(m_out) != Slot::Motion)
        m_waiting.prepend(m_out);
    else
        m_lastMotion.clear();
    m_out.clear();
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void SerialLink::startNextWrite()
{
    // Inside a delivery the next waits until the handler has returned.
    if (!m_open || m_delivering || !m_out.isEmpty() || m_waiting.isEmpty())
        return;
    // One command on the line at a time: the next goes when the last has left.
    const qint64 waitNs = m_lineFreeAtNs - m_lineClock.nsecsElapsed();
    if (waitNs > 0) {
        if (!m_paceTimer.isActive())
            m_paceTimer.start(int((waitNs + 999999) / 1000000));
        return;
    }
    m_out = m_waiting.takeFirst();
    m_outDone = 0;
    switch (slotOf(m_out)) {
    case Slot::Motion:
        m_lastMotion = m_out;
        break;
    case Slot::Stop:
        m_lastMotion.clear();
        break;
    case Slot::Poll:
    case Slot::Power:
        break;
    }
    Q_EMIT writeStarted(m_out.size());
    writeOut();
}

void SerialLink::writeOut()
{
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    bool taken = false;
    while (m_open && !m_out.isEmpty()) {
        const ssize_t n = ::write(int(m_port->handle()), m_out.constData() + m_outDone,
                                  size_t(m_out.size() - m_outDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The device is gone or broken. The read side usually notices
            // first; if not, the connection ends here, outside the caller.
            qCWarning(lcSerial) << "write to" << m_path << "failed:" << qt_error_string(errno);
            const quint64 connection = m_connection;
            QMetaObject::invokeMethod(
                this,
                [this, connection] {
                    if (m_open && m_connection == connection)
                        endConnection(true);
                },
                Qt::QueuedConnection);
            break;
        }
        if (n <= 0) {
            // The line takes nothing now (output stopped, buffers full).
            m_writeNotifier->setEnabled(true);
            break;
        }
        m_outDone += n;
        // These bytes leave after those before them, at the line's speed.
        m_lineFreeAtNs = qMax(m_lineFreeAtNs, m_lineClock.nsecsElapsed()) + n * m_byteTimeNs;
        if (m_outDone < m_out.size())
            continue;
        taken = true;
        m_out.clear();
        m_outDone = 0;
    }
    if (!taken)
        return;
    // Said last, with the queue in order again: whoever hears it may write.
    // The next command waits until this one has left.
    const quint64 connection = m_connection;
    Q_EMIT written(0);
    if (m_open && m_connection == connection)
        startNextWrite();
}

void SerialLink::readIncoming()
{
    if (!m_port->isOpen())
        return;
    const QByteArray data = m_port->readAll();
    if (data.isEmpty())
        return;

    if (m_pending.isEmpty())
        m_capTimer.start(kCapMs);
    m_pending += data;
    m_quietTimer.start(kQuietMs);
    while (m_pending.size() >= kMaxChunk && m_open)
        deliverPending();
}

void SerialLink::deliverPending()
{
    if (m_pending.isEmpty())
        return;
    const QByteArray chunk = m_pending.left(kMaxChunk);
    m_pending.remove(0, chunk.size());
    if (m_pending.isEmpty()) {
        m_quietTimer.stop();
        m_capTimer.stop();
    } else {
        // The rest is a chunk of its own, due at the latest one cap from now.
        m_capTimer.start(kCapMs);
    }
    deliver(chunk);
}

void SerialLink::deliver(const QByteArray &chunk)
{
    m_delivering = true;
    Q_EMIT received(chunk);
    m_delivering = false;
    startNextWrite();
}

void SerialLink::onPortError(QSerialPort::SerialPortError error)
{
    // A failed open, and DTR and RTS refused by a line without modem lines,
    // are open()'s business.
    if (!m_open || error == QSerialPort::NoError)
        return;
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // QSerialPort repeats these until the port is closed: end it once.
        endConnection(true);
        break;
    default:
        qCWarning(lcSerial) << "serial error on" << m_path << error << m_port->errorString();
        m_port->clearError();
        break;
    }
}

void SerialLink::watchDevice(const QString &path)
{
    // The folder, not the device: a device node reports every read and write,
    // while its folder speaks only when entries come and go (or change owner
    // and mode, as udev does just after a device appears).
    watchFolderOf(path);
}

void SerialLink::watchFolderOf(const QString &path)
{
    // A folder that is gone (/dev/serial/by-id with the last adapter out) is
    // waited for from the nearest one above it.
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot())
        folder = QFileInfo(folder).absolutePath();
    const QStringList watched = m_deviceWatch.directories();
    if (watched == QStringList{folder})
        return;
    if (!watched.isEmpty())
        m_deviceWatch.removePaths(watched);
    m_deviceWatch.addPath(folder);
}

void SerialLink::awaitReturn(const QString &path)
{
    if (m_open || path.isEmpty())
        return;
    m_awaitedPath = path;
    watchFolderOf(path);
}

void SerialLink::stopAwaitingReturn()
{
    if (m_awaitedPath.isEmpty())
        return;
    m_awaitedPath.clear();
    if (!m_open)
        unwatchDevice();
}

void SerialLink::unwatchDevice()
{
    const QStringList folders = m_deviceWatch.directories();
    if (!folders.isEmpty())
        m_deviceWatch.removePaths(folders);
}

void SerialLink::checkDevicePresent()
{
    if (m_open) {
        if (!QFileInfo::exists(m_path))
            endConnection(true);
        return;
    }
    if (m_awaitedPath.isEmpty())
        return;
    // The watch may need to move to a folder that came back, or up from one that went.
    watchFolderOf(m_awaitedPath);
    if (QFileInfo::exists(m_awaitedPath))
        Q_EMIT deviceReturned(m_awaitedPath);
}

void SerialLink::endConnection(bool lostByItself)
{
    unwatchDevice();
    m_quietTimer.stop();
    m_capTimer.stop();
    m_paceTimer.stop();
    // What the controller never wholly got: the caller decides what of it
    // is owed to the controller and what is dropped.
    m_unsentAtEnd = m_waiting;
    if (!m_out.isEmpty())
        m_unsentAtEnd.prepend(m_out);
    // Bytes that came in before the end are still handed over.
    if (m_port->isOpen() && m_port->bytesAvailable() > 0)
        m_pending += m_port->readAll();
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
    m_waiting.clear();
    m_out.clear();
    m_outDone = 0;
    m_open = false;
    while (!m_pending.isEmpty()) {
        const QByteArray chunk = m_pending.left(kMaxChunk);
        m_pending.remove(0, chunk.size());
        deliver(chunk);
    }
    if (lostByItself)
        Q_EMIT lost();
    else
        Q_EMIT closed();
}
