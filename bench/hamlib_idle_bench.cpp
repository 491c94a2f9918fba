// Idle cost of a rotator that Hamlib drives, against the panel's own
// controller session, in this process: each rotator is opened, left to poll
// at its real period (2 s) with nothing else to do, and over a stretch of it
// this program reads from /proc what its own process spent: CPU time, and
// the context switches of every thread (a voluntary one is a wake-up the
// thread asked for). The rotators, one after the other:
//   - Hamlib's dummy (model 1), in this process;
//   - Hamlib's network rotator (model 2) in front of rotctld -m 1, where
//     rotctld is installed;
//   - the panel's controller session on ombrelbeam-sim's pseudo-terminal,
//     where --sim PATH (or OMBREL_SIM) names the simulator.
// Options: --seconds N (30), the stretch measured after a quiet start of
// --quiet N (3) seconds once the first position came.

#include "BenchSupport.h"
#include "hamlib/HamlibRotator.h"
#include "rotator/RotatorSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

struct ThreadCounts {
    QString name;
    qint64 voluntary = 0;
    qint64 nonvoluntary = 0;
};

struct Snapshot {
    qint64 cpuTicks = 0;
    QMap<QString, ThreadCounts> threads; // by thread id
};

qint64 field(const QByteArray &status, const QByteArray &name)
{
    const qsizetype at = status.indexOf('\n' + name + ':');
    if (at < 0)
        return 0;
    const qsizetype end = status.indexOf('\n', at + 1);
    return status.mid(at + name.size() + 2, end - at - name.size() - 2).trimmed().toLongLong();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Snapshot snapshot()
{
    Snapshot snap;
    const QByteArray stat = readAll(QStringLiteral("/proc/self/stat"));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15; the list starts at field 3.
    snap.cpuTicks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = '\n' + readAll(tasks.filePath(id + QStringLiteral("/status")));
        ThreadCounts counts;
        counts.name =
            QString::fromLocal8Bit(readAll(tasks.filePath(id + QStringLiteral("/comm"))).trimmed());
        counts.voluntary = field(status, "voluntary_ctxt_switches");
        counts.nonvoluntary = field(status, "nonvoluntary_ctxt_switches");
        snap.threads.insert(id, counts);
    }
    return snap;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Measures the process for seconds while the rotator set up by start()
// polls; polls() says how many positions came so far.
void measure(const char *label, int quietSeconds, int seconds, const std::function<bool()> &start,
             const std::function<int()> &polls)
{
    if (!start()) {
        std::printf("%-44s did not come up\n", label);
        return;
    }
    bench::runEventsFor(quietSeconds * 1000);
    const int pollsBefore = polls();
    const Snapshot before = snapshot();
    QElapsedTimer clock;
    clock.start();
    bench::runEventsFor(seconds * 1000);
    const Snapshot after = snapshot();
    const double elapsed = clock.elapsed() / 1000.0;
    const double cpu = double(after.cpuTicks - before.cpuTicks) / sysconf(_SC_CLK_TCK) / elapsed;
    qint64 voluntary = 0;
    qint64 nonvoluntary = 0;
    QStringList perThread;
    for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it) {
        const ThreadCounts was = before.threads.value(it.key());
        const qint64 v = it->voluntary - was.voluntary;
        const qint64 n = it->nonvoluntary - was.nonvoluntary;
        voluntary += v;
        nonvoluntary += n;
        if (v + n > 0)
            perThread << QStringLiteral("%1 %2/s").arg(it->name).arg((v + n) / elapsed, 0, 'f', 2);
    }
    std::printf("%-44s %6.3f %%  %6.2f/s  %6.2f/s  %5.2f/s  %s\n", label, cpu * 100,
                voluntary / elapsed, (voluntary + nonvoluntary) / elapsed,
                (polls() - pollsBefore) / elapsed, qPrintable(perThread.join(QLatin1String(", "))));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(bench::quietMessages);
    const QStringList args = app.arguments();
    const int seconds = bench::intOption(args, QStringLiteral("--seconds"), 30);
    const int quiet = bench::intOption(args, QStringLiteral("--quiet"), 3);
    QString sim = qEnvironmentVariable("OMBREL_SIM");
    if (const qsizetype at = args.indexOf(QStringLiteral("--sim")); at >= 0)
        sim = args.value(at + 1);

    std::printf("Idle cost in this process, %d s each after %d s of quiet: CPU share of one "
                "core, wake-ups (voluntary context switches) a second, all context switches a "
                "second, positions a second, and each busy thread's switches a second\n\n",
                seconds, quiet);
    std::printf("%-44s %8s  %8s  %8s  %7s\n", "rotator", "CPU", "wake-ups", "switches", "polls");

    {
        HamlibRotator rotator;
        int positions = 0;
        QObject::connect(&rotator, &HamlibRotator::positionChanged, &app, [&] { ++positions; });
        measure(
            "Hamlib dummy (model 1)", quiet, seconds,
            [&] {
                HamlibConfig config;
                config.model = 1;
                rotator.setConfig(config);
                rotator.open();
                QElapsedTimer wait;
                wait.start();
                while (positions == 0 && wait.elapsed() < 10000)
                    bench::runEventsFor(50);
                return positions > 0;
            },
            [&] { return positions; });
    }

    const QString rotctld = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    if (!rotctld.isEmpty()) {
        const quint16 port = freePort();
        QProcess daemon;
        daemon.start(rotctld,
                     {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port)});
        daemon.waitForStarted();
        HamlibRotator rotator;
        int positions = 0;
        QObject::connect(&rotator, &HamlibRotator::positionChanged, &app, [&] { ++positions; });
        measure(
            "Hamlib NET rotctl (model 2), rotctld -m 1", quiet, seconds,
            [&] {
                QElapsedTimer wait;
                wait.start();
                for (;;) {
                    QTcpSocket socket;
                    socket.connectToHost(QHostAddress::LocalHost, port);
                    if (socket.waitForConnected(500))
                        break;
                    if (wait.elapsed() > 10000)
                        return false;
                    bench::runEventsFor(100);
                }
                HamlibConfig config;
                config.model = 2;
                config.device = QStringLiteral("127.0.0.1:%1").arg(port);
                rotator.setConfig(config);
                rotator.open();
                while (positions == 0 && wait.elapsed() < 20000)
                    bench::runEventsFor(50);
                return positions > 0;
            },
            [&] { return positions; });
        rotator.close();
        bench::runEventsFor(100);
        daemon.kill();
        daemon.waitForFinished();
    } else {
        std::printf("%-44s rotctld is not installed\n", "Hamlib NET rotctl (model 2)");
    }

    if (!sim.isEmpty()) {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttyVORA0"));
        QProcess simulator;
        simulator.start(sim, {QStringLiteral("--link"), link});
        simulator.waitForStarted();
        RotatorSession session;
        int headings = 0;
        QObject::connect(&session, &RotatorSession::headingChanged, &app, [&] { ++headings; });
        measure(
            "the panel's controller, ombrelbeam-sim", quiet, seconds,
            [&] {
                QElapsedTimer wait;
                wait.start();
                while (!QFile::exists(link) && wait.elapsed() < 10000)
                    bench::runEventsFor(50);
                if (!session.openPort(link))
                    return false;
                while (headings == 0 && wait.elapsed() < 20000)
                    bench::runEventsFor(50);
                return headings > 0;
            },
            [&] { return headings; });
        session.closePort();
        simulator.terminate();
        simulator.waitForFinished();
    } else {
        std::printf("%-44s --sim PATH (or OMBREL_SIM) not given\n", "the panel's controller");
    }
    return 0;
}
