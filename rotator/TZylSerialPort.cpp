/*
 * Runs one serial connection through QSerialPort and reports it through the callbacks OnConnect,
 * OnReceive and OnDisconnect. Line settings are only stored until Open() applies them, and a
 * failed open is thrown as an exception. Incoming bytes gather in m_pending and deliverPending()
 * cuts them into chunks, driven by a quiet and a cap timer or, with a quiet time of 0, by a
 * periodic read. SendString() blocks while it writes; SendWhenNotReceiving() postpones a write
 * asked for inside OnReceive. Close(), a read or resource error and a vanished device path all
 * lead to endConnection(), which hands over the last bytes before OnDisconnect.
 */
#include "rotator/TZylSerialPort.h"

#include "rotator/ControlChars.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSerialPortInfo>

// With the threshold at warning, the qCDebug lines below stay silent until logging rules enable
// this category.
Q_LOGGING_CATEGORY(lcSerial, "ombrel.serial", QtWarningMsg)

namespace {

// One list for the whole process, shared by all instances and created on first use.
QStringList &virtualPortList()
{
    static QStringList paths;
    return paths;
}

// How often an idle open port checks that its device is still there.
constexpr int kPresenceCheckMs = 100;
// Write time limit: per byte and on top.
constexpr int kWriteMsPerByte = 100;
// A 7-byte text gets 7 * 100 + 1000 = 1700 ms for each wait in SendString().
constexpr int kWriteMsConstant = 1000;

QString withoutTrailingFullStop(QString text)
{
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

TZylSerialPort::TZylSerialPort(QObject *parent)
    : QObject(parent)
{
    for (QTimer *timer : {&m_quietTimer, &m_capTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &TZylSerialPort::deliverPending);
    }
    m_fixedReadTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_fixedReadTimer, &QTimer::timeout, this, &TZylSerialPort::readIncoming);
    m_presenceTimer.setInterval(kPresenceCheckMs);
    connect(&m_presenceTimer, &QTimer::timeout, this, &TZylSerialPort::checkDeviceStillThere);

    // With a quiet time of 0 this signal is ignored: the bytes stay in QSerialPort's buffer until
    // m_fixedReadTimer collects them.
    connect(&m_serial, &QSerialPort::readyRead, this, [this] {
        if (m_quietMs > 0)
            readIncoming();
    });
    connect(&m_serial, &QSerialPort::errorOccurred, this, &TZylSerialPort::onError);
}

TZylSerialPort::~TZylSerialPort()
{
    // No events once the owner is going away.
    OnConnect = nullptr;
    OnDisconnect = nullptr;
    OnReceive = nullptr;
    // Closed directly, not through endConnection(), so bytes still pending are dropped.
    if (m_serial.isOpen())
        m_serial.close();
}

void TZylSerialPort::setVirtualPorts(const QStringList &paths)
{
    virtualPortList() = paths;
}

QStringList TZylSerialPort::virtualPorts()
{
    return virtualPortList();
}

// The reference is to a member that the next call overwrites; copy the table to keep it. Virtual
// ports are listed only while their path exists.
const CommPortTable &TZylSerialPort::GetExistingCommPorts()
{
    QStringList paths;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        paths.append(info.systemLocation());
    for (const QString &path : virtualPortList()) {
        if (QFileInfo::exists(path))
            paths.append(path);
    }
    m_table = CommPortTable(paths);
    return m_table;
}

// The check comes before the assignment, so a refused width leaves the old one in place. Going
// from 8 data bits with 2 stop bits to 5 with 1.5 has to pass through 1 stop bit, as either direct
// step throws.
void TZylSerialPort::setDataWidth(TDataWidth width)
{
    if ((width == dw5Bits && m_stopBits == sb2Bits) ||
        (width != dw5Bits && m_stopBits == sb1_5Bits))
        throw EZylSerialPortException(
            QStringLiteral("Invalid data-width and stop-bits combination."));
    m_dataWidth = width;
}

void TZylSerialPort::setStopBits(TStopBits stopBits)
{
    if ((stopBits == sb2Bits && m_dataWidth == dw5Bits) ||
        (stopBits == sb1_5Bits && m_dataWidth != dw5Bits))
        throw EZylSerialPortException(
            QStringLiteral("Invalid data-width and stop-bits combination."));
    m_stopBits = stopBits;
}

void TZylSerialPort::setChunkTiming(int quietMs, int capMs)
{
    // A quiet time of 0 or less selects periodic reads every capMs. The cap is at least 1 ms, as a
    // 0 ms repeating timer would fire on every pass of the event loop.
    m_quietMs = qMax(0, quietMs);
    m_capMs = qMax(1, capMs);
    if (m_serial.isOpen()) {
        if (m_quietMs == 0)
            m_fixedReadTimer.start(m_capMs);
        else
            m_fixedReadTimer.stop();
    }
}

void TZylSerialPort::Open()
{
    const QString path = PortName();
    m_serial.setPortName(path);
    m_serial.setBaudRate(m_baudRate);
    m_serial.setDataBits(static_cast<QSerialPort::DataBits>(m_dataWidth));
    // m_parity indexes this table, so its enumerators must count from 0 in this order; the same
    // holds for m_stopBits and the table below.
    static constexpr QSerialPort::Parity parities[] = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    m_serial.setParity(parities[m_parity]);
    static constexpr QSerialPort::StopBits stops[] = {
        QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    m_serial.setStopBits(stops[m_stopBits]);
    // Hardware flow control wins when both kinds are set.
    m_serial.setFlowControl(m_hwFlow == hfRTSCTS    ? QSerialPort::HardwareControl
                            : m_swFlow == sfXONXOFF ? QSerialPort::SoftwareControl
                                                    : QSerialPort::NoFlowControl);

    if (path.isEmpty() || !m_serial.open(QIODevice::ReadWrite)) {
        // The reason is taken before close() and clearError(), which would reset the error text.
        const QString reason = path.isEmpty() ? QStringLiteral("No such port")
                                              : withoutTrailingFullStop(m_serial.errorString());
        if (m_serial.isOpen())
            m_serial.close();
        m_serial.clearError();
        throw EZylSerialPortException(
            QStringLiteral("Cannot connect to %1 . %2").arg(path, reason));
    }

    // A pseudo-terminal has no modem lines and refuses these; that is fine.
    if (!m_serial.setDataTerminalReady(m_dtrOnOpen) || !m_serial.setRequestToSend(m_rtsOnOpen))
        m_serial.clearError();
    m_serial.clearError();

    // The presence check uses this copy, so a later change of port name does not affect the open
    // connection.
    m_openPath = path;
    m_pending.clear();
    m_connected = true;
    m_presenceTimer.start();
    if (m_quietMs == 0)
        m_fixedReadTimer.start(m_capMs);
    if (OnConnect)
        OnConnect(this, m_port);
}

void TZylSerialPort::Close()
{
    if (!m_connected) {
        if (m_serial.isOpen())
            m_serial.close();
        return;
    }
    endConnection();
}

void TZylSerialPort::throwIfNotConnected() const
{
    if (!m_connected || !m_serial.isOpen())
        throw EZylSerialPortException(
            QStringLiteral("%1 is not open. Serial port is not connected.").arg(PortName()));
}

void TZylSerialPort::SendWhenNotReceiving(const QByteArray &text)
{
    if (!m_isReceiving) {
        SendString(text);
        return;
    }
    // Checked now, so the caller gets the exception here and not after the handler has returned.
    throwIfNotConnected();
    m_deferredWrites.append(text);
}

void TZylSerialPort::writeDeferred()
{
    while (!m_deferredWrites.isEmpty() && !m_isReceiving) {
        const QByteArray text = m_deferredWrites.takeFirst();
        if (!m_connected)
            continue; // the line went away meanwhile; like any unfinished write, not reported
        SendString(text);
    }
}

// Returns how many bytes left QSerialPort's buffer: 7 accepted with 3 still buffered gives 4. The
// limit applies to each wait, so a slow line that keeps taking bytes can block for longer. After a
// timeout the uncounted bytes stay buffered and may still go out.
qint64 TZylSerialPort::SendString(const QByteArray &text)
{
    throwIfNotConnected();

    const qint64 accepted = m_serial.write(text);
    if (accepted <= 0)
        return 0;
    const int limit = kWriteMsPerByte * int(text.size()) + kWriteMsConstant;
    // Waiting may also read what arrives meanwhile; it is only queued here.
    while (m_serial.isOpen() && m_serial.bytesToWrite() > 0) {
        if (!m_serial.waitForBytesWritten(limit))
            break;
    }
    if (!m_serial.isOpen())
        return accepted;
    const qint64 written = accepted - m_serial.bytesToWrite();
    return written;
}

QByteArray TZylSerialPort::ReplaceControlChars(const QByteArray &bytes)
{
    return rotator::ReplaceControlChars(bytes);
}

void TZylSerialPort::readIncoming()
{
    if (!m_serial.isOpen())
        return;
    const QByteArray data = m_serial.readAll();
    if (data.isEmpty())
        return;

    if (m_quietMs == 0) {
        // Plain periodic reads: whatever has arrived is one chunk.
        m_pending += data;
        deliverPending();
        return;
    }

    // The cap runs from a chunk's first byte, while each arrival restarts the quiet timer. With 20
    // and 100 ms, bytes at 0, 15 and 30 ms are handed over at 50; a steady stream goes at 100.
    if (m_pending.isEmpty())
        m_capTimer.start(m_capMs);
    m_pending += data;
    m_quietTimer.start(m_quietMs);
    // Full chunks go at once, without waiting for a timer; the loop stops if a handler ends the
    // connection.
    while (m_pending.size() >= kMaxChunk && m_connected)
        deliverPending();
}

void TZylSerialPort::deliverPending()
{
    while (!m_pending.isEmpty()) {
        const QByteArray chunk = m_pending.left(kMaxChunk);
        // Removed before the handler runs, so a handler that calls Close() and so re-enters this
        // method does not get the same bytes twice.
        m_pending.remove(0, chunk.size());
        if (m_pending.isEmpty()) {
            m_quietTimer.stop();
            m_capTimer.stop();
        } else if (m_quietMs > 0) {
            m_capTimer.start(m_capMs);
        }

        m_isReceiving = true;
        // Nothing thrown by a handler may reach Qt's event loop, and catching it here also ensures
        // the receiving flag is reset.
        try {
            if (OnReceive)
                OnReceive(this, chunk);
        } catch (const std::exception &e) {
            qCDebug(lcSerial) << "receive handler failed:" << e.what();
        } catch (...) {
            qCDebug(lcSerial) << "receive handler failed";
        }
        m_isReceiving = false;
        writeDeferred();

        // One chunk per call in the timed mode; the rest waits for its turn.
        if (m_quietMs > 0)
            return;
    }
}

void TZylSerialPort::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // QSerialPort repeats these until the port is closed: end it once.
        if (m_connected)
            endConnection();
        else if (m_serial.isOpen())
            m_serial.close();
        break;
    case QSerialPort::NoError:
        break;
    default:
        qCDebug(lcSerial) << "serial error" << error << m_serial.errorString();
        break;
    }
}

void TZylSerialPort::checkDeviceStillThere()
{
    if (m_connected && !QFileInfo::exists(m_openPath))
        endConnection();
}

void TZylSerialPort::endConnection()
{
    m_presenceTimer.stop();
    m_fixedReadTimer.stop();
    m_quietTimer.stop();
    m_capTimer.stop();
    // Bytes that came in before the end are still handed over.
    if (m_serial.isOpen() && m_serial.bytesAvailable() > 0)
        m_pending += m_serial.readAll();
    if (m_serial.isOpen())
        m_serial.close();
    m_serial.clearError();
    m_deferredWrites.clear();
    const bool wasConnected = m_connected;
    // Cleared before the last chunks go out, so a handler that calls Close() returns early and one
    // that sends gets the not-connected exception.
    m_connected = false;
    if (!m_pending.isEmpty()) {
        const int quiet = m_quietMs;
        m_quietMs = 0; // hand everything over now, in as many chunks as it takes
        deliverPending();
        m_quietMs = quiet;
    }
    // Comes last, after the final OnReceive, and only if a connection was up.
    if (wasConnected && OnDisconnect)
        OnDisconnect(this, m_port);
}
