// The rotctld server over loopback: the get_pos round trip (request sent to
// reply read back, one client) of our server, side by side in the same run
// with Hamlib's own rotctld -m 1 (the dummy rotator) answering the same
// request; and the time from a set_pos request to the first byte of the
// go-to command on the serial line (a pseudo-terminal).
//
// Our server runs in this process's event loop, in front of a real
// RotatorSession whose port is the slave of a pseudo-terminal; the client is
// a thread with plain blocking sockets, the same code for both servers.

#include "bench/BenchSupport.h"
#include "net/RotctldServer.h"
#include "rotator/RotatorSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::intOption;
using bench::quietMessages;
using bench::runEventsFor;
using Clock = std::chrono::steady_clock;

// Keeps this process, its threads to come and rotctld on the core it runs on
// now: the client and either server then share one core alike, and the
// figures do not hang on which of them the scheduler happens to spread out.
std::optional<int> pinToThisCore()
{
    const int cpu = ::sched_getcpu();
    if (cpu < 0)
        return std::nullopt;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        return std::nullopt;
    return cpu;
}

struct Options {
    int requests = 5000; // get_pos round trips per server
    int rounds = 5000;   // the requests alternate between the servers in this many rounds
    int setPositions = 500;
};

struct Figures {
    double medianUs = 0;
    double p99Us = 0;
    double maxUs = 0;
    int count = 0;
};

Figures figuresOf(std::vector<double> samples)
{
    Figures f;
    if (samples.empty())
        return f;
    std::sort(samples.begin(), samples.end());
    f.count = int(samples.size());
    f.medianUs = samples[samples.size() / 2];
    f.p99Us = samples[size_t(std::ceil(0.99 * double(samples.size()))) - 1];
    f.maxUs = samples.back();
    return f;
}

// A blocking TCP client on the loopback address.
class LineClient {
public:
    ~LineClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool connectTo(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return false;
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }

    bool send(const std::string &request)
    {
        return ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) ==
               ssize_t(request.size());
    }

    // Reads until lines line ends have come; what came, or nothing on failure.
    std::optional<std::string> readLines(int lines)
    {
        std::string reply;
        int seen = 0;
        char buffer[512];
        while (seen < lines) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return std::nullopt;
            reply.append(buffer, size_t(got));
            seen = int(std::count(reply.begin(), reply.end(), '\n'));
        }
        return reply;
    }

private:
    int m_fd = -1;
};

// get_pos round trips, in microseconds; empty when the server failed.
std::vector<double> roundTrips(LineClient &client, int count)
{
    std::vector<double> samples;
    samples.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const Clock::time_point sent = Clock::now();
        if (!client.send("p\n"))
            return {};
        const std::optional<std::string> reply = client.readLines(2);
        const Clock::time_point answered = Clock::now();
        if (!reply || reply->find("RPRT") != std::string::npos)
            return {};
        samples.push_back(std::chrono::duration<double, std::micro>(answered - sent).count());
    }
    return samples;
}

// From set_pos sent to the first byte of the go-to read from the line's
// other end, in microseconds.
std::vector<double> setPositionToLine(LineClient &client, int master, int count)
{
    std::vector<double> samples;
    samples.reserve(size_t(count));
    char discard[256];
    for (int i = 0; i < count; ++i) {
        while (::read(master, discard, sizeof discard) > 0) {
        }
        const std::string request = "P " + std::to_string(10 + i % 300) + " 0\n";
        const Clock::time_point sent = Clock::now();
        if (!client.send(request))
            return {};
        bool seen = false;
        while (!seen) {
            pollfd ready{master, POLLIN, 0};
            if (::poll(&ready, 1, 2000) <= 0)
                return {};
            char byte = 0;
            // Polls ("C" CR) may come first.
            while (::read(master, &byte, 1) == 1) {
                if (byte == 'M') {
                    seen = true;
                    break;
                }
            }
        }
        const Clock::time_point onLine = Clock::now();
        const std::optional<std::string> reply = client.readLines(1);
        if (!reply || *reply != "RPRT 0\n")
            return {};
        samples.push_back(std::chrono::duration<double, std::micro>(onLine - sent).count());
    }
    return samples;
}

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Runs work on a thread while this thread's event loop serves.
template <typename Work> void runBesideTheLoop(Work work)
{
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

QString firstLineOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
}

void printRow(const char *name, const Figures &f)
{
    std::printf("  %-44s %8.1f us %8.1f us %8.1f us %6d\n", name, f.medianUs, f.p99Us, f.maxUs,
                f.count);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--help"))) {
        std::printf(
            "usage: rotctld_bench [--requests N] [--rounds N] [--set-positions N]\n"
            "  --rounds: the servers take turns this many times (default: every request)\n");
        return 0;
    }
    Options options;
    options.requests = intOption(args, QStringLiteral("--requests"), options.requests);
    options.setPositions = intOption(args, QStringLiteral("--set-positions"), options.setPositions);
    options.rounds = intOption(args, QStringLiteral("--rounds"), options.requests);
    options.rounds = std::min(options.rounds, options.requests);

    const std::optional<int> core =
        args.contains(QStringLiteral("--no-pin")) ? std::nullopt : pinToThisCore();

    // The controller's end of the line: the session opens the slave.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("rotctld_bench: pseudo-terminal");
        return 1;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    RotatorSession session;
    if (!session.openPort(QString::fromLocal8Bit(::ptsname(master)))) {
        std::fprintf(stderr, "rotctld_bench: the session cannot open the pseudo-terminal\n");
        return 1;
    }
    const char reply[] = "+0123\r";
    if (::write(master, reply, sizeof reply - 1) != ssize_t(sizeof reply - 1)) {
        std::perror("rotctld_bench: write");
        return 1;
    }
    for (int i = 0; i < 100 && session.reportedHeading() != 123; ++i)
        runEventsFor(10);

    RotctldServer ours(&session);
    if (!ours.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "rotctld_bench: %s\n", qPrintable(ours.errorString()));
        return 1;
    }

    // Hamlib's own, on a port free a moment ago.
    const QString rotctldProgram = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    QProcess hamlib;
    quint16 hamlibPort = 0;
    QString hamlibVersion;
    if (!rotctldProgram.isEmpty()) {
        hamlibVersion = firstLineOf(rotctldProgram, {QStringLiteral("--version")});
        hamlibPort = freePort();
        hamlib.start(rotctldProgram, {QStringLiteral("-m"), QStringLiteral("1"),
                                      QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
                                      QStringLiteral("-t"), QString::number(hamlibPort)});
        if (!hamlib.waitForStarted())
            hamlibPort = 0;
    }

    LineClient ourClient;
    LineClient hamlibClient;
    bool ourConnected = false;
    bool hamlibConnected = false;
    runBesideTheLoop([&] {
        ourConnected = ourClient.connectTo(ours.serverPort());
        for (int i = 0; hamlibPort != 0 && i < 100 && !hamlibConnected; ++i) {
            hamlibConnected = hamlibClient.connectTo(hamlibPort);
            if (!hamlibConnected)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    if (!ourConnected) {
        std::fprintf(stderr, "rotctld_bench: cannot reach our server\n");
        return 1;
    }

    std::vector<double> ourSamples;
    std::vector<double> hamlibSamples;
    bool failed = false;
    runBesideTheLoop([&] {
        // A few to warm up, then the servers take turns (by default request
        // by request), so that the machine's ups and downs fall on both alike.
        failed = roundTrips(ourClient, 100).empty() ||
                 (hamlibConnected && roundTrips(hamlibClient, 100).empty());
        const int perRound = options.requests / options.rounds;
        for (int round = 0; round < options.rounds && !failed; ++round) {
            std::vector<double> ourRound = roundTrips(ourClient, perRound);
            failed = ourRound.empty();
            ourSamples.insert(ourSamples.end(), ourRound.begin(), ourRound.end());
            if (hamlibConnected && !failed) {
                std::vector<double> hamlibRound = roundTrips(hamlibClient, perRound);
                failed = hamlibRound.empty();
                hamlibSamples.insert(hamlibSamples.end(), hamlibRound.begin(), hamlibRound.end());
            }
        }
    });
    if (failed) {
        std::fprintf(stderr, "rotctld_bench: a get_pos went wrong\n");
        return 1;
    }

    std::vector<double> lineSamples;
    runBesideTheLoop(
        [&] { lineSamples = setPositionToLine(ourClient, master, options.setPositions); });

    const Figures ourFigures = figuresOf(ourSamples);
    const Figures hamlibFigures = figuresOf(hamlibSamples);
    std::printf("rotctld get_pos round trip over loopback: one client, \"p\\n\" sent -> two lines "
                "read back,\n%d requests per server in %d alternating rounds\n",
                options.requests, options.rounds);
    if (core)
        std::printf("(client thread, our server and rotctld all on CPU %d)\n", *core);
    else
        std::printf("(not pinned: the scheduler spreads the client and the servers)\n");
    std::printf("  %-44s %11s %11s %11s %6s\n", "server", "median", "p99", "max", "count");
    printRow("ombrelbeam RotctldServer (session on a pty)", ourFigures);
    if (hamlibConnected) {
        printRow("Hamlib rotctld -m 1 (dummy rotator)", hamlibFigures);
        std::printf("  (%s)\n", qPrintable(hamlibVersion));
        std::printf("  target (our p99 no worse than rotctld's): %s\n",
                    ourFigures.p99Us <= hamlibFigures.p99Us ? "met" : "NOT met");
    } else {
        std::printf("  Hamlib rotctld: not installed or not reachable; no comparison\n");
    }

    const Figures line = figuresOf(lineSamples);
    if (line.count == 0) {
        std::fprintf(stderr, "rotctld_bench: a set_pos did not reach the line\n");
        return 1;
    }
    std::printf("set_pos request sent -> first byte of the go-to read from the pseudo-terminal: "
                "%d requests\n",
                line.count);
    std::printf("  median %.1f us, p99 %.1f us, max %.1f us (a pseudo-terminal has no baud rate: "
                "at 9600 baud the byte itself takes 1.15 ms more)\n",
                line.medianUs, line.p99Us, line.maxUs);

    if (hamlib.state() != QProcess::NotRunning) {
        hamlib.terminate();
        if (!hamlib.waitForFinished(3000))
            hamlib.kill();
    }
    return 0;
}
