#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/SimProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Places within the window's client area, as laid out.
constexpr QPoint kSelectPort = PanelOnScreen::kSelectPort;
constexpr QPoint kClosePort(416 + 8 + 56, 24 + 174 + 12);
constexpr QPoint kGoToHeading(18 + 46, 430 + 17);
constexpr QPoint kHeadingEntry(18 + 20, 471 + 16);
// The port list's inside, within its frame.
constexpr QRect kPortList(416 + 8 + 2, 24 + 8 + 2, 113 - 4, 105 - 4);

constexpr int kStartHeading = 200;

// A message box of the program's, by its title, is on screen.
bool boxShown()
{
    return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^Ombrelbeam$")})
                .trimmed()
                .isEmpty();
}

} // namespace

// The real program's port list and heading entry in a real X window on Xvfb,
// against the controller simulator, clicked at with xdotool as an operator
// would: the list keeps the port the panel holds selected while its device
// goes and comes back, and the heading entry starts where the antenna is.
class TestPortProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void goToHeadingRightAfterConnectingTurnsNothing();
    void deviceThatComesBackIsSelectedAgain();

private:
    bool startSimulator();
    qsizetype count(const QString &pattern);
    // Pixels of the selection's colour in the port list on screen.
    int selectedPixels() const;

    QTemporaryDir m_dir;
    QString m_link;
    std::unique_ptr<SimProcess> m_sim;
    QProcess m_panel;
    PanelOnScreen m_screen;
};

void TestPortProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    m_link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(startSimulator());

    // The simulator's port comes after the machine's own devices.
    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    PortChoiceFile(settings).save(qint32(QSerialPortInfo::availablePorts().size()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir.path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--port"), m_link});
    QVERIFY(m_panel.waitForStarted());
    QVERIFY2(m_screen.find(m_panel.processId()), "the panel's window did not appear");
}

void TestPortProgram::cleanupTestCase()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        m_panel.waitForFinished(5000);
    }
}

bool TestPortProgram::startSimulator()
{
    m_sim = std::make_unique<SimProcess>();
    return m_sim->start({QStringLiteral("--link"), m_link, QStringLiteral("--heading"),
                         QString::number(kStartHeading)});
}

qsizetype TestPortProgram::count(const QString &pattern)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    return m_sim->events().filter(whole).size();
}

int TestPortProgram::selectedPixels() const
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect list = kPortList.translated(m_screen.clientOrigin());
    int pixels = 0;
    for (int y = list.top(); y <= list.bottom(); ++y) {
        for (int x = list.left(); x <= list.right(); ++x) {
            // The style's selection blue; the rows themselves are white, their text black.
            const QColor c = shot.pixelColor(x, y);
            pixels += c.blue() > 150 && c.blue() - c.red() > 80;
        }
    }
    return pixels;
}

void TestPortProgram::goToHeadingRightAfterConnectingTurnsNothing()
{
    // The heading entry was 0 until now: "Go to heading" right after
    // connecting turned the antenna to north.
    m_screen.click(kSelectPort);
    QVERIFY2(m_sim->waitForEvent(QStringLiteral("tx \\+0%1\\\\r").arg(kStartHeading)),
             m_sim->rawLog().constData());
    // The panel has taken the reply once the needle shows it (red: live).
    QVERIFY(waitUntil([&] {
        const std::optional<double> needle = m_screen.needleHeading();
        return needle && std::abs(*needle - kStartHeading) < 3;
    }));
    const qsizetype polls = count(QStringLiteral("rx C"));
    m_screen.click(kGoToHeading);
    // A poll later anything clicked has arrived.
    QVERIFY(waitUntil([&] { return count(QStringLiteral("rx C")) > polls; }));
    QVERIFY2(!m_sim->hasEvent(QStringLiteral("(rx M000\\d|goto 0 from .*|turn .*)")),
             m_sim->rawLog().constData());

    // The entry holds where the antenna is: five steps up from there are sent
    // (one step would be within a degree of the antenna, which sends nothing).
    m_screen.click(kHeadingEntry);
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
             QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    QVERIFY2(m_sim->waitForEvent(QStringLiteral("rx M%1\\d").arg(kStartHeading + 5)),
             m_sim->rawLog().constData());
    QVERIFY(m_sim->waitForEvent(QStringLiteral("arrived at %1").arg(kStartHeading + 5)));
}

void TestPortProgram::deviceThatComesBackIsSelectedAgain()
{
    QVERIFY(m_sim->hasEvent(QStringLiteral("rx C")));
    QVERIFY(selectedPixels() > 100);

    // The device goes (the simulator ends and takes its link along)...
    m_sim->process().terminate();
    QVERIFY(m_sim->finish());
    QVERIFY(!QFileInfo::exists(m_link));
    QVERIFY2(waitUntil([&] { return selectedPixels() == 0; }), "its row stayed in the list");

    // ...and comes back at the same path: the panel opens it again and its
    // row is the selected one.
    QVERIFY(startSimulator());
    QVERIFY2(m_sim->waitForEvent(QStringLiteral("rx C")), "the panel did not reopen the port");
    QVERIFY2(waitUntil([&] { return selectedPixels() > 100; }), "its row is not selected");

    // "Close port", then "Select port" opens it, with no "Select a COM port first".
    m_screen.click(kClosePort);
    QTest::qWait(500);
    const qsizetype polls = count(QStringLiteral("rx C"));
    m_screen.click(kSelectPort);
    QVERIFY2(waitUntil([&] { return count(QStringLiteral("rx C")) > polls || boxShown(); }),
             m_sim->rawLog().constData());
    QVERIFY2(!boxShown(), "\"Select port\" showed a box");
    QVERIFY(selectedPixels() > 100);
}

QTEST_MAIN(TestPortProgram)
#include "tst_port_program.moc"
