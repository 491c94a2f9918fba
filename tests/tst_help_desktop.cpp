#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// "Help" on a real X display (Xvfb) through Qt's opener and the system's
// xdg-open, with stand-in programs registered in a desktop of the test's own
// (XDG folders, PATH): the help file goes to a viewer for it when there is one,
// else its HTML pages go to the web browser. The window is started in the
// build folder, where the help file and its pages lie as they are installed.
class TestHelpDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void withoutAViewerTheBrowserShowsThePages();
    void aViewerShowsTheHelpFileItself();

private:
    // A script that writes the arguments it is started with into
    // <name>.opened and exits, registered as the default for types.
    void registerStandIn(const QString &name, const QStringList &types);
    // What the stand-in was started with, once it has run (empty until then).
    QStringList openedBy(const QString &name) const;
    QStringList runHelp();

    QString m_startDirectory;
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestHelpDesktop::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run under tests/run-under-xvfb.sh)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        QSKIP("xdg-open (xdg-utils) is not installed");
    m_startDirectory = QDir::currentPath();
}

void TestHelpDesktop::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString root = m_root->path();
    for (const char *folder :
         {"data/applications", "system", "config/Tavrin", "etc", "bin", "runtime"})
        QVERIFY(QDir(root).mkpath(QLatin1String(folder)));
    QVERIFY(QFile::setPermissions(root + "/config/Tavrin",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(root + "/runtime",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Nothing of this machine's desktop: no entries of its own, no desktop
    // environment for xdg-open to hand over to, no $BROWSER.
    qputenv("HOME", QFile::encodeName(root));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + "/system"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + "/etc"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("PATH", QFile::encodeName(root + "/bin") + ":/usr/bin:/bin");
    for (const char *name :
         {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS",
          "XDG_MENU_PREFIX"})
        qunsetenv(name);
    QVERIFY(QDir::setCurrent(QStringLiteral(OMBREL_BINARY_DIR)));
    QVERIFY(QFile::exists(QStringLiteral("Ombrelrotate.chm")));
    QVERIFY(QFile::exists(QStringLiteral("html/index.html")));
}

void TestHelpDesktop::cleanup()
{
    QDir::setCurrent(m_startDirectory);
    m_root.reset();
}

void TestHelpDesktop::registerStandIn(const QString &name, const QStringList &types)
{
    const QString script = m_root->filePath("bin/" + name);
    const QString opened = m_root->filePath(name + ".opened");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(opened) + ".part'\nmv '" +
               QFile::encodeName(opened) + ".part' '" + QFile::encodeName(opened) + "'\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));

    QFile entry(m_root->filePath("data/applications/" + name + ".desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
                "\nExec=" + name.toUtf8() + " %u\nMimeType=" + types.join(';').toUtf8() + ";\n");
    entry.close();

    QFile list(m_root->filePath(QStringLiteral("config/mimeapps.list")));
    const bool fresh = !list.exists();
    QVERIFY(list.open(QIODevice::Append));
    if (fresh)
        list.write("[Default Applications]\n");
    for (const QString &type : types)
        list.write(type.toUtf8() + '=' + name.toUtf8() + ".desktop;\n");
}

QStringList TestHelpDesktop::openedBy(const QString &name) const
{
    QFile file(m_root->filePath(name + ".opened"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// "Help" in the window; the boxes it showed.
QStringList TestHelpDesktop::runHelp()
{
    PanelUnderTest panel;
    panel.window.show();
    if (!QTest::qWaitForWindowExposed(&panel.window, 10000))
        return {QStringLiteral("the window did not show")};
    QStringList texts;
    for (const SeenBox &box : answeringBoxes([&] { panel.helpAction->trigger(); }))
        texts.append(box.text);
    return texts;
}

// The opened file, whether the opener passed it as a path or as a file URL.
static QString localFile(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return QStringLiteral("<%1 arguments>").arg(arguments.size());
    const QUrl url(arguments.first());
    return url.isLocalFile() ? url.toLocalFile() : arguments.first();
}

void TestHelpDesktop::withoutAViewerTheBrowserShowsThePages()
{
    registerStandIn(QStringLiteral("standin-browser"), {QStringLiteral("text/html")});
    QCOMPARE(runHelp(), QStringList());
    WAIT_VERIFY_WITH_TIMEOUT(!openedBy(QStringLiteral("standin-browser")).isEmpty(), 30000);
    QCOMPARE(localFile(openedBy(QStringLiteral("standin-browser"))),
             QDir(QStringLiteral(OMBREL_BINARY_DIR)).filePath(QStringLiteral("html/index.html")));
}

void TestHelpDesktop::aViewerShowsTheHelpFileItself()
{
    registerStandIn(QStringLiteral("standin-browser"), {QStringLiteral("text/html")});
    registerStandIn(
        QStringLiteral("standin-chm-viewer"),
        {QStringLiteral("application/vnd.ms-htmlhelp"), QStringLiteral("application/x-chm")});
    QCOMPARE(runHelp(), QStringList());
    WAIT_VERIFY_WITH_TIMEOUT(!openedBy(QStringLiteral("standin-chm-viewer")).isEmpty(), 30000);
    QCOMPARE(localFile(openedBy(QStringLiteral("standin-chm-viewer"))),
             QDir(QStringLiteral(OMBREL_BINARY_DIR)).filePath(QStringLiteral("Ombrelrotate.chm")));
    // The choice was made before anything started: the browser was never asked.
    QVERIFY(openedBy(QStringLiteral("standin-browser")).isEmpty());
}

QTEST_MAIN(TestHelpDesktop)
#include "tst_help_desktop.moc"
