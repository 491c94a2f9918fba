#pragma once

#include "rotator/LinkError.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <utility>

// Line settings applied at every open.
struct LineSettings {
    qint32 baudRate = QSerialPort::Baud9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::TwoStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
    bool dataTerminalReady = false;
    bool requestToSend = false;
};

// The rotator controller's line: 9600 baud, 8 data bits, no parity, 2 stop
// bits, no flow control, DTR and RTS low.
inline constexpr LineSettings kControllerLine{};

// How long one byte takes on a line with these settings: a start bit, the
// data bits, the parity bit if any and the stop bits, at the baud rate
// (11 bits at 9600 baud: 1.146 ms). Nanoseconds.
qint64 byteTimeNs(const LineSettings &settings);

// The line to the rotator controller, asynchronous on the thread it lives on
// (the GUI thread): no reading thread, no wait loop, no lock.
//
// Bytes in: whatever arrives is gathered into a chunk, handed over through
// received() once the line has been quiet for 20 ms or 100 ms after the
// chunk's first byte, whichever is first, and never more than 4096 bytes at a
// time; a reply that arrives in one burst is never cut in two.
//
// Bytes out: write() takes only the seven rotator commands as we build them
// (anything else is refused with a log line) and returns at once. One command
// at a time is written to the device (by the link itself, not through
// QSerialPort's buffer, so the link knows which bytes the system has taken),
// and one at a time is on the line: the next is handed to the system only
// once the one before has had time to leave at the line's speed (a driver
// takes bytes at once, and a pseudo-terminal has no speed, so neither can
// say), woken by a precise timer. The rest wait, and the queue stays bounded
// whatever arrives: at most a poll, the latest go-to or turn, a Stop and the
// latest power command wait. A go-to or turn for the one the controller was
// last given takes back the newer one still waiting instead of waiting itself.
// A Stop goes before everything waiting and cancels the go-tos and turns that
// have not reached the line, the one being written too while none of its
// bytes has gone; a command of which some bytes went is always finished, so
// the controller never sees half of one. Nothing is dropped for being late:
// a command waits as long as the line takes no bytes. writeStarted() and
// written() say when the line began to wait for a command and when it took
// it; how long is too long is the caller's business (rotator/LinkRules). A
// write asked for while a chunk is being handed over goes out once its
// handler has returned.
//
// The end of a connection: close() emits closed(); a line that goes away by
// itself (the other end of a pseudo-terminal closing, a USB adapter pulled
// out, the device path disappearing) is closed once and emits lost(), with no
// error and no busy loop. What was still waiting then is not sent on the next
// connection: takeUnsentAtEnd() tells the caller, whose business it is.
//
// Coming back: after awaitReturn(path) the link watches the path's folder
// (the same watch that notices a device vanishing; no timer) and emits
// deviceReturned() whenever that folder changes while the path exists. Whether
// to open it again is the caller's business.
class SerialLink : public QObject {
    Q_OBJECT

public:
    static constexpr int kQuietMs = 20;
    static constexpr int kCapMs = 100;
    static constexpr qsizetype kMaxChunk = 4096;

    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // Opens path with settings, then sets DTR and RTS as they ask (a line
    // without modem lines, such as a pseudo-terminal, refuses that; it does
    // not matter). Emits connected() before it returns true. On failure
    // nothing stays open, errorOccurred() says why (CannotConnect), and it
    // returns false.
    bool open(const QString &path, const LineSettings &settings = kControllerLine);
    // Ends the connection; emits closed() when one was up.
    void close();

    bool isOpen() const { return m_open; }
    // The path last opened or tried; empty before any.
    QString portPath() const { return m_path; }

    // Queues a rotator command for the line, by the rules above. False, with
    // nothing queued, for text that is not one of the seven commands (a log
    // line says so) and with no open connection (errorOccurred(): NotOpen,
    // with the port's path). A poll or Stop that is already on its way counts as queued.
    bool write(const QByteArray &command);
    // A command is being written or waits its turn.
    bool isWritePending() const { return !m_out.isEmpty() || !m_waiting.isEmpty(); }
    // Commands waiting behind the one being written.
    qsizetype waitingWrites() const { return m_waiting.size(); }
    // The commands waiting, in the order they will go.
    QList<QByteArray> waitingCommands() const { return m_waiting; }
    // The command being written now; empty when none.
    QByteArray commandBeingWritten() const { return m_out; }
    // What the line had not wholly taken when the last connection ended (the
    // command being written, then those waiting, in order), once; empty once
    // a port is opened again.
    QList<QByteArray> takeUnsentAtEnd() { return std::exchange(m_unsentAtEnd, {}); }

    // True while a chunk is being handed over through received().
    bool isReceiving() const { return m_delivering; }

    // Watches for path to exist again, until open() succeeds, close() or
    // stopAwaitingReturn(). A folder that is itself gone is waited for
    // through the nearest folder above it that exists.
    void awaitReturn(const QString &path);
    void stopAwaitingReturn();
    QString awaitedPath() const { return m_awaitedPath; }

    // What the account may do with a device path, as far as the file system says.
    enum class PortAccess { Granted, Denied, Missing };
    static PortAccess accessTo(const QString &path);
    // Why an open of path failed, from QSerialPort's error and text and the
    // account's access: the port in use by another program, or not open to
    // this account; otherwise the system's error (its number when the text
    // is the system's text for one, and the text without a trailing full stop).
    static LinkError openFailure(const QString &path, QSerialPort::SerialPortError error,
                                 const QString &systemText, PortAccess access);

Q_SIGNALS:
    void connected();
    void received(const QByteArray &chunk);
    void closed();
    void lost();
    // A command of bytes bytes is now the one being written.
    void writeStarted(qsizetype bytes);
    // The line took a whole command; nextBytes of the next one wait for it
    // now (0: none, as the next one starts once this one has left). Said
    // last, with the queue in order again: whoever hears it may write.
    void written(qsizetype nextBytes);
    // The awaited path exists (again).
    void deviceReturned(const QString &path);
    void errorOccurred(const LinkError &error);

private:
    void readIncoming();
    void deliverPending();
    void deliver(const QByteArray &chunk);
    void onPortError(QSerialPort::SerialPortError error);
    void enqueue(const QByteArray &command);
    void withdrawUnstartedWrite();
    void startNextWrite();
    void writeOut();
    void checkDevicePresent();
    void watchDevice(const QString &path);
    void watchFolderOf(const QString &path);
    void unwatchDevice();
    void endConnection(bool lostByItself);

    QSerialPort *m_port;
    QString m_path;
    bool m_open = false;

    QByteArray m_pending;
    bool m_delivering = false;
    QTimer m_quietTimer;
    QTimer m_capTimer;

    QList<QByteArray> m_waiting;
    QByteArray m_out;        // the command being written
    qsizetype m_outDone = 0; // its bytes the system has taken
    QByteArray m_lastMotion; // the go-to or turn last handed over; none after a Stop
    QList<QByteArray> m_unsentAtEnd;
    // Pacing: when the bytes handed over so far have left the line.
    qint64 m_byteTimeNs = 0;
    QElapsedTimer m_lineClock;
    qint64 m_lineFreeAtNs = 0;
    QTimer m_paceTimer;
    QSocketNotifier *m_writeNotifier = nullptr;
    quint64 m_connection = 0; // counts opens, so a late call knows its connection

    QFileSystemWatcher m_deviceWatch;
    QString m_awaitedPath;
};
