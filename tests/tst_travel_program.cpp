/*
 * Runs the panel program as a separate process between a simulated controller on a serial link and
 * clients on local ports, and judges it by the simulator's event log, the needle on the screen and
 * rotctl's output. Each test gets a fresh directory, simulator and environment; settings are
 * written first, then startPanel brings up the simulator, the panel and the connection in that
 * order. Steps wait for events instead of fixed times, because the processes run independently.
 */
#include "rotator/PortList.h"
#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/Rotctl.h"
#include "support/SimProcess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <cmath>
#include <memory>

namespace {

// Comes to (64, 447), where the test clicks the button; it has to follow any change to the panel's
// layout.
constexpr QPoint kGoToHeading(18 + 46, 430 + 17);

// Binding to port 0 lets the system pick a free port. The probe closes on return, which releases
// the port for the panel to bind; 0 means that no port was found, and startPanel checks for it.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

} // namespace

// The antenna's frame and travel in the real program, in a real X window on
// Xvfb, against the controller simulator: the operator's button, the menu's
// shortcut, a tracker through rotctld and a logger's N1MM datagrams, with the
// antenna settings written by the program's own --set-antenna.
class TestTravelProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void goToHeadingAtTheClockwiseStopNeverTurnsAFullCircle();
    void offsetShowsOnTheNeedleAndInRotctld();
    void parkFromTheShortcutAndFromRotctld();
    void n1mmBidirectionalTurnsTheNearerEnd();

private:
    void setAntenna(const QStringList &pairs);
    void startPanel(int simHeading);
    qsizetype count(const QString &pattern);
    void waitForPolls(int polls);
    RotctlRun rotctl(const QStringList &command);

    QString m_rotctl;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimProcess> m_sim;
    QProcess m_panel;
    PanelOnScreen m_screen;
    QProcessEnvironment m_environment;
    quint16 m_rotctldPort = 0;
    quint16 m_n1mmPort = 0;
};

// A skip here skips the tests of the whole class.
void TestTravelProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    m_rotctl = QStandardPaths::findExecutable(QStringLiteral("rotctl"));
    if (m_rotctl.isEmpty())
        QSKIP("rotctl is not installed (Debian package libhamlib-utils)");
}

void TestTravelProgram::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sim = std::make_unique<SimProcess>();
    m_environment = QProcessEnvironment::systemEnvironment();
    // Both setAntenna and startPanel use this environment, so the settings one writes are found by
    // the other, and the user's own configuration stays out of the test.
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                         m_dir->filePath(QStringLiteral("config")));
    // An inherited platform such as offscreen would leave no X window to find and click.
    m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
}

// Also runs after a failed test, so the panel may be in any state, or never started. It is stopped
// before the simulator at the other end of its line, and the directory holding the link goes last.
void TestTravelProgram::cleanup()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        if (!m_panel.waitForFinished(10000)) {
            m_panel.kill();
            m_panel.waitForFinished();
        }
    }
    m_sim.reset();
    m_dir.reset();
}

// Runs the program to its end, so the settings are complete before startPanel launches it again.
// Channels are merged to put error output into the failure message.
void TestTravelProgram::setAntenna(const QStringList &pairs)
{
    QProcess set;
    set.setProcessEnvironment(m_environment);
    set.setProcessChannelMode(QProcess::MergedChannels);
    set.start(qEnvironmentVariable("OMBREL_PANEL"),
              QStringList{QStringLiteral("--set-antenna")} + pairs);
    QVERIFY(set.waitForFinished(30000));
    QVERIFY2(set.exitStatus() == QProcess::NormalExit && set.exitCode() == 0,
             set.readAll().constData());
}

void TestTravelProgram::startPanel(int simHeading)
{
    const QString link = m_dir->filePath(QStringLiteral("ttyVORA0"));
    // Slow, so that a go-to is still on its way when the next step looks.
    QVERIFY(m_sim->start({QStringLiteral("--link"), link, QStringLiteral("--heading"),
                          QString::number(simHeading), QStringLiteral("--speed"),
                          QStringLiteral("2")}));
    const QString settings = m_dir->filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    // The port choice is saved as a position in the list of ports. A link that isn't listed gives
    // -1 and fails here, before anything is saved.
    const int index = int(rotator::availablePorts({link}).indexOf(link));
    QVERIFY(index >= 0);
    PortChoiceFile(settings).save(index);

    m_rotctldPort = freeTcpPort();
    m_n1mmPort = freeUdpPort();
    QVERIFY(m_rotctldPort != 0 && m_n1mmPort != 0);
    m_panel.setProcessEnvironment(m_environment);
    m_panel.setWorkingDirectory(m_dir->path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                  {QStringLiteral("--port"), link, QStringLiteral("--rotctld"),
                   QStringLiteral("127.0.0.1:%1").arg(m_rotctldPort), QStringLiteral("--n1mm"),
                   QStringLiteral("127.0.0.1:%1").arg(m_n1mmPort)});
    QVERIFY(m_panel.waitForStarted());
    QVERIFY2(m_screen.find(m_panel.processId()), m_panel.readAllStandardError().constData());

    m_screen.click(PanelOnScreen::kSelectPort);
    // A received C is the panel's poll, so the line is open from the panel to the simulator.
    QVERIFY2(m_sim->waitForEvent(QStringLiteral("rx C")), m_sim->rawLog().constData());
    // The first reply is in once rotctld can read a position.
    QVERIFY(waitUntil([&] { return rotctl({QStringLiteral("p")}).exitCode == 0; }));
}

// The pattern must match an entire event, so a command that merely begins alike is not counted.
qsizetype TestTravelProgram::count(const QString &pattern)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    return m_sim->events().filter(whole).size();
}

// Counts from the polls already logged: with 5 there and 2 asked for, it waits for the seventh.
// Older polls therefore can't satisfy it.
void TestTravelProgram::waitForPolls(int polls)
{
    const qsizetype target = count(QStringLiteral("rx C")) + polls;
    QVERIFY(waitUntil([&] { return count(QStringLiteral("rx C")) >= target; }));
}

RotctlRun TestTravelProgram::rotctl(const QStringList &command)
{
    return runRotctl(m_rotctl, m_rotctldPort, command, 10000);
}

void TestTravelProgram::goToHeadingAtTheClockwiseStopNeverTurnsAFullCircle()
{
    // The controller reports north as 360, the clockwise end of its travel:
    // the entry holds that heading, and going there is a degree at most.
    startPanel(360);
    m_screen.click(kGoToHeading);
    // Whatever the button sends has reached the line a poll or two later.
    waitForPolls(2);
    QCOMPARE(count(QStringLiteral("rx M0000")), 0);
    // Sending no go-to passes as well, since the antenna is already at the stop; if one is sent,
    // it must be this one.
    const QStringList goTos = m_sim->events().filter(QRegularExpression(QStringLiteral("^rx M")));
    for (const QString &goTo : goTos)
        QCOMPARE(goTo, QStringLiteral("rx M3597"));
    QVERIFY2(!m_sim->hasEvent(QStringLiteral("goto 0 from .*")), m_sim->rawLog().constData());
}

void TestTravelProgram::offsetShowsOnTheNeedleAndInRotctld()
{
    setAntenna({QStringLiteral("offset=10")});
    startPanel(100);
    // The controller's 100 is the antenna's 110, on the screen and to clients.
    std::optional<double> needle;
    // The needle is read repeatedly until the panel has drawn the reply. The last reading is kept
    // outside the lambda for the failure message. Plain subtraction is enough because 110 is far
    // from the wrap at 360.
    QVERIFY2(waitUntil([&] {
                 needle = m_screen.needleHeading();
                 return needle && std::abs(*needle - 110.0) < 1.5;
             }),
             qPrintable(needle ? QString::number(*needle) : QStringLiteral("no needle")));
    const RotctlRun position = rotctl({QStringLiteral("p")});
    QCOMPARE(position.exitCode, 0);
    // Compares just the first line, the azimuth; rotctl prints the elevation after it.
    QVERIFY2(position.output.startsWith("110.00\n"), position.output.constData());

    // A tracker's 130 is the controller's 120.
    const RotctlRun goTo =
        rotctl({QStringLiteral("P"), QStringLiteral("130"), QStringLiteral("0")});
    QVERIFY2(goTo.exitCode == 0, goTo.output.constData());
    QVERIFY2(m_sim->waitForEvent(QStringLiteral("goto 120 from \\d+")),
             m_sim->rawLog().constData());
}

void TestTravelProgram::parkFromTheShortcutAndFromRotctld()
{
    setAntenna({QStringLiteral("park=200")});
    startPanel(100);
    // The starting heading is left open, as the second park begins wherever the stop left the
    // antenna.
    const QString parkGoTo = QStringLiteral("goto 200 from \\d+");

    xdotool({QStringLiteral("key"), QStringLiteral("--window"), m_screen.windowId(),
             QStringLiteral("ctrl+k")});
    QVERIFY2(m_sim->waitForEvent(parkGoTo), m_sim->rawLog().constData());
    // Stopped on the way, and parked again by a client.
    QVERIFY2(rotctl({QStringLiteral("S")}).exitCode == 0, m_sim->rawLog().constData());
    // The stop must have reached the simulator before the second park is asked for.
    QVERIFY2(m_sim->waitForEvent(QStringLiteral("stop at \\d+")), m_sim->rawLog().constData());
    const RotctlRun park = rotctl({QStringLiteral("K")});
    QVERIFY2(park.exitCode == 0, park.output.constData());
    // Counts instead of waiting for an event, because the first park is still in the log and would
    // match at once.
    QVERIFY2(waitUntil([&] { return count(parkGoTo) == 2; }), m_sim->rawLog().constData());
}

void TestTravelProgram::n1mmBidirectionalTurnsTheNearerEnd()
{
    // A dipole at 100 asked for 250: its other end, at 70, needs 30 degrees.
    startPanel(100);
    QUdpSocket logger;
    const QByteArray datagram =
        "<N1MMRotor><rotor>R</rotor><goazi>250.0</goazi><offset>0.0</offset>"
        "<bidirectional>1</bidirectional><freqband>14</freqband></N1MMRotor>";
    QCOMPARE(logger.writeDatagram(datagram, QHostAddress::LocalHost, m_n1mmPort), datagram.size());
    // A successful write only means the datagram was sent; this event shows that the panel acted
    // on it. The front would need 150 degrees to reach 250.
    QVERIFY2(m_sim->waitForEvent(QStringLiteral("rx M0707")), m_sim->rawLog().constData());
    // Meaningful only after the wait above, when the request has been handled.
    QCOMPARE(count(QStringLiteral("rx M2507")), 0);
}

QTEST_MAIN(TestTravelProgram)
#include "tst_travel_program.moc"
