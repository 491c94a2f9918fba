#include "net/RotctldServer.h"

#include "net/ClientPlaces.h"
#include "rotator/Rotator.h"

#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>

Q_LOGGING_CATEGORY(lcRotctld, "ombrel.rotctld", QtWarningMsg)

using namespace net::rotctld;

namespace {

QString peerOf(const QTcpSocket *socket)
{
    return QStringLiteral("%1 port %2")
        .arg(socket->peerAddress().toString())
        .arg(socket->peerPort());
}

} // namespace

RotctldServer::RotctldServer(Rotator *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    connect(&m_server, &QTcpServer::newConnection, this, &RotctldServer::acceptClients);
    m_tallyTimer.setSingleShot(true);
    m_tallyTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_tallyTimer, &QTimer::timeout, this, [this] { tellTally(false); });
    m_clock.start();
}

void RotctldServer::setTallyPeriod(std::chrono::milliseconds period)
{
    m_tally = net::ClientTally(period.count());
    m_tallyTimer.setTimerType(Qt::PreciseTimer);
}

RotctldServer::~RotctldServer()
{
    // The sockets go with m_server, after m_clients: nothing of theirs may
    // call back into a server half torn down.
    close();
}

bool RotctldServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

qsizetype RotctldServer::servedClientCount() const
{
    return m_clients.size() - closingClientCount();
}

qsizetype RotctldServer::closingClientCount() const
{
    return std::count_if(m_clients.cbegin(), m_clients.cend(),
                         [](const Client &client) { return client.closing; });
}

void RotctldServer::close()
{
    tellTally(true);
    m_server.close();
    const QList<QTcpSocket *> sockets = m_clients.keys();
    m_clients.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void RotctldServer::acceptClients()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const bool served = findPlaceFor(socket);
        tally(socket, !served);
        if (!served && closingClientCount() >= kMaxClosingClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt reads no more than this ahead for us: one turn of the event
        // loop never handles more of one client's bytes.
        socket->setReadBufferSize(kReadBufferBytes);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
        m_clients.insert(socket, Client{peerOf(socket), {}, false, false, m_clock.elapsed()});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this,
                [this, socket] { onBytesWritten(socket); });
        if (!served) {
            // Turned away with a clean close rather than an "RPRT": the client
            // has asked nothing yet, and would read an unasked-for reply as the
            // answer to its first request (rotctl -m 2 would take it for the
            // start of dump_state). A connection that ends before any reply
            // tells it plainly that it was not served.
            closeAfterReplies(socket);
        }
    }
}

bool RotctldServer::findPlaceFor(QTcpSocket *socket)
{
    if (servedClientCount() < kMaxClients)
        return true;
    QList<QTcpSocket *> served;
    QList<qint64> lastRequest;
    for (auto client = m_clients.cbegin(); client != m_clients.cend(); ++client) {
        if (!client->closing) {
            served.append(client.key());
            lastRequest.append(client->lastRequestMs);
        }
    }
    const qint64 now = m_clock.elapsed();
    if (const auto place = net::placeToFree(lastRequest, now, m_idleLimit.count())) {
        QTcpSocket *quiet = served.at(*place);
        qCInfo(lcRotctld).noquote() << tr("closing %1 (no request for %2 s) to make room for %3")
                                           .arg(m_clients.value(quiet).peer)
                                           .arg((now - lastRequest.at(*place)) / 1000)
                                           .arg(peerOf(socket));
        closeAfterReplies(quiet);
        return true;
    }
    return false;
}

void RotctldServer::tally(const QTcpSocket *socket, bool turnedAway)
{
    const QString address = socket->peerAddress().toString();
    const net::ClientTally::Firsts firsts =
        m_tally.connected(address, turnedAway, m_clock.elapsed());
    if (firsts.address)
        qCInfo(lcRotctld).noquote()
            << tr("first client from %1 (%2); its connections are summed up hourly")
                   .arg(address, peerOf(socket));
    if (firsts.turnedAway)
        qCInfo(lcRotctld).noquote()
            << tr("turned away %1 (already %2 clients, none without a request for %3 s); "
                  "more from %4 are summed up hourly")
                   .arg(peerOf(socket))
                   .arg(kMaxClients)
                   .arg(m_idleLimit.count() / 1000)
                   .arg(address);
    if (!m_tallyTimer.isActive()) {
        if (const std::optional<qint64> end = m_tally.nextEnd())
            m_tallyTimer.start(int(qMax<qint64>(0, *end - m_clock.elapsed())));
    }
}

void RotctldServer::tellTally(bool all)
{
    const qint64 now = m_clock.elapsed();
    const QList<net::ClientTally::Count> counts = all ? m_tally.flush(now) : m_tally.ended(now);
    m_tallyTimer.stop();
    for (const net::ClientTally::Count &count : counts) {
        const QString from = count.address.isEmpty() ? tr("other addresses") : count.address;
        const qint64 minutes = qMax<qint64>(1, (count.periodMs + 59999) / 60000);
        if (count.turnedAway == 0)
            qCInfo(lcRotctld).noquote() << tr("connections from %1 in the last %2 min: %3")
                                               .arg(from)
                                               .arg(minutes)
                                               .arg(count.connections);
        else
            qCInfo(lcRotctld).noquote()
                << tr("connections from %1 in the last %2 min: %3, %4 of them turned away")
                       .arg(from)
                       .arg(minutes)
                       .arg(count.connections)
                       .arg(count.turnedAway);
    }
}

void RotctldServer::readFrom(QTcpSocket *socket)
{
    const auto client = m_clients.find(socket);
    if (client == m_clients.end())
        return;
    if (client->closing) {
        socket->readAll(); // the connection is on its way out
        return;
    }
    if (client->heldBack)
        return;
    // It keeps asking faster than it reads the replies: its requests wait
    // where they are (and the system's flow control slows it down) until it
    // has read enough of what it asked for.
    if (socket->bytesToWrite() > kMaxUnsentReplyBytes) {
        qCInfo(lcRotctld).noquote() << tr("holding back %1 with %2 bytes of replies unread")
                                           .arg(client->peer)
                                           .arg(socket->bytesToWrite());
        client->heldBack = true;
        return;
    }

    QByteArray pending = std::move(client->pending);
    client->pending = QByteArray();
    pending += socket->readAll(); // at most kReadBufferBytes
    QByteArray replies;
    bool closing = false;
    bool requested = false;
    while (!closing) {
        const std::optional<QByteArray> line = takeRequestLine(pending);
        if (!line)
            break;
        // Only a whole request keeps a place: a line of blanks asks nothing.
        requested = requested || !line->trimmed().isEmpty();
        if (line->size() > kMaxRequestLineLength) {
            replies += formatStatusReply(Request{}, HamlibStatus::ProtocolError);
            closing = true;
            break;
        }
        replies += serve(*line, &closing);
    }
    // Without its end yet and already too long: it can only get longer.
    if (!closing && pending.size() > kMaxRequestLineLength) {
        replies += formatStatusReply(Request{}, HamlibStatus::ProtocolError);
        closing = true;
    }

    // The session's slots show nothing and run no event loop, but a client
    // that went meanwhile must not be written to.
    const auto stillThere = m_clients.find(socket);
    if (stillThere == m_clients.end())
        return;
    if (requested)
        stillThere->lastRequestMs = m_clock.elapsed();
    if (!closing)
        stillThere->pending = std::move(pending);
    if (!replies.isEmpty())
        send(socket, replies);
    if (closing)
        closeAfterReplies(socket);
}

void RotctldServer::onBytesWritten(QTcpSocket *socket)
{
    const auto client = m_clients.find(socket);
    if (client == m_clients.end())
        return;
    if (client->closing) {
        if (socket->bytesToWrite() == 0)
            endWriting(socket);
        return;
    }
    if (client->heldBack && socket->bytesToWrite() <= kResumeReadingBytes) {
        qCInfo(lcRotctld).noquote() << tr("reading %1 again").arg(client->peer);
        client->heldBack = false;
        // What waits in Qt's buffer raises no new readyRead.
        readFrom(socket);
    }
}

void RotctldServer::send(QTcpSocket *socket, const QByteArray &replies)
{
    // Straight to the system while nothing of this client's waits in Qt's
    // buffer: QTcpSocket::write() arms and then disarms a write notifier for
    // every reply, two extra wake-ups of the event loop in each round trip.
    // Whatever the system does not take now, and any error, goes the Qt way.
    qint64 sent = 0;
    if (socket->bytesToWrite() == 0) {
        const ssize_t taken = ::send(int(socket->socketDescriptor()), replies.constData(),
                                     size_t(replies.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        sent = qMax<qint64>(0, taken);
    }
    if (sent < replies.size())
        socket->write(replies.constData() + sent, replies.size() - sent);
}

QByteArray RotctldServer::serve(QByteArrayView line, bool *hangUp)
{
    const Request request = parseRequestLine(line);
    const Response response = respond(request, rotatorView());
    *hangUp = response.hangUp;
    if (response.action.kind != RotatorAction::Kind::None)
        return formatStatusReply(request, carryOut(response.action, response.elevation));
    return response.reply;
}

HamlibStatus RotctldServer::carryOut(const RotatorAction &action, std::optional<double> elevation)
{
    using Outcome = Rotator::CommandOutcome;
    Outcome outcome = Outcome::NoPort;
    switch (action.kind) {
    case RotatorAction::Kind::GoTo:
        outcome = m_session->remoteGoTo(action.bearing, angle::Ends::One, elevation);
        break;
    case RotatorAction::Kind::Park:
        outcome = m_session->remotePark();
        break;
    case RotatorAction::Kind::TurnAnticlockwise:
        outcome = m_session->remoteTurnAnticlockwise();
        break;
    case RotatorAction::Kind::TurnClockwise:
        outcome = m_session->remoteTurnClockwise();
        break;
    case RotatorAction::Kind::Stop:
        outcome = m_session->remoteStop();
        break;
    case RotatorAction::Kind::None:
        return HamlibStatus::Ok;
    }
    switch (outcome) {
    case Outcome::Sent:
    case Outcome::ChangesNothing:
        // Trackers repeat their target every cycle: done, as far as they go.
        return HamlibStatus::Ok;
    case Outcome::NoPort:
        return HamlibStatus::IoError;
    case Outcome::NoParkPosition:
        return HamlibStatus::NotImplemented;
    case Outcome::RefusedSilent:
    case Outcome::RefusedStalled:
    case Outcome::StopKept:
        // Nobody can say the controller took it: a kept Stop goes out when
        // the line takes bytes, but not yet.
        return HamlibStatus::TimedOut;
    }
    return HamlibStatus::IoError;
}

RotatorView RotctldServer::rotatorView() const
{
    RotatorView view;
    view.portOpen = m_session->isConnected();
    // A heading seen before a reopen, or before the controller fell silent,
    // is not where the antenna is now.
    if (m_session->isHeadingLive()) {
        view.heading = m_session->bearing();
        view.elevation = m_session->elevation();
    }
    const RotatorCapabilities capabilities = m_session->capabilities();
    view.limits.minAzimuth = capabilities.minAzimuth;
    view.limits.maxAzimuth = capabilities.maxAzimuth;
    if (capabilities.hasElevation) {
        view.limits.hasElevation = true;
        view.limits.minElevation = capabilities.minElevation;
        view.limits.maxElevation = capabilities.maxElevation;
    }
    return view;
}

void RotctldServer::closeAfterReplies(QTcpSocket *socket)
{
    const auto client = m_clients.find(socket);
    if (client == m_clients.end() || client->closing)
        return;
    client->closing = true;
    client->heldBack = false;
    client->pending.clear();
    // All it still sends is read and dropped: unread bytes left at the close
    // would make the system reset the connection.
    socket->setReadBufferSize(0);
    if (socket->bytesToWrite() == 0)
        endWriting(socket);
    // A client that neither reads its last reply nor goes is cut.
    QTimer::singleShot(kLingerMs, socket, [this, socket] {
        socket->readAll();
        socket->abort();
        forget(socket);
    });
}

void RotctldServer::endWriting(QTcpSocket *socket)
{
    // Closing outright while the client's requests still arrive would reset
    // the connection, and the reset can take the last reply with it. Ending
    // only our direction lets the client read to the end; it then closes.
    if (const qintptr descriptor = socket->socketDescriptor(); descriptor >= 0)
        ::shutdown(int(descriptor), SHUT_WR);
}

void RotctldServer::forget(QTcpSocket *socket)
{
    const auto client = m_clients.constFind(socket);
    if (client == m_clients.cend())
        return;
    m_clients.erase(client);
    socket->disconnect(this);
    socket->deleteLater();
}
