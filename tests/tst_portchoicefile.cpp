/*
 * Checks how the two settings files for the chosen port, one a four-byte index and the other a
 * path ended by a newline, are read, written and refused. Each test makes its own temporary
 * folder, calls load() and save(), and then compares the raw bytes on disk. load() gives a value
 * or a SettingsProblem, while save() gives a problem or nothing, so a save that tests true has
 * failed. The hostile cases share one table: makeHostile() plants an entry, a child process tries
 * to use it, isProblem() judges the refusals, and lstat() before and after shows whether the entry
 * changed.
 */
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
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Data columns and QFETCH carry these enums through Qt's meta-type system. The macro must stand at
// global scope, hence its place before the unnamed namespace.
Q_DECLARE_METATYPE(SettingsProblem::Kind)
Q_DECLARE_METATYPE(SettingsProblem::FileType)

namespace {

// A file that cannot be opened gives a marker rather than an empty array, so a missing file is not
// mistaken for an empty one when compared with QByteArray().
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// WriteOnly truncates, so earlier contents never show through. The QFile closes on return, which
// flushes the bytes before the caller looks at the file by other means.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives the bytes of the path as the POSIX calls want them. Callers use constData() within the
// same expression, since the temporary array dies at its end.
QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// What stands where Vora.cfg should be, in the cases that must be left alone.
enum class Hostile {
    SymlinkToOutsideFile,
    // A save that followed this link would create the target, which the tests look for afterwards.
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
    // A result that begins with "skip: " means this machine or user cannot set the case up, and
    // the callers turn it into QSKIP. Other non-empty text fails the test.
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
        // Only root can hand a file to another user, so without it the case is skipped rather than
        // failed.
        if (::geteuid() != 0)
            return QStringLiteral("skip: needs root to give a file to another user");
        if (!writeFile(path, ownContents) ||
            ::chown(local(path).constData(), kUnprivilegedUser, kUnprivilegedUser) != 0)
            return QStringLiteral("cannot give the file away");
        break;
    }
    return QString();
}

// What a problem should say: its kind, its path, and the errno, file type or
// owner that goes with the kind.
struct Expected {
    // These defaults fill whatever an initializer leaves out: Expected{System, ENOENT} also means
    // type Unknown and owner 0.
    SettingsProblem::Kind kind = SettingsProblem::System;
    int errorCode = 0;
    SettingsProblem::FileType fileType = SettingsProblem::FileType::Unknown;
    uint owner = 0;
};

// True when problem is the expected one about path; otherwise says why on stderr.
bool isProblem(const SettingsProblem &problem, const Expected &expected, const QString &path)
{
    // The errno is compared for every kind, so kinds without one must carry 0. File type and owner
    // count only for the kind they belong to, so their values elsewhere do not matter.
    const bool same =
        problem.kind == expected.kind && problem.path == path &&
        problem.errorCode == expected.errorCode &&
        (expected.kind != SettingsProblem::NotARegularFile ||
         problem.fileType == expected.fileType) &&
        (expected.kind != SettingsProblem::NotYours || problem.owner == expected.owner);
    if (!same) {
        // Reports on stderr instead of through QVERIFY because this also runs inside runInChild()
        // lambdas, whose only result is an int.
        std::fprintf(stderr,
                     "got kind %d, errno %d, type %d, owner %u, path %s; expected kind %d, "
                     "errno %d, type %d, owner %u, path %s\n",
                     int(problem.kind), problem.errorCode, int(problem.fileType), problem.owner,
                     qPrintable(problem.path), int(expected.kind), expected.errorCode,
                     int(expected.fileType), expected.owner, qPrintable(path));
    }
    return same;
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. The portPath slots test PortPathFile, the others PortChoiceFile.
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
    // Loading is expected to create the file as a side effect, so the order of these checks
    // matters: exists() must be false before this call and true after it.
    QCOMPARE(file.load().value(), -1);
    QVERIFY(file.exists());
    QCOMPARE(contentsOf(file.filePath()), QByteArray());
    // This second load meets the empty file left by the first, which is a different case from no
    // file at all.
    QCOMPARE(file.load().value(), -1);
}

void TestPortChoiceFile::saveAndLoad_data()
{
    QTest::addColumn<qint32>("index");
    QTest::addColumn<QByteArray>("bytes");
    // The length is given because the literal holds NUL bytes; without it the array would end
    // after the first byte.
    QTest::newRow("2") << 2 << QByteArray("\x02\x00\x00\x00", 4);
    QTest::newRow("0") << 0 << QByteArray(4, '\0');
    // 300 is 1 * 256 + 44, so the low byte 0x2C comes first and 0x01 second.
    QTest::newRow("300 is little-endian") << 300 << QByteArray("\x2C\x01\x00\x00", 4);
    // In two's complement -1 is four 0xFF bytes. It is also what load() gives when there is no
    // choice, so saving -1 reads back as none.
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
    QVERIFY(!file.save(index));
    QCOMPARE(contentsOf(file.filePath()), bytes);
    QCOMPARE(file.load().value(), index);
}

void TestPortChoiceFile::shortFileHoldsNoChoice()
{
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    QVERIFY(writeFile(file.filePath(), QByteArray("\x02\x00", 2)));
    // Two bytes are not a whole record. They must not be taken as index 2, nor reported as a
    // problem.
    QCOMPARE(file.load().value(), -1);
    QCOMPARE(contentsOf(file.filePath()), QByteArray("\x02\x00", 2)); // left as it was
}

void TestPortChoiceFile::readOnlyFileIsAccessDenied()
{
    // Permission checks do not apply to root: the check runs as an unprivileged
    // user who owns the folder and the file, as an operator would.
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    QVERIFY(!file.save(1));
    // The file has to exist before its mode can be changed, so the save above comes first. Its
    // index 1 is also what the last check looks for.
    QVERIFY(::chmod(local(file.filePath()).constData(), 0444) == 0);
    if (::geteuid() == 0) {
        // QTemporaryDir makes a folder only its owner can enter, so the child's user must own it.
        // The file must be theirs too, since another user's file is a different problem, NotYours.
        QVERIFY(::chown(local(dir.path()).constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        QVERIFY(::chown(local(file.filePath()).constData(), kUnprivilegedUser, kUnprivilegedUser) ==
                0);
    }
    const Expected denied{SettingsProblem::System, EACCES};

    // The exit code names the first step that went wrong: 1 for exists(), 2 and 3 for load(), 4
    // and 5 for save(). 0 means both were refused as expected.
    const ChildOutcome outcome = runInChild(
        [&] {
            // The file is there and its owner may read it, yet exists() has to say no and load()
            // has to fail: a file that cannot be written does not count as usable.
            if (file.exists())
                return 1;
            const auto loaded = file.load();
            if (loaded)
                return 2;
            if (!isProblem(loaded.error(), denied, file.filePath()))
                return 3;
            const auto saved = file.save(4);
            if (!saved)
                return 4;
            return isProblem(*saved, denied, file.filePath()) ? 0 : 5;
        },
        ChildOptions::runningAs(kUnprivilegedUser));
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());
    // Still index 1, so the refused save(4) changed nothing.
    QCOMPARE(contentsOf(file.filePath()), QByteArray("\x01\x00\x00\x00", 4));
}

void TestPortChoiceFile::missingFolderIsIoError()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const PortChoiceFile file(missing);
    const Expected notThere{SettingsProblem::System, ENOENT};
    const auto loaded = file.load();
    QVERIFY(!loaded);
    // The problem names the missing folder, not the file that would have been inside it.
    QVERIFY(isProblem(loaded.error(), notThere, missing));
    const auto saved = file.save(2);
    QVERIFY(saved);
    QVERIFY(isProblem(*saved, notThere, missing));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestPortChoiceFile::hostileEntryIsLeftAlone_data()
{
    using Type = SettingsProblem::FileType;
    QTest::addColumn<Hostile>("hostile");
    QTest::addColumn<SettingsProblem::Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<SettingsProblem::FileType>("type");
    QTest::addColumn<uint>("owner");
    const auto notRegular = SettingsProblem::NotARegularFile;
    // Both link rows expect SymbolicLink, so the entry itself is judged, not what it points to.
    QTest::newRow("symlink to a file outside the folder")
        << Hostile::SymlinkToOutsideFile << notRegular << 0 << Type::SymbolicLink << 0u;
    QTest::newRow("symlink to a missing file")
        << Hostile::SymlinkToMissingFile << notRegular << 0 << Type::SymbolicLink << 0u;
    QTest::newRow("named pipe") << Hostile::Fifo << notRegular << 0 << Type::NamedPipe << 0u;
    QTest::newRow("character device")
        << Hostile::CharacterDevice << notRegular << 0 << Type::CharacterDevice << 0u;
    // Vora.cfg's failures are input/output errors: a folder is what opening it meets.
    QTest::newRow("folder") << Hostile::Folder << SettingsProblem::System << EISDIR << Type::Unknown
                            << 0u;
    // This row runs as root, whom file permissions would not stop, so the refusal has to come from
    // comparing owners.
    QTest::newRow("file of another user") << Hostile::SomeoneElsesFile << SettingsProblem::NotYours
                                          << 0 << Type::Unknown << uint(kUnprivilegedUser);
}

void TestPortChoiceFile::hostileEntryIsLeftAlone()
{
    QFETCH(Hostile, hostile);
    QFETCH(SettingsProblem::Kind, kind);
    QFETCH(int, code);
    QFETCH(SettingsProblem::FileType, type);
    QFETCH(uint, owner);
    const Expected expected{kind, code, type, owner};
    QTemporaryDir dir;
    QTemporaryDir outside;
    const PortChoiceFile file(dir.path());
    const QString path = file.filePath();
    const QString target = outside.filePath(QStringLiteral("precious"));
    const QByteArray precious("precious contents");

    const QString problem =
        makeHostile(hostile, path, target, precious, QByteArray("\x01\x00\x00\x00", 4));
    // The prefix is six characters long, hence mid(6) for the bare reason.
    if (problem.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(problem.mid(6)));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // lstat() describes the entry itself; stat() would follow a link and fail on the one whose
    // target is missing.
    struct stat before {};
    QVERIFY(::lstat(local(path).constData(), &before) == 0);

    // In a child with a deadline: a load that blocks on a pipe fails the test
    // instead of hanging it.
    const ChildOutcome outcome = runInChild([&] {
        // Each check sets its own bit, so one run reports all failures together. Exit code 12, for
        // example, is 4 + 8: load() gave the wrong problem and save() succeeded.
        int failures = 0;
        if (file.exists()) {
            std::fputs("exists() is true\n", stderr);
            failures |= 1;
        }
        const auto loaded = file.load();
        if (loaded) {
            std::fprintf(stderr, "load() gave %d\n", *loaded);
            failures |= 2;
        } else if (!isProblem(loaded.error(), expected, path)) {
            failures |= 4;
        }
        const auto saved = file.save(3);
        if (!saved) {
            std::fputs("save() succeeded\n", stderr);
            failures |= 8;
        } else if (!isProblem(*saved, expected, path)) {
            failures |= 16;
        }
        return failures;
    });
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());

    // Nothing was followed, created, truncated or replaced.
    struct stat after {};
    QVERIFY(::lstat(local(path).constData(), &after) == 0);
    // A new file renamed over the entry would show as another inode, and a truncated one as
    // another size.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    // Only this case creates the target. In the others its appearance would mean that something
    // wrote through the path.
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
    // No file is a normal state here and gives an empty path without a problem, whereas a file
    // that exists but is empty counts as damaged.
    QCOMPARE(file.load().value(), QString());
    QVERIFY(!QFileInfo::exists(file.filePath())); // not made by reading
}

void TestPortChoiceFile::portPathSaveAndLoad_data()
{
    QTest::addColumn<QString>("portPath");
    QTest::newRow("device") << "/dev/ttyUSB0";
    QTest::newRow("virtual port with a blank") << "/tmp/my ports/vora link";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/tmp/V\u00f6ra");
    // One slash and kLongestPath - 1 letters make exactly kLongestPath characters, the upper limit
    // that must still be accepted.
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
    // The mask drops the file type bits and keeps the permissions. writeFile() made the file with
    // whatever the umask allows, often more than 0600, so save() has to bring about the private
    // mode itself.
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
    QCOMPARE(file.load().value(), portPath);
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
    // The newline is part of the record: a path without it is refused even though the path itself
    // looks complete.
    QTest::newRow("no newline") << QByteArray("/dev/ttyS0");
    QTest::newRow("two lines") << QByteArray("/dev/ttyS0\n/dev/ttyS1\n");
    // The 12 bytes are 8 for "/dev/tty", the NUL, 2 for "S0" and the newline. Without the length
    // the array would stop at the NUL and test a different case.
    QTest::newRow("NUL inside") << QByteArray("/dev/tty\0S0\n", 12);
    // One character over the limit, the counterpart of the longest path that saves and loads.
    QTest::newRow("longer than a path") << QByteArray(PortPathFile::kLongestPath + 1, 'p') + '\n';
}

void TestPortChoiceFile::portPathWithoutAPathIsDamaged()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const PortPathFile file(dir.path());
    QVERIFY(writeFile(file.filePath(), contents));
    const auto loaded = file.load();
    QVERIFY(!loaded);
    // The fields are compared one by one because isProblem() does not look at the reason.
    QCOMPARE(loaded.error().kind, SettingsProblem::Malformed);
    QCOMPARE(loaded.error().reason, SettingsProblem::NotAPortPath);
    QCOMPARE(loaded.error().path, file.filePath());
    QCOMPARE(contentsOf(file.filePath()), contents); // left as it was
}

void TestPortChoiceFile::portPathInAMissingFolderIsIoError()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const PortPathFile file(missing);
    const Expected notThere{SettingsProblem::System, ENOENT};
    const auto loaded = file.load();
    QVERIFY(!loaded);
    QVERIFY(isProblem(loaded.error(), notThere, missing));
    const auto saved = file.save(QStringLiteral("/dev/ttyS0"));
    QVERIFY(saved);
    QVERIFY(isProblem(*saved, notThere, missing));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestPortChoiceFile::portPathHostileEntryIsLeftAlone()
{
    // As for Vora.cfg: the same refusals, a folder among them, and nothing touched.
    QFETCH(Hostile, hostile);
    QFETCH(SettingsProblem::Kind, kind);
    QFETCH(int, code);
    QFETCH(SettingsProblem::FileType, type);
    QFETCH(uint, owner);
    // The shared table expects EISDIR for a folder, which holds for Vora.cfg only. PortPathFile
    // refuses a folder by its type, with no errno, so that row is replaced here.
    const Expected expected =
        hostile == Hostile::Folder
            ? Expected{SettingsProblem::NotARegularFile, 0, SettingsProblem::FileType::Folder}
            : Expected{kind, code, type, owner};
    QTemporaryDir dir;
    QTemporaryDir outside;
    const PortPathFile file(dir.path());
    const QString path = file.filePath();
    const QString target = outside.filePath(QStringLiteral("precious"));
    const QByteArray precious("/dev/ttyPRECIOUS\n");
    // The last argument is a well-formed record, so another user's file can be refused for its
    // owner but not for its contents.
    const QString problem = makeHostile(hostile, path, target, precious, "/dev/ttyS1\n");
    if (problem.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(problem.mid(6)));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    struct stat before {};
    QVERIFY(::lstat(local(path).constData(), &before) == 0);

    const ChildOutcome outcome = runInChild([&] {
        int failures = 0;
        const auto loaded = file.load();
        // The order matters: error() is read only once loaded is known to hold no value. The save
        // check below likewise tests saved before dereferencing it.
        if (loaded || !isProblem(loaded.error(), expected, path))
            failures |= 1;
        const auto saved = file.save(QStringLiteral("/dev/ttyS3"));
        if (!saved || !isProblem(*saved, expected, path))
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
    // The planted entry must be the only one left, so a refused save may not leave a temporary
    // file behind. QDir::System is needed for pipes, devices and links without a target to be
    // listed at all.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Vora.port")});
}

// The tests need no application object or event loop, so none is created. The .moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestPortChoiceFile)
#include "tst_portchoicefile.moc"
