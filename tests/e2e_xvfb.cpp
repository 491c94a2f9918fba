#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/SimProcess.h"

#include <QProcess>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Places within the window's client area, as laid out.
constexpr QPoint kCompassCentre = PanelOnScreen::kCompassCentre;
constexpr QPoint kSelectPort = PanelOnScreen::kSelectPort;
constexpr QPoint kHeadingEntry(18 + 20, 471 + 16);
constexpr QPoint kGoToHeading(18 + 46, 430 + 17);
constexpr QPoint kClockwise(230 + 37, 430 + 17);
constexpr QPoint kStopRotate(322 + 37, 430 + 17);
constexpr int kRingRadius = PanelOnScreen::kRingRadius;

} // namespace

// The installed-style program, in a real X window on Xvfb, clicked and typed
// at with xdotool like an operator would, against the controller simulator.
class TestEndToEndXvfb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void operatorTurnsTheAntenna();
    void operatorAimsWithAClick();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    SimProcess m_sim;
    QProcess m_panel;
    PanelOnScreen m_screen;
};

void TestEndToEndXvfb::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    const QString link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(m_sim.start({QStringLiteral("--link"), link, QStringLiteral("--heading"),
                         QStringLiteral("100"), QStringLiteral("--speed"), QStringLiteral("15")}));

    // Preselect the simulator's port: it comes after the machine's own devices.
    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    PortChoiceFile(settings).save(qint32(QSerialPortInfo::availablePorts().size()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir.path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--port"), link});
    QVERIFY(m_panel.waitForStarted());

    QVERIFY2(m_screen.find(m_panel.processId()), "the panel's window did not appear");
}

void TestEndToEndXvfb::cleanupTestCase()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        m_panel.waitForFinished(5000);
    }
}

void TestEndToEndXvfb::operatorTurnsTheAntenna()
{
    // "Select port": the simulator is polled.
    m_screen.click(kSelectPort);
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx C")), m_sim.rawLog().constData());
    QVERIFY(waitUntil([&] {
        const auto heading = m_screen.needleHeading();
        return heading && std::abs(*heading - 100) < 3;
    }));

    // Type 160 into the heading entry, then "Go to heading".
    m_screen.click(kHeadingEntry);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("160")});
    m_screen.click(kGoToHeading);
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx M1607")), m_sim.rawLog().constData());

    // The needle follows the turning antenna and settles on the target.
    QList<double> seen;
    QVERIFY(waitUntil(
        [&] {
            const auto heading = m_screen.needleHeading();
            if (heading)
                seen.append(*heading);
            return heading && std::abs(*heading - 160) < 3;
        },
        20000));
    QVERIFY(std::any_of(seen.begin(), seen.end(), [](double h) { return h > 105 && h < 155; }));

    // Clockwise, then "Stop rotate": the needle stops where the antenna did.
    QVERIFY(m_sim.waitForEvent(QStringLiteral("arrived at 160")));
    m_screen.click(kClockwise);
    QVERIFY(m_sim.waitForEvent(QStringLiteral("turn clockwise from 160")));
    QTest::qWait(1500);
    m_screen.click(kStopRotate);
    const auto stopped = m_sim.waitForEvent(QStringLiteral("stop at (\\d+)"));
    QVERIFY(stopped.has_value());
    const int stopHeading = stopped->captured(1).toInt();
    QVERIFY(stopHeading > 160);
    QVERIFY(waitUntil([&] {
        const auto heading = m_screen.needleHeading();
        return heading && std::abs(*heading - stopHeading) < 3;
    }));
    const qsizetype polls = m_sim.events().count(QStringLiteral("rx C"));
    QVERIFY(waitUntil([&] { return m_sim.events().count(QStringLiteral("rx C")) >= polls + 1; }));
    QTest::qWait(300);
    const auto still = m_screen.needleHeading();
    QVERIFY(still && std::abs(*still - stopHeading) < 3);
}

void TestEndToEndXvfb::operatorAimsWithAClick()
{
    // A click on the rose east of the centre aims there; Enter sends it.
    QVERIFY(m_sim.waitForEvent(QStringLiteral("stop at \\d+")));
    QCOMPARE(m_screen.markerPixelsNear(90), 0);
    const qsizetype goTos = m_sim.events().filter(QStringLiteral("rx M")).size();
    m_screen.click(kCompassCentre + QPoint(kRingRadius - 40, 0));
    QVERIFY(
        waitUntil([&] { return m_screen.markerPixelsNear(90) > 10; }, 3000)); // the dashed preview
    QTest::qWait(300);
    QCOMPARE(m_sim.events().filter(QStringLiteral("rx M")).size(), goTos); // nothing sent yet
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx M090\\d")), m_sim.rawLog().constData());
    QVERIFY(m_sim.waitForEvent(QStringLiteral("goto 90 from \\d+")));

    // The antenna turns to about 90; the marker shows where until it is there.
    QVERIFY(m_screen.markerPixelsNear(90) > 10);
    QVERIFY(m_sim.waitForEvent(QStringLiteral("arrived at 90"), 30000));
    QVERIFY(waitUntil([&] {
        const auto heading = m_screen.needleHeading();
        return heading && std::abs(*heading - 90) < 3;
    }));
    QVERIFY(waitUntil([&] { return m_screen.markerPixelsNear(90) == 0; }, 3000));
}

QTEST_MAIN(TestEndToEndXvfb)
#include "e2e_xvfb.moc"
