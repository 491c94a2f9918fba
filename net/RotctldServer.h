#pragma once

#include "net/ClientTally.h"
#include "net/RotctldProtocol.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <optional>

class QTcpSocket;
class Rotator;

// Hamlib's rotctld protocol on TCP, in front of one Rotator (the panel's own
// controller or one that Hamlib drives): other
// programs (gpredict, loggers, rotctl -m 2) steer the antenna through it.
//
// Per client: bytes in -> its own buffer -> takeRequestLine() ->
// parseRequestLine() -> respond() with what the session already knows (so a
// get_pos costs no serial traffic) -> the action, if any, to the session's
// remote slots -> the reply back to that client, worded from the session's
// outcome. The session applies its own rules (poll restart, no command inside
// a reply being handled, one command on the line at a time, a newer go-to
// replacing a waiting one, a go-to that changes nothing sent not at all, no
// go-to or turn while the controller is silent or the line stalled) and
// tells the window, so network moves show as button moves do.
//
// Nothing a client sends can reach the modem's power: the protocol code knows
// only heading, turn and stop.
//
// Limits, so that no client can hold up the others or the window: at most
// kMaxClients at once, a newcomer taking the place of one that has sent no
// complete request for kIdleLimit when all are taken (bytes that never make
// a request line, or blank lines, keep no place); a request line longer than
// kMaxRequestLineLength gets "RPRT -8" and the connection is closed; a client
// whose unread replies pile up past kMaxUnsentReplyBytes is not read until it
// has caught up. Connections end cleanly (our side shut down, what the client
// still sends read and dropped), never with a reset that could take the last
// reply with it.
//
// The log names a client's address the first time it connects and sums up
// the connections of each address once an hour and when the server closes
// (ClientTally), so a script that connects once a second is not two lines a
// second; a client turned away is named the first time in that hour.
class RotctldServer : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 kDefaultPort = 4533;
    static constexpr int kMaxClients = 16;
    // When all places are taken, a client that has sent no complete request
    // for this long gives its place to a newcomer.
    static constexpr std::chrono::milliseconds kIdleLimit{30000};
    // Replies queued for one client beyond what the system's socket buffers
    // hold, past which its requests wait unread; it is read again once they
    // are down to kResumeReadingBytes. A client that reads what it asked for
    // is only slowed, never dropped.
    static constexpr qint64 kMaxUnsentReplyBytes = 64 * 1024;
    static constexpr qint64 kResumeReadingBytes = 16 * 1024;
    // What the system may hold of one client's replies (it doubles this for
    // its own bookkeeping). Left to itself it grows to megabytes, and a client
    // that never reads would be served that much before it shows.
    static constexpr int kSendBufferBytes = 64 * 1024;
    // Bytes taken from one client in one go (four whole request lines at the
    // least): the work per turn of the event loop stays small whatever a
    // client sends.
    static constexpr qint64 kReadBufferBytes = 4 * 1024;
    // After its last reply a closing client gets this long to go by itself
    // before the connection is cut.
    static constexpr int kLingerMs = 2000;
    // Connections on their way out, turned-away ones included; beyond this
    // a newcomer is cut at once, so a flood of them holds nothing.
    static constexpr int kMaxClosingClients = 16;

    // session must outlive the server.
    explicit RotctldServer(Rotator *session, QObject *parent = nullptr);

    // The rotator served from now on (another was chosen); it must outlive
    // its time here.
    void setRotator(Rotator *rotator) { m_session = rotator; }
    ~RotctldServer() override;

    // False when the address cannot be listened on; serverError() and
    // errorString() say why.
    bool listen(const QHostAddress &address, quint16 port);
    // Stops listening and cuts every client.
    void close();

    bool isListening() const { return m_server.isListening(); }
    QHostAddress serverAddress() const { return m_server.serverAddress(); }
    quint16 serverPort() const { return m_server.serverPort(); }
    QAbstractSocket::SocketError serverError() const { return m_server.serverError(); }
    QString errorString() const { return m_server.errorString(); }

    // Clients connected now, closing ones included.
    qsizetype clientCount() const { return m_clients.size(); }
    // Clients being served (not on their way out).
    qsizetype servedClientCount() const;

    // For tests, which cannot wait kIdleLimit.
    void setIdleLimit(std::chrono::milliseconds limit) { m_idleLimit = limit; }
    // For tests, which cannot wait an hour for the connections summed up.
    void setTallyPeriod(std::chrono::milliseconds period);

private:
    struct Client {
        QString peer;       // for the log; the socket forgets it once closed
        QByteArray pending; // received, not yet a whole line
        bool closing = false;
        // Its replies pile up: its requests wait unread until they drain.
        bool heldBack = false;
        // When it connected or its last complete request came, on m_clock.
        qint64 lastRequestMs = 0;
    };

    void acceptClients();
    // Makes room for socket, or turns it away; true when it may be served.
    bool findPlaceFor(QTcpSocket *socket);
    void readFrom(QTcpSocket *socket);
    void onBytesWritten(QTcpSocket *socket);
    void send(QTcpSocket *socket, const QByteArray &replies);
    // The reply to one request line, after handing its action to the session.
    QByteArray serve(QByteArrayView line, bool *hangUp);
    net::rotctld::HamlibStatus carryOut(const net::rotctld::RotatorAction &action,
                                        std::optional<double> elevation);
    net::rotctld::RotatorView rotatorView() const;
    // Sends what is left, then ends the connection without losing the reply.
    void closeAfterReplies(QTcpSocket *socket);
    void endWriting(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    qsizetype closingClientCount() const;
    // Counts a connection; names its address the first time.
    void tally(const QTcpSocket *socket, bool turnedAway);
    // Sums up the connections of the period that has ended, or all so far.
    void tellTally(bool all);

    Rotator *m_session;
    QTcpServer m_server;
    QHash<QTcpSocket *, Client> m_clients;
    QElapsedTimer m_clock;
    std::chrono::milliseconds m_idleLimit = kIdleLimit;
    net::ClientTally m_tally;
    QTimer m_tallyTimer;
};
