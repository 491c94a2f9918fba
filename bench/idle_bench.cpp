// Idle cost of the panel, measured from outside: the real program in its X
// window (the current DISPLAY, Xvfb in scripts/bench.sh) polls the controller
// simulator on a pseudo-terminal, and over a stretch of idle polling this
// program reads from /proc what the panel's process spent: CPU time, and the
// context switches of every thread (each one a wake-up of that thread). The
// window is left as an operator leaves it: "Select port" clicked, which puts
// the focus in the heading entry, then no input at all; the X server's
// shared-memory images (MIT-SHM) are used as on a desktop. A program that can
// report its paints (OMBREL_REPORT_PAINTS=1) has them counted too. This
// program sleeps while it measures.
//
// Each program given with --panel is measured in turn, in one run, with a
// fresh simulator and a fresh settings folder, and the figures are printed
// side by side; one given with --map-panel the same way, its settings folder
// holding a station (JN58td) and the world map shown behind the rose.

#include "settings/PortChoiceFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// xdotool searches window names for this text, so it must match the title the panel shows.
constexpr char kWindowTitle[] = "Ombrel Vora and Rig Control";
// The window's client area (below the menu bar) and "Select port" in it.
constexpr int kClientHeight = 532;
// The sums give 480 across and 156 down, counted from the top left of the client area;
// clickSelectPort adds the window's position and the height of the menu bar.
constexpr int kSelectPortX = 416 + 8 + 56;
constexpr int kSelectPortY = 24 + 119 + 13;
// Each wait has this limit to itself: the simulator's link, the search for the window and the
// first poll.
constexpr int kStartTimeoutMs = 20'000;

struct Panel {
    QString label;
    QString path;
    bool worldMap = false;
};

struct ThreadCounts {
    QString name;
    qint64 voluntary = 0;
    qint64 nonvoluntary = 0;
    // The value -1 keeps "no run time known" apart from a thread that ran for 0 ns.
    qint64 runNs = -1; // from schedstat, when the kernel has it
};

// The counts are running totals since the process or the log began, so only the difference between
// two snapshots says anything about the stretch between them.
struct Snapshot {
    Clock::time_point at;
    qint64 cpuTicks = -1; // utime + stime of the whole process
    QMap<qint64, ThreadCounts> threads;
    qsizetype polls = 0;
    qsizetype replies = 0;
    // A byte offset into the panel's log; the offsets of two snapshots mark the part that paintsIn
    // searches.
    qsizetype panelLogSize = 0;
};

struct ThreadFigure {
    QString name;
    double wakeUpsPerSecond = 0;
};

// What measure() found for one panel. The figures count only while failure is empty; otherwise
// printResults shows "-" in their place and prints the failure below the table.
struct Measurement {
    Panel panel;
    QString failure;
    double seconds = 0;
    double cpuShareTicks = 0;
    // Stays -1, printed as "n/a", unless every thread of the second snapshot had a schedstat
    // entry.
    double cpuShareRunTime = -1;
    double wakeUpsPerSecond = 0;
    double voluntaryPerSecond = 0;
    QList<ThreadFigure> threads;
    QString threadNote;
    qsizetype polls = 0;
    qsizetype replies = 0;
    // Tells a panel that painted nothing from one that cannot report its paints: the first is
    // printed as 0, the second as "n/a".
    bool paintsReported = false;
    // Paint events per widget while measured.
    QMap<QString, qsizetype> paints;
    QString sharedImages;
    bool keyboardFocus = false;
    // The resident set at the end, in KiB.
    qint64 residentKiB = 0;
};

// A file that cannot be opened reads as empty. snapshot() depends on this, since a thread's files
// under /proc vanish when the thread ends.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A number of /proc/PID/status, without its unit ("VmRSS:  40960 kB").
qint64 statusField(const QByteArray &status, const QByteArray &key)
{
    for (const QByteArray &line : status.split('\n')) {
        // The key must start the line and be followed by a colon, so "voluntary_ctxt_switches"
        // does not match the "nonvoluntary_ctxt_switches" line.
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).simplified().split(' ').value(0).toLongLong();
    }
    return 0;
}

// utime + stime from /proc/PID/stat; the name may hold blanks, so count the
// fields after its closing parenthesis.
qint64 cpuTicks(qint64 pid)
{
    const QByteArray stat = readWhole(QStringLiteral("/proc/%1/stat").arg(pid));
    // The last parenthesis is the one to look for, because the name may hold a ")" of its own.
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0)
        return -1;
    // Two characters are skipped, the parenthesis and the blank after it: "42 (a b) S 1 ..."
    // leaves a list that starts with "S".
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    // Field 3 (state) is the first here, so utime (14) and stime (15) are at 11 and 12.
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// Returns the log's lines without their first word, so that events can be compared as they are:
// "12.5 rx C" becomes "rx C". Lines with no blank, or with a blank in front, are dropped.
QByteArrayList simEvents(const QString &logPath)
{
    QByteArrayList events;
    for (const QByteArray &line : readWhole(logPath).split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0)
            events.append(line.mid(blank + 1));
    }
    return events;
}

// Reads the counters one after the other while the panel goes on running, so they are not from a
// single instant. Both snapshots read them in the same order, which makes the delays largely
// cancel out in the differences.
Snapshot snapshot(qint64 pid, const QString &simLog, const QString &panelLog)
{
    Snapshot shot;
    shot.at = Clock::now();
    shot.panelLogSize = QFileInfo(panelLog).size();
    shot.cpuTicks = cpuTicks(pid);
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tids) {
        const QString task = tasks + QLatin1Char('/') + tid;
        const QByteArray status = readWhole(task + QStringLiteral("/status"));
        if (status.isEmpty())
            continue; // the thread ended just now
        ThreadCounts counts;
        counts.name = QString::fromUtf8(readWhole(task + QStringLiteral("/comm")).trimmed());
        // On Linux the main thread's id is the process id.
        if (tid.toLongLong() == pid)
            counts.name += QStringLiteral(" (main)");
        counts.voluntary = statusField(status, "voluntary_ctxt_switches");
        counts.nonvoluntary = statusField(status, "nonvoluntary_ctxt_switches");
        // The first number in schedstat is the time the thread has spent on a processor, in
        // nanoseconds, much finer than the clock ticks of stat.
        const QByteArray schedstat = readWhole(task + QStringLiteral("/schedstat"));
        if (!schedstat.isEmpty())
            counts.runNs = schedstat.split(' ').value(0).toLongLong();
        shot.threads.insert(tid.toLongLong(), counts);
    }
    // The log is read from its beginning each time, so these are totals too. A poll must match
    // exactly, while a reply is any line that was sent.
    for (const QByteArray &event : simEvents(simLog)) {
        if (event == "rx C")
            ++shot.polls;
        else if (event.startsWith("tx "))
            ++shot.replies;
    }
    return shot;
}

// The paint lines of the panel's log from offset on, counted per widget.
QMap<QString, qsizetype> paintsIn(const QString &panelLog, qsizetype from, qsizetype to)
{
    QMap<QString, qsizetype> paints;
    // Only bytes from the first offset up to the second are searched: 1000 and 1600 give the 600
    // bytes written between the two snapshots, without the paints of the start or of the click.
    const QByteArray log = readWhole(panelLog).mid(from, to - from);
    for (const QByteArray &line : log.split('\n')) {
        // The prefix is 18 characters long; what follows it names the widget and serves as the
        // key.
        if (line.startsWith("ombrelbeam: paint "))
            ++paints[QString::fromUtf8(line.mid(18))];
    }
    return paints;
}

// The X server's shared-memory segments the panel has mapped: an image Qt
// hands over through MIT-SHM is a shared mapping of one (a memfd from the
// server, or a System V segment).
QString sharedImagesOf(qint64 pid)
{
    int segments = 0;
    qint64 bytes = 0;
    for (const QByteArray &line : readWhole(QStringLiteral("/proc/%1/maps").arg(pid)).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A line of maps holds range, permissions, offset, device, inode and path, so a mapping
        // without a path has fewer than 6 fields. The permissions end in "s" for a shared mapping
        // and in "p" for a private one.
        if (fields.size() < 6 || !fields.at(1).endsWith('s'))
            continue;
        const QByteArray &path = fields.at(5);
        if (!path.startsWith("/memfd:xorg") && !path.startsWith("/SYSV"))
            continue;
        // The range is in hexadecimal with its end exclusive: 7f0000000000-7f0000100000 is
        // 0x100000 bytes, or 1.0 MiB.
        const QList<QByteArray> range = fields.at(0).split('-');
        bytes += range.value(1).toLongLong(nullptr, 16) - range.value(0).toLongLong(nullptr, 16);
        ++segments;
    }
    if (segments == 0)
        return QStringLiteral("none");
    return QStringLiteral("%1, %2 MiB").arg(segments).arg(double(bytes) / 1048576.0, 0, 'f', 1);
}

// Runs a tool to its end and returns what it printed. A program that cannot be started gives empty
// output, which the callers take for no answer; one that runs past the limit is killed, and
// whatever it had printed by then is returned.
QByteArray run(const QString &program, const QStringList &arguments, int timeoutMs = 10'000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return process.readAllStandardOutput();
}

// Checks the condition before the deadline, so one that already holds succeeds without any sleep,
// even with a limit of 0. Between checks it sleeps 50 ms, so success may be noticed that much
// late.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

void stop(QProcess &process)
{
    // A process that failed to start, or has already ended, needs nothing more, so callers may use
    // this on every way out.
    if (process.state() == QProcess::NotRunning)
        return;
    // The process gets 5 s to end by itself before it is killed; the last wait then collects it.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

// Clicks "Select port" in the panel's window, as an operator would, and
// says which X window that is.
QString clickSelectPort(QByteArray *windowId)
{
    // With --sync xdotool waits until such a window exists, and the time limit of run() ends that
    // wait if none comes. It prints one id a line when several match, and the first is taken.
    const QByteArray window =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QString::fromLatin1(kWindowTitle)},
            kStartTimeoutMs)
            .split('\n')
            .value(0)
            .trimmed();
    if (window.isEmpty())
        return QStringLiteral("the panel's window did not appear");
    *windowId = window;
    QThread::msleep(500); // first paint
    QMap<QByteArray, int> values;
    // With --shell the answer comes as lines such as "X=100" and "HEIGHT=556", which the loop
    // below splits at the equals sign.
    const QByteArray geometry =
        run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                        QStringLiteral("--shell"), QString::fromLatin1(window)});
    for (const QByteArray &line : geometry.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(pair.at(0), pair.at(1).toInt());
    }
    // What the window has beyond the client area is the menu bar: a height of 556 leaves 24. A
    // missing HEIGHT counts as 0 and gives -532, which the check below refuses, because a click
    // worked out from it would miss the button.
    const int menuBar = values.value("HEIGHT") - kClientHeight;
    if (!values.contains("X") || menuBar < 0 || menuBar >= 60)
        return QStringLiteral("unexpected window geometry: ") + QString::fromLatin1(geometry);
    // Positions are relative to the screen here: a window at 100, 50 with a menu bar of 24 is
    // clicked at 580, 230. Moving and clicking in one call keeps the two together.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(values.value("X") + kSelectPortX),
         QString::number(values.value("Y") + menuBar + kSelectPortY), QStringLiteral("click"),
         QStringLiteral("1")});
    // An empty text means success, and the caller stores it as the failure of the measurement.
    return {};
}

// Sets up one panel and measures it. The order matters: the simulator's link and the settings must
// exist before the panel starts, the click must come before the quiet time, and a first poll must
// be seen before the first snapshot. Whichever step fails puts its reason in failure, and the
// processes already started are stopped before returning.
Measurement measure(const Panel &panel, const QString &sim, int seconds, int quietSeconds)
{
    Measurement result;
    result.panel = panel;
    // Declared before both processes, so the folder with their link, logs and settings is removed
    // only after they are gone.
    QTemporaryDir dir;
    // The link has a folder of its own: the panel watches the device's folder.
    const QString link = dir.filePath(QStringLiteral("line/ttyIDLE0"));
    const QString simLog = dir.filePath(QStringLiteral("sim.log"));
    const QString panelLog = dir.filePath(QStringLiteral("panel.log"));
    QDir().mkpath(dir.filePath(QStringLiteral("line")));

    QProcess simulator;
    simulator.setStandardOutputFile(QProcess::nullDevice());
    // The simulator's events are read from its standard error; snapshot() counts polls and replies
    // in this file.
    simulator.setStandardErrorFile(simLog);
    simulator.start(sim, {QStringLiteral("--link"), link});
    // The link's appearance is the sign that the simulator is ready to be opened.
    if (!waitFor([&] { return QFileInfo::exists(link); }, kStartTimeoutMs)) {
        result.failure = QStringLiteral("the simulator made no port: ") +
                         QString::fromUtf8(readWhole(simLog)).trimmed();
        stop(simulator);
        return result;
    }

    // Preselect the simulator's port: it comes after the machine's own devices.
    const QString settings = dir.filePath(QStringLiteral("config/Tavrin"));
    QDir().mkpath(settings);
    // Choices are counted from 0, so the number of the machine's ports is the index just after
    // them: with 3 ports they are 0 to 2, and the simulator's is 3.
    PortChoiceFile(settings).save(qint32(QSerialPortInfo::availablePorts().size()));
    if (panel.worldMap) {
        for (const auto &[name, contents] :
             {std::pair{"Vora.qth", "JN58td\n"}, std::pair{"Vora.map", "on\n"}}) {
            // Each file is closed, and with that flushed, when its turn of the loop ends, well
            // before the panel starts and can read it.
            QFile file(settings + QLatin1Char('/') + QLatin1String(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(contents) < 0) {
                result.failure = QStringLiteral("cannot write ") + file.fileName();
                stop(simulator);
                return result;
            }
        }
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The panel finds its settings below this folder, in the "Tavrin" folder filled above, so the
    // operator's own settings neither affect the run nor are changed by it.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    // An inherited platform such as "offscreen" would leave no X window for xdotool to find.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Shared-memory images, as a desktop's X server gives them.
    environment.remove(QStringLiteral("QT_XCB_NO_MITSHM"));
    environment.insert(QStringLiteral("OMBREL_REPORT_PAINTS"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.setStandardOutputFile(panelLog);
    program.setStandardErrorFile(panelLog, QIODevice::Append);
    program.start(panel.path, {QStringLiteral("--port"), link});
    if (!program.waitForStarted()) {
        result.failure = QStringLiteral("cannot start ") + panel.path;
        stop(simulator);
        return result;
    }
    const qint64 pid = program.processId();

    QByteArray window;
    result.failure = clickSelectPort(&window);
    // The last input the panel gets.
    const Clock::time_point clicked = Clock::now();
    // A poll in the simulator's log proves that the panel has opened the port and is talking;
    // without this check, an idle stretch with no polling could pass for a cheap one.
    if (result.failure.isEmpty() &&
        !waitFor([&] { return simEvents(simLog).contains("rx C"); }, kStartTimeoutMs))
        result.failure = QStringLiteral("the simulator saw no poll");
    if (result.failure.isEmpty()) {
        // The focus is asked for before the quiet time, so that running xdotool does not fall into
        // the measured stretch.
        result.keyboardFocus =
            run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() == window;
        // The quiet time runs from the click, so the wait for the first poll is part of it: with
        // 15 s of quiet and a poll after 4 s, about 11 s remain. If that wait took longer than the
        // quiet time, this returns at once.
        std::this_thread::sleep_until(clicked + std::chrono::seconds(quietSeconds));
        const Snapshot before = snapshot(pid, simLog, panelLog);
        QThread::sleep(seconds);
        const Snapshot after = snapshot(pid, simLog, panelLog);
        // Memory and mappings are read after the second snapshot, which keeps this work out of the
        // figures.
        result.sharedImages = sharedImagesOf(pid);
        result.residentKiB =
            statusField(readWhole(QStringLiteral("/proc/%1/status").arg(pid)), "VmRSS");
        result.paintsReported = readWhole(panelLog).contains("ombrelbeam: reporting paints\n");
        result.paints = paintsIn(panelLog, before.panelLogSize, after.panelLogSize);
        // No event loop runs here, so QProcess learns of an exit only when it is asked to wait;
        // waiting 0 ms brings the state up to date. If the panel has ended, its entries in /proc
        // are gone and the differences would mean nothing.
        if (program.waitForFinished(0) || program.state() != QProcess::Running) {
            result.failure = QStringLiteral("the panel ended while it was measured");
        } else {
            // The time between the snapshots is used, not the seconds asked for, since the sleep
            // and the reading of /proc take a little longer.
            const double wall = std::chrono::duration<double>(after.at - before.at).count();
            result.seconds = wall;
            const double tick = 1.0 / double(::sysconf(_SC_CLK_TCK));
            // With 100 ticks a second, 30 ticks over 60 s are 0.3 s of processor time, or 0.5 %.
            result.cpuShareTicks = 100.0 * double(after.cpuTicks - before.cpuTicks) * tick / wall;
            qint64 runNs = 0;
            qint64 switches = 0;
            qint64 voluntary = 0;
            QStringList started;
            for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it) {
                // A thread missing from the first snapshot gets default counts here, zeros and a
                // run time of -1, so everything it did since it started is counted.
                const ThreadCounts start = before.threads.value(it.key());
                if (!before.threads.contains(it.key()))
                    started.append(it->name);
                const qint64 own =
                    it->voluntary + it->nonvoluntary - start.voluntary - start.nonvoluntary;
                switches += own;
                voluntary += it->voluntary - start.voluntary;
                // One thread without a run time makes the total unknown, and the second test keeps
                // it at -1 for the threads that follow. The qMax turns the -1 of a thread that has
                // just started into 0, so that it adds no extra nanosecond.
                if (it->runNs < 0 || runNs < 0)
                    runNs = -1;
                else
                    runNs += it->runNs - qMax<qint64>(0, start.runNs);
                result.threads.append({it->name, double(own) / wall});
            }
            // A thread that ends in between takes its last counts and run time
            // with it (Qt's pooled threads end after 30 s without work); only
            // utime+stime, kept for the whole process, still holds its share.
            QStringList ended;
            for (auto it = before.threads.cbegin(); it != before.threads.cend(); ++it) {
                if (!after.threads.contains(it.key()))
                    ended.append(it->name);
            }
            if (!started.isEmpty())
                result.threadNote += QStringLiteral("started while measuring, counted from 0: ") +
                                     started.join(QStringLiteral(", ")) + QLatin1Char(' ');
            if (!ended.isEmpty())
                result.threadNote +=
                    QStringLiteral("ended while measuring, their switches not counted: ") +
                    ended.join(QStringLiteral(", "));
            if (runNs >= 0)
                result.cpuShareRunTime = 100.0 * double(runNs) / 1e9 / wall;
            // All context switches count as wake-ups here, both voluntary and not; the voluntary
            // ones also get a figure of their own.
            result.wakeUpsPerSecond = double(switches) / wall;
            result.voluntaryPerSecond = double(voluntary) / wall;
            result.polls = after.polls - before.polls;
            result.replies = after.replies - before.replies;
        }
    }
    QStringList output;
    // Collects what the panel printed apart from its paint reports. It is shown only with a
    // failure, where it may hold the reason.
    for (const QByteArray &line : readWhole(panelLog).split('\n')) {
        if (!line.isEmpty() && !line.startsWith("ombrelbeam: paint") &&
            !line.startsWith("ombrelbeam: reporting paints"))
            output.append(QString::fromUtf8(line));
    }
    if (!result.failure.isEmpty() && !output.isEmpty())
        result.failure +=
            QStringLiteral("\n  panel output: ") + output.join(QStringLiteral("\n    "));
    // The panel is stopped first, so its port stays in place until it has ended.
    stop(program);
    stop(simulator);
    return result;
}

// Prints one line of the table: the name padded to 34 characters and each cell set to the right in
// 22. A longer text is not cut; it pushes the rest of its line along.
void printRow(const QString &name, const QStringList &cells)
{
    std::printf("  %-34s", qPrintable(name));
    for (const QString &cell : cells)
        std::printf(" %22s", qPrintable(cell));
    std::printf("\n");
}

void printResults(const QList<Measurement> &results, int seconds, int quietSeconds,
                  const QString &serverShm)
{
    std::printf("Idle cost: the panel's window on %s (MIT-SHM: %s) polls ombrelbeam-sim on a\n"
                "pseudo-terminal; \"Select port\" clicked, then no input; measured from outside\n"
                "over %d s, from %d s after the click\n",
                qgetenv("DISPLAY").constData(), qPrintable(serverShm), seconds, quietSeconds);
    QStringList labels;
    for (const Measurement &result : results)
        labels.append(result.panel.label);
    printRow(QString(), labels);

    // Builds a row by asking cell for the text of each result. It is not called for a failed
    // measurement, which gets "-" instead, so the columns stay under their labels.
    auto row = [&](const QString &name, const std::function<QString(const Measurement &)> &cell) {
        QStringList cells;
        for (const Measurement &result : results)
            cells.append(result.failure.isEmpty() ? cell(result) : QStringLiteral("-"));
        printRow(name, cells);
    };
    row(QStringLiteral("measured for"), [](const Measurement &r) {
        return QString::number(r.seconds, 'f', 1) + QStringLiteral(" s");
    });
    row(QStringLiteral("CPU, % of one core (utime+stime)"),
        [](const Measurement &r) { return QString::number(r.cpuShareTicks, 'f', 3) + " %"; });
    row(QStringLiteral("CPU, % of one core (run time)"), [](const Measurement &r) {
        return r.cpuShareRunTime < 0 ? QStringLiteral("n/a")
                                     : QString::number(r.cpuShareRunTime, 'f', 3) + " %";
    });
    row(QStringLiteral("wake-ups/s, whole process"),
        [](const Measurement &r) { return QString::number(r.wakeUpsPerSecond, 'f', 2); });
    row(QStringLiteral("  of which voluntary"),
        [](const Measurement &r) { return QString::number(r.voluntaryPerSecond, 'f', 2); });

    // One row per thread name; a name that occurs twice in a process gets #2.
    QStringList names;
    // Runs parallel to results: entry i holds the threads of result i, and stays empty when that
    // measurement failed.
    QList<QMap<QString, double>> perResult;
    for (const Measurement &result : results) {
        QMap<QString, double> byName;
        for (const ThreadFigure &thread : result.threads) {
            QString name = thread.name;
            // Threads come in the order of their ids, so two named "worker" become "worker" and
            // "worker #2", the lower id first. Across panels, rows are matched by these names
            // alone.
            for (int n = 2; byName.contains(name); ++n)
                name = thread.name + QStringLiteral(" #%1").arg(n);
            byName.insert(name, thread.wakeUpsPerSecond);
            // Names are kept in the order they are first met, so a thread that only a later panel
            // has comes further down.
            if (!names.contains(name))
                names.append(name);
        }
        perResult.append(byName);
    }
    for (const QString &name : std::as_const(names)) {
        QStringList cells;
        for (qsizetype i = 0; i < results.size(); ++i) {
            if (!results.at(i).failure.isEmpty())
                cells.append(QStringLiteral("-"));
            else if (perResult.at(i).contains(name))
                cells.append(QString::number(perResult.at(i).value(name), 'f', 2));
            else
                cells.append(QStringLiteral("(none)"));
        }
        printRow(QStringLiteral("  thread ") + name, cells);
    }
    row(QStringLiteral("polls / replies (simulator's log)"),
        [](const Measurement &r) { return QStringLiteral("%1 / %2").arg(r.polls).arg(r.replies); });
    row(QStringLiteral("widget paints (program's report)"), [](const Measurement &r) {
        if (!r.paintsReported)
            return QStringLiteral("n/a");
        qsizetype total = 0;
        for (const qsizetype count : r.paints)
            total += count;
        return QString::number(total);
    });
    row(QStringLiteral("keyboard focus in its window"), [](const Measurement &r) {
        return r.keyboardFocus ? QStringLiteral("yes") : QStringLiteral("no");
    });
    row(QStringLiteral("X shared-memory images mapped"),
        [](const Measurement &r) { return r.sharedImages; });
    row(QStringLiteral("resident set at the end"), [](const Measurement &r) {
        return QString::number(r.residentKiB / 1024.0, 'f', 1) + QStringLiteral(" MiB");
    });
    for (const Measurement &result : results) {
        // A panel without paint lines, whether it painted nothing or cannot report, gets no line
        // here; the table has already told the two apart.
        if (!result.failure.isEmpty() || result.paints.isEmpty())
            continue;
        QStringList widgets;
        for (auto it = result.paints.cbegin(); it != result.paints.cend(); ++it)
            widgets.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
        std::printf("  %s painted: %s\n", qPrintable(result.panel.label),
                    qPrintable(widgets.join(QStringLiteral(", "))));
    }
    // Failures and notes on threads are too long for the columns, so they follow the table, each
    // after its panel's label.
    for (const Measurement &result : results) {
        if (!result.failure.isEmpty())
            std::printf("  %s: %s\n", qPrintable(result.panel.label), qPrintable(result.failure));
        else if (!result.threadNote.isEmpty())
            std::printf("  %s: %s\n", qPrintable(result.panel.label),
                        qPrintable(result.threadNote));
    }
    for (const Measurement &result : results)
        std::printf("  %s = %s\n", qPrintable(result.panel.label), qPrintable(result.panel.path));
}

// Help that was asked for goes to standard output with status 0; after a wrong command line the
// same text goes to standard error. It does not return, so the parser can call it without handling
// what follows.
[[noreturn]] void usage(int status)
{
    std::fprintf(status == 0 ? stdout : stderr,
                 "usage: idle_bench --sim PATH --panel LABEL=PATH [--panel LABEL=PATH]...\n"
                 "                  [--map-panel LABEL=PATH]... [--seconds N] [--quiet N]\n"
                 "--map-panel: a panel measured with a station and the world map shown.\n"
                 "--quiet N: seconds from the click on \"Select port\" to the start of the\n"
                 "measurement (15), with no input meanwhile.\n"
                 "Needs an X display (DISPLAY), xdotool and xdpyinfo.\n");
    std::exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<Panel> panels;
    QString sim;
    int seconds = 60;
    int quietSeconds = 15;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        // Help is looked for before the test for a value, because it is the one option that takes
        // none.
        if (option == QStringLiteral("--help") || option == QStringLiteral("-h"))
            usage(0);
        if (i + 1 >= arguments.size())
            usage(2);
        const QString value = arguments.at(++i);
        bool ok = true;
        if (option == QStringLiteral("--panel") || option == QStringLiteral("--map-panel")) {
            // Only the first equals sign separates, so a path may hold others: "new=/opt/a=b"
            // gives the label "new" and the path "/opt/a=b". A missing sign (-1) and an empty
            // label (0) are both refused.
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            if (equals <= 0)
                usage(2);
            // The panel starts in a folder of its own.
            panels.append({value.left(equals), QFileInfo(value.mid(equals + 1)).absoluteFilePath(),
                           option == QStringLiteral("--map-panel")});
        } else if (option == QStringLiteral("--sim")) {
            sim = QFileInfo(value).absoluteFilePath();
        } else if (option == QStringLiteral("--seconds")) {
            seconds = value.toInt(&ok);
            ok = ok && seconds > 0;
        } else if (option == QStringLiteral("--quiet")) {
            quietSeconds = value.toInt(&ok);
            // A quiet time of 0 is allowed: the measurement then starts as soon as the first poll
            // has been seen.
            ok = ok && quietSeconds >= 0;
        } else {
            usage(2);
        }
        // Catches a bad number from either numeric option; the other options leave ok true.
        if (!ok)
            usage(2);
    }
    if (panels.isEmpty() || sim.isEmpty())
        usage(2);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "idle_bench: needs an X display (DISPLAY), such as Xvfb\n");
        return 1;
    }

    // A desktop's X server offers shared-memory images; Xvfb does unless told not to.
    const QByteArray extensions =
        run(QStringLiteral("xdpyinfo"), {QStringLiteral("-queryExtensions")});
    // Empty output means that xdpyinfo is not there or did not answer, which says nothing about
    // the server. The blanks around the name make it match only as a whole word.
    const QString serverShm = extensions.isEmpty() ? QStringLiteral("unknown, no xdpyinfo")
                              : extensions.contains(" MIT-SHM ") ? QStringLiteral("offered")
                                                                 : QStringLiteral("NOT offered");

    QList<Measurement> results;
    // Panels are measured one after another, so they do not compete for the processor, and a
    // failed one does not keep the next from its turn.
    for (const Panel &panel : std::as_const(panels))
        results.append(measure(panel, sim, seconds, quietSeconds));
    printResults(results, seconds, quietSeconds, serverShm);
    // One failed panel is enough for exit status 1, but only after the figures of the others have
    // been printed.
    for (const Measurement &result : std::as_const(results)) {
        if (!result.failure.isEmpty())
            return 1;
    }
    return 0;
}
