#include "settings/PortChoiceFile.h"
#include "settings/PortPathFile.h"
#include "support/ChildProcess.h"

#include <QDir>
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

// Puts the hostile entry at path; target is a path outside the folder. Empty
// when done, else why it cannot be done here.
QString makeHostile(Hostile hostile, const QString &path, const QString &target,
                    const QByteArray &precious, const QByteArray &ownContents)
{
    switch (hostile) {
    case Hostile::SymlinkToOutsideFile:
        if (!writeFile(target, precious) || !QFile::link(target, path))
            return QStringLiteral("cannot make the link");
        break;
    case Hostile::SymlinkToMissingFile:
        if (!QFile::link(target, path))
            return QStringLiteral("cannot make the link");
        break;
    case Hostile::Fifo:
        if (::mkfifo(local(path).constData(), 0600) != 0)
            return QStringLiteral("cannot make a pipe");
        break;
    case Hostile::CharacterDevice:
        // The same device as /dev/null.
        if (::mknod(local(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            return QStringLiteral("skip: cannot make a device node here (needs root)");
        break;
    case Hostile::Folder:
        if (!QDir().mkdir(path))
            return QStringLiteral("cannot make the folder");
        break;
    case Hostile::SomeoneElsesFile:
        if (::geteuid() != 0)
            return QStringLiteral("skip: needs root to give a file to another user");
        if (!writeFile(path, ownContents) ||
            ::chown(local(path).constData(), kUnprivilegedUser, kUnprivilegedUser) != 0)
            return QStringLiteral("cannot give the file away");
        break;
    }
    return QString();
}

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

    void portPathIsNotThereAtFirst();
    void portPathSaveAndLoad_data();
    void portPathSaveAndLoad();
    void portPathWithoutAPathIsDamaged_data();
    void portPathWithoutAPathIsDamaged();
    void portPathInAMissingFolderIsIoError();
    void portPathHostileEntryIsLeftAlone_data() { hostileEntryIsLeftAlone_data(); }
    void portPathHostileEntryIsLeftAlone();
};

void TestPortChoiceFile::noFileGivesMinusOneAndLeavesEmptyFile()
{
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    QVERIFY(!file.exists());
    QCOMPARE(file.load(), -1);
    QVERIFY(file.exists());
    QCOMPARE(contentsOf(file.filePath()), QByteArray());
    QCOMPARE(file.load(), -1);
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
    file.save(index);
    QCOMPARE(contentsOf(file.filePath()), bytes);
    QCOMPARE(file.load(), index);
}

void TestPortChoiceFile::shortFileHoldsNoChoice()
{
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    QVERIFY(writeFile(file.filePath(), QByteArray("\x02\x00", 2)));
    QCOMPARE(file.load(), -1);
    QCOMPARE(contentsOf(file.filePath()), QByteArray("\x02\x00", 2)); // left as it was
}

void TestPortChoiceFile::readOnlyFileIsAccessDenied()
{
    // Permission checks do not apply to root: the check runs as an unprivileged
    // user who owns the folder and the file, as an operator would.
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    file.save(1);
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
                file.load();
                return 2;
            } catch (const EInOutError &e) {
                if (!isError(e, EACCES, denied))
                    return 3;
            }
            try {
                file.save(4);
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
    for (const auto &call : std::initializer_list<std::function<void()>>{[&] { file.load(); },
                                                                         [&] {
                                                                             file.save(2);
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

    const QString problem =
        makeHostile(hostile, path, target, precious, QByteArray("\x01\x00\x00\x00", 4));
    if (problem.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(problem.mid(6)));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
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
            std::fprintf(stderr, "load() gave %d\n", file.load());
            failures |= 2;
        } catch (const EInOutError &e) {
            if (!isError(e, code, message))
                failures |= 4;
        }
        try {
            file.save(3);
            std::fputs("save() succeeded\n", stderr);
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

void TestPortChoiceFile::portPathIsNotThereAtFirst()
{
    QTemporaryDir dir;
    const PortPathFile file(dir.path());
    QCOMPARE(file.filePath(), dir.filePath(QStringLiteral("Vora.port")));
    const PortPathFile::Loaded loaded = file.load();
    QCOMPARE(loaded.portPath, QString());
    QVERIFY(!loaded.damaged);
    QVERIFY(!loaded.error);
    QVERIFY(!QFileInfo::exists(file.filePath())); // not made by reading
}

void TestPortChoiceFile::portPathSaveAndLoad_data()
{
    QTest::addColumn<QString>("portPath");
    QTest::newRow("device") << "/dev/ttyUSB0";
    QTest::newRow("virtual port with a blank") << "/tmp/my ports/vora link";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/tmp/V\u00f6ra");
    QTest::newRow("the longest") << QLatin1Char('/') +
                                        QString(PortPathFile::kLongestPath - 1, u'p');
}

void TestPortChoiceFile::portPathSaveAndLoad()
{
    QFETCH(QString, portPath);
    QTemporaryDir dir;
    const PortPathFile file(dir.path());
    // Saving over a longer file leaves exactly the path and its newline.
    QVERIFY(writeFile(file.filePath(), QByteArray(5000, 'x')));
    QVERIFY(!file.save(portPath));
    QCOMPARE(contentsOf(file.filePath()), QFile::encodeName(portPath) + '\n');
    struct stat status {};
    QVERIFY(::lstat(local(file.filePath()).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
    const PortPathFile::Loaded loaded = file.load();
    QCOMPARE(loaded.portPath, portPath);
    QVERIFY(!loaded.damaged);
    QVERIFY(!loaded.error);
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Vora.port")});
}

void TestPortChoiceFile::portPathWithoutAPathIsDamaged_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only the newline") << QByteArray("\n");
    QTest::newRow("no newline") << QByteArray("/dev/ttyS0");
    QTest::newRow("two lines") << QByteArray("/dev/ttyS0\n/dev/ttyS1\n");
    QTest::newRow("NUL inside") << QByteArray("/dev/tty\0S0\n", 12);
    QTest::newRow("longer than a path") << QByteArray(PortPathFile::kLongestPath + 1, 'p') + '\n';
}

void TestPortChoiceFile::portPathWithoutAPathIsDamaged()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const PortPathFile file(dir.path());
    QVERIFY(writeFile(file.filePath(), contents));
    const PortPathFile::Loaded loaded = file.load();
    QCOMPARE(loaded.portPath, QString());
    QVERIFY(loaded.damaged);
    QVERIFY(!loaded.error);
    QCOMPARE(contentsOf(file.filePath()), contents); // left as it was
}

void TestPortChoiceFile::portPathInAMissingFolderIsIoError()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const PortPathFile file(missing);
    const QString text =
        QStringLiteral("I/O error %1: No such file or directory (%2)").arg(ENOENT).arg(missing);
    const PortPathFile::Loaded loaded = file.load();
    QVERIFY(loaded.error);
    QVERIFY(isError(*loaded.error, ENOENT, text));
    const std::optional<EInOutError> saved = file.save(QStringLiteral("/dev/ttyS0"));
    QVERIFY(saved);
    QVERIFY(isError(*saved, ENOENT, text));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestPortChoiceFile::portPathHostileEntryIsLeftAlone()
{
    // As for Vora.cfg: the same refusals, as values, and nothing touched.
    QFETCH(Hostile, hostile);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QTemporaryDir outside;
    const PortPathFile file(dir.path());
    const QString path = file.filePath();
    const QString target = outside.filePath(QStringLiteral("precious"));
    const QByteArray precious("/dev/ttyPRECIOUS\n");
    const QString problem = makeHostile(hostile, path, target, precious, "/dev/ttyS1\n");
    if (problem.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(problem.mid(6)));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    struct stat before {};
    QVERIFY(::lstat(local(path).constData(), &before) == 0);
    message.replace(QLatin1String("{file}"), path);
    message.replace(QLatin1String("{you}"), currentUser());

    const ChildOutcome outcome = runInChild([&] {
        int failures = 0;
        const PortPathFile::Loaded loaded = file.load();
        if (!loaded.portPath.isEmpty() || !loaded.error || !isError(*loaded.error, code, message))
            failures |= 1;
        const std::optional<EInOutError> saved = file.save(QStringLiteral("/dev/ttyS3"));
        if (!saved || !isError(*saved, code, message))
            failures |= 2;
        return failures;
    });
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());

    struct stat after {};
    QVERIFY(::lstat(local(path).constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    if (hostile == Hostile::SymlinkToOutsideFile)
        QCOMPARE(contentsOf(target), precious);
    else
        QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Vora.port")});
}

QTEST_APPLESS_MAIN(TestPortChoiceFile)
#include "tst_portchoicefile.moc"
