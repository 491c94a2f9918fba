#include "support/EasycommResponder.h"
#include "support/PtyPair.h"
#include "support/Rotctl.h"
#include "support/Waits.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Hamlib's dummy turns about 6 degrees a second: 123 degrees take some 20 s,
// far longer on a busy machine.
constexpr int kTravelMs = 90000;
// A lost rotctld is tried again after 2, 4, 8, 16 s.
constexpr int kRecoveryMs = 90000;
// What a server that holds up nothing answers within, however busy.
constexpr int kAnswerMs = 5000;

// "123.00\n45.00\n" as the two figures; none for anything else.
std::optional<std::pair<double, double>> positionIn(const QByteArray &reply)
{
    const QList<QByteArray> lines = reply.trimmed().split('\n');
    if (lines.size() != 2)
        return std::nullopt;
    bool azimuthRead = false;
    bool elevationRead = false;
    const double azimuth = lines.at(0).trimmed().toDouble(&azimuthRead);
    const double elevation = lines.at(1).trimmed().toDouble(&elevationRead);
    if (!azimuthRead || !elevationRead)
        return std::nullopt;
    return std::pair{azimuth, elevation};
}

// The panel answers north as 360.00, as it shows it.
bool readsPosition(const QByteArray &reply, double azimuth, double elevation)
{
    const auto position = positionIn(reply);
    return position && std::abs(std::remainder(position->first - azimuth, 360.0)) < 0.5 &&
           std::abs(position->second - elevation) < 0.5;
}

} // namespace

// The real program without a window driving a rotator Hamlib drives, steered
// through its rotctld server by Hamlib's own rotctl: Hamlib's dummy in the
// program itself (--hamlib-model 1), and Hamlib's network rotator in front of
// Hamlib's rotctld with its dummy (--hamlib-model 2), killed and started again,
// and Hamlib's Easycomm II back end on a pseudo-terminal with a controller of
// the test's own at the other end.
class TestHamlibProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dummyInTheProgramFollowsRotctl();
    void rotctldBehindThePanelGoesAndComesBack();
    void easycommControllerOnAPseudoTerminal();

private:
    void startPanel(const QStringList &rotator);
    bool panelSaid(const QRegularExpression &pattern, int timeoutMs);

    QString m_rotctl;
    QString m_rotctld;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_panel;
    QProcess m_daemon;
    QByteArray m_said;
    quint16 m_panelPort = 0;
    quint16 m_daemonPort = 0;
};

void TestHamlibProgram::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    m_rotctl = QStandardPaths::findExecutable(QStringLiteral("rotctl"));
    m_rotctld = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    if (m_rotctl.isEmpty() || m_rotctld.isEmpty())
        QSKIP("rotctl and rotctld are not installed (Debian package libhamlib-utils)");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_said.clear();
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_panelPort = freeTcpPort();
    m_daemonPort = freeTcpPort();
}

void TestHamlibProgram::cleanup()
{
    for (QProcess *process : {&m_panel, &m_daemon}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    if (QTest::currentTestFailed())
        qInfo("the program said:\n%s", m_said.constData());
    m_dir.reset();
}

void TestHamlibProgram::startPanel(const QStringList &rotator)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("cfg")));
    environment.insert(QStringLiteral("HOME"), m_dir->path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir->path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                  QStringList{QStringLiteral("--headless"), QStringLiteral("--rotctld"),
                              QString::number(m_panelPort)} +
                      rotator);
    QVERIFY(m_panel.waitForStarted());
    QVERIFY(waitUntil([this] {
        return m_panel.state() == QProcess::NotRunning || acceptsConnections(m_panelPort);
    }));
    QCOMPARE(m_panel.state(), QProcess::Running);
}

bool TestHamlibProgram::panelSaid(const QRegularExpression &pattern, int timeoutMs)
{
    return waitUntil(
        [&] {
            m_said += m_panel.readAllStandardError();
            return pattern.match(QString::fromUtf8(m_said)).hasMatch();
        },
        timeoutMs);
}

void TestHamlibProgram::dummyInTheProgramFollowsRotctl()
{
    startPanel({QStringLiteral("--hamlib-model"), QStringLiteral("1")});
    QVERIFY(panelSaid(QRegularExpression(QStringLiteral("Hamlib Dummy is open")), kAnswerMs * 2));

    // The dummy's own limits, and its elevation axis.
    const RotctlRun state = runRotctl(m_rotctl, m_panelPort, {QStringLiteral("dump_state")}, 20000);
    QCOMPARE(state.exitCode, 0);
    QVERIFY2(state.output.contains("min_az=-180.000000\nmax_az=450.000000\n"
                                   "min_el=0.000000\nmax_el=90.000000\n"),
             state.output.constData());
    QVERIFY2(state.output.contains("rot_type=AzEl"), state.output.constData());

    const RotctlRun goTo =
        runRotctl(m_rotctl, m_panelPort,
                  {QStringLiteral("P"), QStringLiteral("123"), QStringLiteral("45")}, 20000);
    QVERIFY2(goTo.exitCode == 0, goTo.output.constData());
    RotctlRun position;
    WAIT_VERIFY_WITH_TIMEOUT(
        readsPosition(
            (position = runRotctl(m_rotctl, m_panelPort, {QStringLiteral("p")}, 20000)).output, 123,
            45),
        kTravelMs);
    QCOMPARE(position.exitCode, 0);
}

void TestHamlibProgram::rotctldBehindThePanelGoesAndComesBack()
{
    QVERIFY(startDummyRotctld(m_daemon, m_rotctld, m_daemonPort));
    startPanel({QStringLiteral("--hamlib-model"), QStringLiteral("2"),
                QStringLiteral("--hamlib-device"),
                QStringLiteral("127.0.0.1:%1").arg(m_daemonPort)});
    const QString device = QStringLiteral("127.0.0.1:%1").arg(m_daemonPort);
    QVERIFY(panelSaid(QRegularExpression(QRegularExpression::escape(device + " is open")),
                      kAnswerMs * 2));

    const RotctlRun goTo =
        runRotctl(m_rotctl, m_panelPort,
                  {QStringLiteral("P"), QStringLiteral("123"), QStringLiteral("45")}, 20000);
    QVERIFY2(goTo.exitCode == 0, goTo.output.constData());
    WAIT_VERIFY_WITH_TIMEOUT(
        readsPosition(runRotctl(m_rotctl, m_panelPort, {QStringLiteral("p")}, 20000).output, 123,
                      45),
        kTravelMs);

    // rotctld dies: the panel says so, get_pos is an error, and the panel
    // still answers at once.
    m_daemon.kill();
    QVERIFY(m_daemon.waitForFinished(5000));
    QVERIFY(panelSaid(QRegularExpression(QStringLiteral("no reply|gone; waiting"),
                                         QRegularExpression::CaseInsensitiveOption),
                      30000));
    QByteArray reply;
    WAIT_VERIFY_WITH_TIMEOUT((reply = askRotctld(m_panelPort, "p", 2)).startsWith("RPRT -"), 30000);
    QVERIFY2(reply == "RPRT -6\n" || reply == "RPRT -5\n", reply.constData());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(askRotctld(m_panelPort, "p", 2).startsWith("RPRT -"));
        QVERIFY(askRotctld(m_panelPort, "\\dump_state", 11).endsWith("done\n"));
    }
    QCOMPARE(m_panel.state(), QProcess::Running);

    // Started again on the same port: the panel takes it up by itself, and
    // its dummy (at rest again) is read.
    QVERIFY(startDummyRotctld(m_daemon, m_rotctld, m_daemonPort));
    WAIT_VERIFY_WITH_TIMEOUT(positionIn(askRotctld(m_panelPort, "p", 2)).has_value(), kRecoveryMs);
    const QByteArray recovered = askRotctld(m_panelPort, "p", 2);
    QVERIFY2(readsPosition(recovered, 0, 0), recovered.constData());
}

void TestHamlibProgram::easycommControllerOnAPseudoTerminal()
{
    PtyPair line(m_dir->filePath(QStringLiteral("ttyROT0")));
    QVERIFY(line.isValid());
    EasycommResponder controller(line);
    startPanel({QStringLiteral("--hamlib-model"), QString::number(kEasycommII),
                QStringLiteral("--hamlib-device"), line.portPath(),
                QStringLiteral("--hamlib-speed"), QStringLiteral("9600")});
    QVERIFY(panelSaid(QRegularExpression(QRegularExpression::escape(line.portPath() + " is open")),
                      kAnswerMs * 2));
    WAIT_VERIFY_WITH_TIMEOUT(readsPosition(askRotctld(m_panelPort, "p", 2), 10, 5), kAnswerMs * 4);

    // rotctl's go-to and stop, as the controller receives them.
    const RotctlRun goToRun =
        runRotctl(m_rotctl, m_panelPort,
                  {QStringLiteral("P"), QStringLiteral("123"), QStringLiteral("45")}, 20000);
    QVERIFY2(goToRun.exitCode == 0, goToRun.output.constData());
    WAIT_VERIFY(controller.words().contains(QStringLiteral("AZ123.0")));
    const qsizetype goTo = controller.words().indexOf(QStringLiteral("AZ123.0"));
    QCOMPARE(controller.words().value(goTo + 1), QStringLiteral("EL45.0"));
    WAIT_VERIFY_WITH_TIMEOUT(readsPosition(askRotctld(m_panelPort, "p", 2), 123, 45),
                             kAnswerMs * 4);
    const RotctlRun stopRun = runRotctl(m_rotctl, m_panelPort, {QStringLiteral("S")}, 20000);
    QVERIFY2(stopRun.exitCode == 0, stopRun.output.constData());
    WAIT_VERIFY(controller.words().contains(QStringLiteral("SA")));
    const qsizetype stop = controller.words().lastIndexOf(QStringLiteral("SA"));
    QCOMPARE(controller.words().value(stop + 1), QStringLiteral("SE"));

    // The controller goes silent: the panel says so, get_pos is an error and
    // a go-to is refused, so that it never turns the antenna later.
    controller.setSilent(true);
    QVERIFY(panelSaid(
        QRegularExpression(QStringLiteral("no reply"), QRegularExpression::CaseInsensitiveOption),
        60000));
    QVERIFY(askRotctld(m_panelPort, "p", 2).startsWith("RPRT -"));
    QCOMPARE(askRotctld(m_panelPort, "P 200 10", 1), QByteArray("RPRT -5\n"));
    QCOMPARE(m_panel.state(), QProcess::Running);

    controller.setSilent(false);
    QVERIFY(panelSaid(QRegularExpression(QStringLiteral("answers again")), 60000));
    WAIT_VERIFY_WITH_TIMEOUT(readsPosition(askRotctld(m_panelPort, "p", 2), 123, 45),
                             kAnswerMs * 4);
    QVERIFY2(!controller.words().contains(QStringLiteral("AZ200.0")),
             controller.received().constData());
}

QTEST_GUILESS_MAIN(TestHamlibProgram)
#include "tst_hamlib_program.moc"
