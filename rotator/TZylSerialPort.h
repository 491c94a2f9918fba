#pragma once

#include "rotator/CommPortTable.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <functional>
#include <stdexcept>

class EZylSerialPortException : public std::runtime_error {
public:
    explicit EZylSerialPortException(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Our serial port component: the port table, the controller's line settings,
// open and close, writing, and received bytes handed over in chunks. It runs
// on the GUI thread; QSerialPort reads asynchronously, so there is no reading
// thread and no lock.
class TZylSerialPort : public QObject {
    Q_OBJECT

public:
    enum TDataWidth { dw5Bits = 5, dw6Bits = 6, dw7Bits = 7, dw8Bits = 8 };
    enum TParityBits { pbNone, pbOdd, pbEven, pbMark, pbSpace };
    enum TStopBits { sb1Bit, sb1_5Bits, sb2Bits };
    enum THwFlowControl { hfNONE, hfRTSCTS };
    enum TSwFlowControl { sfNONE, sfXONXOFF };
    static constexpr qint32 br009600 = 9600;

    // Chunk rule: a chunk is handed over once no byte has come for the quiet
    // time, or the cap after its first byte, whichever is first.
    static constexpr int kDefaultQuietMs = 20;
    static constexpr int kDefaultCapMs = 100;
    static constexpr qsizetype kMaxChunk = 4096;

    explicit TZylSerialPort(QObject *parent = nullptr);
    ~TZylSerialPort() override;

    // Virtual ports (pseudo-terminals) given on the command line; they are
    // listed whenever their path exists.
    static void setVirtualPorts(const QStringList &paths);
    static QStringList virtualPorts();

    // Rebuilds the port table from the system's serial devices and the
    // virtual ports that exist now; numbers refer to this table from then on.
    const CommPortTable &GetExistingCommPorts();
    const CommPortTable &portTable() const { return m_table; }
    QString CommPortToString(int port) const { return m_table.CommPortToString(port); }
    int StringToCommPort(const QString &text) const { return m_table.StringToCommPort(text); }

    int Port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // The path of Port(), empty when no listed port is chosen.
    QString PortName() const { return CommPortToString(m_port); }

    void setBaudRate(qint32 baud) { m_baudRate = baud; }
    qint32 BaudRate() const { return m_baudRate; }
    void setDataWidth(TDataWidth width);
    TDataWidth DataWidth() const { return m_dataWidth; }
    void setParity(TParityBits parity) { m_parity = parity; }
    TParityBits Parity() const { return m_parity; }
    void setStopBits(TStopBits stopBits);
    TStopBits StopBits() const { return m_stopBits; }
    void setHwFlowControl(THwFlowControl flow) { m_hwFlow = flow; }
    void setSwFlowControl(TSwFlowControl flow) { m_swFlow = flow; }
    void setEnableDTROnOpen(bool enable) { m_dtrOnOpen = enable; }
    void setEnableRTSOnOpen(bool enable) { m_rtsOnOpen = enable; }
    // Kept for the settings sequence; events always run on the GUI thread here.
    void setNeedSynchronization(bool need) { m_needSynchronization = need; }

    // quietMs 0 switches to plain reads every capMs, whatever has arrived.
    void setChunkTiming(int quietMs, int capMs);

    // Opens Port() with the stored settings, drops DTR and RTS unless asked
    // otherwise, and runs OnConnect before returning. Throws on failure with
    // nothing left open.
    void Open();
    // Ends the connection and runs OnDisconnect when one was up.
    void Close();
    bool IsOpen() const { return m_serial.isOpen(); }

    // Writes text and waits for it to leave, 100 ms a byte plus 1000 ms at
    // most. Returns the bytes written; an unfinished write is not an error.
    qint64 SendString(const QByteArray &text);

    // True while a received chunk is being handed to OnReceive.
    bool IsReceiving() const { return m_isReceiving; }

    // Writes text once no received chunk is being handled. Chunks are handed
    // over on this thread, so one can only be in progress when this is called
    // from inside its handling; the text then goes out right after the handler
    // returns. A port that is not open throws at once, as with SendString.
    void SendWhenNotReceiving(const QByteArray &text);

    static QByteArray ReplaceControlChars(const QByteArray &bytes);

    // Events, in the order the component raises them. An exception thrown by
    // OnReceive is swallowed; the others pass to the caller of Open/Close.
    std::function<void(TZylSerialPort *sender, int port)> OnConnect;
    std::function<void(TZylSerialPort *sender, int port)> OnDisconnect;
    std::function<void(TZylSerialPort *sender, const QByteArray &buffer)> OnReceive;

private:
    void readIncoming();
    void deliverPending();
    void onError(QSerialPort::SerialPortError error);
    void checkDeviceStillThere();
    void endConnection();
    void throwIfNotConnected() const;
    void writeDeferred();

    QSerialPort m_serial;
    CommPortTable m_table;
    int m_port = CommPortTable::spNone;
    QString m_openPath; // watched while open: a vanished device ends the connection

    qint32 m_baudRate = br009600;
    TDataWidth m_dataWidth = dw8Bits;
    TParityBits m_parity = pbNone;
    TStopBits m_stopBits = sb1Bit;
    THwFlowControl m_hwFlow = hfNONE;
    TSwFlowControl m_swFlow = sfNONE;
    bool m_dtrOnOpen = true;
    bool m_rtsOnOpen = true;
    bool m_needSynchronization = false;

    bool m_connected = false;
    bool m_isReceiving = false;
    QByteArray m_pending;
    QList<QByteArray> m_deferredWrites;
    int m_quietMs = kDefaultQuietMs;
    int m_capMs = kDefaultCapMs;
    QTimer m_quietTimer;
    QTimer m_capTimer;
    QTimer m_fixedReadTimer;
    QTimer m_presenceTimer;
};
