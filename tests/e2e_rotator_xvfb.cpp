#include "settings/PortChoiceFile.h"
#include "settings/RotatorFile.h"
#include "support/PaintLog.h"
#include "support/PanelOnScreen.h"
#include "support/Rotctl.h"
#include "support/SimProcess.h"
#include "support/Waits.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Places within the window's client area, as laid out.
constexpr QPoint kSelectPort = PanelOnScreen::kSelectPort;
constexpr QPoint kHeadingEntry(18 + 20, 471 + 16);
constexpr QPoint kGoToHeading(18 + 46, 430 + 17);
constexpr QPoint kPowerOn(416 + 16 + 48, 264 + 12 + 12);
// Inside the power panel, right of its buttons: the panel's own colour.
constexpr QPoint kPowerPanelSpot(416 + 122, 264 + 60);

const QColor kCream(255, 251, 240);
const QColor kUnknownGrey(0xDC, 0xDC, 0xDC);

// Hamlib's dummy turns about 6 degrees a second; the window's needle
// follows it at the poll period.
constexpr int kDummyTravelMs = 60000;

// A lost rotctld is tried again after 2, 4, 8, 16 s.
constexpr int kRecoveryMs = 90000;

bool near(std::optional<double> heading, double wanted)
{
    return heading && std::abs(*heading - wanted) < 3;
}

bool nearNorth(std::optional<double> heading)
{
    return near(heading, 0) || near(heading, 360);
}

} // namespace

// "Rotator..." in the real window on Xvfb, driven with xdotool: Hamlib's
// dummy chosen (the rose follows it, the power panel has no switch), then
// this controller chosen again on the simulator's line, as before. Then the
// window driving Hamlib's network rotator in front of Hamlib's rotctld,
// which is killed and started again: the window goes on painting and
// answering the operator meanwhile.
class TestRotatorXvfb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dummyChosenThenTheControllerAgain();
    void rotctldBehindTheWindowGoesAndComesBack();

private:
    void chooseInRotatorDialog(const QStringList &keys);
    QColor powerPanelColour() const;
    int visibleWindows();

    QTemporaryDir m_dir;
    SimProcess m_sim;
    QProcess m_panel;
    PanelOnScreen m_screen;
    QProcess m_rotctld;
    PaintLog m_paints;
};

void TestRotatorXvfb::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    const QString link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(m_sim.start({QStringLiteral("--link"), link, QStringLiteral("--heading"),
                         QStringLiteral("100"), QStringLiteral("--speed"), QStringLiteral("15")}));
    // The simulator's port preselected: it comes after the machine's own devices.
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

void TestRotatorXvfb::cleanupTestCase()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        m_panel.waitForFinished(5000);
    }
    if (m_rotctld.state() != QProcess::NotRunning) {
        m_rotctld.kill();
        m_rotctld.waitForFinished(5000);
    }
}

QColor TestRotatorXvfb::powerPanelColour() const
{
    const QPoint spot = m_screen.clientOrigin() + kPowerPanelSpot;
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, spot.x(), spot.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

int TestRotatorXvfb::visibleWindows()
{
    const QByteArray found =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(m_panel.processId())});
    return found.trimmed().isEmpty() ? 0 : int(found.trimmed().split('\n').size());
}

void TestRotatorXvfb::chooseInRotatorDialog(const QStringList &keys)
{
    // "Menu" is the menu bar's first entry, above the client area;
    // "Rotator..." its second item. The keys wait for the menu to show.
    QVERIFY(waitUntil([&] { return visibleWindows() == 1; }, 10000));
    m_screen.click(QPoint(20, -10));
    QVERIFY2(waitUntil([&] { return visibleWindows() == 2; }, 10000), "the menu did not open");
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Return")});
    // A search races windows that come and go; asked again until it answers.
    const QStringList search = {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Rotator$")};
    QVERIFY2(waitUntil([&] { return !xdotool(search).trimmed().isEmpty(); }, 20000),
             "the Rotator dialog did not open");
    QTest::qWait(300);
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("type:")))
            xdotool({QStringLiteral("type"), key.mid(5)});
        else
            xdotool({QStringLiteral("key"), key});
        QTest::qWait(200);
    }
    // OK: the dialog goes.
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(waitUntil([&] { return xdotool(search).trimmed().isEmpty(); }, 10000));
}

void TestRotatorXvfb::dummyChosenThenTheControllerAgain()
{
    // This controller first, as at every first start.
    m_screen.click(kSelectPort);
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx C")), m_sim.rawLog().constData());
    QVERIFY(waitUntil([&] { return near(m_screen.needleHeading(), 100); }));
    QVERIFY(waitUntil([&] { return powerPanelColour() == kCream; }));

    // Hamlib's dummy: searched for, chosen, in use at once.
    chooseInRotatorDialog(
        {QStringLiteral("alt+h"), QStringLiteral("alt+s"), QStringLiteral("type:dummy")});
    const auto stored = RotatorFile(m_dir.filePath(QStringLiteral("config/Tavrin"))).load();
    QVERIFY(stored);
    QCOMPARE(stored->kind, RotatorKind::Hamlib);
    QCOMPARE(stored->model, std::optional<QString>(QStringLiteral("1")));
    // The controller was stopped and left.
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx S")), m_sim.rawLog().constData());
    // The dummy stands at north.
    QVERIFY(waitUntil(
        [&] { return near(m_screen.needleHeading(), 0) || near(m_screen.needleHeading(), 360); },
        10000));
    // No switch: the panel grey, and Power ON asks nothing.
    QVERIFY(waitUntil([&] { return powerPanelColour() == kUnknownGrey; }));
    m_screen.click(kPowerOn);
    QTest::qWait(1000);
    QCOMPARE(visibleWindows(), 1);

    // A go-to: the rose follows the dummy.
    m_screen.click(kHeadingEntry);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("60")});
    m_screen.click(kGoToHeading);
    QList<double> seen;
    QVERIFY(waitUntil(
        [&] {
            const auto heading = m_screen.needleHeading();
            if (heading)
                seen.append(*heading);
            return near(heading, 60);
        },
        kDummyTravelMs));
    QVERIFY(std::any_of(seen.begin(), seen.end(), [](double h) { return h > 5 && h < 55; }));

    // This controller again, on the simulator's line: polled, its heading
    // shown, the power panel live.
    const qsizetype polls = m_sim.events().count(QStringLiteral("rx C"));
    chooseInRotatorDialog({QStringLiteral("alt+t")});
    const auto again = RotatorFile(m_dir.filePath(QStringLiteral("config/Tavrin"))).load();
    QVERIFY(again);
    QCOMPARE(again->kind, RotatorKind::Controller);
    m_screen.click(kSelectPort);
    QVERIFY(waitUntil([&] { return m_sim.events().count(QStringLiteral("rx C")) >= polls + 2; },
                      15000));
    QVERIFY(waitUntil([&] { return near(m_screen.needleHeading(), 100); }));
    QVERIFY(waitUntil([&] { return powerPanelColour() == kCream; }));
    // Power ON asks again (the question, or how to set a password).
    m_screen.click(kPowerOn);
    QVERIFY(waitUntil([&] { return visibleWindows() == 2; }, 10000));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(waitUntil([&] { return visibleWindows() == 1; }, 10000));
}

void TestRotatorXvfb::rotctldBehindTheWindowGoesAndComesBack()
{
    const QString rotctld = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    if (rotctld.isEmpty())
        QSKIP("rotctld is not installed (Debian package libhamlib-utils)");
    // One panel on the display at a time: the screen is read by its pixels.
    m_panel.terminate();
    QVERIFY(m_panel.waitForFinished(10000));

    const quint16 devicePort = freeTcpPort();
    const quint16 panelPort = freeTcpPort();
    m_rotctld.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(startDummyRotctld(m_rotctld, rotctld, devicePort));
    const QString device = QStringLiteral("127.0.0.1:%1").arg(devicePort);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_dir.filePath(QStringLiteral("network")));
    environment.insert(QStringLiteral("OMBREL_REPORT_PAINTS"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_paints.follow(m_panel);
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                  {QStringLiteral("--hamlib-model"), QStringLiteral("2"),
                   QStringLiteral("--hamlib-device"), device, QStringLiteral("--rotctld"),
                   QString::number(panelPort)});
    QVERIFY(m_panel.waitForStarted());
    QVERIFY2(m_screen.find(m_panel.processId()), "the panel's window did not appear");
    QVERIFY(waitUntil([&] { return m_paints.isReporting(); }));
    // rotctld's dummy stands at north; the rose shows it.
    QVERIFY(waitUntil([&] { return nearNorth(m_screen.needleHeading()); }, 20000));

    // rotctld dies: the connection label changes, get_pos is an error, and
    // the window paints what the operator does at once.
    const qint64 killedAt = m_paints.now();
    m_rotctld.kill();
    QVERIFY(m_rotctld.waitForFinished(5000));
    QVERIFY2(waitUntil([&] { return m_paints.paintsSince(killedAt, "Label4") > 0; }, 30000),
             "the connection label did not change");
    // The needle keeps its place, dimmed: the red live needle is gone.
    QVERIFY(waitUntil([&] { return !m_screen.needleHeading(); }, 30000));
    QByteArray reply;
    QVERIFY(waitUntil([&] { return (reply = askRotctld(panelPort, "p", 2)).startsWith("RPRT -"); },
                      30000));
    QVERIFY2(reply == "RPRT -6\n" || reply == "RPRT -5\n", reply.constData());
    for (int i = 0; i < 3; ++i) {
        const qint64 typedAt = m_paints.now();
        m_screen.click(kHeadingEntry);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QString::number(100 + i)});
        QVERIFY2(waitUntil([&] { return m_paints.paintsSince(typedAt, "Heading") > 0; }, 10000),
                 "the heading entry was not painted while rotctld was gone");
    }
    m_screen.click(QPoint(20, -10));
    QVERIFY2(waitUntil([&] { return visibleWindows() == 2; }, 10000), "the menu did not open");
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(waitUntil([&] { return visibleWindows() == 1; }, 10000));
    QCOMPARE(m_panel.state(), QProcess::Running);

    // Started again on the same port: the window takes it up by itself, the
    // needle live again.
    const qint64 restartedAt = m_paints.now();
    QVERIFY(startDummyRotctld(m_rotctld, rotctld, devicePort));
    QVERIFY(
        waitUntil([&] { return m_paints.paintsSince(restartedAt, "Label4") > 0; }, kRecoveryMs));
    QVERIFY(
        waitUntil([&] { return !askRotctld(panelPort, "p", 2).startsWith("RPRT"); }, kRecoveryMs));
    QVERIFY(waitUntil([&] { return nearNorth(m_screen.needleHeading()); }, 20000));
}

QTEST_MAIN(TestRotatorXvfb)
#include "e2e_rotator_xvfb.moc"
