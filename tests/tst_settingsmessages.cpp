/*
 * Builds one bad situation at a time in a fresh temporary folder, lets the settings code run into
 * it, and compares the sentence it gives with the exact text expected. A data row names the
 * situation, and one switch sets it up on disk, calls the load, save, password check or folder
 * creation that meets it and words the outcome. Situations that need another user or a process
 * limit run in a child, which hands its message back on standard output. The other test covers how
 * the advice to set a password names the program. Both change process-wide state: the environment,
 * and the program path held by the wording code.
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
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Every message the settings give, each from the situation that brings it.
namespace {

// Picks the branch of the switch in messages(). That switch has no default, so an enumerator
// without a branch leaves the text empty and its row fails.
enum class Situation {
    ErrorNumber,           // wording::errorNumberText(code) alone
    PortFileIsAFolder,     // loading Vora.cfg
    PortFileIsAPipe,       // loading Vora.cfg
    FolderIsAFile,         // loading Vora.cfg
    FolderParentIsAFile,   // making the folder at start
    FolderCannotBeCreated, // making the folder at start, in a folder of root's, as nobody
    PortFileTooLarge,      // saving Vora.cfg with no room allowed for it
    PasswordFileMissing,   // checking a typed password
    PasswordFileEmpty,     // checking a typed password
    PasswordFileNotAHash,  // checking a typed password
};

// A filled optional means failure here, the reverse of the Result overload below. The placeholder
// turns an unexpected success into a readable mismatch.
QString messageOf(const std::optional<SettingsProblem> &problem)
{
    return problem ? wording::describe(*problem) : QStringLiteral("<no error>");
}

// A Result that tests true is a success, so the error is read only when it tests false. The loaded
// value is dropped, as only the wording matters.
template <typename T> QString messageOf(const Result<T, SettingsProblem> &result)
{
    return result ? QStringLiteral("<no error>") : wording::describe(result.error());
}

// Opening write-only also empties an existing file. The QFile flushes and closes on return, so the
// settings code then finds the content. An empty array leaves an empty file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test pairs a test with its table by name: X_data() fills the rows, then X() runs once for
// each of them. Renaming one means renaming the other.
class TestSettingsMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
    void setPasswordCommandNamesThePanelAsItCanBeStarted_data();
    void setPasswordCommandNamesThePanelAsItCanBeStarted();
};

void TestSettingsMessages::setPasswordCommandNamesThePanelAsItCanBeStarted_data()
{
    // Where the panel's program is, and whether PATH's folder holds it or
    // another "ombrelbeam" ({bin} stands for that folder, {build} for another).
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("anotherOnPath");
    QTest::addColumn<QString>("command");
    // Here the bare name starts this very program, so no path is needed.
    QTest::newRow("the one PATH finds")
        << "{bin}/ombrelbeam" << false << "ombrelbeam --set-power-password";
    QTest::newRow("a build folder, none on PATH")
        << "{build}/app/ombrelbeam" << false << "{build}/app/ombrelbeam --set-power-password";
    // The bare name would start the other program, so the full path has to be given.
    QTest::newRow("a build folder, another on PATH")
        << "{build}/app/ombrelbeam" << true << "{build}/app/ombrelbeam --set-power-password";
    // The shell form closes the quoted text before an inner quote, adds an escaped quote and opens
    // it again: Don't becomes 'Don'\''t'.
    QTest::newRow("a folder with a blank and a quote")
        << "{build}/Don't panic/ombrelbeam" << true
        << "'{build}/Don'\\''t panic/ombrelbeam' --set-power-password";
}

void TestSettingsMessages::setPasswordCommandNamesThePanelAsItCanBeStarted()
{
    QFETCH(QString, program);
    QFETCH(bool, anotherOnPath);
    QFETCH(QString, command);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString build = dir.filePath(QStringLiteral("build"));
    program.replace(QStringLiteral("{bin}"), bin).replace(QStringLiteral("{build}"), build);
    command.replace(QStringLiteral("{build}"), build);
    QVERIFY(QDir().mkpath(QFileInfo(program).path()));
    QVERIFY(QDir().mkpath(bin));
    for (const QString &file : {program, bin + QStringLiteral("/ombrelbeam")}) {
        if (file == program || anotherOnPath) {
            QVERIFY(writeFile(file, "#!/bin/sh\n"));
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    const QByteArray path = qgetenv("PATH");
    // The bin folder comes first, so a program put there is found before one installed on the
    // system.
    qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
    wording::setPanelProgram(program);
    const QString said = wording::setPasswordCommand();
    // A verdict made by hand is enough to get the advice sentence; no password file has to exist.
    PasswordVerdict none;
    none.check = PasswordCheck::NotSet;
    none.path = QStringLiteral("/x/Vora.pwd");
    const QString message = wording::describe(none);
    // Undone before the comparisons, because a failing QCOMPARE or QVERIFY2 returns at once and
    // would leave the changed PATH and program to later tests.
    wording::setPanelProgram(QString());
    qputenv("PATH", path);
    QCOMPARE(said, command);
    QVERIFY2(message.endsWith(QStringLiteral("Set one with: ") + command), qPrintable(message));
    // With no program set the bare name is used. The password rows of messages() expect that form,
    // so they depend on this reset.
    QCOMPARE(wording::setPasswordCommand(), QStringLiteral("ombrelbeam --set-power-password"));
}

void TestSettingsMessages::messages_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<int>("code");
    // {folder} stands for the settings folder's path.
    QTest::addColumn<QString>("message");
    const QString setAgain = QStringLiteral("Set the password again with: "
                                            "ombrelbeam --set-power-password");

    // Three error numbers share one text without a number; the rows after them give number and
    // description.
    QTest::newRow("EACCES") << Situation::ErrorNumber << EACCES << "File access denied";
    QTest::newRow("EPERM") << Situation::ErrorNumber << EPERM << "File access denied";
    QTest::newRow("EROFS") << Situation::ErrorNumber << EROFS << "File access denied";
    // Numbers and descriptions are those of Linux, where ENOSPC is 28.
    QTest::newRow("ENOSPC") << Situation::ErrorNumber << ENOSPC
                            << "I/O error 28: No space left on device";
    QTest::newRow("EISDIR") << Situation::ErrorNumber << EISDIR << "I/O error 21: Is a directory";
    QTest::newRow("ENOTDIR") << Situation::ErrorNumber << ENOTDIR
                             << "I/O error 20: Not a directory";
    QTest::newRow("ENOENT") << Situation::ErrorNumber << ENOENT
                            << "I/O error 2: No such file or directory";
    QTest::newRow("EIO") << Situation::ErrorNumber << EIO << "I/O error 5: Input/output error";

    QTest::newRow("Vora.cfg is a folder")
        << Situation::PortFileIsAFolder << 0 << "I/O error 21: Is a directory ({folder}/Vora.cfg)";
    QTest::newRow("Vora.cfg is a named pipe")
        << Situation::PortFileIsAPipe << 0
        << "{folder}/Vora.cfg is a named pipe (FIFO), not a regular file; it is left alone. "
           "Remove it and try again.";
    // This gets a sentence of its own, although the system reports a path through a file with the
    // same ENOTDIR as in the next row.
    QTest::newRow("Tavrin is a file")
        << Situation::FolderIsAFile << 0
        << "The settings folder {folder} is a file, not a folder. Move it away and start the "
           "panel again, which makes a new folder.";
    QTest::newRow("the folder above Tavrin is a file")
        << Situation::FolderParentIsAFile << 0 << "I/O error 20: Not a directory ({folder})";
    QTest::newRow("Tavrin cannot be created")
        << Situation::FolderCannotBeCreated << 0
        << "Cannot create the settings folder {folder}: File access denied";
    QTest::newRow("Vora.cfg would grow too large")
        << Situation::PortFileTooLarge << 0 << "I/O error 27: File too large ({folder}/Vora.cfg)";
    QTest::newRow("no Vora.pwd")
        << Situation::PasswordFileMissing << 0
        << "No power password is set ({folder}/Vora.pwd does not exist). Set one with: "
           "ombrelbeam --set-power-password";
    QTest::newRow("empty Vora.pwd")
        << Situation::PasswordFileEmpty << 0
        << "The power password file {folder}/Vora.pwd is damaged: it is empty. " + setAgain;
    QTest::newRow("Vora.pwd without a hash")
        << Situation::PasswordFileNotAHash << 0
        << "The power password file {folder}/Vora.pwd is damaged: it does not hold an argon2id "
           "password hash. " +
               setAgain;
}

void TestSettingsMessages::messages()
{
    QFETCH(Situation, situation);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Must be the name SettingsFolder puts below XDG_CONFIG_HOME: the row for a folder that cannot
    // be created expects this path in the message from ensure().
    QString folder = dir.filePath(QStringLiteral("Tavrin"));
    // Set before anything asks for the folder, so that ensure() works below the temporary folder
    // and not in the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const PortChoiceFile choice(folder);
    const PowerPassword password(folder);
    auto startError = [] {
        return messageOf(SettingsFolder::ensure());
    };

    QString got;
    switch (situation) {
    case Situation::ErrorNumber:
        got = wording::errorNumberText(code);
        break;
    case Situation::PortFileIsAFolder:
        // mkpath() makes Vora.cfg itself a folder, along with the one above it.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Vora.cfg")));
        got = messageOf(choice.load());
        break;
    case Situation::PortFileIsAPipe:
        QVERIFY(QDir().mkdir(folder));
        // Nobody opens the writing end, so a load that opened the pipe in the ordinary blocking
        // way would hang here.
        QVERIFY(::mkfifo(QFile::encodeName(choice.filePath()).constData(), 0600) == 0);
        got = messageOf(choice.load());
        break;
    case Situation::FolderIsAFile:
        QVERIFY(writeFile(folder, "x"));
        got = messageOf(choice.load());
        break;
    case Situation::FolderParentIsAFile: {
        QVERIFY(writeFile(dir.filePath(QStringLiteral("config")), "x"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        // Asked again because the folder now lies below "config"; the final comparison puts this
        // path into the expected text.
        folder = SettingsFolder::location();
        got = startError();
        break;
    }
    case Situation::FolderCannotBeCreated: {
        // Only root can switch to another user, and root itself would not be stopped by the
        // folder's permissions.
        if (::geteuid() != 0)
            QSKIP("needs root to become another user");
        // QTemporaryDir gives its folder mode 0700. With 0755 the other user can pass through and
        // see that Tavrin is absent, but still cannot create it.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const ChildOutcome outcome = runInChild(
            [&] {
                // The parent compares the whole standard output, so the child must print nothing
                // else there.
                std::fputs(qPrintable(startError()), stdout);
                return 0;
            },
            ChildOptions::runningAs(kUnprivilegedUser));
        QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());
        got = QString::fromUtf8(outcome.standardOutput);
        break;
    }
    case Situation::PortFileTooLarge: {
        QVERIFY(QDir().mkdir(folder));
        // No file may grow at all: the write fails as on a full disk, but here.
        const ChildOutcome outcome = runInChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // Set in a child because the limit holds for the whole process. SIGXFSZ would end the
            // child by default; with it ignored, the write fails with EFBIG, which is 27.
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
            std::fputs(qPrintable(messageOf(choice.save(1))), stdout);
            return 0;
        });
        QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());
        got = QString::fromUtf8(outcome.standardOutput);
        break;
    }
    case Situation::PasswordFileMissing:
        // The folder exists, so what is missing is the password file alone.
        QVERIFY(QDir().mkdir(folder));
        got = wording::describe(password.check(QStringLiteral("x")));
        break;
    case Situation::PasswordFileEmpty:
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(password.filePath(), ""));
        got = wording::describe(password.check(QStringLiteral("x")));
        break;
    case Situation::PasswordFileNotAHash:
        QVERIFY(QDir().mkdir(folder));
        // The file holds the typed password in plain text. Even so the check has to report damage,
        // not a match.
        QVERIFY(writeFile(password.filePath(), "Vora#7x\n"));
        got = wording::describe(password.check(QStringLiteral("Vora#7x")));
        break;
    }
    QCOMPARE(got, message.replace(QLatin1String("{folder}"), folder));
}

QTEST_APPLESS_MAIN(TestSettingsMessages)
#include "tst_settingsmessages.moc"
