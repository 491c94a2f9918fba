#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/SimProcess.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QByteArray kCountries =
    R"(Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:
    7J,7K,7L,7M,7N,8J,8K,8L,8M,8N,JA,JE,JF,JG,JH,JI,JJ,JK,JL,JM,JN,JO,JP,JQ,JR,JS;
)";

// The panel's window of that title, once it shows and has the keyboard
// (empty if it does not show). Xvfb has no window manager to give a new
// dialog the focus; xdotool does what one would.
QString windowTitled(const QString &title, qint64 pid)
{
    QString found;
    waitUntil([&] {
        const QList<QByteArray> windows =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                     title})
                .split('\n');
        // The search matches more than the title alone: check it.
        for (const QByteArray &window : windows) {
            if (!window.isEmpty() &&
                xdotool({QStringLiteral("getwindowname"), QString::fromLatin1(window)}).trimmed() ==
                    title.toUtf8())
                found = QString::fromLatin1(window);
        }
        return !found.isEmpty();
    });
    if (!found.isEmpty()) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), found});
        QTest::qWait(300);
    }
    return found;
}

QSize windowSize(const QString &window)
{
    QSize size;
    const QByteArray geometry =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QByteArray &line : geometry.split('\n')) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

bool windowGone(const QString &window)
{
    return waitUntil([&] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral(".")})
                   .split('\n')
                   .contains(window.toLatin1()) == false;
    });
}

void keys(const QStringList &names)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} +
            names);
}

void type(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
}

// Where the "Presets" title sits, from the top left of the window's client
// area (so above it): its menu bar laid out here the way the panel lays it
// out, with the same style, fonts and titles.
QPoint presetsTitleCentre()
{
    // Not asking D-Bus for a desktop-wide menu bar: the panel's own sits in
    // its window here, and libdbus never frees what such a question leaves.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QMenuBar bar;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    bar.setFont(font);
    QAction *presets = nullptr;
    for (const char *title : {"Menu", "View", "Aim", "Presets", "Help"}) {
        QAction *action = bar.addMenu(QString::fromLatin1(title))->menuAction();
        if (qstrcmp(title, "Presets") == 0)
            presets = action;
    }
    // Laid out without being shown.
    bar.resize(567, bar.sizeHint().height());
    return bar.actionGeometry(presets).center() - QPoint(0, bar.height());
}

} // namespace

// Aiming at places through the real program's window on Xvfb, typed at with
// xdotool as an operator would, against the controller simulator: what
// reaches the line is the go-to of the bearing Hamlib computes.
class TestAimEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aimAtALocatorThenEnterSendsIt();
    void longPath();
    void longTextWrapsInsideTheDialog();
    void keysComeBackFromTheStationDialog();
    void presetMadeInTheEditorAimedAtAfterARestart();

private:
    bool startPanel();
    void stopPanel();
    bool selectPort();
    // Gives the panel's window the keyboard, as a window manager does when
    // a dialog closes (Xvfb has none).
    void focusPanel();

    QTemporaryDir m_dir;
    SimProcess m_sim;
    QString m_link;
    std::unique_ptr<QProcess> m_panel;
    PanelOnScreen m_screen;
};

void TestAimEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    m_link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(m_sim.start({QStringLiteral("--link"), m_link, QStringLiteral("--heading"),
                         QStringLiteral("200"), QStringLiteral("--speed"), QStringLiteral("60")}));

    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    QVERIFY(
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    PortChoiceFile(settings).save(qint32(QSerialPortInfo::availablePorts().size()));
    QFile countries(m_dir.filePath(QStringLiteral("cty.dat")));
    QVERIFY(countries.open(QIODevice::WriteOnly));
    countries.write(kCountries);
    countries.close();
    QFile choice(settings + QStringLiteral("/Vora.countryfile"));
    QVERIFY(choice.open(QIODevice::WriteOnly));
    choice.write(QFile::encodeName(countries.fileName()) + '\n');
    choice.close();

    // The station, set the way an operator sets it.
    QProcess setStation;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    setStation.setProcessEnvironment(environment);
    setStation.start(qEnvironmentVariable("OMBREL_PANEL"),
                     {QStringLiteral("--set-station"), QStringLiteral("JN58td")});
    QVERIFY(setStation.waitForFinished(30000));
    QCOMPARE(setStation.exitCode(), 0);

    QVERIFY(startPanel());
    QVERIFY(selectPort());
}

void TestAimEndToEnd::cleanupTestCase()
{
    stopPanel();
}

bool TestAimEndToEnd::startPanel()
{
    m_panel = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel->setProcessEnvironment(environment);
    m_panel->setWorkingDirectory(m_dir.path());
    m_panel->start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--port"), m_link});
    return m_panel->waitForStarted() && m_screen.find(m_panel->processId());
}

void TestAimEndToEnd::stopPanel()
{
    if (m_panel && m_panel->state() != QProcess::NotRunning) {
        m_panel->terminate();
        m_panel->waitForFinished(10000);
    }
}

bool TestAimEndToEnd::selectPort()
{
    const qsizetype polls = m_sim.events().count(QStringLiteral("rx C"));
    m_screen.click(PanelOnScreen::kSelectPort);
    return waitUntil([&] { return m_sim.events().count(QStringLiteral("rx C")) > polls; });
}

void TestAimEndToEnd::focusPanel()
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_screen.windowId()});
    QTest::qWait(200);
}

void TestAimEndToEnd::aimAtALocatorThenEnterSendsIt()
{
    const qsizetype goTos = m_sim.events().filter(QStringLiteral("rx M")).size();
    keys({QStringLiteral("ctrl+l")});
    const QString dialog = windowTitled(QStringLiteral("Aim at"), m_panel->processId());
    QVERIFY2(!dialog.isEmpty(), "Ctrl+L opened no \"Aim at\" window");
    type(QStringLiteral("FN20xr"));
    keys({QStringLiteral("Return")});
    QVERIFY(windowGone(dialog));

    // Aimed, not sent: the dashed preview shows Munich's bearing to New
    // York (297, as Hamlib's qrb gives it).
    QVERIFY(waitUntil([&] { return m_screen.markerPixelsNear(297) > 10; }, 5000));
    QTest::qWait(500);
    QCOMPARE(m_sim.events().filter(QStringLiteral("rx M")).size(), goTos);

    // Enter in the main window sends it.
    focusPanel();
    keys({QStringLiteral("Return")});
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx M297\\d")), m_sim.rawLog().constData());
    QVERIFY(m_sim.waitForEvent(QStringLiteral("goto 297 from \\d+")));
}

void TestAimEndToEnd::longPath()
{
    focusPanel();
    keys({QStringLiteral("ctrl+l")});
    const QString dialog = windowTitled(QStringLiteral("Aim at"), m_panel->processId());
    QVERIFY(!dialog.isEmpty());
    type(QStringLiteral("fn20xr"));
    keys({QStringLiteral("alt+l")});
    QVERIFY(windowGone(dialog));
    QVERIFY(waitUntil([&] { return m_screen.markerPixelsNear(117) > 10; }, 5000));
    focusPanel();
    keys({QStringLiteral("Return")});
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx M117\\d")), m_sim.rawLog().constData());
}

void TestAimEndToEnd::longTextWrapsInsideTheDialog()
{
    focusPanel();
    keys({QStringLiteral("ctrl+l")});
    const QString dialog = windowTitled(QStringLiteral("Aim at"), m_panel->processId());
    QVERIFY(!dialog.isEmpty());
    const QSize opened = windowSize(dialog);
    QVERIFY(opened.isValid());

    // Eighty characters without a blank are named in the problem text: it
    // wraps inside the dialog, which grows taller, never wider...
    type(QString(80, QLatin1Char('Q')));
    QVERIFY2(waitUntil([&] { return windowSize(dialog).height() > opened.height(); }, 5000),
             "the dialog did not make room for the problem text");
    QCOMPARE(windowSize(dialog).width(), opened.width());

    // ...and goes back to its size when the text is gone.
    keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    QVERIFY2(waitUntil([&] { return windowSize(dialog) == opened; }, 5000),
             qPrintable(QStringLiteral("%1x%2, opened at %3x%4")
                            .arg(windowSize(dialog).width())
                            .arg(windowSize(dialog).height())
                            .arg(opened.width())
                            .arg(opened.height())));
    keys({QStringLiteral("Escape")});
    QVERIFY(windowGone(dialog));
}

void TestAimEndToEnd::keysComeBackFromTheStationDialog()
{
    focusPanel();
    keys({QStringLiteral("ctrl+l")});
    const QString dialog = windowTitled(QStringLiteral("Aim at"), m_panel->processId());
    QVERIFY(!dialog.isEmpty());
    // "Station..." is the control after the entry: pressed from the keyboard,
    // it keeps the focus in the aim dialog, as a click does.
    keys({QStringLiteral("Tab"), QStringLiteral("space")});
    const QString station = windowTitled(QStringLiteral("Station"), m_panel->processId());
    QVERIFY2(!station.isEmpty(), "no station dialog");
    keys({QStringLiteral("ctrl+a")});
    type(QStringLiteral("JN58td"));
    // Away from every window: the keys go where the panel puts them, with no
    // window manager to help.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    keys({QStringLiteral("Return")});
    QVERIFY(windowGone(station));

    // Typed straight on, a locator lands in the aim entry, and Enter aims.
    QTest::qWait(500);
    type(QStringLiteral("FN20xr"));
    keys({QStringLiteral("Return")});
    QVERIFY2(windowGone(dialog), "the keys did not reach the aim dialog");
    QVERIFY(waitUntil([&] { return m_screen.markerPixelsNear(297) > 10; }, 5000));
}

void TestAimEndToEnd::presetMadeInTheEditorAimedAtAfterARestart()
{
    // "Presets", then its last entry, "Edit presets...".
    const QPoint title = presetsTitleCentre();
    QVERIFY(title.y() < 0);
    m_screen.click(title);
    QTest::qWait(500);
    keys({QStringLiteral("Up"), QStringLiteral("Return")});
    const QString editor = windowTitled(QStringLiteral("Presets"), m_panel->processId());
    QVERIFY2(!editor.isEmpty(), "no presets editor");

    // Add, name it, aim it at Tokyo along the long path, OK.
    // (A button's mnemonic clicks it a moment later, as a click would.)
    keys({QStringLiteral("alt+a")});
    QTest::qWait(800);
    type(QStringLiteral("Tokyo LP"));
    keys({QStringLiteral("alt+t"), QStringLiteral("ctrl+a")});
    type(QStringLiteral("PM95"));
    keys({QStringLiteral("alt+p")});
    QTest::qWait(800);
    keys({QStringLiteral("Return")});
    QVERIFY(windowGone(editor));
    QFile stored(m_dir.filePath(QStringLiteral("config/Tavrin/Vora.presets")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("Tokyo LP\tPM95\tlong\n"));

    // A new start of the panel has it on Ctrl+1: Munich to Tokyo is 41 the
    // short way (Hamlib's qrb), 221 the long way.
    stopPanel();
    QVERIFY(startPanel());
    QVERIFY(selectPort());
    focusPanel();
    keys({QStringLiteral("ctrl+1")});
    QVERIFY(waitUntil([&] { return m_screen.markerPixelsNear(221) > 10; }, 5000));
    focusPanel();
    keys({QStringLiteral("Return")});
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx M221\\d")), m_sim.rawLog().constData());
}

QTEST_MAIN(TestAimEndToEnd)
#include "e2e_aim_xvfb.moc"
