/*
 * Drives the panel program from outside: rotctl sends commands over TCP, the panel turns them into
 * letters on the serial line, and the simulator logs what arrives. Answers are checked in rotctl's
 * output, in that log and on the screen. One panel and one simulator serve the whole run, so the
 * tests depend on their order: the first two need the port still closed, the third opens it, and
 * the later ones start from the heading the one before left. The last compares every command sent
 * since the start.
 */
#include "rotator/PortList.h"
#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/Rotctl.h"
#include "support/SimProcess.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

// Hamlib's own client, rotctl -m 2, against the real program started with
// --rotctld, with the controller simulator on the serial line. The program
// runs in a real X window on Xvfb, so that "Select port" can be clicked and
// the needle read off the screen.
class TestRotctldProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void withThePortClosedPositionFails();
    void infoLineNamesThePanel();
    void positionIsTheControllersHeading();
    void setPositionTurnsTheAntennaAndTheNeedle();
    void movesAndStopSendTheirLetters();

private:
    RotctlRun rotctl(const QStringList &command);

    // Members are destroyed in reverse order, so the panel goes before the simulator and the
    // directory with the link goes last.
    QTemporaryDir m_dir;
    SimProcess m_sim;
    QProcess m_panel;
    QString m_rotctl;
    quint16 m_port = 0;
    PanelOnScreen m_screen;
};

void TestRotctldProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    m_rotctl = QStandardPaths::findExecutable(QStringLiteral("rotctl"));
    if (m_rotctl.isEmpty())
        QSKIP("rotctl is not installed (Debian package libhamlib-utils)");

    const QString link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    // The go-to test must see the target marker while the antenna is still turning; a higher
    // --speed leaves it less time.
    QVERIFY(m_sim.start({QStringLiteral("--link"), link, QStringLiteral("--heading"),
                         QStringLiteral("100"), QStringLiteral("--speed"), QStringLiteral("10")}));
    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    // The saved choice is a position in the port list, not a path, so it is looked up in a list
    // that includes the link. It has to be saved before the panel starts.
    const int index = int(rotator::availablePorts({link}).indexOf(link));
    QVERIFY(index >= 0);
    PortChoiceFile(settings).save(index);

    // A port free a moment ago.
    {
        // Listening on port 0 lets the system pick a free one. The block closes the probe again,
        // as the panel couldn't listen on that port while it was held.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the panel at the temporary config folder, where the choice was saved, and away from
    // the user's own settings.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    // A platform set for this test process, such as offscreen, would be inherited and leave the
    // panel without an X window to find.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir.path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                  {QStringLiteral("--port"), link, QStringLiteral("--rotctld"),
                   QStringLiteral("127.0.0.1:%1").arg(m_port)});
    QVERIFY(m_panel.waitForStarted());

    QVERIFY2(m_screen.find(m_panel.processId()), m_panel.readAllStandardError().constData());
}

void TestRotctldProgram::cleanupTestCase()
{
    // Skips the wait when the panel never started or has already ended.
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        m_panel.waitForFinished(5000);
    }
}

RotctlRun TestRotctldProgram::rotctl(const QStringList &command)
{
    return runRotctl(m_rotctl, m_port, command, 10000);
}

void TestRotctldProgram::withThePortClosedPositionFails()
{
    // Not yet "Select port": the server answers, the rotator cannot.
    const RotctlRun position = rotctl({QStringLiteral("p")});
    // Exit code 2 alone could have other causes, so the text is checked too: the error has to be
    // the rotator's IO error.
    QVERIFY2(position.exitCode == 2, position.output.constData());
    QVERIFY2(position.output.contains("IO error"), position.output.constData());
    const RotctlRun goTo =
        rotctl({QStringLiteral("P"), QStringLiteral("123"), QStringLiteral("0")});
    QVERIFY2(goTo.exitCode == 2 && goTo.output.contains("IO error"), goTo.output.constData());
    // Neither the query nor the go-to may reach the serial line, not even as a poll.
    QVERIFY(!m_sim.hasEvent(QStringLiteral("rx .*")));
}

void TestRotctldProgram::infoLineNamesThePanel()
{
    // The port is still closed here, so this also shows that the info line doesn't need the
    // rotator.
    const RotctlRun info = rotctl({QStringLiteral("_")});
    QCOMPARE(info.exitCode, 0);
    QVERIFY2(info.output.startsWith("Ombrelbeam " OMBREL_VERSION "\n"), info.output.constData());
}

void TestRotctldProgram::positionIsTheControllersHeading()
{
    m_screen.click(PanelOnScreen::kSelectPort);
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx C")), m_sim.rawLog().constData());
    // Once the first reply is in, p prints the simulator's heading.
    RotctlRun position;
    // Asks again until it succeeds, since p fails as long as no heading has come in. The output is
    // azimuth, then elevation, which stays at 0.00.
    QVERIFY(waitUntil([&] {
        position = rotctl({QStringLiteral("p")});
        return position.exitCode == 0;
    }));
    QVERIFY2(position.output.startsWith("100.00\n0.00\n"), position.output.constData());
}

void TestRotctldProgram::setPositionTurnsTheAntennaAndTheNeedle()
{
    const RotctlRun goTo =
        rotctl({QStringLiteral("P"), QStringLiteral("123"), QStringLiteral("0")});
    QVERIFY2(goTo.exitCode == 0, goTo.output.constData());
    // 123 gets the check digit 6, from 1 + 2 + 3.
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx M1236")), m_sim.rawLog().constData());
    QVERIFY(m_sim.waitForEvent(QStringLiteral("goto 123 from 100")));
    // The window shows the target while the antenna turns, as for a button.
    QVERIFY(waitUntil([&] { return m_screen.markerPixelsNear(123) > 10; }, 3000));

    QVERIFY(m_sim.waitForEvent(QStringLiteral("arrived at 123"), 20000));
    // The needle is read from pixels, so it may be off by less than 3 degrees: 121 passes, 120
    // doesn't. No needle found counts as not there yet.
    QVERIFY(waitUntil([&] {
        const auto heading = m_screen.needleHeading();
        return heading && std::abs(*heading - 123) < 3;
    }));
    RotctlRun position;
    QVERIFY(waitUntil([&] {
        position = rotctl({QStringLiteral("p")});
        return position.output.startsWith("123.00\n0.00\n");
    }));
    // The marker shows only a target still to be reached, so it has to vanish after arrival.
    QVERIFY(waitUntil([&] { return m_screen.markerPixelsNear(123) == 0; }, 3000));
}

void TestRotctldProgram::movesAndStopSendTheirLetters()
{
    // In Hamlib's move command 8 is left and 16 is right; the second argument is the speed.
    const RotctlRun left = rotctl({QStringLiteral("M"), QStringLiteral("8"), QStringLiteral("0")});
    QVERIFY2(left.exitCode == 0, left.output.constData());
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx L")), m_sim.rawLog().constData());
    QVERIFY(m_sim.waitForEvent(QStringLiteral("turn anticlockwise from 123")));

    const RotctlRun right =
        rotctl({QStringLiteral("M"), QStringLiteral("16"), QStringLiteral("0")});
    QVERIFY2(right.exitCode == 0, right.output.constData());
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx R")), m_sim.rawLog().constData());
    // How far the antenna got to the left depends on timing, so any start heading is accepted.
    QVERIFY(m_sim.waitForEvent(QStringLiteral("turn clockwise from \\d+")));

    const RotctlRun stop = rotctl({QStringLiteral("S")});
    QVERIFY2(stop.exitCode == 0, stop.output.constData());
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx S")), m_sim.rawLog().constData());
    const auto stopped = m_sim.waitForEvent(QStringLiteral("stop at (\\d+)"));
    QVERIFY(stopped);

    // What p says next is where the antenna stopped.
    const QByteArray where = stopped->captured(1).toLatin1() + ".00\n0.00\n";
    RotctlRun position;
    QVERIFY(waitUntil([&] {
        position = rotctl({QStringLiteral("p")});
        return position.output.startsWith(where);
    }));
    // Nothing but the three letters and the go-to came from the network.
    const QStringList commands = m_sim.events().filter(QRegularExpression(QStringLiteral("^rx ")));
    QStringList notPolls;
    for (const QString &command : commands) {
        if (command != u"rx C")
            notPolls << command;
    }
    QCOMPARE(notPolls, (QStringList{"rx M1236", "rx L", "rx R", "rx S"}));
}

QTEST_MAIN(TestRotctldProgram)
#include "tst_rotctld_program.moc"
