#include "settings/PortChoiceFile.h"
#include "support/PaintLog.h"
#include "support/PanelOnScreen.h"
#include "support/SimProcess.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// The heading entry in the window's client area, and the line edit inside it
// that draws the text cursor.
const QRect kHeadingEntry(18, 471, 57, 32);
const QByteArray kEntryLineEdit = "qt_spinbox_lineedit";
// The program's cursor-blink timeout.
constexpr int kBlinkTimeoutMs = 10'000;
// More than two blinks (500 ms each at the usual flash time) without a paint.
constexpr int kRestMs = 2500;

int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    }
    return dark;
}

} // namespace

// The real program left alone in a real X window (MIT-SHM images, as on a
// desktop) against the simulator: after the cursor-blink timeout it paints
// nothing at all, its cursor shown, while the controller repeats the same
// reply; a key or the mouse starts the cursor again. The program reports
// each paint on standard error (OMBREL_REPORT_PAINTS=1). With
// OMBREL_IDLE_WORLD_MAP=1 (CTest's tst_program_idle_map) the same holds with
// the world map shown behind the rose.
class TestProgramIdle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void restsAfterTheBlinkTimeoutUntilInput();

private:
    static bool withWorldMap()
    {
        return qEnvironmentVariableIntValue("OMBREL_IDLE_WORLD_MAP") == 1;
    }
    int landPixels() const;
    bool waitForRest();
    QImage entryOnScreen() const;

    QTemporaryDir m_dir;
    SimProcess m_sim;
    QProcess m_panel;
    PanelOnScreen m_screen;
    PaintLog m_paints;
};

void TestProgramIdle::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    const QString link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(m_sim.start(
        {QStringLiteral("--link"), link, QStringLiteral("--heading"), QStringLiteral("100")}));
    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    PortChoiceFile(settings).save(qint32(QSerialPortInfo::availablePorts().size()));
    if (withWorldMap()) {
        if (!QFile::exists(QStringLiteral("/usr/share/gmt-gshhg/binned_GSHHS_l.nc")))
            QSKIP("GSHHG's files are not installed (Debian package gmt-gshhg-low)");
        QVERIFY(QFile::setPermissions(settings,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const auto &[name, contents] :
             {std::pair{"Vora.qth", "JN58td\n"}, std::pair{"Vora.map", "on\n"}}) {
            QFile file(settings + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("OMBREL_REPORT_PAINTS"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_XCB_NO_MITSHM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir.path());
    m_paints.follow(m_panel);
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--port"), link});
    QVERIFY(m_panel.waitForStarted());
    QVERIFY2(m_screen.find(m_panel.processId()), "the panel's window did not appear");
    QVERIFY(waitUntil([&] { return m_paints.isReporting(); }));
}

void TestProgramIdle::cleanupTestCase()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        m_panel.waitForFinished(5000);
    }
}

// Until no paint has come for a while (the cursor blinks till the timeout).
bool TestProgramIdle::waitForRest()
{
    return waitUntil([&] { return m_paints.now() - m_paints.lastPaintAt() >= kRestMs; },
                     kBlinkTimeoutMs + 15'000);
}

// The map's pale green inside the rose's square.
int TestProgramIdle::landPixels() const
{
    const QRect rose = QRect(18, 24, 379, 379).translated(m_screen.clientOrigin());
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, rose.x(), rose.y(), rose.width(), rose.height())
                             .toImage();
    int land = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            land += c.green() > c.red() + 12 && c.green() > c.blue() + 25;
        }
    }
    return land;
}

QImage TestProgramIdle::entryOnScreen() const
{
    const QRect area = kHeadingEntry.translated(m_screen.clientOrigin());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

void TestProgramIdle::restsAfterTheBlinkTimeoutUntilInput()
{
    // "Select port": the focus goes to the heading entry, whose cursor blinks.
    const qint64 clickedAt = m_paints.now();
    m_screen.click(PanelOnScreen::kSelectPort);
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx C")), m_sim.rawLog().constData());
    QVERIFY(waitUntil([&] { return m_paints.paintsSince(clickedAt, kEntryLineEdit) >= 3; }, 5000));
    // The first reply puts the antenna's heading into the entry: seen after it.
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("tx \\+0100\\\\r")), m_sim.rawLog().constData());
    const qint64 repliedAt = m_paints.now();
    QVERIFY(waitUntil([&] { return m_paints.paintsSince(repliedAt, kEntryLineEdit) >= 2; }, 5000));

    // What the entry looks like with its cursor shown: the darker of its two looks.
    const QImage first = entryOnScreen();
    QImage second = first;
    QVERIFY(waitUntil([&] { return (second = entryOnScreen()) != first; }, 3000));
    const QImage shown = darkPixels(first) > darkPixels(second) ? first : second;

    // No input since the click: the blinking ends at the timeout, not before.
    QVERIFY(waitForRest());
    if (withWorldMap())
        QVERIFY2(landPixels() > 1000, "the world map is not drawn");
    QVERIFY2(m_paints.lastPaintAt() - clickedAt >= kBlinkTimeoutMs - 1000,
             qPrintable(QString::number(m_paints.lastPaintAt() - clickedAt)));

    // Three polls answered alike paint nothing, and the cursor stays shown.
    const qint64 restingFrom = m_paints.now();
    const qsizetype replies = m_sim.events().count(QStringLiteral("tx +0100\\r"));
    QVERIFY2(waitUntil(
                 [&] { return m_sim.events().count(QStringLiteral("tx +0100\\r")) >= replies + 3; },
                 10'000),
             m_sim.rawLog().constData());
    QTest::qWait(500);
    QCOMPARE(m_paints.paintsSince(restingFrom), qsizetype(0));
    QCOMPARE(entryOnScreen(), shown);

    // A key starts the cursor again...
    const qint64 keyAt = m_paints.now();
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    QVERIFY(waitUntil([&] { return m_paints.paintsSince(keyAt, kEntryLineEdit) >= 2; }, 3000));

    // ...and so does the mouse, once the cursor rests again.
    QVERIFY(waitForRest());
    QCOMPARE(entryOnScreen(), shown);
    const qint64 movedAt = m_paints.now();
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("4"),
             QStringLiteral("0")});
    QVERIFY(waitUntil([&] { return m_paints.paintsSince(movedAt, kEntryLineEdit) >= 2; }, 3000));
}

QTEST_MAIN(TestProgramIdle)
#include "tst_program_idle.moc"
