#pragma once

#include "net/N1mmRotorMessage.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

class RotatorSession;

// Contest loggers' rotor messages (N1MM Logger+ and those that copy it) by
// UDP, in front of one RotatorSession.
//
// Per datagram: bytes -> parseRotorMessage() -> isForRotor() with the name
// asked for -> goToHeadingFor() -> the session's remoteGoTo() or remoteStop(),
// which decide as for every remote client: no port, or a go-to while the
// controller is silent or the line stalled, and the datagram is dropped with
// a log line saying why; a go-to that changes nothing sends nothing. Nothing
// reaches the modem's power: the messages know only go-to and stop.
class N1mmReceiver : public QObject {
    Q_OBJECT

public:
    // session must outlive the receiver.
    explicit N1mmReceiver(RotatorSession *session, QObject *parent = nullptr);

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

private:
    void readDatagrams();
    void take(const QByteArray &datagram, const QString &sender);
    void drop(const QString &sender, const QString &why);

    RotatorSession *m_session;
    QUdpSocket m_socket;
    QString m_rotorName;
    qint64 m_carriedOut = 0;
    qint64 m_dropped = 0;
    qint64 m_forOtherRotors = 0;
};
