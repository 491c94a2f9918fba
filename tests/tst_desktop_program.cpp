#include "support/PanelOnScreen.h"
#include "support/SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The window's design size: the client area and the menu bar above it.
constexpr int kDesignWidth = 567;
constexpr int kClientHeight = 532;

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

// The smallest size the window asks the window manager for (WM_NORMAL_HINTS).
QSize minimumSizeHint(const QString &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("WM_NORMAL_HINTS")});
    xprop.waitForFinished(10000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("minimum size: (\\d+) by (\\d+)"))
            .match(QString::fromLatin1(xprop.readAllStandardOutput()));
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

} // namespace

// What a desktop user expects of the real program's window on X (Xvfb),
// pressed with xdotool: F1 opens the help, Ctrl+Q quits, and the window
// cannot be made smaller than it is laid out (it may grow). The help goes to
// a stand-in browser registered in a desktop of the test's own; the program
// runs in the build folder, beside the help file and its pages.
class TestDesktopProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void f1OpensTheHelp();
    void ctrlQQuits();
    void windowKeepsItsDesignSizeAsItsSmallest();

private:
    void startPanel();
    void focusPanel();
    QString opened() const;

    std::unique_ptr<QTemporaryDir> m_root;
    QProcess m_panel;
    QProcess m_windowManager;
    PanelOnScreen m_screen;
};

void TestDesktopProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        QSKIP("xdg-open (xdg-utils) is not installed");
}

void TestDesktopProgram::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString root = m_root->path();
    for (const char *folder :
         {"data/applications", "system", "config/Tavrin", "etc", "bin", "runtime"})
        QVERIFY(QDir(root).mkpath(QLatin1String(folder)));
    for (const char *folder : {"config/Tavrin", "runtime"})
        QVERIFY(QFile::setPermissions(root + '/' + QLatin1String(folder),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The stand-in browser writes what it was asked to open.
    const QString opened = m_root->filePath(QStringLiteral("browser.opened"));
    QFile script(m_root->filePath(QStringLiteral("bin/standin-browser")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(opened) +
                 ".part'\nmv '" + QFile::encodeName(opened) + ".part' '" +
                 QFile::encodeName(opened) + "'\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    QFile entry(m_root->filePath(QStringLiteral("data/applications/standin-browser.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=standin-browser\n"
                "Exec=standin-browser %u\nMimeType=text/html;\n");
    entry.close();
    QFile list(m_root->filePath(QStringLiteral("config/mimeapps.list")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/html=standin-browser.desktop;\n");
}

void TestDesktopProgram::cleanup()
{
    for (QProcess *process : {&m_panel, &m_windowManager}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }
    m_root.reset();
}

void TestDesktopProgram::startPanel()
{
    const QString root = m_root->path();
    // Nothing of this machine's desktop: no entries of its own, no desktop
    // environment for xdg-open to hand over to, no $BROWSER.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), root + QStringLiteral("/system"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root + QStringLiteral("/etc"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("PATH"), root + QStringLiteral("/bin:/usr/bin:/bin"));
    for (const char *name :
         {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS",
          "XDG_MENU_PREFIX", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(QStringLiteral(OMBREL_BINARY_DIR));
    QVERIFY(QFile::exists(QStringLiteral(OMBREL_BINARY_DIR "/html/index.html")));
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), {});
    QVERIFY(m_panel.waitForStarted());
    QVERIFY2(m_screen.find(m_panel.processId()), m_panel.readAllStandardError().constData());
    focusPanel();
}

void TestDesktopProgram::focusPanel()
{
    // Xvfb has no window manager to give the window the keyboard.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_screen.windowId()});
    QTest::qWait(300);
}

QString TestDesktopProgram::opened() const
{
    QFile file(m_root->filePath(QStringLiteral("browser.opened")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString argument = QString::fromUtf8(file.readAll()).trimmed();
    const QUrl url(argument);
    return url.isLocalFile() ? url.toLocalFile() : argument;
}

void TestDesktopProgram::f1OpensTheHelp()
{
    startPanel();
    xdotool({QStringLiteral("key"), QStringLiteral("F1")});
    QVERIFY(waitUntil([&] { return !opened().isEmpty(); }, 30000));
    QCOMPARE(opened(), QDir(QStringLiteral(OMBREL_BINARY_DIR)).filePath("html/index.html"));
    QCOMPARE(m_panel.state(), QProcess::Running);
}

void TestDesktopProgram::ctrlQQuits()
{
    startPanel();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")});
    QVERIFY2(m_panel.waitForFinished(10000), "Ctrl+Q did not end the panel");
    QCOMPARE(m_panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_panel.exitCode(), 0);
}

void TestDesktopProgram::windowKeepsItsDesignSizeAsItsSmallest()
{
    // On X the window manager keeps a window from shrinking below the size
    // the window asks for: a real one is started, where installed.
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
        m_windowManager.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY(m_windowManager.waitForStarted());
        QTest::qWait(1000);
    }
    startPanel();
    const QString window = m_screen.windowId();
    const QSize design = windowSize(window);
    QCOMPARE(design.width(), kDesignWidth);
    QVERIFY(design.height() > kClientHeight); // the menu bar above the client area
    QCOMPARE(minimumSizeHint(window), design);

    if (openbox.isEmpty())
        QSKIP("no window manager here (openbox) to try shrinking the window with");
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("446"), QStringLiteral("300")});
    QTest::qWait(500);
    QCOMPARE(windowSize(window), design);
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("800"), QStringLiteral("300")});
    QVERIFY(waitUntil([&] { return windowSize(window) == QSize(800, design.height()); }, 5000));
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("800"), QStringLiteral("700")});
    QVERIFY(waitUntil([&] { return windowSize(window) == QSize(800, 700); }, 5000));
    QCOMPARE(minimumSizeHint(window), design);
}

QTEST_MAIN(TestDesktopProgram)
#include "tst_desktop_program.moc"
