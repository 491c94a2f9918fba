// Idle cost: CPU time the panel spends over a stretch of polling a peer that
// answers every poll with the same status, as a share of one core. The panel
// is the real main window (offscreen) with its port open; the peer runs in a
// process of its own (the controller simulator when given and working, else a
// small answering loop forked here), so its CPU is not counted.

#include "bench/BenchSupport.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using bench::quietMessages;
using bench::runEventsFor;

constexpr char kReply[] = "+0123\r";

int intOption(int argc, char *argv[], const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            const int value = std::atoi(argv[i + 1]);
            return value > 0 ? value : fallback;
        }
    }
    return fallback;
}

const char *textOption(int argc, char *argv[], const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

// Answers "C" + CR with a fixed status reply until the parent goes away.
[[noreturn]] void answerPolls(int master)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QByteArray pending;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        if (p.revents & POLLHUP) {
            ::usleep(50'000); // no one has the port open yet
            continue;
        }
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        pending.append(buffer, n);
        qsizetype at;
        while ((at = pending.indexOf("C\r")) >= 0) {
            pending.remove(0, at + 2);
            if (::write(master, kReply, sizeof kReply - 1) < 0)
                std::_Exit(1);
        }
    }
}

pid_t startSimulator(const char *sim, const QString &link)
{
    if (!sim || !QFileInfo(QString::fromLocal8Bit(sim)).isExecutable())
        return -1;
    const QByteArray path = QFile::encodeName(link);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(sim, sim, "--link", path.constData(), static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    for (int i = 0; i < 30; ++i) {
        if (QFileInfo::exists(link))
            return pid;
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return -1; // it ended without making the port
        ::usleep(100'000);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

pid_t startAnsweringPeer(const QString &link)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("idle_bench: pseudo-terminal");
        std::exit(1);
    }
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    QFile::link(QString::fromLocal8Bit(::ptsname(master)), link);
    const pid_t pid = ::fork();
    if (pid == 0)
        answerPolls(master);
    ::close(master);
    return pid;
}

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: idle_bench [--seconds N] [--sim PATH-TO-ombrelbeam-sim]\n");
            return 0;
        }
    }
    const int idleSeconds = intOption(argc, argv, "--seconds", 60);

    // Peer first: nothing of Qt may run before a fork.
    char folder[] = "/tmp/ombrel-idle.XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("idle_bench: temporary folder");
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(folder);
    const QString link = dir + QStringLiteral("/ttyIDLE0");
    const char *peerKind = "ombrelbeam-sim";
    pid_t peer = startSimulator(textOption(argc, argv, "--sim"), link);
    if (peer < 0) {
        peerKind = "answering loop in a child process";
        peer = startAnsweringPeer(link);
    }

    qputenv("XDG_CONFIG_HOME", folder);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 1;
    {
        qInstallMessageHandler(quietMessages);
        QApplication app(argc, argv);
        QDir().mkpath(dir + QStringLiteral("/Tavrin"));
        RotatorSession session;
        MainWindow form(&session, {link});
        form.show();
        for (int i = 0; i < 500 && !form.hasActivated(); ++i)
            runEventsFor(10);
        auto *ports = form.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        const QList<QListWidgetItem *> items = ports->findItems(link, Qt::MatchExactly);
        if (items.size() == 1) {
            ports->setCurrentItem(items.first());
            form.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        }
        int replies = 0;
        QObject::connect(&session, &RotatorSession::replyReceived, &form, [&] { ++replies; });
        // The first poll goes out 2 s after the port opens.
        for (int i = 0; i < 100 && replies == 0; ++i)
            runEventsFor(50);

        if (!session.isConnected() || replies == 0) {
            std::fprintf(stderr, "idle_bench: the panel got no reply from the peer (%s)\n",
                         peerKind);
        } else {
            const int repliesBefore = replies;
            rusage before{};
            ::getrusage(RUSAGE_SELF, &before);
            const auto start = std::chrono::steady_clock::now();
            runEventsFor(idleSeconds * 1000);
            rusage after{};
            ::getrusage(RUSAGE_SELF, &after);
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double user = seconds(after.ru_utime) - seconds(before.ru_utime);
            const double sys = seconds(after.ru_stime) - seconds(before.ru_stime);
            std::printf("Idle cost: %.1f s of polling an idle peer (%s), MainWindow on %s\n", wall,
                        peerKind, qPrintable(QGuiApplication::platformName()));
            std::printf("  CPU %.3f s (user %.3f s, system %.3f s) = %.3f %% of one core; "
                        "%d replies handled, heading %u\n",
                        user + sys, user, sys, 100.0 * (user + sys) / wall, replies - repliesBefore,
                        unsigned(session.currentHeading()));
            if (replies == repliesBefore)
                std::fprintf(stderr, "idle_bench: no reply while measuring\n");
            else
                status = 0;
        }
    }
    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
    QFile::remove(link);
    QDir(dir).removeRecursively();
    return status;
}
