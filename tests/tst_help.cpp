/*
 * Checks how the program finds and opens its help file, and that its link leads to the maker's
 * page. A test lays out help files, HTML pages and registered programs in scratch folders, sets
 * the working directory, then calls the help functions or triggers the window's help action. What
 * would be opened goes through QDesktopServices to a recorder, and message boxes are caught and
 * compared by text. Working directory, environment variables and URL handlers belong to the whole
 * process, so init sets up a fresh desktop before each test, and cleanup puts the directory and
 * the file handler back afterwards.
 */
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/Waits.h"
#include "ui/HelpAndLink.h"
#include "ui/MakerInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests join this name to folders of their own; several expected paths spell it out instead, so a
// change of name has to be made in both.
const QString kHelpFile = QStringLiteral("Ombrelrotate.chm");

// Creates missing parent folders and replaces what the file held. The steps are chained, so the
// first failure ends it with false. The execute bit is added because registerProgram writes its
// scripts through here, and a program has to be executable to be found on PATH.
bool touch(const QString &path, const QByteArray &contents = "ITSF")
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(contents) == contents.size() &&
           file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

// Stands in for the desktop's opener so no viewer or browser starts.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // In the order they were opened. cleanup empties it, so the counts in a test cover that test
    // alone.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it has to stay a
    // slot that takes one URL; renaming it would still compile.
    void open(const QUrl &url) { urls.append(url); }
};

// Qt Test runs the private slots that are tests in the order declared, with init before and
// cleanup after each one, and for each row of a data function. A slot ending in _data supplies the
// rows for the test of the same name.
class TestHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void helpFileFollowsWorkingDirectory_data();
    void helpFileFollowsWorkingDirectory();
    void helpFileAtRootIsNoNetworkPath();
    void installedFilesFollowTheInstallPrefix();
    void helpCommandPrefersTheWorkingDirectory();
    void fromAnotherFolderOpensTheInstalledOne();
    void helpCommandAsksAgainAfterDirectoryChange();
    void noHelpFileAnywhereSaysSoAndNamesIt();
    void nothingToOpenItSaysSoAndNamesIt();
    void helpMenuFromAFolderWithoutTheFile();
    void withoutAViewerThePagesOpenInTheBrowser();
    void withoutAViewerOrBrowserItSaysWhereThePagesAre();
    void withoutAViewerOrPagesItSaysSo();
    void linkOpensMakerPage();

private:
    void recordFileUrls(bool on);
    // A stand-in program registered for these types in the scratch desktop.
    void registerProgram(const QString &name, const QString &types);

    // Taken before a test changes directory, so that cleanup can leave the scratch folder before
    // removing it.
    QString startDirectory;
    UrlRecorder recorder;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The desktop's programs: XDG folders and PATH of its own, so what is
    // installed on this machine plays no part.
    std::unique_ptr<QTemporaryDir> m_desktop;
};

// The handlers are global to the process and hold a pointer to recorder; cleanupTestCase takes
// them off again while recorder still exists.
void TestHelp::initTestCase()
{
    startDirectory = QDir::currentPath();
    recordFileUrls(true);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
}

void TestHelp::cleanupTestCase()
{
    recordFileUrls(false);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestHelp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_desktop = std::make_unique<QTemporaryDir>();
    QVERIFY(m_desktop->isValid());
    const QString root = m_desktop->path();
    // Set anew for each test, so a test may point one of these elsewhere, as
    // helpMenuFromAFolderWithoutTheFile does with XDG_CONFIG_HOME, without touching the next.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + "/system"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + "/etc"));
    // The scratch bin folder is the whole PATH, so only programs written by registerProgram can be
    // found by name.
    qputenv("PATH", QFile::encodeName(root + "/bin"));
    qunsetenv("BROWSER");
    // A viewer for the help file unless a test takes it away.
    registerProgram(QStringLiteral("chm-viewer"), QStringLiteral("application/vnd.ms-htmlhelp;"));
}

// Runs after a failed or skipped test as well, which is why the restoring is done here and not at
// the end of the tests.
void TestHelp::cleanup()
{
    QDir::setCurrent(startDirectory);
    recorder.urls.clear();
    // nothingToOpenItSaysSoAndNamesIt takes this handler off; without it back, later tests would
    // record no file URLs.
    recordFileUrls(true);
    m_dir.reset();
    m_desktop.reset();
}

// A program is two files: a script in bin and a desktop entry in data/applications that names it
// in Exec. Tests take a viewer away by deleting the script alone, leaving the entry behind. types
// is a MimeType list and brings its own closing semicolon. A QVERIFY that fails here leaves only
// this helper; the calling test is marked failed but runs on.
void TestHelp::registerProgram(const QString &name, const QString &types)
{
    QVERIFY(touch(m_desktop->filePath("bin/" + name), "#!/bin/sh\n"));
    QVERIFY(touch(m_desktop->filePath("data/applications/" + name + ".desktop"),
                  "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + name.toUtf8() +
                      " %u\nMimeType=" + types.toUtf8() + "\n"));
}

// With the handler off, file URLs go to the platform's own opener, which lets a test see an
// opening that fails.
void TestHelp::recordFileUrls(bool on)
{
    if (on)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    else
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestHelp::helpFileFollowsWorkingDirectory_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::newRow("plain folder") << "work";
    // Read as URL text, the path would end at the hash: "Vora #2 station" would leave "Vora " as
    // the folder and the rest as a fragment. The URL has to be built from a local path.
    QTest::newRow("blank and hash in the name") << "Vora #2 station";
    QTest::newRow("non-ASCII name") << QString::fromUtf8("Sta\u0163ie");
}

void TestHelp::helpFileFollowsWorkingDirectory()
{
    QFETCH(QString, subfolder);
    const QString folder = m_dir->filePath(subfolder);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));

    const QUrl url = help::helpFileUrl();
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), QDir::currentPath() + QStringLiteral("/Ombrelrotate.chm"));
    // Rules out the program's own folder, which would also give a local URL with the right file
    // name.
    QVERIFY(url.toLocalFile() !=
            QCoreApplication::applicationDirPath() + QStringLiteral("/Ombrelrotate.chm"));

    // A file there is the one opened, whatever is installed.
    QVERIFY(touch(url.toLocalFile()));
    QCOMPARE(help::locateHelpFile({m_dir->filePath(kHelpFile)}), url.toLocalFile());
}

// At the root the directory already ends in a slash. Adding "/" and the name would give
// "//Ombrelrotate.chm", which QUrl reads as a network path with the file name as its host; hence
// the check for an empty host.
void TestHelp::helpFileAtRootIsNoNetworkPath()
{
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    const QUrl url = help::helpFileUrl();
    QVERIFY(url.host().isEmpty());
    QCOMPARE(url.toLocalFile(), QStringLiteral("/Ombrelrotate.chm"));
}

void TestHelp::installedFilesFollowTheInstallPrefix()
{
    // Beside the running program's prefix first (a package installs under
    // /usr whatever the build was configured for), then the configured one.
    const QStringList files = help::installedHelpFiles();
    QVERIFY(!files.isEmpty());
    // cleanPath works on the text alone, so the expected path can be formed although no file need
    // be installed there.
    const QString besideProgram =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                        QStringLiteral(OMBREL_HELP_DIR_FROM_PROGRAM "/Ombrelrotate.chm"));
    QCOMPARE(files.first(), besideProgram);
    QVERIFY(besideProgram.endsWith(QStringLiteral("/share/ombrelbeam/Ombrelrotate.chm")));
    QVERIFY(files.contains(QStringLiteral(OMBREL_INSTALLED_HELP_DIR "/Ombrelrotate.chm")));
    // The two checks above may be met by one entry, when the program's prefix and the configured
    // one lead to the same folder.
    QVERIFY(files.size() <= 2);
}

void TestHelp::helpCommandPrefersTheWorkingDirectory()
{
    const QString installed = m_dir->filePath(QStringLiteral("share/ombrelbeam"));
    const QString working = m_dir->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(installed) && QDir().mkpath(working));
    QVERIFY(touch(installed + QLatin1Char('/') + kHelpFile));
    QVERIFY(touch(working + QLatin1Char('/') + kHelpFile));
    QVERIFY(QDir::setCurrent(working));

    // The lambda runs while boxes are being watched, and those seen come back as a list. A QVERIFY
    // inside it returns from the lambda only, so the checks that follow still run.
    QList<SeenBox> boxes = answeringBoxes(
        [&] { QVERIFY(help::openHelpFile(nullptr, {installed + QLatin1Char('/') + kHelpFile})); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first(), QUrl::fromLocalFile(working + QLatin1Char('/') + kHelpFile));
}

void TestHelp::fromAnotherFolderOpensTheInstalledOne()
{
    // Started from the home folder, say: no help file there.
    const QString installed = m_dir->filePath(QStringLiteral("usr/share/ombrelbeam"));
    const QString elsewhere = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(installed) && QDir().mkpath(elsewhere));
    QVERIFY(touch(installed + QLatin1Char('/') + kHelpFile));
    QVERIFY(QDir::setCurrent(elsewhere));

    // The first candidate does not exist and has to be passed over, not end the search or cause a
    // box.
    const QStringList candidates = {m_dir->filePath(QStringLiteral("missing/Ombrelrotate.chm")),
                                    installed + QLatin1Char('/') + kHelpFile};
    QList<SeenBox> boxes =
        answeringBoxes([&] { QVERIFY(help::openHelpFile(nullptr, candidates)); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first(), QUrl::fromLocalFile(installed + QLatin1Char('/') + kHelpFile));
}

// The help file has to be looked up again at each call. A path remembered from the first call
// would make the third open the file in the first folder, which still exists.
void TestHelp::helpCommandAsksAgainAfterDirectoryChange()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    QVERIFY(touch(first.filePath(kHelpFile)) && touch(second.filePath(kHelpFile)));
    QVERIFY(QDir::setCurrent(first.path()));
    help::openHelpFile(nullptr, {});
    help::openHelpFile(nullptr, {});
    QVERIFY(QDir::setCurrent(second.path()));
    help::openHelpFile(nullptr, {});

    QCOMPARE(recorder.urls.size(), 3);
    QCOMPARE(recorder.urls.at(0).toLocalFile(), QDir(first.path()).filePath(kHelpFile));
    QCOMPARE(recorder.urls.at(1), recorder.urls.at(0));
    QCOMPARE(recorder.urls.at(2).toLocalFile(), QDir(second.path()).filePath(kHelpFile));
}

void TestHelp::noHelpFileAnywhereSaysSoAndNamesIt()
{
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QString installed = m_dir->filePath(QStringLiteral("share/ombrelbeam/Ombrelrotate.chm"));
    // Starts as the opposite of the expected result, so the check below passes only if the call
    // really returned false.
    bool opened = true;
    const QList<SeenBox> boxes =
        answeringBoxes([&] { opened = help::openHelpFile(nullptr, {installed}); });
    QVERIFY(!opened);
    QCOMPARE(boxes.size(), 1);
    // The text names folders, not files: the working directory first, then the folder of each
    // candidate.
    QCOMPARE(boxes.first().text,
             QStringLiteral("The help file Ombrelrotate.chm was not found. It was looked for in: "
                            "%1, %2.")
                 .arg(m_dir->path(), m_dir->filePath(QStringLiteral("share/ombrelbeam"))));
    QVERIFY(recorder.urls.isEmpty());
}

void TestHelp::nothingToOpenItSaysSoAndNamesIt()
{
    // A viewer is registered, but nothing opens it: the offscreen platform has
    // no desktop services of its own, and no pages stand beside the file.
    recordFileUrls(false);
    QVERIFY(touch(m_dir->filePath(kHelpFile)));
    QVERIFY(QDir::setCurrent(m_dir->path()));
    bool opened = true;
    const QList<SeenBox> boxes = answeringBoxes([&] { opened = help::openHelpFile(nullptr, {}); });
    QVERIFY(!opened);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text,
             QStringLiteral("No program could open the help file %1. Install a viewer for it, "
                            "such as xchm (sudo apt-get install xchm).")
                 .arg(m_dir->filePath(kHelpFile)));
}

void TestHelp::helpMenuFromAFolderWithoutTheFile()
{
    // The window uses the real list of installed files, which a test cannot replace, so a real
    // installation would change the outcome.
    for (const QString &installed : help::installedHelpFiles()) {
        if (QFile::exists(installed))
            QSKIP("a help file is installed on this machine; the window would open it");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    QVERIFY(QDir::setCurrent(m_dir->path()));
    PanelUnderTest panel;
    panel.window.show();
    WAIT_VERIFY(panel.window.hasActivated());
    const QList<SeenBox> boxes = answeringBoxes([&] { panel.helpAction->trigger(); });
    QCOMPARE(boxes.size(), 1);
    // Only the start is fixed: the folders after the working directory depend on where the test
    // program was built, so the configured one is looked for separately.
    QVERIFY2(boxes.first().text.startsWith(
                 QStringLiteral("The help file Ombrelrotate.chm was not found. It was looked for "
                                "in: %1, ")
                     .arg(m_dir->path())),
             qPrintable(boxes.first().text));
    QVERIFY(boxes.first().text.contains(QStringLiteral(OMBREL_INSTALLED_HELP_DIR)));
    QVERIFY(recorder.urls.isEmpty());
}

// The pages are found beside the help file that was located, here the installed one, and
// index.html is opened in place of the compiled file.
void TestHelp::withoutAViewerThePagesOpenInTheBrowser()
{
    QVERIFY(QFile::remove(m_desktop->filePath(QStringLiteral("bin/chm-viewer"))));
    registerProgram(QStringLiteral("browser"), QStringLiteral("text/html;"));
    const QString installed = m_dir->filePath(QStringLiteral("share/ombrelbeam"));
    QVERIFY(touch(installed + QLatin1Char('/') + kHelpFile));
    QVERIFY(touch(installed + QStringLiteral("/html/index.html"), "<html></html>"));
    QVERIFY(QDir::setCurrent(m_dir->path()));

    bool opened = false;
    const QList<SeenBox> boxes = answeringBoxes(
        [&] { opened = help::openHelpFile(nullptr, {installed + QLatin1Char('/') + kHelpFile}); });
    QVERIFY(opened);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(recorder.urls,
             QList<QUrl>{QUrl::fromLocalFile(installed + QStringLiteral("/html/index.html"))});
}

void TestHelp::withoutAViewerOrBrowserItSaysWhereThePagesAre()
{
    QVERIFY(QFile::remove(m_desktop->filePath(QStringLiteral("bin/chm-viewer"))));
    QVERIFY(touch(m_dir->filePath(kHelpFile)));
    QVERIFY(touch(m_dir->filePath(QStringLiteral("html/index.html")), "<html></html>"));
    QVERIFY(QDir::setCurrent(m_dir->path()));

    bool opened = true;
    const QList<SeenBox> boxes = answeringBoxes([&] { opened = help::openHelpFile(nullptr, {}); });
    QVERIFY(!opened);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text,
             QStringLiteral("No program could open the help file %1, and no web browser was found "
                            "for its pages. The same pages are in %2: open index.html there in a "
                            "web browser, or install a viewer for the help file, such as xchm "
                            "(sudo apt-get install xchm).")
                 .arg(m_dir->filePath(kHelpFile), m_dir->filePath(QStringLiteral("html"))));
    // The file handler is still on here, so an empty list shows that no opening was even tried
    // once no viewer and no browser were found.
    QVERIFY(recorder.urls.isEmpty());
}

// Without pages beside the file the browser does not count, and the message is the same as when a
// viewer is registered but opening fails.
void TestHelp::withoutAViewerOrPagesItSaysSo()
{
    // A browser alone is no use for the compiled file.
    QVERIFY(QFile::remove(m_desktop->filePath(QStringLiteral("bin/chm-viewer"))));
    registerProgram(QStringLiteral("browser"), QStringLiteral("text/html;"));
    QVERIFY(touch(m_dir->filePath(kHelpFile)));
    QVERIFY(QDir::setCurrent(m_dir->path()));

    bool opened = true;
    const QList<SeenBox> boxes = answeringBoxes([&] { opened = help::openHelpFile(nullptr, {}); });
    QVERIFY(!opened);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text,
             QStringLiteral("No program could open the help file %1. Install a viewer for it, "
                            "such as xchm (sudo apt-get install xchm).")
                 .arg(m_dir->filePath(kHelpFile)));
    QVERIFY(recorder.urls.isEmpty());
}

void TestHelp::linkOpensMakerPage()
{
    help::openMakerPage();
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first(), QUrl(QStringLiteral("https://tavrin.example.org/ombrelbeam")));
    // The literal above and the constant are compared separately, so changing the constant alone
    // makes the test fail.
    QCOMPARE(help::makerPageUrl().toString(), QString::fromUtf8(maker::kWebAddress));
}

// The window and the message boxes need a GUI application, which this macro creates before running
// the tests. The moc output is included below because classes with Q_OBJECT are defined in this
// source.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
