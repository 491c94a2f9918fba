/*
 * Checks how the settings folder is located, created and judged, and that the port choice file and
 * the power password inside it follow the same judgement. init() points XDG_CONFIG_HOME at a new
 * temporary folder for each test row and records the resulting path without creating it; a test
 * then puts something there, calls SettingsFolder::ensure() and compares the text made from the
 * problem it returns. Cases that remove HOME or change the user run in a child process, which
 * answers through its exit status and standard output. Cases that need another user's id or files
 * are skipped unless the test runs as root.
 */
#include "settings/PortChoiceFile.h"
#include "settings/PowerPassword.h"
#include "settings/SettingsFolder.h"
#include "support/ChildProcess.h"
#include "wording/SettingsWording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The POSIX calls below need the path as bytes in the encoding of file names. Taking constData()
// of the result works within a single expression, since the temporary lives until the call has
// returned.
QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat() describes a symbolic link itself, not its target. The mask 07777 keeps the sticky and
// set-id bits as well, so 01777 is told apart from 0777. A path that cannot be examined gives 0.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(local(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Stands for an empty optional, so that tests compare texts and a failure prints the whole message
// instead of just "not equal".
const QString kNoProblem = QStringLiteral("<no problem>");

QString describe(const std::optional<SettingsProblem> &problem)
{
    return problem ? wording::describe(*problem) : kNoProblem;
}

// How the messages name the user running the test.
QString currentUser()
{
    const passwd *entry = ::getpwuid(::geteuid());
    // Without an entry there is no name to show and only the number is given; otherwise the result
    // reads like "ann, uid 1000".
    if (!entry)
        return QStringLiteral("uid %1").arg(::geteuid());
    return QStringLiteral("%1, uid %2")
        .arg(QString::fromLocal8Bit(entry->pw_name))
        .arg(::geteuid());
}

// A user id the password database does not know.
uid_t unknownUser()
{
    // The start value is only a guess at a free id. The loop counts up until the password database
    // has no entry, so it also works where 54321 is taken.
    uid_t uid = 54321;
    while (::getpwuid(uid))
        ++uid;
    return uid;
}

// What stands at $XDG_CONFIG_HOME/Tavrin in the folder cases that must be refused.
enum class Unsafe {
    Mode,             // a folder of the user's with the row's mode
    SomeoneElses,     // a private folder of another user
    File,             // a regular file
    Fifo,             // a named pipe
    SomeoneElsesLink, // another user's symbolic link to a private folder of ours
};

} // namespace

// The tests change the environment of their own process and do not put it back. That works because
// init() sets XDG_CONFIG_HOME afresh before each row.
class TestSettingsFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void folderFromValues_data();
    void folderFromValues();
    void withoutHomeTheAccountDecides_data();
    void withoutHomeTheAccountDecides();
    void userWithoutAnyHome();

    void missingFolderIsCreatedPrivate();
    void folderThatCannotBeCreated();
    void usableFolderKeepsItsMode_data();
    void usableFolderKeepsItsMode();
    void userSymlinkToOwnFolderIsUsed();
    void unsafeFolderIsRefused_data();
    void unsafeFolderIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder; // $XDG_CONFIG_HOME/Tavrin
};

void TestSettingsFolder::init()
{
    // The new folder is made first and the old one deleted on assignment, so leftovers of the
    // previous row cannot be met.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Has to come before location() is asked, as the folder is derived from this variable.
    qputenv("XDG_CONFIG_HOME", local(m_dir->path()));
    m_folder = m_dir->filePath(QStringLiteral("Tavrin"));
    // The other tests prepare m_folder and then call ensure(), which takes no path. If the two
    // disagreed, they would examine the wrong place.
    QCOMPARE(SettingsFolder::location(), m_folder);
}

// The three sources are tried in the order XDG_CONFIG_HOME, HOME, account. The first gets /Tavrin
// appended, the two homes /.config/Tavrin. A value that is empty, relative or the root folder
// counts as not given, and the next source is tried.
void TestSettingsFolder::folderFromValues_data()
{
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("accountHome");
    QTest::addColumn<QString>("folder");
    const QString ann = QStringLiteral("/home/ann");
    const QString fromDatabase = QStringLiteral("/home/db");
    QTest::newRow("XDG_CONFIG_HOME first") << "/x/cfg" << ann << fromDatabase << "/x/cfg/Tavrin";
    QTest::newRow("trailing slash") << "/x/cfg/" << ann << fromDatabase << "/x/cfg/Tavrin";
    QTest::newRow("relative XDG_CONFIG_HOME: HOME")
        << "cfg" << ann << fromDatabase << "/home/ann/.config/Tavrin";
    QTest::newRow("XDG_CONFIG_HOME is /: HOME")
        << "/" << ann << fromDatabase << "/home/ann/.config/Tavrin";
    QTest::newRow("no XDG_CONFIG_HOME: HOME")
        << "" << ann << fromDatabase << "/home/ann/.config/Tavrin";
    QTest::newRow("HOME with trailing slash")
        << ""
        << "/home/ann/" << fromDatabase << "/home/ann/.config/Tavrin";
    QTest::newRow("no HOME: the account's home") << ""
                                                 << "" << fromDatabase << "/home/db/.config/Tavrin";
    QTest::newRow("relative HOME: the account's home")
        << ""
        << "ann" << fromDatabase << "/home/db/.config/Tavrin";
    QTest::newRow("HOME is /: the account's home")
        << ""
        << "/" << fromDatabase << "/home/db/.config/Tavrin";
    QTest::newRow("root's account") << ""
                                    << ""
                                    << "/root"
                                    << "/root/.config/Tavrin";
    // With no usable source the result is an empty path; userWithoutAnyHome() shows what the
    // callers make of it.
    QTest::newRow("no home anywhere") << ""
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("the account's home is /") << ""
                                             << ""
                                             << "/"
                                             << "";
    // Two slashes are the root folder too, so a plain comparison with "/" would not be enough.
    QTest::newRow("the account's home is //") << ""
                                              << "//"
                                              << "//"
                                              << "";
    QTest::newRow("the account's home is relative") << ""
                                                    << ""
                                                    << "home"
                                                    << "";
}

void TestSettingsFolder::folderFromValues()
{
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(QString, accountHome);
    QFETCH(QString, folder);
    QCOMPARE(SettingsFolder::locationFor(xdgConfigHome, home, accountHome), folder);
}

void TestSettingsFolder::withoutHomeTheAccountDecides_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    // `value` is not used in this row: the variables are removed, which differs from setting them
    // to nothing as in the next row.
    QTest::newRow("unset") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("relative") << true << QByteArray("relative/path");
}

void TestSettingsFolder::withoutHomeTheAccountDecides()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    const passwd *entry = ::getpwuid(::geteuid());
    // An empty pw_dir is caught by the first character, which is then the terminating zero. For
    // such accounts location() has no home to fall back on and nothing could be compared.
    if (!entry || entry->pw_dir[0] != '/' || std::string(entry->pw_dir) == "/")
        QSKIP("the test's own user has no home folder in the password database");
    // cleanPath() removes a trailing or doubled slash that the database entry may have, since the
    // expected folder has none.
    const QString expected =
        QDir::cleanPath(QFile::decodeName(entry->pw_dir)) + QStringLiteral("/.config/Tavrin");

    // In a child, so the test's own environment stays as it is.
    const ChildOutcome outcome = runInChild([&] {
        // Both variables get the same treatment; if one were left usable, the account's home would
        // not be reached.
        for (const char *name : {"XDG_CONFIG_HOME", "HOME"}) {
            if (set)
                ::setenv(name, value.constData(), 1);
            else
                ::unsetenv(name);
        }
        // Standard output is how the path gets back to the parent, which compares it there.
        std::fputs(qPrintable(SettingsFolder::location()), stdout);
        return 0;
    });
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());
    QCOMPARE(QFile::decodeName(outcome.standardOutput), expected);
}

void TestSettingsFolder::userWithoutAnyHome()
{
    if (::geteuid() != 0)
        QSKIP("needs root to become a user the password database does not know");
    const uid_t stranger = unknownUser();
    const ChildOutcome outcome = runInChild(
        [] {
            ::unsetenv("XDG_CONFIG_HOME");
            ::unsetenv("HOME");
            // Each check has its own bit, so the exit status tells which ones failed: 18, for
            // example, is 2 + 16, the start check and the password check. The sum stays below 32
            // and so fits into an exit status.
            int failures = 0;
            if (!SettingsFolder::location().isEmpty()) {
                std::fprintf(stderr, "folder: %s\n", qPrintable(SettingsFolder::location()));
                failures |= 1;
            }
            const std::optional<SettingsProblem> start = SettingsFolder::ensure();
            if (!start || start->kind != SettingsProblem::NoFolder) {
                std::fputs("start: no NoFolder problem\n", stderr);
                failures |= 2;
            }
            // The text of the start problem is the reference: the port choice file and the
            // password must report the very same one for a missing folder.
            const QString expected = start ? wording::describe(*start) : QString();
            const auto loaded = PortChoiceFile(SettingsFolder::location()).load();
            if (loaded)
                failures |= 4;
            else if (wording::describe(loaded.error()) != expected)
                failures |= 8;
            // Without a folder there can be no password, hence NotSet. A folder that exists but is
            // refused gives Untrusted instead, see unsafeFolderIsRefused().
            const PasswordVerdict verdict = PowerPassword(SettingsFolder::location()).check("x");
            if (verdict.check != PasswordCheck::NotSet || wording::describe(verdict) != expected)
                failures |= 16;
            // Printed so that the parent can compare the wording itself; the checks above only
            // prove that the three texts agree.
            std::fputs(qPrintable(expected), stdout);
            return failures;
        },
        ChildOptions::runningAs(stranger));
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());
    QCOMPARE(QString::fromUtf8(outcome.standardOutput),
             QStringLiteral("No settings folder: neither XDG_CONFIG_HOME nor HOME names an "
                            "absolute folder, and the password database has no usable home "
                            "folder for uid %1. Set HOME or XDG_CONFIG_HOME and try again.")
                 .arg(stranger));
}

void TestSettingsFolder::missingFolderIsCreatedPrivate()
{
    // The parent (~/.config) may be missing on a fresh account as well.
    qputenv("XDG_CONFIG_HOME", local(m_dir->filePath(QStringLiteral("new/config"))));
    const QString folder = m_dir->filePath(QStringLiteral("new/config/Tavrin"));
    QCOMPARE(SettingsFolder::location(), folder);
    // Creates the two missing parents as well. The second call below must accept the folder as it
    // is and leave its mode alone.
    QCOMPARE(describe(SettingsFolder::ensure()), kNoProblem);
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(describe(SettingsFolder::ensure()), kNoProblem); // already there: fine
    QCOMPARE(modeOf(folder), mode_t(0700));
}

void TestSettingsFolder::folderThatCannotBeCreated()
{
    // A regular file in the place of the parent makes creation fail for root too, which missing
    // permissions would not.
    const QString blocker = m_dir->filePath(QStringLiteral("not-a-folder"));
    // Opening for writing creates the empty file; the temporary QFile closes it at once.
    QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
    qputenv("XDG_CONFIG_HOME", local(blocker));
    const QString folder = blocker + QStringLiteral("/Tavrin");
    const std::optional<SettingsProblem> problem = SettingsFolder::ensure();
    QVERIFY(problem);
    QCOMPARE(problem->kind, SettingsProblem::System);
    QCOMPARE(problem->errorCode, ENOTDIR);
    // 20 is the number of ENOTDIR on Linux, and the text is the system's own for it.
    QCOMPARE(describe(problem), QStringLiteral("I/O error 20: Not a directory (%1)").arg(folder));
    // Loading has to fail here. Returning -1, as for a folder without a choice, would hide the
    // problem.
    QVERIFY(!PortChoiceFile(SettingsFolder::location()).load());
}

// What these modes share is that neither group nor others may write (mode & 022 is 0). Being
// readable or searchable by others is no reason to refuse the folder.
void TestSettingsFolder::usableFolderKeepsItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0700;
    QTest::newRow("readable by everybody") << 0755;
    QTest::newRow("readable by the group") << 0750;
    QTest::newRow("only searchable by others") << 0711;
}

void TestSettingsFolder::usableFolderKeepsItsMode()
{
    QFETCH(int, mode);
    QVERIFY(QDir().mkdir(m_folder));
    // mkdir() is subject to the umask, so the exact mode is set afterwards.
    QVERIFY(::chmod(local(m_folder).constData(), mode_t(mode)) == 0);
    QCOMPARE(describe(SettingsFolder::ensure()), kNoProblem);
    // ensure() accepts the folder without tightening it: 0755 stays 0755 and does not become the
    // 0700 of a folder it creates.
    QCOMPARE(modeOf(m_folder), mode_t(mode));

    const PortChoiceFile choice(m_folder);
    // No file yet is not an error: load() succeeds with -1, meaning that nothing has been chosen.
    QCOMPARE(choice.load().value(), -1);
    QCOMPARE(describe(choice.save(5)), kNoProblem);
    QCOMPARE(choice.load().value(), 5);
    const PowerPassword password(m_folder);
    QCOMPARE(describe(password.store(QStringLiteral("Vora#7x"))), kNoProblem);
    QVERIFY(password.isSet()); // stored, and trusted where it is
    // Saving both files must not have changed the mode either.
    QCOMPARE(modeOf(m_folder), mode_t(mode));
}

void TestSettingsFolder::userSymlinkToOwnFolderIsUsed()
{
    // A link the user made (say, to keep settings with other dotfiles) is the user's choice.
    const QString real = m_dir->filePath(QStringLiteral("dotfiles/tavrin"));
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::link(real, m_folder));
    QCOMPARE(describe(SettingsFolder::ensure()), kNoProblem);
    QCOMPARE(describe(PortChoiceFile(m_folder).save(2)), kNoProblem);
    QCOMPARE(PortChoiceFile(m_folder).load().value(), 2);
    // The file has to arrive in the folder behind the link, so the link was followed and not
    // replaced by a new folder.
    QVERIFY(QFileInfo(real + QStringLiteral("/Vora.cfg")).isFile());
}

void TestSettingsFolder::unsafeFolderIsRefused_data()
{
    QTest::addColumn<Unsafe>("unsafe");
    QTest::addColumn<int>("mode");
    // {folder} is the folder's path, {you} the user running the test.
    QTest::addColumn<QString>("message");
    // Only the mode is filled in here, as four octal digits. The table is built before init() has
    // made the folder of the row, so the path has to wait for the test.
    const QString writable = QStringLiteral(
        "The settings folder {folder} can be written by group or others (mode %1), so the "
        "settings in it are not used. Make it private with \"chmod go-w {folder}\" and try "
        "again.");
    // Write permission for either group or others is enough: 0770 has the bit 020, 0703 the bit
    // 002.
    QTest::newRow("writable by the group") << Unsafe::Mode << 0770 << writable.arg("0770");
    QTest::newRow("writable by others") << Unsafe::Mode << 0703 << writable.arg("0703");
    QTest::newRow("writable by everybody") << Unsafe::Mode << 0777 << writable.arg("0777");
    // The sticky bit does not excuse the write permission, and the message shows it as the leading
    // 1.
    QTest::newRow("writable by everybody, sticky") << Unsafe::Mode << 01777 << writable.arg("1777");
    // Mode 0700 has nothing to object to, so the owner alone decides. The text presupposes that
    // kUnprivilegedUser is uid 65534 and is called nobody.
    QTest::newRow("another user's folder")
        << Unsafe::SomeoneElses << 0700
        << "The settings folder {folder} belongs to user nobody (uid 65534), not to you ({you}), "
           "so the settings in it are not used. Run the panel as that user, or set "
           "XDG_CONFIG_HOME to a folder of your own.";
    QTest::newRow("a file") << Unsafe::File << 0600
                            << "The settings folder {folder} is a file, not a folder. Move it "
                               "away and start the panel again, which makes a new folder.";
    // Opening a pipe for reading can block until somebody writes to it, so this row also shows
    // that the calls return.
    QTest::newRow("a named pipe")
        << Unsafe::Fifo << 0600
        << "The settings folder {folder} is a named pipe (FIFO), not a folder. Move it away and "
           "start the panel again, which makes a new folder.";
    // The folder behind the link is the user's own, which leaves the owner of the link as the only
    // reason to refuse.
    QTest::newRow("another user's link")
        << Unsafe::SomeoneElsesLink << 0700
        << "The settings folder {folder} is a symbolic link that belongs to user nobody (uid "
           "65534), not to you ({you}), so the settings behind it are not used. Remove the link "
           "and try again.";
}

void TestSettingsFolder::unsafeFolderIsRefused()
{
    QFETCH(Unsafe, unsafe);
    QFETCH(int, mode);
    QFETCH(QString, message);
    // Kept in a variable because several calls below take its constData().
    const QByteArray folder = local(m_folder);
    const QString linkTarget = m_dir->filePath(QStringLiteral("elsewhere"));
    switch (unsafe) {
    // Created private first; the mode of the row follows after the switch.
    case Unsafe::Mode:
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        break;
    case Unsafe::SomeoneElses:
        if (::geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        QVERIFY(::chown(folder.constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        break;
    case Unsafe::File:
        QVERIFY(QFile(m_folder).open(QIODevice::WriteOnly));
        break;
    case Unsafe::Fifo:
        QVERIFY(::mkfifo(folder.constData(), 0600) == 0);
        break;
    case Unsafe::SomeoneElsesLink:
        if (::geteuid() != 0)
            QSKIP("needs root to give a link to another user");
        QVERIFY(QDir().mkdir(linkTarget));
        QVERIFY(QFile::link(linkTarget, m_folder));
        // lchown() changes the link itself, whereas chown() would follow it and give away the
        // target.
        QVERIFY(::lchown(folder.constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        break;
    }
    // chmod() follows links and would change the target folder, so the link row is left out and
    // its mode is not used.
    if (unsafe != Unsafe::SomeoneElsesLink)
        QVERIFY(::chmod(folder.constData(), mode_t(mode)) == 0);
    // Taken once everything is prepared, so the comparison at the end shows only what the calls
    // under test did.
    const mode_t before = modeOf(m_folder);
    message.replace(QLatin1String("{folder}"), m_folder);
    message.replace(QLatin1String("{you}"), currentUser());

    // At start, and on every read and write of either file.
    QCOMPARE(describe(SettingsFolder::ensure()), message);
    const PortChoiceFile choice(m_folder);
    // exists() must say no even though the reason is the folder and not a missing file.
    QVERIFY(!choice.exists());
    const auto loaded = choice.load();
    QVERIFY2(!loaded, "the port choice file was read");
    QCOMPARE(wording::describe(loaded.error()), message);
    QCOMPARE(describe(choice.save(1)), message);
    const PowerPassword password(m_folder);
    const PasswordVerdict verdict = password.check(QStringLiteral("anything"));
    // The reason must be the folder, not the password file, so the verdict's fault is checked
    // along with its text.
    QCOMPARE(verdict.check, PasswordCheck::Untrusted);
    QCOMPARE(verdict.fault, PasswordVerdict::FolderRefused);
    QCOMPARE(wording::describe(verdict), message);
    QVERIFY(!password.isSet());
    QCOMPARE(describe(password.store(QStringLiteral("Vora#7x"))), message);

    // Nothing was written, and the folder was left as the user set it.
    QCOMPARE(modeOf(m_folder), before);
    // Anything written through the link would have landed in its target, so that is where to look.
    const QString inside = unsafe == Unsafe::SomeoneElsesLink ? linkTarget : m_folder;
    QVERIFY(!QFileInfo::exists(inside + QStringLiteral("/Vora.cfg")));
    QVERIFY(!QFileInfo::exists(inside + QStringLiteral("/Vora.pwd")));
    // A file or a pipe cannot be listed, so only the rows with a real folder are. The listing also
    // finds leftovers under other names, hidden ones included.
    if (unsafe == Unsafe::SomeoneElsesLink || unsafe == Unsafe::Mode ||
        unsafe == Unsafe::SomeoneElses) {
        QCOMPARE(QDir(inside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

// No application object is created: the calls under test need neither an event loop nor a display.
QTEST_APPLESS_MAIN(TestSettingsFolder)
#include "tst_settingsfolder.moc"
