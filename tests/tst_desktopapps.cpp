/*
 * Asks desktop::hasApplicationFor and desktop::hasWebBrowser whether the desktop could open a type
 * or a web page, and compares the yes or no with the row's. Before each row init() makes a fresh
 * scratch root and points the XDG folders, HOME and PATH into it, so nothing installed on the
 * machine can sway the answer. The test method then writes the row's files, sets the one
 * environment variable the row may carry, and asks. The environment belongs to the whole process,
 * so init() also has to clear what an earlier row set.
 */
#include "ui/DesktopApps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

// Files under a scratch root: data/ is XDG_DATA_HOME, system/ XDG_DATA_DIRS,
// config/ XDG_CONFIG_HOME, etc/ XDG_CONFIG_DIRS, bin/ PATH (made executable).
// "@ROOT@" in a file's text stands for the root.
using Files = QList<std::pair<QString, QString>>;
// Lets a whole set of files be one column of test data, as addColumn and QFETCH go through Qt's
// meta-type system.
Q_DECLARE_METATYPE(Files)

namespace {

const QString kChm = QStringLiteral("application/vnd.ms-htmlhelp");

// The given lines land in the [Desktop Entry] group after Type and Name, so a row spells out just
// the keys it is about.
QString entry(const QString &lines)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Stand-in\n") + lines + '\n';
}

} // namespace

// Which program the desktop would open a file with, read from real files in
// XDG folders of a scratch root.
class TestDesktopApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void applicationForAType_data();
    void applicationForAType();
    void webBrowser_data();
    void webBrowser();

private:
    // Needs the root that init() makes.
    void write(const Files &files);

    // Deleting the object deletes the folder and what is in it.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestDesktopApps::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString root = m_root->path();
    // Made up front, so that a row which writes nothing to a folder meets an empty one, not a
    // missing one.
    for (const char *folder : {"data/applications", "system/applications", "config", "etc", "bin"})
        QVERIFY(QDir(root).mkpath(QLatin1String(folder)));
    qputenv("HOME", QFile::encodeName(root));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + "/system"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + "/etc"));
    // Replaced, not extended: "viewer" is found when the row wrote bin/viewer and not because the
    // machine has such a program.
    qputenv("PATH", QFile::encodeName(root + "/bin"));
    // The test methods set these two for some rows and never restore them. Left alone,
    // "Other:Test" would still be in force in the rows after it.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("BROWSER");
}

// Runs after failed rows too. The variables go on naming the deleted folder until the next init()
// replaces them.
void TestDesktopApps::cleanup()
{
    m_root.reset();
}

void TestDesktopApps::write(const Files &files)
{
    for (const auto &[relative, text] : files) {
        const QString path = m_root->filePath(relative);
        // Some files lie deeper than the folders init() made, such as
        // system/applications/vendor/viewer.desktop.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // replace() changes the string in place and the row's text is const, so it works on a
        // copy.
        QString contents = text;
        file.write(contents.replace(QStringLiteral("@ROOT@"), m_root->path()).toUtf8());
        // A newly created file is not executable, and a program that cannot be run would not count
        // as installed.
        if (relative.startsWith(QLatin1String("bin/")))
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }
}

void TestDesktopApps::applicationForAType_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("currentDesktop");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("found");

    const std::pair<QString, QString> viewer{"bin/viewer", "#!/bin/sh\n"};
    const std::pair<QString, QString> listsChm{"data/applications/viewer.desktop",
                                               entry("Exec=viewer %f\nMimeType=" + kChm + ";")};
    // Names no type at all, so a row using it gets its answer from a mimeapps.list or from the way
    // this entry hides another.
    const std::pair<QString, QString> listsNothing{"data/applications/viewer.desktop",
                                                   entry("Exec=viewer %f")};
    const QStringList chm{kChm};

    QTest::newRow("user's entry lists the type") << Files{viewer, listsChm} << "" << chm << true;
    QTest::newRow("system entry lists the type")
        << Files{viewer,
                 {"system/applications/viewer.desktop",
                  entry("Exec=viewer %f\nMimeType=text/plain;" + kChm + ";")}}
        << "" << chm << true;
    QTest::newRow("nothing registered") << Files{viewer} << "" << chm << false;
    QTest::newRow("entry for other types only")
        << Files{viewer,
                 {"data/applications/viewer.desktop",
                  entry("Exec=viewer %f\nMimeType=text/plain;application/pdf;")}}
        << "" << chm << false;
    // The entry claims the type but bin/ is empty, so a claim without its program must not count.
    QTest::newRow("program not installed") << Files{listsChm} << "" << chm << false;
    // Exec's program is there and TryExec's is not; the missing one decides.
    QTest::newRow("TryExec not installed")
        << Files{viewer,
                 {"data/applications/viewer.desktop",
                  entry("TryExec=gone-viewer\nExec=viewer %f\nMimeType=" + kChm + ";")}}
        << "" << chm << false;
    QTest::newRow("hidden entry") << Files{viewer,
                                           {"data/applications/viewer.desktop",
                                            entry("Hidden=true\nExec=viewer %f\nMimeType=" + kChm +
                                                  ";")}}
                                  << "" << chm << false;
    // Written out in full because entry() would put Type=Application first. It has a working Exec
    // and the right type, which leaves Type=Link as the reason for the refusal.
    QTest::newRow("not an application")
        << Files{viewer,
                 {"data/applications/viewer.desktop",
                  "[Desktop Entry]\nType=Link\nName=L\nURL=https://example.org/\nExec=viewer "
                  "%f\nMimeType=" +
                      kChm + ";\n"}}
        << "" << chm << false;
    // Both files have the ID viewer.desktop. The one in the user's folder hides the other
    // completely, so the type listed by the system's file is not merged in.
    QTest::newRow("user's entry of the same name overrides the system's")
        << Files{viewer,
                 listsNothing,
                 {"system/applications/viewer.desktop",
                  entry("Exec=viewer %f\nMimeType=" + kChm + ";")}}
        << "" << chm << false;
    // The quotes have to come off before the path is looked up, and an absolute path is taken as
    // it is.
    QTest::newRow("quoted absolute program")
        << Files{viewer,
                 {"data/applications/viewer.desktop",
                  entry("Exec=\"@ROOT@/bin/viewer\" %f\nMimeType=" + kChm + ";")}}
        << "" << chm << true;
    // One match among the types is enough: the entry lists just the second.
    QTest::newRow("the second of two types")
        << Files{viewer,
                 {"data/applications/viewer.desktop",
                  entry("Exec=viewer %f\nMimeType=application/x-chm;")}}
        << "" << QStringList{kChm, "application/x-chm"} << true;
    QTest::newRow("default application in mimeapps.list")
        << Files{viewer,
                 listsNothing,
                 {"config/mimeapps.list", "[Default Applications]\n" + kChm + "=viewer.desktop;\n"}}
        << "" << chm << true;
    // Lies in etc/, which shows that XDG_CONFIG_DIRS is read as well as the user's own folder.
    QTest::newRow("added association in mimeapps.list")
        << Files{viewer,
                 listsNothing,
                 {"etc/mimeapps.list", "[Added Associations]\n" + kChm + "=viewer.desktop;\n"}}
        << "" << chm << true;
    QTest::newRow("default names no installed entry")
        << Files{viewer,
                 {"config/mimeapps.list", "[Default Applications]\n" + kChm + "=gone.desktop;\n"}}
        << "" << chm << false;
    // The ID is the path below applications/ with its slash turned into a hyphen:
    // vendor/viewer.desktop becomes vendor-viewer.desktop.
    QTest::newRow("entry in a subfolder, by its ID")
        << Files{viewer,
                 {"system/applications/vendor/viewer.desktop", entry("Exec=viewer %f")},
                 {"config/mimeapps.list",
                  "[Default Applications]\n" + kChm + "=vendor-viewer.desktop;\n"}}
        << "" << chm << true;
    // The entry itself lists the type, yet the removal in mimeapps.list wins over it.
    QTest::newRow("association removed")
        << Files{viewer,
                 listsChm,
                 {"config/mimeapps.list", "[Removed Associations]\n" + kChm + "=viewer.desktop;\n"}}
        << "" << chm << false;
    // The variable is a colon-separated list. "Other:Test" gives the names other and test in lower
    // case, and the second leads to test-mimeapps.list.
    QTest::newRow("removed in this desktop's own list")
        << Files{viewer,
                 listsChm,
                 {"config/test-mimeapps.list",
                  "[Removed Associations]\n" + kChm + "=viewer.desktop;\n"}}
        << "Other:Test" << chm << false;
    // Same files as the row before, but Test is not among the current desktops, so its removal is
    // not read.
    QTest::newRow("another desktop's list does not count")
        << Files{viewer,
                 listsChm,
                 {"config/test-mimeapps.list",
                  "[Removed Associations]\n" + kChm + "=viewer.desktop;\n"}}
        << "Other" << chm << true;
    // The user's list ranks above the one in the system's applications folder, so a removal there
    // cannot undo a default set here.
    QTest::newRow("a removal further down leaves a default above it")
        << Files{viewer,
                 listsNothing,
                 {"config/mimeapps.list", "[Default Applications]\n" + kChm + "=viewer.desktop;\n"},
                 {"system/applications/mimeapps.list",
                  "[Removed Associations]\n" + kChm + "=viewer.desktop;\n"}}
        << "" << chm << true;
}

void TestDesktopApps::applicationForAType()
{
    QFETCH(Files, files);
    QFETCH(QString, currentDesktop);
    QFETCH(QStringList, types);
    QFETCH(bool, found);
    write(files);
    // An empty column leaves the variable unset, which is not the same as setting it to an empty
    // string.
    if (!currentDesktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", currentDesktop.toUtf8());
    // All rows run in one process and ask for much the same types, so an answer remembered from an
    // earlier row would fail here.
    QCOMPARE(desktop::hasApplicationFor(types), found);
}

void TestDesktopApps::webBrowser_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("browserVariable");
    QTest::addColumn<bool>("found");

    QTest::newRow("none") << Files{{"bin/viewer", "#!/bin/sh\n"}} << "" << false;
    QTest::newRow("entry for HTML")
        << Files{{"bin/surf", "#!/bin/sh\n"},
                 {"system/applications/surf.desktop", entry("Exec=surf %u\nMimeType=text/html;")}}
        << "" << true;
    // BROWSER is tried part by part between the colons: gone-browser is missing, then "surf %s" is
    // found once its argument is set aside.
    QTest::newRow("BROWSER names an installed program")
        << Files{{"bin/surf", "#!/bin/sh\n"}} << "gone-browser:surf %s" << true;
    QTest::newRow("BROWSER names none installed")
        << Files{{"bin/viewer", "#!/bin/sh\n"}} << "gone-browser:other %s" << false;
    // Neither an entry nor BROWSER is given; the command x-www-browser in PATH is enough.
    QTest::newRow("the system's browser")
        << Files{{"bin/x-www-browser", "#!/bin/sh\n"}} << "" << true;
}

void TestDesktopApps::webBrowser()
{
    QFETCH(Files, files);
    QFETCH(QString, browserVariable);
    QFETCH(bool, found);
    write(files);
    if (!browserVariable.isEmpty())
        qputenv("BROWSER", browserVariable.toUtf8());
    QCOMPARE(desktop::hasWebBrowser(), found);
}

QTEST_GUILESS_MAIN(TestDesktopApps)
#include "tst_desktopapps.moc"
