#pragma once

#include "net/N1mmRotorMessage.h"
#include "net/RefusalLog.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

#include <chrono>

class Rotator;

// Contest loggers' rotor messages (N1MM Logger+ and those that copy it) by
// UDP, in front of one Rotator (the panel's own
// controller or one that Hamlib drives).
//
// Per datagram: bytes -> parseRotorMessage() -> isForRotor() with the name
// asked for -> bearingFor() and endsOf() -> the session's remoteGoTo() or
// remoteStop(), which decide as for every remote client: no port, or a go-to
// while the controller is silent or the line stalled, and the datagram is
// dropped with a log line saying why; a go-to that changes nothing sends
// nothing; a bidirectional antenna turns whichever end needs less travel to
// the bearing, and the log says which. Whatever
// is refused on the way is dropped with a log line, as long as its sender has
// not had its share of such lines for the minute (RefusalLog): past that, they
// are counted and the count is told once the minute is up. What a datagram
// names (a rotor, a band) is logged with its control and bidirectional
// characters escaped, so that no datagram can forge a line of the log.
// Nothing reaches the modem's power: the messages know only go-to and stop.
class N1mmReceiver : public QObject {
    Q_OBJECT

public:
    // session must outlive the receiver.
    explicit N1mmReceiver(Rotator *session, QObject *parent = nullptr);

    // The rotator served from now on (another was chosen); it must outlive
    // its time here.
    void setRotator(Rotator *rotator) { m_session = rotator; }

    // False when the address cannot be bound; error() says why.
    bool listen(const QHostAddress &address, quint16 port);
    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    quint16 localPort() const { return m_socket.localPort(); }
    QAbstractSocket::SocketError error() const { return m_socket.error(); }
    QString errorString() const { return m_socket.errorString(); }

    // Only messages for this rotor name count (letter case aside); empty: all.
    void setRotorName(const QString &name) { m_rotorName = name; }
    QString rotorName() const { return m_rotorName; }

    // Datagrams taken and carried out (a go-to that changes nothing and a
    // Stop kept for the line among them), those dropped, and the messages
    // for another rotor, since the start.
    qint64 carriedOut() const { return m_carriedOut; }
    qint64 dropped() const { return m_dropped; }
    qint64 forOtherRotors() const { return m_forOtherRotors; }

    // For tests, which cannot wait RefusalLog's minute.
    void setRefusalLogWindow(std::chrono::milliseconds window);

private:
    void readDatagrams();
    void take(const QByteArray &datagram, const QString &sender);
    void drop(const QString &sender, const QString &why);
    // Writes line unless the sender of the datagram being handled has had
    // its share of refusal lines.
    void logRefusal(QtMsgType type, const QString &line);
    // Tells what was held back in the refusal log's windows that have ended.
    void tellHeldRefusals();
    void armHeldRefusalsTimer();

    Rotator *m_session;
    QUdpSocket m_socket;
    QString m_rotorName;
    // The address of the datagram being handled: refusal lines are counted
    // per address, whatever port a sender uses.
    QString m_senderAddress;
    net::RefusalLog m_refusals;
    QTimer m_heldRefusalsTimer;
    QElapsedTimer m_clock;
    qint64 m_carriedOut = 0;
    qint64 m_dropped = 0;
    qint64 m_forOtherRotors = 0;
};
