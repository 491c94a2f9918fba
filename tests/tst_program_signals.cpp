#include "rotator/PortList.h"
#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/PtyPair.h"
#include "support/SimProcess.h"
#include "support/Waits.h"

#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// The lock files of a device, wherever QSerialPort keeps them.
QStringList lockFilesOf(const QString &device)
{
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList found;
    for (const char *folder : {"/run/lock", "/var/lock", "/tmp", "/var/tmp"}) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (QFile::exists(path))
            found << path;
    }
    return found;
}

// Whether the process has begun running code of its own. Before its first
// instruction (the kernel still starting it, or the process still waiting
// for a processor) a signal meets the default action whatever the program
// does; from there on the program decides. Shown by the termination signals
// blocked (the first thing the program does), or by the C library mapped
// (the dynamic loader at work, which the kernel does not do for it).
bool hasBegun(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigBlk:")) {
            bool ok = false;
            const qulonglong blocked = line.mid(7).trimmed().toULongLong(&ok, 16);
            if (ok && (blocked & (1ULL << (SIGTERM - 1))))
                return true;
        }
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libc.so.6");
}

} // namespace

// The real program in a real X window: what becomes of its port when it is
// told to end by a signal, and of its errors when nobody reads them.
class TestProgramSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void signalClosesThePortAndEndsNormally_data();
    void signalClosesThePortAndEndsNormally();
    void twoSignalsAMillisecondApartEndItNormally();
    void signalsFromTheStartEndItNormally_data();
    void signalsFromTheStartEndItNormally();
    void errorWithStandardErrorGoneKeepsRunning();

private:
    void preselect(const QString &port);
    void startPanel(const QString &port, const std::function<void()> &childSetup = {});
    void clickSelectPort();
    // Opens device as another, unprivileged user (as root) with the
    // controller simulator, which locks it like the panel does.
    bool otherUserCanOpen(const QString &device, QByteArray *log);

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_panel;
    PanelOnScreen m_screen;
};

void TestProgramSignals::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
}

void TestProgramSignals::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Reachable by the unprivileged user of otherUserCanOpen().
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
}

void TestProgramSignals::cleanup()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.kill();
        m_panel.waitForFinished(5000);
    }
    m_dir.reset();
}

void TestProgramSignals::preselect(const QString &port)
{
    const QString settings = m_dir->filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    const int index = int(rotator::availablePorts({port}).indexOf(port));
    QVERIFY(index >= 0);
    PortChoiceFile(settings).save(index);
}

void TestProgramSignals::startPanel(const QString &port, const std::function<void()> &childSetup)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_dir->filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir->path());
    if (childSetup)
        m_panel.setChildProcessModifier(childSetup);
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--port"), port});
    QVERIFY(m_panel.waitForStarted());

    QVERIFY2(m_screen.find(m_panel.processId()), "the panel's window did not appear");
}

void TestProgramSignals::clickSelectPort()
{
    m_screen.click(PanelOnScreen::kSelectPort);
}

bool TestProgramSignals::otherUserCanOpen(const QString &device, QByteArray *log)
{
    // The build folder may not be open to that user; a copy of the simulator is.
    const QString program = m_dir->filePath(QStringLiteral("ombrelbeam-sim"));
    if (!QFile::exists(program)) {
        if (!QFile::copy(qEnvironmentVariable("OMBREL_SIM"), program) ||
            ::chmod(QFile::encodeName(program).constData(), 0755) != 0)
            return false;
    }
    QProcess sim;
    sim.setChildProcessModifier([] {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(90);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir->path());
    sim.setProcessEnvironment(environment);
    sim.start(program, {QStringLiteral("--device"), device});
    if (!sim.waitForStarted())
        return false;
    QByteArray out;
    const bool ready = waitUntil([&] {
        out += sim.readAllStandardOutput();
        return out.contains("ready ") || sim.state() == QProcess::NotRunning;
    });
    *log = out + sim.readAllStandardError();
    sim.terminate();
    sim.waitForFinished(5000);
    return ready && out.contains("ready ");
}

void TestProgramSignals::signalClosesThePortAndEndsNormally_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestProgramSignals::signalClosesThePortAndEndsNormally()
{
    QFETCH(int, signalNumber);
    PtyPair pty(m_dir->filePath(QStringLiteral("ttyVORA0")));
    QVERIFY(pty.isValid());
    // Root made the pseudo-terminal; the other user must be allowed to open it.
    QVERIFY(::chmod(QFile::encodeName(pty.slavePath()).constData(), 0666) == 0);
    preselect(pty.portPath());
    startPanel(pty.portPath());
    clickSelectPort();
    QCOMPARE(pty.readAtLeast(2, 6000), QByteArray("C\r")); // open and polling
    QVERIFY(!lockFilesOf(pty.slavePath()).isEmpty());

    QVERIFY(::kill(pid_t(m_panel.processId()), signalNumber) == 0);
    QVERIFY(m_panel.waitForFinished(10000));
    QCOMPARE(m_panel.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_panel.exitCode() == 0, m_panel.readAllStandardError().right(4000).constData());
    QCOMPARE(lockFilesOf(pty.slavePath()), QStringList());

    QByteArray log;
    QVERIFY2(otherUserCanOpen(pty.slavePath(), &log), log.constData());
}

void TestProgramSignals::twoSignalsAMillisecondApartEndItNormally()
{
    // A service manager's second SIGTERM, Ctrl+C pressed twice, a hangup
    // and a TERM together: the second comes while the first is tearing the
    // panel down. Each run ends through the event loop, the lock released.
    PtyPair pty(m_dir->filePath(QStringLiteral("ttyVORA0")));
    QVERIFY(pty.isValid());
    preselect(pty.portPath());
    const QList<std::pair<int, int>> pairs = {
        {SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGTERM}, {SIGTERM, SIGINT}};
    constexpr int kRuns = 20;
    for (int run = 0; run < kRuns; ++run) {
        const auto [first, second] = pairs.at(run % pairs.size());
        startPanel(pty.portPath());
        clickSelectPort();
        WAIT_VERIFY_WITH_TIMEOUT(!lockFilesOf(pty.slavePath()).isEmpty(), 6000);

        const auto pid = pid_t(m_panel.processId());
        QVERIFY(::kill(pid, first) == 0);
        ::usleep(1000);
        ::kill(pid, second); // it may already be gone
        QVERIFY(m_panel.waitForFinished(10000));
        const QByteArray said = m_panel.readAllStandardError().right(2000);
        QVERIFY2(m_panel.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("run %1: ended by a signal; %2")
                                .arg(run)
                                .arg(QString::fromLocal8Bit(said))));
        QVERIFY2(m_panel.exitCode() == 0, qPrintable(QStringLiteral("run %1: status %2; %3")
                                                         .arg(run)
                                                         .arg(m_panel.exitCode())
                                                         .arg(QString::fromLocal8Bit(said))));
        QVERIFY2(lockFilesOf(pty.slavePath()).isEmpty(), qPrintable(QString::number(run)));
        pty.readAvailable();
    }
}

void TestProgramSignals::signalsFromTheStartEndItNormally_data()
{
    QTest::addColumn<bool>("headless");
    QTest::addColumn<int>("runs");
    QTest::newRow("with its window") << false << 10;
    QTest::newRow("without a window") << true << 30;
}

void TestProgramSignals::signalsFromTheStartEndItNormally()
{
    // A service manager stopping the panel the moment it started it, a
    // Ctrl+C right after Enter: the signal comes while the dynamic loader
    // maps Qt, while static initialisers run, while the application object
    // is made. Each run is signalled at once or some milliseconds after the
    // program began, and ends through its event loop with status 0.
    QFETCH(bool, headless);
    QFETCH(int, runs);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("config/Tavrin"))));
    const QString port = m_dir->filePath(QStringLiteral("ttyNotYet"));
    QStringList arguments{QStringLiteral("--port"), port};
    if (headless) {
        QTcpServer probe; // a port free a moment ago
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        arguments = QStringList{QStringLiteral("--headless"), QStringLiteral("--open"), port,
                                QStringLiteral("--rotctld"), QString::number(probe.serverPort())};
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_dir->filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir->path());

    constexpr std::array kSignals = {SIGTERM, SIGTERM, SIGINT, SIGHUP};
    constexpr std::array kDelaysMs = {0, 0, 1, 2, 3, 5, 8, 13, 21, 34};
    for (int run = 0; run < runs; ++run) {
        m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
        QVERIFY(m_panel.waitForStarted());
        const qint64 pid = m_panel.processId();
        QVERIFY2(waitUntil([&] { return hasBegun(pid); }, 10000),
                 qPrintable(QStringLiteral("run %1: the program never began").arg(run)));
        const int delayMs = kDelaysMs.at(size_t(run) % kDelaysMs.size());
        if (delayMs > 0)
            ::usleep(useconds_t(delayMs) * 1000);
        QVERIFY(::kill(pid_t(pid), kSignals.at(size_t(run) % kSignals.size())) == 0);
        QVERIFY(m_panel.waitForFinished(20000));
        const QByteArray said = m_panel.readAllStandardError().right(2000);
        QVERIFY2(m_panel.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("run %1, %2 ms after it began: ended by the signal; %3")
                                .arg(run)
                                .arg(delayMs)
                                .arg(QString::fromLocal8Bit(said))));
        QVERIFY2(m_panel.exitCode() == 0, qPrintable(QStringLiteral("run %1: status %2; %3")
                                                         .arg(run)
                                                         .arg(m_panel.exitCode())
                                                         .arg(QString::fromLocal8Bit(said))));
    }
}

void TestProgramSignals::errorWithStandardErrorGoneKeepsRunning()
{
    // Standard error is a pipe whose reader has gone; then an error is logged
    // (the chosen port vanished before "Select port").
    int pipeEnds[2];
    QVERIFY(::pipe(pipeEnds) == 0);
    const int writeEnd = pipeEnds[1];
    ::close(pipeEnds[0]);
    PtyPair pty(m_dir->filePath(QStringLiteral("ttyVORA0")));
    QVERIFY(pty.isValid());
    preselect(pty.portPath());
    startPanel(pty.portPath(), [writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
    ::close(writeEnd);
    QVERIFY(QFile::remove(pty.portPath()));
    clickSelectPort();

    // The error box comes up and the program goes on.
    const QByteArray box = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                    QString::number(m_panel.processId()), QStringLiteral("--name"),
                                    QStringLiteral("^Ombrelbeam$")});
    QVERIFY(!box.trimmed().isEmpty());
    QTest::qWait(300);
    QCOMPARE(m_panel.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestProgramSignals)
#include "tst_program_signals.moc"
