#include "settings/PortChoiceFile.h"
#include "support/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// What stands where Vora.cfg should be, in the cases that must be left alone.
enum class Hostile {
    SymlinkToOutsideFile,
    SymlinkToMissingFile,
    Fifo,
    CharacterDevice,
    Folder,
    SomeoneElsesFile
};

// True when error carries code and exactly text; otherwise says why on stderr.
bool isError(const EInOutError &error, int code, const QString &text)
{
    if (error.ErrorCode() == code && QString::fromUtf8(error.what()) == text)
        return true;
    std::fprintf(stderr, "got code %d, \"%s\"; expected code %d, \"%s\"\n", error.ErrorCode(),
                 error.what(), code, qPrintable(text));
    return false;
}

// How the messages name the user running the test.
QString currentUser()
{
    const passwd *entry = ::getpwuid(::geteuid());
    if (!entry)
        return QStringLiteral("uid %1").arg(::geteuid());
    return QStringLiteral("%1, uid %2")
        .arg(QString::fromLocal8Bit(entry->pw_name))
        .arg(::geteuid());
}

} // namespace

class TestPortChoiceFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noFileGivesMinusOneAndLeavesEmptyFile();
    void saveAndLoad_data();
    void saveAndLoad();
    void shortFileHoldsNoChoice();
    void readOnlyFileIsAccessDenied();
    void missingFolderIsIoError();
    void hostileEntryIsLeftAlone_data();
    void hostileEntryIsLeftAlone();
};

void TestPortChoiceFile::noFileGivesMinusOneAndLeavesEmptyFile()
{
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    QVERIFY(!file.exists());
    QCOMPARE(file.LoadPortChoice(), -1);
    QVERIFY(file.exists());
    QCOMPARE(contentsOf(file.filePath()), QByteArray());
    QCOMPARE(file.LoadPortChoice(), -1);
}

void TestPortChoiceFile::saveAndLoad_data()
{
    QTest::addColumn<qint32>("index");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("2") << 2 << QByteArray("\x02\x00\x00\x00", 4);
    QTest::newRow("0") << 0 << QByteArray(4, '\0');
    QTest::newRow("300 is little-endian") << 300 << QByteArray("\x2C\x01\x00\x00", 4);
    QTest::newRow("-1") << -1 << QByteArray(4, '\xFF');
}

void TestPortChoiceFile::saveAndLoad()
{
    QFETCH(qint32, index);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    // Saving over a longer file leaves exactly one record.
    QVERIFY(writeFile(file.filePath(), "0123456789"));
    file.SavePortChoice(index);
    QCOMPARE(contentsOf(file.filePath()), bytes);
    QCOMPARE(file.LoadPortChoice(), index);
}

void TestPortChoiceFile::shortFileHoldsNoChoice()
{
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    QVERIFY(writeFile(file.filePath(), QByteArray("\x02\x00", 2)));
    QCOMPARE(file.LoadPortChoice(), -1);
    QCOMPARE(contentsOf(file.filePath()), QByteArray("\x02\x00", 2)); // left as it was
}

void TestPortChoiceFile::readOnlyFileIsAccessDenied()
{
    // Permission checks do not apply to root: the check runs as an unprivileged
    // user who owns the folder and the file, as an operator would.
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    file.SavePortChoice(1);
    QVERIFY(::chmod(local(file.filePath()).constData(), 0444) == 0);
    if (::geteuid() == 0) {
        QVERIFY(::chown(local(dir.path()).constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        QVERIFY(::chown(local(file.filePath()).constData(), kUnprivilegedUser, kUnprivilegedUser) ==
                0);
    }
    const QString denied = QStringLiteral("File access denied (%1)").arg(file.filePath());

    const ChildOutcome outcome = runInChild(
        [&] {
            if (file.exists())
                return 1;
            try {
                file.LoadPortChoice();
                return 2;
            } catch (const EInOutError &e) {
                if (!isError(e, EACCES, denied))
                    return 3;
            }
            try {
                file.SavePortChoice(4);
                return 4;
            } catch (const EInOutError &e) {
                return isError(e, EACCES, denied) ? 0 : 5;
            }
        },
        ChildOptions::runningAs(kUnprivilegedUser));
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());
    QCOMPARE(contentsOf(file.filePath()), QByteArray("\x01\x00\x00\x00", 4));
}

void TestPortChoiceFile::missingFolderIsIoError()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const PortChoiceFile file(missing);
    for (const auto &call :
         std::initializer_list<std::function<void()>>{[&] { file.LoadPortChoice(); },
                                                      [&] {
                                                          file.SavePortChoice(2);
                                                      }}) {
        try {
            call();
            QFAIL("no error for a missing folder");
        } catch (const EInOutError &e) {
            QCOMPARE(e.ErrorCode(), ENOENT);
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("I/O error %1: No such file or directory (%2)")
                         .arg(ENOENT)
                         .arg(missing));
        }
    }
    QVERIFY(!QFileInfo::exists(missing));
}

void TestPortChoiceFile::hostileEntryIsLeftAlone_data()
{
    QTest::addColumn<Hostile>("hostile");
    QTest::addColumn<int>("code");
    // {file} stands for the path of Vora.cfg, {you} for the user running the test.
    QTest::addColumn<QString>("message");
    const QString leftAlone = QStringLiteral(", not a regular file; it is left alone. "
                                             "Remove it and try again.");
    QTest::newRow("symlink to a file outside the folder")
        << Hostile::SymlinkToOutsideFile << ELOOP
        << QStringLiteral("{file} is a symbolic link") + leftAlone;
    QTest::newRow("symlink to a missing file")
        << Hostile::SymlinkToMissingFile << ELOOP
        << QStringLiteral("{file} is a symbolic link") + leftAlone;
    QTest::newRow("named pipe") << Hostile::Fifo << EINVAL
                                << QStringLiteral("{file} is a named pipe (FIFO)") + leftAlone;
    QTest::newRow("character device") << Hostile::CharacterDevice << EINVAL
                                      << QStringLiteral("{file} is a character device") + leftAlone;
    QTest::newRow("folder") << Hostile::Folder << EISDIR
                            << QStringLiteral("I/O error 21: Is a directory ({file})");
    QTest::newRow("file of another user")
        << Hostile::SomeoneElsesFile << EPERM
        << QStringLiteral("{file} belongs to user nobody (uid 65534), not to you ({you}); it is "
                          "left alone. Remove it and try again.");
}

void TestPortChoiceFile::hostileEntryIsLeftAlone()
{
    QFETCH(Hostile, hostile);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QTemporaryDir outside;
    const PortChoiceFile file(dir.path());
    const QString path = file.filePath();
    const QString target = outside.filePath(QStringLiteral("precious"));
    const QByteArray precious("precious contents");

    switch (hostile) {
    case Hostile::SymlinkToOutsideFile:
        QVERIFY(writeFile(target, precious));
        QVERIFY(QFile::link(target, path));
        break;
    case Hostile::SymlinkToMissingFile:
        QVERIFY(QFile::link(target, path));
        break;
    case Hostile::Fifo:
        QVERIFY(::mkfifo(local(path).constData(), 0600) == 0);
        break;
    case Hostile::CharacterDevice:
        // The same device as /dev/null.
        if (::mknod(local(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here (needs root)");
        break;
    case Hostile::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Hostile::SomeoneElsesFile:
        if (::geteuid() != 0)
            QSKIP("needs root to give a file to another user");
        QVERIFY(writeFile(path, QByteArray("\x01\x00\x00\x00", 4)));
        QVERIFY(::chown(local(path).constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        break;
    }
    struct stat before {};
    QVERIFY(::lstat(local(path).constData(), &before) == 0);
    message.replace(QLatin1String("{file}"), path);
    message.replace(QLatin1String("{you}"), currentUser());

    // In a child with a deadline: a load that blocks on a pipe fails the test
    // instead of hanging it.
    const ChildOutcome outcome = runInChild([&] {
        int failures = 0;
        if (file.exists()) {
            std::fputs("exists() is true\n", stderr);
            failures |= 1;
        }
        try {
            std::fprintf(stderr, "LoadPortChoice() gave %d\n", file.LoadPortChoice());
            failures |= 2;
        } catch (const EInOutError &e) {
            if (!isError(e, code, message))
                failures |= 4;
        }
        try {
            file.SavePortChoice(3);
            std::fputs("SavePortChoice() succeeded\n", stderr);
            failures |= 8;
        } catch (const EInOutError &e) {
            if (!isError(e, code, message))
                failures |= 16;
        }
        return failures;
    });
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());

    // Nothing was followed, created, truncated or replaced.
    struct stat after {};
    QVERIFY(::lstat(local(path).constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    if (hostile == Hostile::SymlinkToOutsideFile)
        QCOMPARE(contentsOf(target), precious);
    else
        QVERIFY(!QFileInfo::exists(target));
    if (hostile == Hostile::SomeoneElsesFile)
        QCOMPARE(contentsOf(path), QByteArray("\x01\x00\x00\x00", 4));
}

QTEST_APPLESS_MAIN(TestPortChoiceFile)
#include "tst_portchoicefile.moc"
