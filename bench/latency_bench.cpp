// Reply latency through the rotator session (no window): a peer on a pseudo-terminal
// writes status replies at random moments, paced like a 9600 baud line; for
// each reply we time from its last byte written to the moment its heading is
// decoded, and count the replies cut across two chunks.
// Run once through the session with our chunking (20 ms quiet, 100 ms cap),
// and once with what a line read on a fixed period does: every 100 ms,
// whatever has arrived is one chunk (a reader of this benchmark's own, which
// joins and decodes replies as the session does), side by side.

#include "bench/BenchSupport.h"
#include "rotator/ControlChars.h"
#include "rotator/ReplyAssembler.h"
#include "rotator/RotatorSession.h"
#include "rotator/RotatorState.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <random>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::intOption;
using bench::quietMessages;
using bench::runEventsFor;

using Clock = std::chrono::steady_clock;

// One byte on the line: start bit, 8 data bits, 2 stop bits at 9600 baud.
constexpr std::chrono::nanoseconds kByteTime(11 * 1'000'000'000LL / 9600);

struct Options {
    int replies = 600;
    int minGapMs = 130;
    int maxGapMs = 230;
    unsigned seed = 20240611;
};

struct SentReply {
    QByteArray bytes;
    quint16 heading = 0;
    Clock::time_point lastByte;
    // Longest time between two of its bytes leaving the peer: a real line
    // never pauses inside a reply, a starved peer thread can.
    std::chrono::nanoseconds longestPause{0};
};

struct Chunk {
    QByteArray bytes;
    Clock::time_point handled; // after the session's handler returned
    quint16 headingAfter = 0;
};

struct Mode {
    const char *name;
    bool periodic; // plain reads every kPeriodMs instead of the session's chunking
};

constexpr int kPeriodMs = 100;

// The line read on a fixed period: every kPeriodMs whatever has arrived is
// one chunk, its replies joined and decoded with the session's own code.
class PeriodicReader : public QObject {
public:
    explicit PeriodicReader(QList<Chunk> *chunks)
        : m_chunks(chunks)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, &PeriodicReader::read);
    }

    bool open(const QString &path)
    {
        m_port.setPortName(QFileInfo(path).canonicalFilePath());
        m_port.setBaudRate(kControllerLine.baudRate);
        m_port.setDataBits(kControllerLine.dataBits);
        m_port.setParity(kControllerLine.parity);
        m_port.setStopBits(kControllerLine.stopBits);
        m_port.setFlowControl(kControllerLine.flowControl);
        if (!m_port.open(QIODevice::ReadWrite))
            return false;
        m_timer.start(kPeriodMs);
        return true;
    }

private:
    void read()
    {
        const QByteArray data = m_port.readAll();
        if (data.isEmpty())
            return;
        for (const QByteArray &reply : m_replies.take(data))
            m_state.takeReply(rotator::replyTextOf(reply));
        m_chunks->append({data, Clock::now(), m_state.currentHeading});
    }

    QSerialPort m_port;
    QTimer m_timer;
    ReplyAssembler m_replies;
    RotatorState m_state;
    QList<Chunk> *m_chunks;
};

// A pause this long inside a reply lets the quiet-time rule end a chunk.
constexpr std::chrono::milliseconds kPeerPause(SerialLink::kQuietMs);

struct Figures {
    int replies = 0;
    int landed = 0;
    int split = 0;
    int peerPaused = 0;       // replies with a pause of the quiet time or more inside
    int splitWherePaused = 0; // split replies among those
    int chunks = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// The controller's end: writes replies, drains the polls the window sends.
class Peer {
public:
    Peer(int master, const Options &options)
        : m_master(master)
        , m_options(options)
    {
    }

    void run()
    {
        std::mt19937 random(m_options.seed);
        std::uniform_int_distribution<int> gap(m_options.minGapMs, m_options.maxGapMs);
        std::uniform_int_distribution<int> headings(1, 359);
        quint16 previous = 0;
        auto next = Clock::now();
        for (int i = 0; i < m_options.replies; ++i) {
            next += std::chrono::milliseconds(gap(random));
            waitUntil(next);
            quint16 heading;
            do {
                heading = quint16(headings(random));
            } while (heading == previous);
            previous = heading;

            SentReply reply;
            reply.heading = heading;
            reply.bytes =
                QByteArray("+0") + QByteArray::number(heading).rightJustified(3, '0') + '\r';
            auto byteDue = Clock::now();
            Clock::time_point previousByte;
            for (const char c : reply.bytes) {
                waitUntil(byteDue);
                writeByte(c);
                const auto now = Clock::now();
                if (previousByte != Clock::time_point())
                    reply.longestPause = std::max(reply.longestPause, now - previousByte);
                previousByte = now;
                byteDue += kByteTime;
            }
            reply.lastByte = previousByte;
            const std::lock_guard lock(m_mutex);
            m_sent.append(reply);
        }
        m_done = true;
    }

    bool done() const { return m_done; }
    QList<SentReply> sent()
    {
        const std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    void waitUntil(Clock::time_point due)
    {
        drainPolls();
        std::this_thread::sleep_until(due);
    }
    void drainPolls()
    {
        char buffer[256];
        while (::read(m_master, buffer, sizeof buffer) > 0) {
        }
    }
    void writeByte(char c)
    {
        while (::write(m_master, &c, 1) != 1) {
            if (errno != EINTR && errno != EAGAIN) {
                std::perror("latency_bench: write to the pseudo-terminal");
                std::exit(1);
            }
        }
    }

    int m_master;
    Options m_options;
    std::mutex m_mutex;
    QList<SentReply> m_sent;
    std::atomic<bool> m_done{false};
};

double percentile(std::vector<double> sorted, double share)
{
    if (sorted.empty())
        return 0;
    const auto rank = std::size_t(std::ceil(share * double(sorted.size()))) - 1;
    return sorted[std::min(rank, sorted.size() - 1)];
}

Figures analyse(const QList<SentReply> &sent, const QList<Chunk> &chunks)
{
    // The window receives exactly the peer's byte stream, so byte offsets tie
    // every reply to the chunks that carried it.
    Figures figures;
    figures.replies = int(sent.size());
    figures.chunks = int(chunks.size());
    std::vector<qsizetype> chunkEnds;
    qsizetype end = 0;
    for (const Chunk &chunk : chunks) {
        end += chunk.bytes.size();
        chunkEnds.push_back(end);
    }
    std::vector<double> latencies;
    qsizetype offset = 0;
    for (const SentReply &reply : sent) {
        const qsizetype first = offset;
        const qsizetype last = offset + reply.bytes.size() - 1;
        offset += reply.bytes.size();
        const auto firstChunk =
            std::upper_bound(chunkEnds.begin(), chunkEnds.end(), first) - chunkEnds.begin();
        const auto lastChunk =
            std::upper_bound(chunkEnds.begin(), chunkEnds.end(), last) - chunkEnds.begin();
        if (std::size_t(lastChunk) >= chunkEnds.size())
            continue; // never delivered
        const bool paused = reply.longestPause >= kPeerPause;
        figures.peerPaused += paused ? 1 : 0;
        if (firstChunk != lastChunk) {
            ++figures.split;
            figures.splitWherePaused += paused ? 1 : 0;
        }
        const Chunk &carrier = chunks[lastChunk];
        if (carrier.headingAfter != reply.heading)
            continue;
        ++figures.landed;
        latencies.push_back(
            std::chrono::duration<double, std::milli>(carrier.handled - reply.lastByte).count());
    }
    std::sort(latencies.begin(), latencies.end());
    figures.medianMs = percentile(latencies, 0.5);
    figures.p99Ms = percentile(latencies, 0.99);
    figures.maxMs = latencies.empty() ? 0 : latencies.back();
    return figures;
}

Figures runMode(const Mode &mode, const Options &options)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    QDir().mkpath(dir.filePath(QStringLiteral("Tavrin")));

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("latency_bench: pseudo-terminal");
        std::exit(1);
    }
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const QString link = dir.filePath(QStringLiteral("ttyBENCH0"));
    QFile::link(QString::fromLocal8Bit(::ptsname(master)), link);

    QList<Chunk> chunks;
    {
        RotatorSession session;
        PeriodicReader periodic(&chunks);
        if (mode.periodic ? !periodic.open(link) : !session.openPort(link)) {
            std::fprintf(stderr, "latency_bench: the port did not open\n");
            std::exit(1);
        }
        // Stamp each chunk once the session has taken it (the session's own
        // handler is connected first).
        QObject::connect(&session.link(), &SerialLink::received, &session,
                         [&](const QByteArray &chunk) {
                             chunks.append({chunk, Clock::now(), session.reportedHeading()});
                         });

        Peer peer(master, options);
        std::thread peerThread([&peer] { peer.run(); });
        while (!peer.done())
            runEventsFor(50);
        peerThread.join();
        runEventsFor(300); // the last reply's delivery

        const Figures figures = analyse(peer.sent(), chunks);
        ::close(master);
        return figures;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--help"))) {
        std::printf("usage: latency_bench [--replies N] [--seed N]\n");
        return 0;
    }
    Options options;
    options.replies = intOption(args, QStringLiteral("--replies"), options.replies);
    options.seed = unsigned(intOption(args, QStringLiteral("--seed"), int(options.seed)));

    const Mode modes[] = {
        {"chunked (20 ms quiet, 100 ms cap)", false},
        {"plain reads every 100 ms", true},
    };
    std::printf("Reply latency: %d replies per mode, %d..%d ms apart, bytes paced at 9600 baud;\n"
                "last byte written -> heading decoded (the session's reportedHeading(); the\n"
                "periodic reader joins and decodes replies with the same code)\n",
                options.replies, options.minGapMs, options.maxGapMs);
    std::printf("  %-36s %8s %8s %8s %9s %14s %14s\n", "mode", "median", "p99", "max", "landed",
                "split replies", "peer paused*");
    bool targetMet = true;
    for (const Mode &mode : modes) {
        const Figures f = runMode(mode, options);
        std::printf("  %-36s %5.1f ms %5.1f ms %5.1f ms %4d/%-4d %4d (%4.1f %%) %6d (%d split)\n",
                    mode.name, f.medianMs, f.p99Ms, f.maxMs, f.landed, f.replies, f.split,
                    f.replies ? 100.0 * f.split / f.replies : 0.0, f.peerPaused,
                    f.splitWherePaused);
        std::fflush(stdout);
        // A split where the peer itself stopped for the quiet time is what the
        // rule is meant to do; only splits of unbroken replies count against it.
        if (&mode == &modes[0])
            targetMet = f.p99Ms <= 30.0 && f.split == f.splitWherePaused;
    }
    std::printf("  * replies inside which the peer thread paused %d ms or more (a loaded machine\n"
                "    starving it); a real line does not pause inside a reply\n",
                int(kPeerPause.count()));
    std::printf("  target for the chunked mode (p99 <= 30 ms, no unbroken reply split): %s\n",
                targetMet ? "met" : "NOT met");
    return 0;
}
