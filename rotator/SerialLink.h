#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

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

// One serial line, asynchronous on the thread it lives on (the GUI thread):
// no reading thread, no wait loop, no lock.
//
// Bytes in: whatever arrives is gathered into a chunk, handed over through
// received() once the line has been quiet for 20 ms or 100 ms after the
// chunk's first byte, whichever is first, and never more than 4096 bytes at a
// time; a reply that arrives in one burst is never cut in two.
//
// Bytes out: write() queues and returns at once. Writes go to the port one
// after the other as it accepts them, each with a time limit of 100 ms per
// byte plus 1000 ms; one that does not finish in time is dropped, as an
// unfinished write on a serial line always was. A write asked for while a
// chunk is being handed over goes out once its handler has returned.
//
// The end of a connection: close() emits closed(); a line that goes away by
// itself (the other end of a pseudo-terminal closing, a USB adapter pulled
// out, the device path disappearing) is closed once and emits lost(), with no
// error and no busy loop.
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
    static constexpr int kWriteMsPerByte = 100;
    static constexpr int kWriteMsConstant = 1000;

    // How a write joins the queue.
    enum class QueueRule {
        Append,
        // Replaces any write still waiting (not yet handed to the port) that
        // starts with the same byte, and goes last.
        ReplaceSameKind,
    };

    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // Opens path with settings, then sets DTR and RTS as they ask (a line
    // without modem lines, such as a pseudo-terminal, refuses that; it does
    // not matter). Emits connected() before it returns true. On failure
    // nothing stays open, errorOccurred() says why, and it returns false.
    bool open(const QString &path, const LineSettings &settings = kControllerLine);
    // Ends the connection; emits closed() when one was up.
    void close();

    bool isOpen() const { return m_open; }
    // The path last opened or tried; empty before any.
    QString portPath() const { return m_path; }

    // Queues bytes for the line. With no open connection nothing is queued,
    // errorOccurred() names the port and it returns false.
    bool write(const QByteArray &bytes, QueueRule rule = QueueRule::Append);
    // Bytes are on their way to the port or waiting their turn.
    bool isWritePending() const { return m_inFlight > 0 || !m_waiting.isEmpty(); }
    qsizetype waitingWrites() const { return m_waiting.size(); }

    // True while a chunk is being handed over through received().
    bool isReceiving() const { return m_delivering; }

    // quietMs 0 switches to plain reads every capMs of whatever has arrived
    // (the benchmarks compare the two).
    void setChunkTiming(int quietMs, int capMs);

    // Watches for path to exist again, until open() succeeds, close() or
    // stopAwaitingReturn(). A folder that is itself gone is waited for
    // through the nearest folder above it that exists.
    void awaitReturn(const QString &path);
    void stopAwaitingReturn();
    QString awaitedPath() const { return m_awaitedPath; }

    // The texts of the two failures the caller may show.
    static QString cannotConnectMessage(const QString &path, const QString &reason);
    static QString notOpenMessage(const QString &path);

    // What the account may do with a device path, as far as the file system says.
    enum class PortAccess { Granted, Denied, Missing };
    static PortAccess accessTo(const QString &path);
    // Why an open failed, in words that say what to do about it: the port in
    // use by another program, or not open to this account; otherwise the
    // system's own text. No trailing full stop.
    static QString openFailureReason(QSerialPort::SerialPortError error, const QString &systemText,
                                     PortAccess access);

Q_SIGNALS:
    void connected();
    void received(const QByteArray &chunk);
    void closed();
    void lost();
    // The awaited path exists (again).
    void deviceReturned(const QString &path);
    void errorOccurred(const QString &message);

private:
    void readIncoming();
    void deliverPending();
    void deliver(const QByteArray &chunk);
    void onPortError(QSerialPort::SerialPortError error);
    void onBytesWritten(qint64 bytes);
    void onWriteTimeout();
    void startNextWrite();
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
    int m_quietMs = kQuietMs;
    int m_capMs = kCapMs;
    QTimer m_quietTimer;
    QTimer m_capTimer;
    QTimer m_plainReadTimer;

    QList<QByteArray> m_waiting;
    qint64 m_inFlight = 0;
    QTimer m_writeTimer;

    QFileSystemWatcher m_deviceWatch;
    QString m_awaitedPath;
};
