// Relay chatter: what a tracker's repeated set_pos costs the controller. The
// real program runs headless in front of ombrelbeam-sim on a fresh
// pseudo-terminal (--headless --open LINK --rotctld PORT), and the tracker
// script (bench/TrackerScript: what gpredict sends while it tracks, "p" and
// "P az el" every 0.8 s, the target moving 0.1 degree a second, the
// elevation constant, then "S" and "q") runs against it for --seconds (300).
// It prints, per number format and azimuth type asked for, the tracker's
// requests, the whole-degree targets they stood for, and the go-to commands
// the controller received (the simulator's "rx M" events): the panel must
// send no more go-tos than there were distinct whole-degree targets.
//
// With --north-pass the script follows a pass near its top instead, its
// azimuth from 60 down through north at 0.5 degree a second, once to 300 and
// once to 355 (within the allowance of the stop), the simulator's antenna
// starting at 60 with its end stop at north. For each it prints
// the go-tos sent, the swings (a go-to whose travel from the antenna's
// position, by the simulator's log, is over 180 degrees) and the time the
// antenna was more than the swing allowance (10 degrees) off the target, by
// the "p" answers.

#include "bench/BenchSupport.h"
#include "bench/TrackerScript.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct Form {
    const char *name;
    tracker::AzimuthType type;
    bool decimalComma;
};

constexpr Form kForms[] = {
    {"0..360, decimal point", tracker::AzimuthType::From0To360, false},
    {"0..360, decimal comma", tracker::AzimuthType::From0To360, true},
    {"-180..180, decimal point", tracker::AzimuthType::FromMinus180To180, false},
    {"-180..180, decimal comma", tracker::AzimuthType::FromMinus180To180, true},
};

struct Run {
    QString failure;
    tracker::Outcome outcome;
    int goTosOnTheLine = 0;
    int distinctGoTos = 0;
    int polls = 0;
};

QByteArrayList simEvents(const QString &logPath)
{
    QFile file(logPath);
    QByteArrayList events;
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0)
            events.append(line.mid(blank + 1));
    }
    return events;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        bench::runEventsFor(20);
    }
    return true;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(1000);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The simulator with the antenna at a heading, and the headless panel
// polling it and serving rotctld: both stopped when this ends.
class Rig {
public:
    ~Rig()
    {
        stop(m_program);
        stop(m_simulator);
    }

    // What failed, or nothing once the panel has polled the controller.
    std::optional<QString> start(const QString &sim, const QString &panel, int heading)
    {
        const QString link = m_dir.filePath(QStringLiteral("ttyVORA"));
        m_simulator.setStandardOutputFile(QProcess::nullDevice());
        m_simulator.setStandardErrorFile(simLog());
        m_simulator.start(sim, {QStringLiteral("--link"), link, QStringLiteral("--heading"),
                                QString::number(heading)});
        if (!waitFor([&] { return QFileInfo::exists(link); }, 10000))
            return QStringLiteral("the simulator made no port");

        m_port = freePort();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_dir.filePath(QStringLiteral("config")));
        m_program.setProcessEnvironment(environment);
        m_program.setStandardOutputFile(QProcess::nullDevice());
        m_program.setStandardErrorFile(m_dir.filePath(QStringLiteral("panel.log")));
        m_program.start(panel, {QStringLiteral("--headless"), QStringLiteral("--open"), link,
                                QStringLiteral("--rotctld"), QString::number(m_port)});
        // Tracking starts once the controller has answered, as an operator would.
        if (!waitFor([&] { return simEvents(simLog()).contains("rx C"); }, 10000))
            return QStringLiteral("the panel did not poll the simulator");
        bench::runEventsFor(3000);
        return std::nullopt;
    }

    quint16 port() const { return m_port; }

    // What the simulator logged, once both have ended.
    QByteArrayList finish()
    {
        bench::runEventsFor(500);
        stop(m_program);
        stop(m_simulator);
        return simEvents(simLog());
    }

private:
    QString simLog() const { return m_dir.filePath(QStringLiteral("sim.log")); }

    QTemporaryDir m_dir;
    QProcess m_simulator;
    QProcess m_program;
    quint16 m_port = 0;
};

Run measure(const Form &form, const QString &sim, const QString &panel, int seconds)
{
    Run run;
    Rig rig;
    // The antenna starts 50 degrees from the first target: a real slew first.
    if (const std::optional<QString> failed = rig.start(sim, panel, 150)) {
        run.failure = *failed;
        return run;
    }

    tracker::Options options;
    options.port = rig.port();
    options.startAzimuth = 200.3;
    options.degreesPerSecond = 0.1;
    options.elevation = 20.0;
    options.azimuthType = form.type;
    options.decimalComma = form.decimalComma;
    options.durationMs = seconds * 1000;
    run.outcome = tracker::run(options);
    const QByteArrayList events = rig.finish();
    if (!run.outcome.failure.isEmpty())
        run.failure = run.outcome.failure;

    QSet<QByteArray> goTos;
    for (const QByteArray &event : events) {
        if (event.startsWith("rx M")) {
            ++run.goTosOnTheLine;
            goTos.insert(event);
        } else if (event == "rx C") {
            ++run.polls;
        }
    }
    run.distinctGoTos = int(goTos.size());
    return run;
}

struct PassRun {
    QString failure;
    tracker::Outcome outcome;
    int goTos = 0;
    QList<QByteArray> swings; // the simulator's "goto T from H" that started each
    double secondsOff = 0.0;  // more than the allowance off the target
    double longestOff = 0.0;  // the longest stretch of it
    double worstOff = 0.0;    // the largest distance seen, degrees
    double secondsSampled = 0.0;
};

constexpr double kPassRate = 0.5;   // degrees a second
constexpr double kAllowance = 10.0; // the swing allowance, degrees

// Swings from the simulator's log: a go-to whose travel from the antenna's
// place is over 180 degrees starts one; the go-tos that follow it the same
// way round belong to it. The log's heading reads 360 at either end of the
// travel; the antenna's last known place tells which.
QList<QByteArray> swingsIn(const QByteArrayList &events, double startHeading)
{
    QList<QByteArray> swings;
    double place = startHeading;
    std::optional<double> swingingTo;
    auto headingOf = [&](const QByteArray &text) {
        const double heading = text.toDouble();
        if (heading == 360.0 && place < 180.0)
            return 0.0;
        return heading;
    };
    for (const QByteArray &event : events) {
        if (event.startsWith("goto ")) {
            const QByteArrayList words = event.split(' '); // goto T from H
            if (words.size() < 4)
                continue;
            const double target = words.at(1).toDouble();
            const double from = headingOf(words.at(3));
            const bool onward = swingingTo && std::fabs(target - *swingingTo) <= 180.0 &&
                                (target - from) * (*swingingTo - from) > 0.0;
            if (onward)
                swingingTo = target;
            else if (std::fabs(target - from) > 180.0) {
                swings.append(event);
                swingingTo = target;
            } else {
                swingingTo.reset();
            }
            place = target;
        } else if (event.startsWith("arrived at ") || event.startsWith("end-stop at ") ||
                   event.startsWith("stop at ")) {
            place = headingOf(event.mid(event.lastIndexOf(' ') + 1));
            swingingTo.reset();
        }
    }
    return swings;
}

PassRun measureNorthPass(const QString &sim, const QString &panel, double pastNorth)
{
    PassRun run;
    Rig rig;
    if (const std::optional<QString> failed = rig.start(sim, panel, 60)) {
        run.failure = *failed;
        return run;
    }

    tracker::Options options;
    options.port = rig.port();
    options.elevation = 60.0;
    options.azimuthAt = [pastNorth](double seconds) {
        return tracker::northPassAzimuth(seconds, kPassRate, pastNorth);
    };
    // The pass, then 70 s at its end: time for a whole swing (60 s) to end.
    options.durationMs = int(tracker::northPassSeconds(kPassRate, pastNorth) * 1000.0) + 70000;
    run.outcome = tracker::run(options);
    const QByteArrayList events = rig.finish();
    if (!run.outcome.failure.isEmpty())
        run.failure = run.outcome.failure;

    for (const QByteArray &event : events)
        if (event.startsWith("rx M"))
            ++run.goTos;
    run.swings = swingsIn(events, 60.0);

    // Each sample stands for the time to the next one.
    double stretch = 0.0;
    const QList<tracker::PositionSample> &samples = run.outcome.positions;
    for (qsizetype i = 0; i + 1 < samples.size(); ++i) {
        const double seconds = double(samples.at(i + 1).ms - samples.at(i).ms) / 1000.0;
        const double off = tracker::angularDistance(samples.at(i).target, samples.at(i).azimuth);
        run.secondsSampled += seconds;
        run.worstOff = std::max(run.worstOff, off);
        if (off > kAllowance) {
            run.secondsOff += seconds;
            stretch += seconds;
            run.longestOff = std::max(run.longestOff, stretch);
        } else {
            stretch = 0.0;
        }
    }
    return run;
}

int northPass(const QString &sim, const QString &panel)
{
    std::printf("A pass across north: the tracker script (\"p\" and \"P az el\" every 0.8 s) "
                "with the target\n"
                "from 60 down through 0 at %.1f degree/s to where the pass ends, then 70 s "
                "there, elevation 60,\n"
                "against %s --headless --rotctld,\n"
                "ombrelbeam-sim on the line (6 degrees/s, from 60, end stop at north)\n",
                kPassRate, qPrintable(panel));
    std::fflush(stdout);
    int status = 0;
    // One pass well beyond the stop, one that ends within the allowance of it.
    for (const double pastNorth : {60.0, 5.0}) {
        std::printf("pass to %.0f (%.0f s):\n", 360.0 - pastNorth,
                    tracker::northPassSeconds(kPassRate, pastNorth));
        const PassRun run = measureNorthPass(sim, panel, pastNorth);
        if (!run.failure.isEmpty()) {
            std::printf("  failed: %s\n", qPrintable(run.failure));
            status = 1;
            continue;
        }
        std::printf("  cycles %d, set_pos sent %d, positions read %d\n", run.outcome.cycles,
                    run.outcome.setPositionsSent, run.outcome.positionsRead);
        std::printf("  go-tos sent (simulator's rx M)          %d\n", run.goTos);
        std::printf("  swings (travel over 180 degrees)        %lld\n", qint64(run.swings.size()));
        for (const QByteArray &swing : run.swings)
            std::printf("    started by: %s\n", swing.constData());
        std::printf("  time over %.0f degrees off the target   %.1f s of %.1f s sampled\n",
                    kAllowance, run.secondsOff, run.secondsSampled);
        std::printf("  longest stretch off the target          %.1f s\n", run.longestOff);
        std::printf("  largest distance from the target        %.1f degrees\n", run.worstOff);
        std::fflush(stdout);
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(bench::quietMessages);
    const QStringList args = app.arguments();
    const int seconds = bench::intOption(args, QStringLiteral("--seconds"), 300);
    const qsizetype simAt = args.indexOf(QStringLiteral("--sim"));
    const qsizetype panelAt = args.indexOf(QStringLiteral("--panel"));
    if (simAt < 0 || simAt + 1 >= args.size() || panelAt < 0 || panelAt + 1 >= args.size()) {
        std::fprintf(stderr, "usage: chatter_bench --sim PATH --panel PATH [--seconds N] "
                             "[--all-forms | --north-pass]\n");
        return 2;
    }
    const QString sim = QFileInfo(args.at(simAt + 1)).absoluteFilePath();
    const QString panel = QFileInfo(args.at(panelAt + 1)).absoluteFilePath();
    if (args.contains(QStringLiteral("--north-pass")))
        return northPass(sim, panel);
    const bool allForms = args.contains(QStringLiteral("--all-forms"));

    std::printf("Relay chatter: the tracker script (what gpredict sends: \"p\" and \"P az el\" "
                "every 0.8 s,\n"
                "the target moving 0.1 degree/s from 200.3, elevation 20, then \"S\" and \"q\") "
                "for %d s\n"
                "against ombrelbeam --headless --rotctld, ombrelbeam-sim on the line (6 "
                "degrees/s, from 150)\n",
                seconds);
    std::printf("  %-26s %7s %8s %7s %14s %12s %9s %6s\n", "form", "cycles", "set_pos", "RPRT 0",
                "whole degrees", "go-tos sent", "distinct", "polls");
    int status = 0;
    for (const Form &form : kForms) {
        const Run run = measure(form, sim, panel, seconds);
        if (!run.failure.isEmpty()) {
            std::printf("  %-26s failed: %s\n", form.name, qPrintable(run.failure));
            status = 1;
        } else {
            std::printf("  %-26s %7d %8d %7d %14lld %12d %9d %6d\n", form.name, run.outcome.cycles,
                        run.outcome.setPositionsSent, run.outcome.setPositionsDone,
                        qint64(run.outcome.wholeDegreeTargets.size()), run.goTosOnTheLine,
                        run.distinctGoTos, run.polls);
            if (run.goTosOnTheLine > run.outcome.wholeDegreeTargets.size())
                std::printf("  %-26s more go-tos than whole-degree targets\n", "");
        }
        std::fflush(stdout);
        if (!allForms)
            break;
    }
    std::printf("  whole degrees: distinct whole-degree targets among the set_pos sent;\n"
                "  go-tos sent: go-to commands the controller received (simulator's log)\n");
    return status;
}
