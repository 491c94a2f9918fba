#include "angle/AntennaSettings.h"
#include "net/ClientPlaces.h"
#include "net/RotctldServer.h"
#include "rotator/RotatorSession.h"
#include "support/Bearings.h"
#include "support/LogCapture.h"
#include "support/LoopWatch.h"
#include "support/PtyPair.h"
#include "support/ShortTimings.h"
#include "support/SimProcess.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A client of the server under test, sharing its event loop.
class Client {
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                         3000);
    }

    QTcpSocket &socket() { return m_socket; }

    void send(const QByteArray &bytes) { m_socket.write(bytes); }

    // The next size bytes the server sent, or fewer when they do not come in time.
    QByteArray take(qsizetype size, int timeoutMs = 3000)
    {
        waitUntil(
            [&] {
                m_received += m_socket.readAll();
                return m_received.size() >= size ||
                       m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        m_received += m_socket.readAll();
        const QByteArray taken = m_received.left(size);
        m_received.remove(0, taken.size());
        return taken;
    }

    // Asks and returns the reply, expected to be as long as expected.
    QByteArray ask(const QByteArray &request, const QByteArray &expected)
    {
        send(request);
        return take(expected.size());
    }

    // What came beyond the replies taken so far. A request of our own goes
    // after them (an unknown command: always "RPRT -4"); the server answers
    // a client in order, so whatever comes before that answer was unasked.
    QByteArray unasked()
    {
        const QByteArray marker = "RPRT -4\n";
        send("x\n");
        waitUntil(
            [&] {
                m_received += m_socket.readAll();
                return m_received.endsWith(marker) ||
                       m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            3000);
        QByteArray bytes = std::exchange(m_received, QByteArray());
        if (!bytes.endsWith(marker))
            return bytes + "(no answer to the marker request)";
        bytes.chop(marker.size());
        return bytes;
    }

    // What came beyond the replies taken so far, after a short wait: for a
    // client with half a request sent, which a marker request would finish.
    QByteArray unaskedWithin(int waitMs)
    {
        QTest::qWait(waitMs);
        m_received += m_socket.readAll();
        return std::exchange(m_received, QByteArray());
    }

    // The server ended the connection (having sent what is returned).
    bool closedByServer(QByteArray *lastBytes = nullptr, int timeoutMs = 5000)
    {
        const bool closed = waitUntil(
            [this] {
                m_received += m_socket.readAll();
                return m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        if (lastBytes)
            *lastBytes = std::exchange(m_received, QByteArray());
        return closed;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// A client on a plain socket, to see how the server ends the connection:
// with a clean close (end of stream) or with a reset. It shares the event
// loop with the server, so it never blocks while waiting.
class RawClient {
public:
    enum class End { Open, Clean, Reset };

    RawClient() = default;
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // receiveBuffer: what the system may hold for it (0: the system's choice).
    bool connectTo(quint16 port, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On loopback the system completes the handshake before the server
        // accepts, so this does not wait for the event loop.
        return m_fd >= 0 &&
               ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }

    // Sends all of bytes, letting the server run while the system's buffers are full.
    bool send(const QByteArray &bytes, int timeoutMs = 10000)
    {
        qsizetype sent = 0;
        return waitUntil(
                   [&] {
                       const ssize_t n =
                           ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
                       if (n > 0)
                           sent += n;
                       return sent == bytes.size() || (n < 0 && errno != EAGAIN);
                   },
                   timeoutMs) &&
               sent == bytes.size();
    }

    // Reads until size bytes have come, the connection has ended, or the time is up.
    QByteArray take(qsizetype size, int timeoutMs = 3000)
    {
        waitUntil([&] { return pump() != End::Open || m_received.size() >= size; }, timeoutMs);
        const QByteArray taken = m_received.left(size);
        m_received.remove(0, taken.size());
        return taken;
    }

    // How the connection ended (Open: not yet); *rest gets what came before the end.
    End waitForEnd(QByteArray *rest, int timeoutMs = 5000)
    {
        End end = End::Open;
        waitUntil([&] { return (end = pump()) != End::Open; }, timeoutMs);
        *rest = std::exchange(m_received, QByteArray());
        return end;
    }

private:
    End pump()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                m_received.append(buffer, n);
                continue;
            }
            if (n == 0)
                return End::Clean;
            return errno == EAGAIN || errno == EWOULDBLOCK ? End::Open : End::Reset;
        }
    }

    int m_fd = -1;
    QByteArray m_received;
};

// The longest pause of the event loop while it runs for ms, seen by a timer
// that ticks every 20 ms.
} // namespace

// The rotctld server in front of a rotator session on a pseudo-terminal, with
// real TCP clients on the loopback address.
class TestRotctldServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void commandsReachTheLineAsTheirBytes_data();
    void commandsReachTheLineAsTheirBytes();
    void parkGoesToTheParkPosition_data();
    void parkGoesToTheParkPosition();
    void positionComesFromTheStateWithoutSerialTraffic();
    void failuresAnswerHamlibErrorsAndRaiseNothing_data();
    void failuresAnswerHamlibErrorsAndRaiseNothing();
    void malformedRequestsSendNothing_data();
    void malformedRequestsSendNothing();
    void requestLineLength_data();
    void requestLineLength();
    void quitClosesTheConnection_data();
    void quitClosesTheConnection();
    void clientsAreServedSideBySide();
    void runawayClientsHoldUpNobody();
    void clientAskingFarAheadGetsEveryReply();
    void placeToFreeIsTheLongestSilent_data();
    void placeToFreeIsTheLongestSilent();
    void seventeenthClientIsTurnedAwayCleanly();
    void newcomerTakesThePlaceOfAnIdleClient();
    void onlyWholeRequestsKeepAPlace_data();
    void onlyWholeRequestsKeepAPlace();
    void connectionsAreNamedOnceAndSummedUp();
    void repeatedGoToIsAnsweredWithoutTheLine();
    void stalledLineAnswersErrors();
    void burstOfGoTosOnAStoppedLineLeavesOnlyTheNewestWaiting();
    void burstOfGoTosPutsTheLastOnTheLineLast();
    void silentControllerIsRefusedMovesButGetsAStop();
    void trackerSendingPositionsKeepsThePollsGoing();
    void addressInUseIsRefusedWithItsReason();

private:
    // A new session and server, the session on these timings.
    void useTimings(const LinkTimings &timings);
    void openPort();
    std::unique_ptr<Client> connectedClient();
    // The controller reports heading and the session has taken it.
    void reportHeading(int heading);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<RotatorSession> m_session;
    std::unique_ptr<RotctldServer> m_server;
    std::unique_ptr<QSignalSpy> m_sessionErrors;
};

void TestRotctldServer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_pty = std::make_unique<PtyPair>(m_dir->filePath(QStringLiteral("ttyS4")));
    QVERIFY(m_pty->isValid());
    useTimings(LinkTimings{});
}

void TestRotctldServer::useTimings(const LinkTimings &timings)
{
    m_server.reset();
    m_sessionErrors.reset();
    m_session = std::make_unique<RotatorSession>(timings);
    m_sessionErrors = std::make_unique<QSignalSpy>(m_session.get(), &RotatorSession::errorOccurred);
    QVERIFY(m_sessionErrors->isValid());
    m_server = std::make_unique<RotctldServer>(m_session.get());
    QVERIFY2(m_server->listen(QHostAddress::LocalHost, 0), qPrintable(m_server->errorString()));
    QVERIFY(m_server->serverPort() != 0);
}

void TestRotctldServer::cleanup()
{
    // A failed request must never have made the session raise an error: the
    // window would show it in a box.
    if (m_sessionErrors)
        QCOMPARE(m_sessionErrors->size(), 0);
    m_server.reset();
    m_sessionErrors.reset();
    m_session.reset();
    m_pty.reset();
    m_dir.reset();
}

void TestRotctldServer::openPort()
{
    QVERIFY(m_session->openPort(m_pty->portPath()));
    QVERIFY(m_session->isConnected());
}

std::unique_ptr<Client> TestRotctldServer::connectedClient()
{
    auto client = std::make_unique<Client>();
    if (!client->connectTo(m_server->serverPort()))
        return nullptr;
    return client;
}

void TestRotctldServer::reportHeading(int heading)
{
    const QByteArray reply = "+0" + QByteArray::number(heading).rightJustified(3, '0') + '\r';
    QVERIFY(m_pty->write(reply));
    QVERIFY(waitUntil([&] { return int(m_session->reportedHeading()) == heading; }, 2000));
}

void TestRotctldServer::commandsReachTheLineAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("onTheLine");
    QTest::addColumn<int>("target"); // the session's target after it; -1 none

    QTest::newRow("P 123 0") << QByteArray("P 123 0\n") << QByteArray("RPRT 0\n")
                             << QByteArray("M1236\r") << 123;
    QTest::newRow("set_pos long form, rounded")
        << QByteArray("\\set_pos 44.5 10\n") << QByteArray("RPRT 0\n") << QByteArray("M0459\r")
        << 45;
    // With no heading yet, north is the clockwise end, where the controller
    // names it: its go-to is 359.
    QTest::newRow("set_pos 359.6 is north, CR LF")
        << QByteArray("P 359.6 0\r\n") << QByteArray("RPRT 0\n") << QByteArray("M3597\r") << 359;
    QTest::newRow("set_pos 360 is north")
        << QByteArray("P 360 0\n") << QByteArray("RPRT 0\n") << QByteArray("M3597\r") << 359;
    QTest::newRow("set_pos with decimal commas, as gpredict in German")
        << QByteArray("P 230,72 10,49\n") << QByteArray("RPRT 0\n") << QByteArray("M2316\r") << 231;
    QTest::newRow("set_pos -180..180, as gpredict's other azimuth type")
        << QByteArray("P -129.34 19.47\n") << QByteArray("RPRT 0\n") << QByteArray("M2316\r")
        << 231;
    QTest::newRow("set_pos 0..450")
        << QByteArray("P 450 45\n") << QByteArray("RPRT 0\n") << QByteArray("M0909\r") << 90;
    QTest::newRow("M 8 0 turns anticlockwise")
        << QByteArray("M 8 0\n") << QByteArray("RPRT 0\n") << QByteArray("L\r") << -1;
    QTest::newRow("M 16 0 turns clockwise")
        << QByteArray("M 16 0\n") << QByteArray("RPRT 0\n") << QByteArray("R\r") << -1;
    QTest::newRow("move RIGHT, extended")
        << QByteArray("+\\move RIGHT 50\n") << QByteArray("move: RIGHT 50\nRPRT 0\n")
        << QByteArray("R\r") << -1;
    QTest::newRow("S") << QByteArray("S\n") << QByteArray("RPRT 0\n") << QByteArray("S\r") << -1;
    QTest::newRow("stop, extended with a semicolon")
        << QByteArray(";\\stop\n") << QByteArray("stop:;RPRT 0\n") << QByteArray("S\r") << -1;
}

void TestRotctldServer::commandsReachTheLineAsTheirBytes()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, onTheLine);
    QFETCH(int, target);
    openPort();
    auto client = connectedClient();
    QVERIFY(client);

    QCOMPARE(client->ask(request, reply), reply);
    QCOMPARE(m_pty->readAtLeast(onTheLine.size(), 2000), onTheLine);
    QCOMPARE(client->unasked(), QByteArray());
    QCOMPARE(m_pty->readAvailable(), QByteArray()); // and nothing else
    // What the window's target marker shows.
    QCOMPARE(wholeOrNone(m_session->target()), target);
}

void TestRotctldServer::parkGoesToTheParkPosition_data()
{
    QTest::addColumn<int>("park"); // -1: none set
    QTest::addColumn<double>("offset");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("onTheLine");
    QTest::newRow("no park position: not implemented, nothing sent")
        << -1 << 0.0 << QByteArray("RPRT -4\n") << QByteArray();
    QTest::newRow("park at 200") << 200 << 0.0 << QByteArray("RPRT 0\n") << QByteArray("M2002\r");
    // The park position is the antenna's bearing: the controller's is 10 less.
    QTest::newRow("park at 200, offset 10")
        << 200 << 10.0 << QByteArray("RPRT 0\n") << QByteArray("M1900\r");
}

void TestRotctldServer::parkGoesToTheParkPosition()
{
    QFETCH(int, park);
    QFETCH(double, offset);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, onTheLine);
    angle::AntennaSettings settings;
    if (park >= 0)
        settings.park = bearing(park);
    settings.offset = *angle::FrameOffset::fromDegrees(offset);
    m_session->setAntennaSettings(settings);
    openPort();
    m_session->holdPolling(true);
    m_pty->readAvailable();
    auto client = connectedClient();
    QVERIFY(client);
    QCOMPARE(client->ask("K\n", reply), reply);
    QCOMPARE(client->ask("+\\park\n", "park:\n" + reply), "park:\n" + reply);
    if (onTheLine.isEmpty()) {
        QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray());
    } else {
        // The second park changes nothing: that go-to is on its way.
        QCOMPARE(m_pty->readAtLeast(onTheLine.size(), 2000), onTheLine);
        QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray());
    }
}

void TestRotctldServer::positionComesFromTheStateWithoutSerialTraffic()
{
    openPort();
    reportHeading(123);
    m_session->holdPolling(true); // from now on the line stays silent
    m_pty->readAvailable();
    auto client = connectedClient();
    QVERIFY(client);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(client->ask("p\n", "123.00\n0.00\n"), QByteArray("123.00\n0.00\n"));
    const QByteArray extended = "get_pos:\nAzimuth: 123.00\nElevation: 0.00\nRPRT 0\n";
    QCOMPARE(client->ask("+\\get_pos\n", extended), extended);

    reportHeading(360); // north, as the controller says it
    QCOMPARE(client->ask("p\n", "360.00\n0.00\n"), QByteArray("360.00\n0.00\n"));
    QCOMPARE(client->unasked(), QByteArray());
    QCOMPARE(m_pty->readAvailable(), QByteArray());
}

void TestRotctldServer::failuresAnswerHamlibErrorsAndRaiseNothing_data()
{
    QTest::addColumn<QString>("port"); // closed, lost, or open (no heading yet)
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    for (const char *port : {"closed", "lost"}) {
        QTest::addRow("%s: p", port) << port << QByteArray("p\n") << QByteArray("RPRT -6\n");
        QTest::addRow("%s: +p", port)
            << port << QByteArray("+p\n") << QByteArray("get_pos:\nRPRT -6\n");
        QTest::addRow("%s: P 123 0", port)
            << port << QByteArray("P 123 0\n") << QByteArray("RPRT -6\n");
        QTest::addRow("%s: M 8 0", port)
            << port << QByteArray("M 8 0\n") << QByteArray("RPRT -6\n");
        QTest::addRow("%s: M 16 0", port)
            << port << QByteArray("M 16 0\n") << QByteArray("RPRT -6\n");
        QTest::addRow("%s: S", port) << port << QByteArray("S\n") << QByteArray("RPRT -6\n");
        QTest::addRow("%s: get_info still answers", port)
            << port << QByteArray("_\n") << QByteArray("Ombrelbeam " OMBREL_VERSION "\n");
    }
    QTest::newRow("open, no heading yet: p")
        << "open" << QByteArray("p\n") << QByteArray("RPRT -5\n");
    QTest::newRow("open, no heading yet: ;p")
        << "open" << QByteArray(";p\n") << QByteArray("get_pos:;RPRT -5\n");
}

void TestRotctldServer::failuresAnswerHamlibErrorsAndRaiseNothing()
{
    QFETCH(QString, port);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    if (port != u"closed")
        openPort();
    if (port == u"lost") {
        reportHeading(123); // a heading known before the line went
        QSignalSpy states(m_session.get(), &RotatorSession::linkStateChanged);
        QVERIFY(states.isValid());
        m_pty->closeMaster();
        WAIT_COMPARE_WITH_TIMEOUT(m_session->linkState(), RotatorSession::LinkState::Lost, 3000);
    }
    auto client = connectedClient();
    QVERIFY(client);
    QCOMPARE(client->ask(request, reply), reply);
    QCOMPARE(client->unasked(), QByteArray());
    if (port == u"open")
        QCOMPARE(m_pty->readAvailable(), QByteArray());
    // cleanup() checks that the session raised no error.
}

void TestRotctldServer::malformedRequestsSendNothing_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("azimuth not a number") << QByteArray("P abc 0\n") << QByteArray("RPRT -1\n");
    QTest::newRow("azimuth beyond 540") << QByteArray("P 540.5 0\n") << QByteArray("RPRT -1\n");
    QTest::newRow("azimuth below -180") << QByteArray("P -180.5 0\n") << QByteArray("RPRT -1\n");
    QTest::newRow("elevation beyond 180") << QByteArray("P 10 181\n") << QByteArray("RPRT -1\n");
    QTest::newRow("elevation missing") << QByteArray("P 123\n") << QByteArray("RPRT -1\n");
    QTest::newRow("extra argument") << QByteArray("P 123 0 7\n") << QByteArray("RPRT -1\n");
    QTest::newRow("NaN azimuth") << QByteArray("P nan 0\n") << QByteArray("RPRT -1\n");
    QTest::newRow("direction up") << QByteArray("M 2 0\n") << QByteArray("RPRT -1\n");
    QTest::newRow("direction 32") << QByteArray("M 32 0\n") << QByteArray("RPRT -1\n");
    QTest::newRow("speed missing") << QByteArray("M 8\n") << QByteArray("RPRT -1\n");
    QTest::newRow("stop with an argument") << QByteArray("S 1\n") << QByteArray("RPRT -1\n");
    QTest::newRow("park") << QByteArray("K\n") << QByteArray("RPRT -4\n");
    QTest::newRow("unknown letter") << QByteArray("x\n") << QByteArray("RPRT -4\n");
    QTest::newRow("the modem's letter") << QByteArray("P\n") << QByteArray("RPRT -1\n");
    QTest::newRow("raw bytes to the controller") << QByteArray("w P\n") << QByteArray("RPRT -4\n");
    QTest::newRow("send_cmd") << QByteArray("\\send_cmd O\n") << QByteArray("RPRT -4\n");
    QTest::newRow("two commands run together") << QByteArray("pS\n") << QByteArray("RPRT -4\n");
    QTest::newRow("unsupported prefix") << QByteArray("*S\n") << QByteArray("RPRT -4\n");
    QTest::newRow("binary noise") << QByteArray("\x01\xff\x80M\x1b[2J\n", 9)
                                  << QByteArray("RPRT -4\n");
    QTest::newRow("extended, bad argument")
        << QByteArray("+P 1e999 0\n") << QByteArray("set_pos: 1e999 0\nRPRT -1\n");
}

void TestRotctldServer::malformedRequestsSendNothing()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    openPort();
    reportHeading(100);
    m_session->holdPolling(true);
    m_pty->readAvailable();
    auto client = connectedClient();
    QVERIFY(client);
    QCOMPARE(client->ask(request, reply), reply);
    QCOMPARE(client->unasked(), QByteArray());
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    QVERIFY(!m_session->target());
    // Still served after it.
    QCOMPARE(client->ask("p\n", "100.00\n0.00\n"), QByteArray("100.00\n0.00\n"));
}

void TestRotctldServer::requestLineLength_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("pieces"); // sent in this many writes, 20 ms apart
    QTest::addColumn<bool>("served");

    // set_pos padded with blanks to a line of n bytes, then its end.
    auto padded = [](qsizetype length, const QByteArray &end) {
        return QByteArray("P 123 0").leftJustified(length, ' ') + end;
    };
    QTest::newRow("1024 bytes and LF: served") << padded(1024, "\n") << 1 << true;
    QTest::newRow("1024 bytes and CR LF: served") << padded(1024, "\r\n") << 1 << true;
    QTest::newRow("1024 bytes in pieces: served") << padded(1024, "\n") << 7 << true;
    QTest::newRow("1025 bytes and LF: refused") << padded(1025, "\n") << 1 << false;
    QTest::newRow("1025 bytes, no line end: refused") << padded(1025, "") << 1 << false;
    QTest::newRow("2000 bytes in pieces, no line end: refused") << padded(2000, "") << 9 << false;
    QTest::newRow("100 KiB in one go: refused") << padded(100 * 1024, "\n") << 1 << false;
}

void TestRotctldServer::requestLineLength()
{
    QFETCH(QByteArray, request);
    QFETCH(int, pieces);
    QFETCH(bool, served);
    openPort();
    m_session->holdPolling(true);
    m_pty->readAvailable();
    auto client = connectedClient();
    QVERIFY(client);
    const qsizetype pieceSize = (request.size() + pieces - 1) / pieces;
    for (qsizetype at = 0; at < request.size(); at += pieceSize) {
        client->send(request.mid(at, pieceSize));
        QTest::qWait(20);
    }
    if (served) {
        QCOMPARE(client->take(7), QByteArray("RPRT 0\n"));
        QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M1236\r"));
        QCOMPARE(client->ask("_\n", "Ombrelbeam " OMBREL_VERSION "\n"),
                 QByteArray("Ombrelbeam " OMBREL_VERSION "\n"));
        return;
    }
    QByteArray last;
    QVERIFY(client->closedByServer(&last));
    // "Protocol error", and nothing of the line reached the controller.
    QCOMPARE(last, QByteArray("RPRT -8\n"));
    QCOMPARE(m_pty->readAvailable(), QByteArray());
    WAIT_COMPARE(m_server->clientCount(), 0);
}

void TestRotctldServer::quitClosesTheConnection_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // before the connection ends
    QTest::newRow("q") << QByteArray("q\n") << QByteArray();
    QTest::newRow("Q") << QByteArray("Q\n") << QByteArray();
    QTest::newRow("\\quit") << QByteArray("\\quit\n") << QByteArray();
    QTest::newRow("extended") << QByteArray("+q\n") << QByteArray();
    QTest::newRow("after a request, in one write, the rest unanswered")
        << QByteArray("_\nq\np\n") << QByteArray("Ombrelbeam " OMBREL_VERSION "\n");
}

void TestRotctldServer::quitClosesTheConnection()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    auto client = connectedClient();
    QVERIFY(client);
    client->send(request);
    QByteArray last;
    QVERIFY(client->closedByServer(&last));
    QCOMPARE(last, reply);
    WAIT_COMPARE(m_server->clientCount(), 0);
}

void TestRotctldServer::clientsAreServedSideBySide()
{
    openPort();
    reportHeading(100);
    auto first = connectedClient();
    auto second = connectedClient();
    QVERIFY(first && second);

    // Each has a buffer of its own: half a line from one does not mix with
    // the other's requests.
    first->send("P 1");
    QTest::qWait(50);
    QCOMPARE(second->ask("p\n", "100.00\n0.00\n"), QByteArray("100.00\n0.00\n"));
    QCOMPARE(first->unaskedWithin(100), QByteArray());
    first->send("23 0\n");
    QCOMPARE(first->take(7), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M1236\r"));

    // Both at once, in one turn of the loop.
    first->send("M 8 0\n");
    second->send("+_\n");
    QCOMPARE(first->take(7), QByteArray("RPRT 0\n"));
    const QByteArray info = "get_info:\nInfo: Ombrelbeam " OMBREL_VERSION "\nRPRT 0\n";
    QCOMPARE(second->take(info.size()), info);
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("L\r"));

    // The heading that came with the move shows to both.
    reportHeading(98);
    QCOMPARE(first->ask("p\n", "98.00\n0.00\n"), QByteArray("98.00\n0.00\n"));
    QCOMPARE(second->ask("p\n", "98.00\n0.00\n"), QByteArray("98.00\n0.00\n"));
    QCOMPARE(m_server->clientCount(), 2);
}

// The floods load the system's sockets for seconds; the unit run leaves them
// to tst_rotctldserver_floods, which runs just them (tests/CMakeLists.txt).
namespace {
bool floodsRunElsewhere()
{
    return qEnvironmentVariableIsSet("OMBREL_FLOODS_ELSEWHERE");
}
} // namespace

void TestRotctldServer::runawayClientsHoldUpNobody()
{
    if (floodsRunElsewhere())
        QSKIP("a flood: run by tst_rotctldserver_floods");
    openPort();
    reportHeading(100);
    LoopWatch watch(this);
    auto flooder = connectedClient();   // a line that never ends
    auto nonReader = connectedClient(); // asks and asks, does not read yet
    auto polite = connectedClient();
    QVERIFY(flooder && nonReader && polite);
    // Qt would read for the non-reader into a buffer without end: it may
    // take 4 KiB, and what the system holds for it stays small too.
    nonReader->socket().setReadBufferSize(4096);
    nonReader->socket().setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);
    QVERIFY(m_server->clientCount() == 3);

    flooder->send(QByteArray(1024 * 1024, 'p'));
    constexpr int kAsked = 40'000;
    QByteArray requests;
    for (int i = 0; i < kAsked; ++i)
        requests += "p\n";
    nonReader->send(requests);

    // Meanwhile the polite client is served, again and again, until the
    // flood has been turned away.
    QElapsedTimer served;
    served.start();
    int answers = 0;
    QByteArray last;
    while (answers < 20 || flooder->socket().state() != QAbstractSocket::UnconnectedState) {
        QVERIFY2(served.elapsed() < 60000, "the flooder was never turned away");
        QCOMPARE(polite->ask("p\n", "100.00\n0.00\n"), QByteArray("100.00\n0.00\n"));
        ++answers;
        QTest::qWait(10);
    }
    qInfo("%d answers to the polite client in %lld ms; longest event-loop gap so far %lld ms",
          answers, served.elapsed(), watch.longestGapMs());
    QVERIFY(flooder->closedByServer(&last));
    QCOMPARE(last, QByteArray("RPRT -8\n"));
    // The one that did not read was held back, not dropped: its 480 KB of
    // replies are far more than the buffers between it and the server hold.
    QCOMPARE(nonReader->socket().state(), QAbstractSocket::ConnectedState);
    WAIT_COMPARE(m_server->clientCount(), 2);

    // Once it reads, every request is answered.
    nonReader->socket().setReadBufferSize(0);
    const QByteArray reply = "100.00\n0.00\n";
    const QByteArray replies = nonReader->take(qsizetype(kAsked) * reply.size(), 60000);
    QCOMPARE(replies.size(), qsizetype(kAsked) * reply.size());
    QCOMPARE(replies.count(reply), qsizetype(kAsked));
    QCOMPARE(nonReader->unasked(), QByteArray());

    // The session polled all along.
    QVERIFY(m_pty->readAtLeast(2, 3000).contains("C\r"));
    qInfo("longest event-loop gap: %lld ms", watch.longestGapMs());
    QVERIFY(watch.longestGapMs() < 500);
}

void TestRotctldServer::clientAskingFarAheadGetsEveryReply()
{
    if (floodsRunElsewhere())
        QSKIP("a flood: run by tst_rotctldserver_floods");
    // A client that writes thousands of requests before it reads any reply
    // (a script, a logger catching up) gets every one, however small the
    // buffers between it and the server.
    openPort();
    reportHeading(42);
    const QByteArray reply = "42.00\n0.00\n";
    for (int trial = 0; trial < 5; ++trial) {
        RawClient client;
        QVERIFY(client.connectTo(m_server->serverPort(), 4096 << trial));
        const int asked = 3000 + 10000 * trial;
        QByteArray requests;
        for (int i = 0; i < asked; ++i)
            requests += i % 2 ? "p\n" : "\\get_pos\n";
        QVERIFY(client.send(requests));
        QTest::qWait(200); // the replies pile up before it reads
        // A minute and more on a busy machine under the sanitizers.
        const QByteArray replies = client.take(qsizetype(asked) * reply.size(), 120000);
        QCOMPARE(replies.count(reply), qsizetype(asked));
        QByteArray more;
        QCOMPARE(client.waitForEnd(&more, 100), RawClient::End::Open);
        QCOMPARE(more, QByteArray());
    }
}

void TestRotctldServer::placeToFreeIsTheLongestSilent_data()
{
    QTest::addColumn<QList<qint64>>("lastHeard");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("freed"); // -1: none

    const qint64 limit = 30000;
    QTest::newRow("nobody") << QList<qint64>{} << limit << -1;
    QTest::newRow("all heard just now") << QList<qint64>{100, 200, 300} << qint64(400) << -1;
    QTest::newRow("silent one ms short of the limit") << QList<qint64>{1, 20000} << limit << -1;
    QTest::newRow("silent exactly the limit") << QList<qint64>{0, 20000} << limit << 0;
    QTest::newRow("the longest silent of several past the limit")
        << QList<qint64>{5000, 1000, 3000, 29000} << qint64(40000) << 1;
    QTest::newRow("the first of two equally silent")
        << QList<qint64>{9000, 2000, 2000} << qint64(40000) << 1;
    QTest::newRow("one silent among talkers, last in the list")
        << QList<qint64>{99000, 99500, 50000} << qint64(100000) << 2;
}

void TestRotctldServer::placeToFreeIsTheLongestSilent()
{
    QFETCH(QList<qint64>, lastHeard);
    QFETCH(qint64, now);
    QFETCH(int, freed);
    const std::optional<qsizetype> place = net::placeToFree(lastHeard, now, 30000);
    QCOMPARE(place.has_value(), freed >= 0);
    if (place)
        QCOMPARE(int(*place), freed);
}

void TestRotctldServer::seventeenthClientIsTurnedAwayCleanly()
{
    std::vector<std::unique_ptr<Client>> clients;
    const QByteArray info = "Ombrelbeam " OMBREL_VERSION "\n";
    for (int i = 0; i < RotctldServer::kMaxClients; ++i) {
        clients.push_back(connectedClient());
        QVERIFY(clients.back());
        QCOMPARE(clients.back()->ask("_\n", info), info); // accepted and served
    }
    QCOMPARE(m_server->clientCount(), 16);

    // All sixteen talked just now: a newcomer is turned away, with a clean
    // close and not a reset, even when it sends a request at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RawClient refused;
        QVERIFY(refused.connectTo(m_server->serverPort()));
        QVERIFY(refused.send("_\n"));
        QByteArray before;
        QCOMPARE(refused.waitForEnd(&before), RawClient::End::Clean);
        QCOMPARE(before, QByteArray());
    }
    WAIT_COMPARE(m_server->clientCount(), 16);
    QCOMPARE(m_server->servedClientCount(), 16);
    for (const auto &client : clients)
        QCOMPARE(client->ask("_\n", info), info);

    // One leaves: there is room again.
    clients.front()->socket().disconnectFromHost();
    WAIT_COMPARE(m_server->clientCount(), 15);
    auto newcomer = connectedClient();
    QVERIFY(newcomer);
    QCOMPARE(newcomer->ask("_\n", info), info);
}

void TestRotctldServer::newcomerTakesThePlaceOfAnIdleClient()
{
    m_server->setIdleLimit(std::chrono::milliseconds(100));
    const QByteArray info = "Ombrelbeam " OMBREL_VERSION "\n";
    RawClient idle; // served once, then silent
    QVERIFY(idle.connectTo(m_server->serverPort()));
    QVERIFY(idle.send("_\n"));
    QCOMPARE(idle.take(info.size()), info);
    std::vector<std::unique_ptr<Client>> talkers;
    for (int i = 1; i < RotctldServer::kMaxClients; ++i) {
        talkers.push_back(connectedClient());
        QVERIFY(talkers.back());
    }
    WAIT_COMPARE(m_server->servedClientCount(), 16);

    QTest::qWait(150); // past the idle limit
    for (const auto &talker : talkers)
        QCOMPARE(talker->ask("_\n", info), info);
    // Only the idle one has been silent past the limit: it gives way, with a
    // clean close, and the newcomer is served.
    auto newcomer = connectedClient();
    QVERIFY(newcomer);
    QCOMPARE(newcomer->ask("_\n", info), info);
    QByteArray rest;
    QCOMPARE(idle.waitForEnd(&rest), RawClient::End::Clean);
    QCOMPARE(rest, QByteArray());
    WAIT_COMPARE(m_server->servedClientCount(), 16);
    for (const auto &talker : talkers) {
        QCOMPARE(talker->socket().state(), QAbstractSocket::ConnectedState);
        QCOMPARE(talker->ask("_\n", info), info);
    }
}

void TestRotctldServer::onlyWholeRequestsKeepAPlace_data()
{
    QTest::addColumn<QByteArray>("keepAlive"); // what each of the sixteen sends, again and again
    QTest::addColumn<bool>("keepsThePlace");
    QTest::newRow("a byte now and then, never a whole request") << QByteArray("p") << false;
    QTest::newRow("blank lines") << QByteArray(" \n") << false;
    QTest::newRow("whole requests") << QByteArray("_\n") << true;
}

void TestRotctldServer::onlyWholeRequestsKeepAPlace()
{
    // Sixteen clients hold every place and keep sending, for longer than the
    // idle limit; then a newcomer knocks. Only clients that ask something
    // count as busy.
    QFETCH(QByteArray, keepAlive);
    QFETCH(bool, keepsThePlace);
    constexpr int kIdleLimitMs = 600;
    m_server->setIdleLimit(std::chrono::milliseconds(kIdleLimitMs));
    std::vector<std::unique_ptr<RawClient>> holders;
    for (int i = 0; i < RotctldServer::kMaxClients; ++i) {
        holders.push_back(std::make_unique<RawClient>());
        QVERIFY(holders.back()->connectTo(m_server->serverPort()));
    }
    WAIT_COMPARE(m_server->servedClientCount(), RotctldServer::kMaxClients);
    QElapsedTimer sending;
    sending.start();
    while (sending.elapsed() < kIdleLimitMs * 5 / 3) {
        for (const auto &holder : holders)
            QVERIFY(holder->send(keepAlive));
        QTest::qWait(kIdleLimitMs / 10);
    }

    RawClient newcomer;
    QVERIFY(newcomer.connectTo(m_server->serverPort()));
    QVERIFY(newcomer.send("_\n"));
    const QByteArray info = "Ombrelbeam " OMBREL_VERSION "\n";
    if (keepsThePlace) {
        QByteArray before;
        QCOMPARE(newcomer.waitForEnd(&before), RawClient::End::Clean);
        QCOMPARE(before, QByteArray());
        return;
    }
    QCOMPARE(newcomer.take(info.size()), info);
    // One of the sixteen gave its place, with a clean close.
    const auto ended = [&] {
        return std::count_if(holders.begin(), holders.end(), [](const auto &holder) {
            QByteArray rest;
            return holder->waitForEnd(&rest, 1) == RawClient::End::Clean;
        });
    };
    WAIT_COMPARE(ended(), 1);
    QCOMPARE(m_server->servedClientCount(), RotctldServer::kMaxClients);
}

void TestRotctldServer::connectionsAreNamedOnceAndSummedUp()
{
    // A script that connects, asks once and goes, again and again: its
    // address is named once, and its connections are summed up when the
    // period ends, not logged one by one. So are newcomers turned away.
    constexpr int kPeriodMs = 1500;
    m_server->setTallyPeriod(std::chrono::milliseconds(kPeriodMs));
    LogCapture log("ombrel.rotctld");
    const QByteArray info = "Ombrelbeam " OMBREL_VERSION "\n";
    constexpr int kOneShots = 20;
    for (int i = 0; i < kOneShots; ++i) {
        auto client = connectedClient();
        QVERIFY(client);
        QCOMPARE(client->ask("_\n", info), info);
        client->socket().disconnectFromHost();
        WAIT_COMPARE(m_server->clientCount(), 0);
    }
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().constFirst().startsWith(QStringLiteral("first client from 127.0.0.1 (")),
             qPrintable(log.lines().constFirst()));

    // Every place taken, by clients that asked just now: three are turned away.
    std::vector<std::unique_ptr<Client>> holders;
    for (int i = 0; i < RotctldServer::kMaxClients; ++i) {
        holders.push_back(connectedClient());
        QVERIFY(holders.back());
        QCOMPARE(holders.back()->ask("_\n", info), info);
    }
    for (int i = 0; i < 3; ++i) {
        RawClient refused;
        QVERIFY(refused.connectTo(m_server->serverPort()));
        QByteArray before;
        QCOMPARE(refused.waitForEnd(&before), RawClient::End::Clean);
    }
    QCOMPARE(log.linesWith(QStringLiteral("turned away 127.0.0.1 port ")).size(), 1);

    const QString summed =
        QStringLiteral("connections from 127.0.0.1 in the last 1 min: %1, 3 of them turned away")
            .arg(kOneShots + RotctldServer::kMaxClients + 3);
    QVERIFY2(waitUntil([&] { return !log.linesWith(summed).isEmpty(); }, kPeriodMs + 5000),
             qPrintable(log.lines().join(u'\n')));
    QCOMPARE(log.lines().size(), 3);

    // The next period's connections are summed up when the server closes.
    holders.clear();
    WAIT_COMPARE(m_server->clientCount(), 0);
    auto late = connectedClient();
    QVERIFY(late);
    QCOMPARE(late->ask("_\n", info), info);
    m_server->close();
    QCOMPARE(log.lines().size(), 4);
    QCOMPARE(log.lines().constLast(),
             QStringLiteral("connections from 127.0.0.1 in the last 1 min: 1"));
}

void TestRotctldServer::repeatedGoToIsAnsweredWithoutTheLine()
{
    openPort();
    reportHeading(100);
    m_session->holdPolling(true);
    m_pty->readAvailable();
    auto client = connectedClient();
    QVERIFY(client);

    // A tracker repeats its target every cycle, with an elevation the panel
    // never reads back: one go-to on the line.
    QCOMPARE(client->ask("P 123.10 20.00\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M1236\r"));
    for (const char *azimuth : {"123.10", "123.30", "122.60", "123,40"}) {
        QCOMPARE(client->ask(QByteArray("P ") + azimuth + " 20.00\n", "RPRT 0\n"),
                 QByteArray("RPRT 0\n"));
    }
    QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray());
    QCOMPARE(wholeOrNone(m_session->target()), 123);

    // A degree on is within the threshold; two go out.
    QCOMPARE(client->ask("P 124.00 20.00\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray());
    QCOMPARE(client->ask("P 125.00 20.00\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M1258\r"));

    // Arrived: nothing pending, and a go-to within a degree of the antenna
    // changes nothing; two degrees away it does.
    reportHeading(124);
    QCOMPARE(m_session->target(), std::nullopt);
    m_pty->readAvailable();
    QCOMPARE(client->ask("P 124.6 20\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(client->ask("P 123 20\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(1, 100), QByteArray());
    QCOMPARE(client->ask("P 126 20\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M1269\r"));

    // A stop drops the target: the same go-to is a new command again.
    QCOMPARE(client->ask("S\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(2, 2000), QByteArray("S\r"));
    QCOMPARE(client->ask("P 126 20\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readAtLeast(6, 2000), QByteArray("M1269\r"));
}

void TestRotctldServer::stalledLineAnswersErrors()
{
    // When the line counts as stalled is the rules' (tst_linkrules); clients
    // are told while it is.
    useTimings(shortTimings());
    openPort();
    reportHeading(100);
    m_pty->readAvailable();
    // Output stopped from another open of the line, as a peer's XOFF would:
    // the next poll cannot be written.
    const int stopper =
        ::open(QFile::encodeName(m_pty->slavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(stopper >= 0);
    QCOMPARE(::tcflow(stopper, TCOOFF), 0);
    auto resume = qScopeGuard([stopper] {
        ::tcflow(stopper, TCOON);
        ::close(stopper);
    });

    QVERIFY(waitUntil([&] { return m_session->linkState() == RotatorSession::LinkState::Stalled; },
                      5000));

    auto client = connectedClient();
    QVERIFY(client);
    QCOMPARE(client->ask("P 200 0\n", "RPRT -5\n"), QByteArray("RPRT -5\n"));
    QCOMPARE(client->ask("M 8 0\n", "RPRT -5\n"), QByteArray("RPRT -5\n"));
    QCOMPARE(client->ask("+S\n", "stop:\nRPRT -5\n"), QByteArray("stop:\nRPRT -5\n"));
    QCOMPARE(m_session->target(), std::nullopt);

    // The line drains: the stop, kept by the session, reaches it; the refused
    // go-to and turn never do.
    resume.dismiss();
    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
    WAIT_VERIFY_WITH_TIMEOUT(m_session->linkState() != RotatorSession::LinkState::Stalled, 5000);
    const QByteArray line = m_pty->readAtLeast(2, 3000) + m_pty->readAtLeast(64, 100);
    QVERIFY2(line.contains("S\r"), line.constData());
    QVERIFY2(!line.contains("M") && !line.contains("L\r"), line.constData());
    // A stall of three periods or more leaves the controller unheard ("No
    // reply", where go-tos are refused as well) until it answers.
    QVERIFY(m_pty->write("+0100\r"));
    QVERIFY(waitUntil(
        [&] { return m_session->linkState() == RotatorSession::LinkState::Connected; }, 3000));
    QCOMPARE(client->ask("P 200 0\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
}

void TestRotctldServer::burstOfGoTosOnAStoppedLineLeavesOnlyTheNewestWaiting()
{
    openPort();
    // Output stopped from another open of the line, as a peer's XOFF would.
    const int stopper =
        ::open(QFile::encodeName(m_pty->slavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(stopper >= 0);
    QCOMPARE(::tcflow(stopper, TCOOFF), 0);

    qsizetype mostWaiting = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this,
            [&] { mostWaiting = qMax(mostWaiting, m_session->link().waitingWrites()); });
    watch.start(5);
    auto client = connectedClient();
    QVERIFY(client);
    QByteArray burst;
    QByteArray replies;
    for (int azimuth = 10; azimuth <= 60; ++azimuth) {
        burst += "P " + QByteArray::number(azimuth) + " 0\n";
        replies += "RPRT 0\n";
    }
    client->send(burst);
    QCOMPARE(client->take(replies.size()), replies);
    // A tracker's next request, a moment later (two degrees on: one would
    // be within the threshold).
    QTest::qWait(100);
    QCOMPARE(client->ask("P 62 0\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    mostWaiting = qMax(mostWaiting, m_session->link().waitingWrites());
    QCOMPARE(m_session->link().waitingWrites(), 1);
    QCOMPARE(wholeOrNone(m_session->target()), 62);
    QCOMPARE(m_pty->readAvailable(), QByteArray());

    QCOMPARE(::tcflow(stopper, TCOON), 0);
    ::close(stopper);
    // At most the go-to that was already on its way, then the newest.
    QTest::qWait(100);
    const QByteArray line = m_pty->readAvailable();
    watch.stop();
    QVERIFY2(line == "M0628\r" || (line.size() == 12 && line.endsWith("M0628\r")),
             line.constData());
    QVERIFY(mostWaiting <= 1);
}

void TestRotctldServer::burstOfGoTosPutsTheLastOnTheLineLast()
{
    // Sixty different set_pos in one burst (a tracker catching up): the
    // line carries one go-to at a time, each newer one takes the place of
    // the one still waiting, and the last one asked for goes last.
    openPort();
    m_session->holdPolling(true);
    m_pty->readAvailable();
    auto client = connectedClient();
    QVERIFY(client);
    QByteArray burst;
    QByteArray replies;
    for (int azimuth = 100; azimuth < 160; ++azimuth) {
        burst += "P " + QByteArray::number(azimuth) + ".2 10\n";
        replies += "RPRT 0\n";
    }
    QElapsedTimer served;
    served.start();
    client->send(burst); // one write: the server reads it in one go
    QCOMPARE(client->take(replies.size()), replies);
    const qint64 servedNs = served.nsecsElapsed();
    const QByteArray last = "M1595\r";
    QByteArray line;
    QVERIFY(waitUntil([&] {
        line += m_pty->readAvailable();
        return line.endsWith(last);
    }));
    QTest::qWait(50); // what the line would take for a few more
    line += m_pty->readAvailable();
    // The first and the last; one more for every go-to's time on the line
    // that serving the burst lasted (none unless the machine is busy).
    const qint64 mostGoTos = 2 + servedNs / (last.size() * byteTimeNs(kControllerLine));
    QVERIFY2(line.startsWith("M1001\r") && line.endsWith(last) && line.size() % 6 == 0 &&
                 line.size() / 6 <= mostGoTos,
             line.constData());
    QCOMPARE(wholeOrNone(m_session->target()), 159);
}

void TestRotctldServer::silentControllerIsRefusedMovesButGetsAStop()
{
    // While the controller does not answer ("No reply"), nobody can say a
    // go-to or turn would be carried out: refused, never sent; a stop is
    // written all the same (it may help and cannot harm), and the client
    // is told it has not been done.
    useTimings(shortTimings());
    openPort();
    QVERIFY(waitUntil([&] { return m_session->linkState() == RotatorSession::LinkState::NoReply; },
                      10000));
    m_pty->readAvailable();
    auto client = connectedClient();
    QVERIFY(client);
    QCOMPARE(client->ask("P 200 0\n", "RPRT -5\n"), QByteArray("RPRT -5\n"));
    QCOMPARE(client->ask("M 16 0\n", "RPRT -5\n"), QByteArray("RPRT -5\n"));
    QCOMPARE(client->ask("+S\n", "stop:\nRPRT -5\n"), QByteArray("stop:\nRPRT -5\n"));
    QCOMPARE(m_pty->readCommands(2, 3000), QByteArray("S\r"));
    QTest::qWait(2 * m_session->pollInterval());
    QCOMPARE(m_pty->readCommands(0, 0), QByteArray());
    QCOMPARE(m_session->target(), std::nullopt);

    // The controller answers again: so are the clients.
    QVERIFY(m_pty->write("+0100\r"));
    QVERIFY(waitUntil(
        [&] { return m_session->linkState() == RotatorSession::LinkState::Connected; }, 3000));
    QCOMPARE(client->ask("P 200 0\n", "RPRT 0\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(m_pty->readCommands(6, 3000), QByteArray("M2002\r"));
}

void TestRotctldServer::trackerSendingPositionsKeepsThePollsGoing()
{
    // A tracker sends a new position every third of a period: the polls, and
    // with them the heading it reads back, must still come every period. The
    // rule is tst_linkrules'; here the requests reach it as commands do.
    LinkTimings timings;
    timings.pollIntervalMs = 200;
    useTimings(timings);
    openPort();
    auto client = connectedClient();
    QVERIFY(client);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> polls;
    QByteArray line;
    int azimuth = 100;
    while (clock.elapsed() < 5 * timings.pollIntervalMs) {
        QCOMPARE(client->ask("P " + QByteArray::number(++azimuth) + " 0\n", "RPRT 0\n"),
                 QByteArray("RPRT 0\n"));
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < timings.pollIntervalMs / 3) {
            line += m_pty->readAtLeast(1, 20);
            // One go-to per request, and the polls between them.
            while (line.startsWith("M") && line.size() >= 6)
                line.remove(0, 6);
            while (line.startsWith("C\r")) {
                polls.append(clock.elapsed());
                line.remove(0, 2);
                // The controller answers: a silent one is refused go-tos.
                QVERIFY(m_pty->write("+0100\r"));
            }
        }
    }
    QVERIFY2(line.isEmpty(), line.constData());
    // The first go-to may put the poll off once; after that, one a period.
    QVERIFY2(polls.size() >= 3, qPrintable(QString::number(polls.size())));
    for (qsizetype i = 1; i < polls.size(); ++i)
        QVERIFY2(
            polls.at(i) - polls.at(i - 1) < timings.pollIntervalMs + 250,
            qPrintable(QStringLiteral("polls %1 ms apart").arg(polls.at(i) - polls.at(i - 1))));
}

void TestRotctldServer::addressInUseIsRefusedWithItsReason()
{
    RotctldServer second(m_session.get());
    QVERIFY(!second.listen(QHostAddress::LocalHost, m_server->serverPort()));
    QCOMPARE(second.serverError(), QAbstractSocket::AddressInUseError);
    QVERIFY(!second.isListening());
    // The first goes on serving.
    auto client = connectedClient();
    QVERIFY(client);
    QCOMPARE(client->ask("p\n", "RPRT -6\n"), QByteArray("RPRT -6\n"));
}

QTEST_GUILESS_MAIN(TestRotctldServer)
#include "tst_rotctldserver.moc"
