/*
 * Exercises the power password at two levels: the PowerPassword class working directly on a file
 * in a temporary folder, and the command that reads a password from a pipe or a terminal and
 * stores its hash. init() gives each test function and data row a fresh config folder, so no row
 * sees a file left by another. Checks that could block on what stands in the file's place run in a
 * child process, which hands its result back as exit code and output. The tests that start the
 * panel program take its path from OMBREL_PANEL and are skipped when that is empty.
 */
#include "app/PasswordCommand.h"
#include "settings/PowerPassword.h"
#include "support/ChildProcess.h"
#include "wording/SettingsWording.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("Vora#7x");

// Permission bits of path, following symbolic links. A failed stat gives 0, which matches none of
// the modes the tests expect, so a missing file fails the comparison.
mode_t fileMode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
    // file's 0100600 becomes 0600.
    return info.st_mode & 07777;
}

// A file that cannot be opened reads the same as an empty one, so callers that care must also
// check for content or existence.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns true only if the bytes were written and the mode was set, so callers wrap it in QVERIFY
// before relying on the file.
bool writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // QFile buffers what it writes; closing hands the bytes to the system before the mode changes
    // and before anything else reads the file.
    file.close();
    // The mode is set explicitly because the umask cuts down the mode a new file gets: with umask
    // 022 a wanted 0666 would come out as 0644, and the rows about files writable by others would
    // test nothing.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A libsodium hash of password with the given algorithm and costs.
QByteArray hashOf(const QString &password, int algorithm, unsigned long long timeCost,
                  size_t memoryBytes)
{
    // libsodium writes a NUL-terminated string of at most this size, terminator included, so the
    // QByteArray built from it below ends at the hash's last character.
    char hash[crypto_pwhash_STRBYTES] = {};
    const QByteArray utf8 = password.toUtf8();
    // Hashing fails when the memory cannot be had, for instance. The empty result must not pass
    // for a hash, which is why trustedHashCosts() checks for it first.
    if (crypto_pwhash_str_alg(hash, utf8.constData(), quint64(utf8.size()), timeCost, memoryBytes,
                              algorithm) != 0) {
        return QByteArray();
    }
    return QByteArray(hash);
}

// What --set-power-password writes for kPassword.
const QByteArray &goodHash()
{
    // Computed once, on first use. Hashing is slow by design and draws a random salt each time, so
    // a second call to hashOf() would give a different string; the rows that edit or compare the
    // hash share this one.
    static const QByteArray hash =
        hashOf(kPassword, crypto_pwhash_ALG_ARGON2ID13, crypto_pwhash_OPSLIMIT_INTERACTIVE,
               crypto_pwhash_MEMLIMIT_INTERACTIVE);
    return hash;
}

// goodHash() with one of its fields changed, as someone editing the file would.
QByteArray goodHashWith(const char *field, const char *replacement)
{
    // Works on a copy, so the shared hash stays intact. replace() changes every occurrence, but
    // the fields used contain '=' or ',', which the unpadded base64 of salt and hash does not
    // have, so only the cost or version field can match.
    QByteArray hash = goodHash();
    return hash.replace(field, replacement);
}

// What stands in Vora.pwd's place besides plain contents.
enum class Shape { Contents, SymlinkToGoodHash, Folder, Fifo, SomeoneElses };

// A pseudo-terminal the panel reads its password from, as if typed.
class Terminal {
public:
    // Any step that fails leaves m_slave at -1, and isOpen() then reports false; a test must check
    // that before using the rest.
    Terminal()
    {
        // O_NOCTTY keeps this from becoming the test's own controlling terminal, and O_CLOEXEC
        // keeps the descriptor out of the programs the test starts.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        char name[128] = {};
        if (::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(name);
        // Kept open so the terminal settings can be read after the child exits.
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    // Either descriptor may be missing if the constructor gave up early, so each is checked on its
    // own.
    ~Terminal()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    // The object owns both descriptors; a copy would close them a second time.
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // The slave side is opened last, so a valid descriptor means that the earlier steps worked
    // too.
    bool isOpen() const { return m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }
    void type(const QByteArray &keys) const
    {
        // A failing QCOMPARE returns from this helper only: the failure is recorded, but the
        // calling test runs on to its next statement.
        QCOMPARE(::write(m_master, keys.constData(), size_t(keys.size())), ssize_t(keys.size()));
    }
    // What the terminal would show: everything the line discipline echoed.
    QByteArray screen() const
    {
        QByteArray shown;
        char buffer[256];
        ssize_t n;
        // The master side is non-blocking, so the read fails once nothing is waiting and the loop
        // ends. Reading consumes the output: a second call returns only what was echoed since.
        while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
            shown.append(buffer, n);
        return shown;
    }
    bool echoOn() const
    {
        struct termios settings {};
        ::tcgetattr(m_slave, &settings);
        // The settings belong to the terminal and not to a descriptor, so what the panel changes
        // through its standard input is visible here. If they cannot be read, the zeroed struct
        // makes this false.
        return settings.c_lflag & ECHO;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

// Collects the panel's standard error until text shows up or the panel ends.
bool waitForPrompt(QProcess &panel, QByteArray &err, const char *text)
{
    QDeadlineTimer deadline(20000);
    // New output is added to err before the search, so a prompt split over two reads is still
    // found, and the last output of a panel that has just ended is looked at before giving up.
    // Because err keeps older output, waiting for the same text twice would succeed at once; the
    // two prompts are told apart by their different texts.
    while (!(err += panel.readAllStandardError()).contains(text)) {
        if (panel.state() != QProcess::Running || deadline.hasExpired())
            return false;
        // Runs the event loop while waiting, which lets QProcess collect output and notice that
        // the panel has ended; a plain sleep would not.
        QTest::qWait(10);
    }
    return true;
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for its
// namesake, and init() runs before each row. A _data slot runs before the init() of its rows, so
// it must not rely on m_config for paths.
class TestPowerPassword : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void verifyIsExact_data();
    void verifyIsExact();
    void unicodePassword();
    void nothingStored();
    void trustedHashCosts_data();
    void trustedHashCosts();
    void fileNotUsed_data();
    void fileNotUsed();
    void fileIsPrivateAndHoldsNoClearText();
    void storeReplacesOldPassword();
    void storeReplacesWhatStoodThere_data();
    void storeReplacesWhatStoodThere();
    void storeRefuses_data();
    void storeRefuses();
    void commandRefusesControlCharacters_data();
    void commandRefusesControlCharacters();

    void commandFromStandardInput_data();
    void commandFromStandardInput();
    void commandRefusesInput_data();
    void commandRefusesInput();
    void commandOnTerminal();
    void commandOnTerminalRefusesMismatch();
    void commandRestoresEchoOnSignal_data();
    void commandRestoresEchoOnSignal();

private:
    // Runs `ombrelbeam --set-power-password` with its config in m_config.
    bool startPanel(QProcess &panel) const;
    // The program keeps its files in this subfolder of XDG_CONFIG_HOME. Tests that use
    // PowerPassword directly pass the config folder itself instead, so the two groups look in
    // different places.
    QString passwordFolder() const { return m_config->path() + QStringLiteral("/Tavrin"); }

    // Replaced by init(); destroying the old QTemporaryDir also deletes its folder with everything
    // in it.
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestPowerPassword::initTestCase()
{
    // A negative result is the only failure; 1 merely means that the library was initialised
    // before.
    QVERIFY(sodium_init() >= 0);
    // goodHashWith() finds the fields to change by their text, such as "t=2,". With other default
    // costs it would return the hash unchanged, so this prefix is checked before any row depends
    // on it.
    QVERIFY(goodHash().startsWith("$argon2id$v=19$m=65536,t=2,p=1$"));
}

void TestPowerPassword::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    // Processes started later inherit this, which keeps them away from the real settings of
    // whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

void TestPowerPassword::verifyIsExact_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << kPassword << true;
    QTest::newRow("other letter case") << QStringLiteral("vora#7x") << false;
    QTest::newRow("characters before") << QStringLiteral("xVora#7x") << false;
    QTest::newRow("characters after") << QStringLiteral("Vora#7xy") << false;
    QTest::newRow("blanks around") << QStringLiteral(" Vora#7x ") << false;
    QTest::newRow("prefix only") << QStringLiteral("Vora#7") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("typed twice") << QStringLiteral("Vora#7xVora#7x") << false;
}

// Asks the same question through check(), the wording and verify(), so the three cannot drift
// apart. The result of store() is not looked at here; a failed store shows up in isSet() on the
// next line.
void TestPowerPassword::verifyIsExact()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const PowerPassword password(m_config->path());
    password.store(kPassword);
    QVERIFY(password.isSet());
    const PasswordVerdict verdict = password.check(typed);
    QCOMPARE(verdict.check, accepted ? PasswordCheck::Match : PasswordCheck::Mismatch);
    // A match has nothing to say, so its description is empty. An empty entry counts as a wrong
    // password and gets the same message as any other wrong one.
    QCOMPARE(wording::describe(verdict), accepted ? QString() : QStringLiteral("Bad password"));
    QCOMPARE(password.verify(typed), accepted);
}

void TestPowerPassword::unicodePassword()
{
    // Composed characters are what a keyboard gives; the check is byte-exact.
    const QString composed = QStringLiteral("P\u00e4ss w\u00f6rd \u20ac");
    const PowerPassword password(m_config->path());
    password.store(composed);
    QCOMPARE(password.check(composed).check, PasswordCheck::Match);
    // The decomposed form looks the same but has other bytes: U+00E4 is C3 A4 in UTF-8, while a
    // followed by U+0308 is 61 CC 88. The mismatch shows that nothing is normalised before
    // hashing.
    QCOMPARE(password.check(composed.normalized(QString::NormalizationForm_D)).check,
             PasswordCheck::Mismatch);
    QCOMPARE(password.check(QStringLiteral("Pass word \u20ac")).check, PasswordCheck::Mismatch);
}

void TestPowerPassword::nothingStored()
{
    const PowerPassword password(m_config->path());
    QVERIFY(!QFile::exists(password.filePath()));
    QVERIFY(!password.isSet());
    // The empty entry is tried too: without a stored password it must be reported as not set, and
    // must not count as a match with nothing.
    for (const QString &typed : {kPassword, QString()}) {
        const PasswordVerdict verdict = password.check(typed);
        QCOMPARE(verdict.check, PasswordCheck::NotSet);
        QCOMPARE(wording::describe(verdict),
                 QStringLiteral("No power password is set (%1 does not exist). Set one with: "
                                "ombrelbeam --set-power-password")
                     .arg(password.filePath()));
    }
    // A settings folder not made yet holds no password either.
    const PowerPassword inMissingFolder(m_config->filePath(QStringLiteral("missing")));
    QCOMPARE(inMissingFolder.check(kPassword).check, PasswordCheck::NotSet);
}

// Files that must be accepted. The costs lie at both ends of the allowed ranges and the modes lack
// write permission for group and others.
void TestPowerPassword::trustedHashCosts_data()
{
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<int>("mode");
    const auto argon2id = crypto_pwhash_ALG_ARGON2ID13;
    const unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    QTest::newRow("what --set-power-password writes") << goodHash() << 0600;
    // 4 times 65536 KiB is 262144 KiB, the largest memory cost accepted; the next row's 4 times 2
    // is 8, the largest time cost. Both limits are therefore inclusive.
    QTest::newRow("four times the memory") << hashOf(kPassword, argon2id, ops, 4 * memory) << 0600;
    QTest::newRow("four times the time") << hashOf(kPassword, argon2id, 4 * ops, memory) << 0600;
    // Only write permission for others rules a file out, since it would let them replace the hash;
    // read permission does not.
    QTest::newRow("readable by others") << goodHash() << 0644;
    QTest::newRow("read-only") << goodHash() << 0400;
}

void TestPowerPassword::trustedHashCosts()
{
    QFETCH(QByteArray, hash);
    QFETCH(int, mode);
    QVERIFY(!hash.isEmpty());
    const PowerPassword password(m_config->path());
    // The appended line feed shows that one line end after the hash is tolerated.
    QVERIFY(writeFile(password.filePath(), hash + '\n', mode_t(mode)));
    QVERIFY(password.isSet());
    QCOMPARE(password.check(kPassword).check, PasswordCheck::Match);
    // A match alone could come from a check that accepts everything, so a near miss is tried
    // against the same hash.
    QCOMPARE(password.check(kPassword + QLatin1Char('!')).check, PasswordCheck::Mismatch);
}

// Files that must not be used, each with the verdict and the exact reason shown to the user.
// Untrusted covers a readable hash of the wrong kind or cost and a file of the wrong type, mode or
// owner; Damaged covers content that is not a well-formed argon2id hash.
void TestPowerPassword::fileNotUsed_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<PasswordCheck>("check");
    QTest::addColumn<QString>("reason");
    const auto untrusted = PasswordCheck::Untrusted;
    const auto damaged = PasswordCheck::Damaged;
    // libsodium demands a time cost of at least 3 for argon2i, while argon2id below can use 2,
    // which is within the accepted range and leaves its memory as the only cost at fault.
    const QByteArray argon2iSmall =
        hashOf(kPassword, crypto_pwhash_ALG_ARGON2I13, 3, crypto_pwhash_MEMLIMIT_MIN);
    const QByteArray argon2idSmall =
        hashOf(kPassword, crypto_pwhash_ALG_ARGON2ID13, 2, crypto_pwhash_MEMLIMIT_MIN);
    const QString costs = QStringLiteral(
        "its costs (memory %1 KiB, time %2, lanes %3) are outside what ombrelbeam "
        "--set-power-password writes (memory 65536 to 262144 KiB, time 2 to 8, 1 lane)");

    // Two things are wrong here, and the reason expected is the mode: permissions are judged
    // before the content.
    QTest::newRow("argon2i of 8 KiB, writable by everybody")
        << Shape::Contents << argon2iSmall << 0666 << untrusted
        << "it can be written by group or others (mode 0666)";
    // The 8 KiB would be out of range as well, but the algorithm is reported first.
    QTest::newRow("argon2i of 8 KiB") << Shape::Contents << argon2iSmall << 0600 << untrusted
                                      << "it holds an argon2i hash; only argon2id is used";
    QTest::newRow("argon2id of 8 KiB")
        << Shape::Contents << argon2idSmall << 0600 << untrusted << costs.arg(8).arg(2).arg(1);
    QTest::newRow("time cost 150") << Shape::Contents << goodHashWith("t=2,", "t=150,") << 0600
                                   << untrusted << costs.arg(65536).arg(150).arg(1);
    // 9 is the first time cost above the upper limit of 8, and the next row's 1 is the first below
    // the lower limit of 2. Only the field is edited, so the password would not match this hash
    // anyway; the verdict must come from the costs.
    QTest::newRow("time cost 9") << Shape::Contents << goodHashWith("t=2,", "t=9,") << 0600
                                 << untrusted << costs.arg(65536).arg(9).arg(1);
    QTest::newRow("time cost 1") << Shape::Contents << goodHashWith("t=2,", "t=1,") << 0600
                                 << untrusted << costs.arg(65536).arg(1).arg(1);
    QTest::newRow("five times the memory")
        << Shape::Contents << goodHashWith("m=65536,", "m=327680,") << 0600 << untrusted
        << costs.arg(327680).arg(2).arg(1);
    // Does not fit in 32 bits: cut down, 9999999999 would become 1410065407. The reason must quote
    // the full number, so the field has to be read in a wider type.
    QTest::newRow("memory beyond 32 bits")
        << Shape::Contents << goodHashWith("m=65536,", "m=9999999999,") << 0600 << untrusted
        << costs.arg(9999999999ULL).arg(2).arg(1);
    QTest::newRow("two lanes") << Shape::Contents << goodHashWith(",p=1$", ",p=2$") << 0600
                               << untrusted << costs.arg(65536).arg(2).arg(2);
    QTest::newRow("version 16") << Shape::Contents << goodHashWith("$v=19$", "$v=16$") << 0600
                                << untrusted
                                << "it holds an argon2id hash of version 16; only version 19 is "
                                   "used";
    // One write bit each for group (0620) and, in the row after the next name, others (0602), so
    // that neither bit can be forgotten in the check.
    QTest::newRow("writable by the group") << Shape::Contents << goodHash() << 0620 << untrusted
                                           << "it can be written by group or others (mode 0620)";
    QTest::newRow("writable by others") << Shape::Contents << goodHash() << 0602 << untrusted
                                        << "it can be written by group or others (mode 0602)";
    // The hash behind the link would be accepted as a plain file, so only the link itself can
    // cause the rejection.
    QTest::newRow("symbolic link to a good hash")
        << Shape::SymlinkToGoodHash << goodHash() << 0600 << untrusted << "it is a symbolic link";
    // This reason carries its own instruction, and its last words are also the start of the
    // closing hint that fileNotUsed() looks for at the end of the message.
    QTest::newRow("folder") << Shape::Folder << QByteArray() << 0700 << untrusted
                            << "it is a folder, not a regular file. Remove the folder, then set "
                               "the password again";
    QTest::newRow("named pipe") << Shape::Fifo << QByteArray() << 0600 << untrusted
                                << "it is a named pipe (FIFO), not a regular file";
    QTest::newRow("another user's file") << Shape::SomeoneElses << goodHash() << 0600 << untrusted
                                         << "it belongs to user nobody (uid 65534), not to you";

    QTest::newRow("empty file") << Shape::Contents << QByteArray() << 0600 << damaged
                                << "it is empty";
    QTest::newRow("only a line end")
        << Shape::Contents << QByteArray("\n") << 0600 << damaged << "it is empty";
    QTest::newRow("clear text password") << Shape::Contents << kPassword.toUtf8() << 0600 << damaged
                                         << "it does not hold an argon2id password hash";
    // The part before the salt is 31 characters long, so 40 characters keep valid costs and 9
    // characters of salt but no hash. Good costs alone must not make the file usable.
    QTest::newRow("truncated hash") << Shape::Contents << goodHash().left(40) << 0600 << damaged
                                    << "it does not hold an argon2id password hash";
    // Far longer than crypto_pwhash_STRBYTES allows, so it is refused for its length. The next
    // row's single extra character still fits and must be caught by the format instead.
    QTest::newRow("hash followed by garbage")
        << Shape::Contents << goodHash() + QByteArray(200, 'x') << 0600 << damaged
        << "it is longer than a password hash";
    QTest::newRow("hash with one character more")
        << Shape::Contents << goodHash() + 'A' << 0600 << damaged
        << "it does not hold an argon2id password hash";
    QByteArray badSalt = goodHash();
    // "p=1$" is four characters long, so this overwrites the first character of the salt with one
    // that base64 does not have.
    badSalt[badSalt.indexOf("p=1$") + 4] = '*';
    QTest::newRow("salt outside base64") << Shape::Contents << badSalt << 0600 << damaged
                                         << "it does not hold an argon2id password hash";
    // Number parsers such as strtoul accept a leading plus and would read 2, a valid cost; the
    // field must consist of digits only.
    QTest::newRow("cost with a sign") << Shape::Contents << goodHashWith("t=2,", "t=+2,") << 0600
                                      << damaged << "it does not hold an argon2id password hash";
    QTest::newRow("bcrypt hash")
        << Shape::Contents
        << QByteArray("$2y$10$abcdefghijklmnopqrstuuJbqYz2v7aRtWxQmIXqZ5gS1l3WnP1i6") << 0600
        << damaged << "it does not hold an argon2id password hash";
    // The length is given because the first byte is NUL and would otherwise end the string,
    // turning this into the empty file row.
    QTest::newRow("binary") << Shape::Contents << QByteArray("\x00\x01\xff\n", 4) << 0600 << damaged
                            << "it does not hold an argon2id password hash";
}

// Puts the row's shape in the password file's place, judges it in a child, then compares verdict
// and message in the parent.
void TestPowerPassword::fileNotUsed()
{
    QFETCH(Shape, shape);
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(PasswordCheck, check);
    QFETCH(QString, reason);
    QVERIFY(content.size() < 1000);
    const PowerPassword password(m_config->path());
    const QByteArray path = QFile::encodeName(password.filePath());
    // Holds the link's target, so that the password folder contains nothing but the link.
    QTemporaryDir outside;
    switch (shape) {
    case Shape::Contents:
        QVERIFY(writeFile(password.filePath(), content, mode_t(mode)));
        break;
    case Shape::SymlinkToGoodHash:
        QVERIFY(writeFile(outside.filePath(QStringLiteral("hash")), content, mode_t(mode)));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("hash")), password.filePath()));
        break;
    case Shape::Folder:
        QVERIFY(::mkdir(path.constData(), mode_t(mode)) == 0);
        break;
    case Shape::Fifo:
        QVERIFY(::mkfifo(path.constData(), mode_t(mode)) == 0);
        break;
    case Shape::SomeoneElses:
        // Only root may give a file away, so this row is skipped for ordinary users.
        if (::geteuid() != 0)
            QSKIP("needs root to give a file to another user");
        QVERIFY(writeFile(password.filePath(), content, mode_t(mode)));
        QVERIFY(::chown(path.constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        break;
    }

    // In a child with a deadline: a check that blocks on a pipe fails the test
    // instead of hanging it. The verdict comes back as the exit code.
    const ChildOutcome outcome = runInChild([&] {
        const PasswordVerdict verdict = password.check(kPassword);
        // Variables set in the child do not reach the parent, so the message travels through
        // standard error.
        std::fputs(qPrintable(wording::describe(verdict)), stderr);
        // An unusable file must not count as a set password, and neither the real password nor the
        // file's own text may open it. The latter matters most for the clear text row, where the
        // two are the same.
        if (password.isSet() || password.verify(kPassword) ||
            password.verify(QString::fromUtf8(content))) {
            // Takes the verdict's place in the exit code, so the comparison with the expected
            // check fails.
            return 99;
        }
        return int(verdict.check);
    });
    // The exit code means something only if the child ended by itself, so a timeout or a signal is
    // ruled out first.
    QVERIFY2(outcome.end == ChildOutcome::End::Exited, outcome.describe().constData());
    QCOMPARE(PasswordCheck(outcome.exitCode), check);
    const QString message = QString::fromUtf8(outcome.standardError);
    // The arguments go in with one call, so a percent sign followed by a digit inside the path
    // would not be taken for a placeholder.
    const QString expected =
        QStringLiteral("The power password file %1 is %2: %3")
            .arg(password.filePath(),
                 check == PasswordCheck::Damaged ? QStringLiteral("damaged")
                                                 : QStringLiteral("not trusted"),
                 reason);
    // Start and end are checked separately, which leaves the words that join the reason to the
    // hint open.
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("the password again with: ombrelbeam "
                                             "--set-power-password")),
             qPrintable(message));
}

void TestPowerPassword::storeReplacesWhatStoodThere_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::newRow("symbolic link to a file outside") << Shape::SymlinkToGoodHash;
    QTest::newRow("named pipe") << Shape::Fifo;
    QTest::newRow("another user's file") << Shape::SomeoneElses;
}

// Prepares the obstacle, stores over it in a child, then looks at what stands there now.
void TestPowerPassword::storeReplacesWhatStoodThere()
{
    // Setting the password again is the way out of an untrusted file; it must
    // never write through what stood there.
    QFETCH(Shape, shape);
    const PowerPassword password(m_config->path());
    const QByteArray path = QFile::encodeName(password.filePath());
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("target"));
    switch (shape) {
    case Shape::SymlinkToGoodHash:
        // This text is what the last check looks for: writing through the link would change it.
        QVERIFY(writeFile(target, "outside"));
        QVERIFY(QFile::link(target, password.filePath()));
        break;
    case Shape::Fifo:
        // Opening a pipe for writing waits until somebody reads it, and nobody does here. That is
        // why store() runs in a child below.
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
        break;
    case Shape::SomeoneElses:
        if (::geteuid() != 0)
            QSKIP("needs root to give a file to another user");
        QVERIFY(writeFile(password.filePath(), "someone else's", 0666));
        QVERIFY(::chown(path.constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        break;
    default:
        QFAIL("no such row");
    }

    const ChildOutcome outcome = runInChild([&] {
        password.store(kPassword);
        return 0;
    });
    QVERIFY2(outcome.exitedWith(0), outcome.describe().constData());
    struct stat info {};
    // lstat, because stat would follow a link left in place and report its target as a regular
    // file.
    QVERIFY(::lstat(path.constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    // Together with the mode this shows that a new file took the place of the old one, as
    // overwriting the content would have kept the other owner and 0666.
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(password.check(kPassword).check, PasswordCheck::Match);
    if (shape == Shape::SymlinkToGoodHash)
        QCOMPARE(readAll(target), QByteArray("outside"));
}

void TestPowerPassword::fileIsPrivateAndHoldsNoClearText()
{
    // A file left readable by everybody must not stay so after a new password.
    const PowerPassword password(m_config->path());
    QFile old(password.filePath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(::chmod(QFile::encodeName(password.filePath()).constData(), 0644) == 0);

    password.store(kPassword);

    QCOMPARE(fileMode(password.filePath()), mode_t(0600));
    const QByteArray stored = readAll(password.filePath());
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(!stored.contains(kPassword.toUtf8()));
    // Also finds the password when it was stored in another letter case, which the exact search
    // above would miss.
    QVERIFY(!stored.toLower().contains(kPassword.toLower().toUtf8()));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_config->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{PowerPassword::fileName()});
}

void TestPowerPassword::storeReplacesOldPassword()
{
    const PowerPassword password(m_config->path());
    password.store(kPassword);
    const QByteArray first = readAll(password.filePath());
    password.store(QStringLiteral("Dorrick2"));

    // Two hashes differ even for the same password because of the random salt, so this shows only
    // that the file was rewritten; the two checks that follow show which password counts.
    QVERIFY(readAll(password.filePath()) != first);
    QVERIFY(password.verify(QStringLiteral("Dorrick2")));
    QVERIFY(!password.verify(kPassword));
    // A second object (as in another process) reads the same hash.
    QVERIFY(PowerPassword(m_config->path()).verify(QStringLiteral("Dorrick2")));
}

// An empty folder stands for the config folder itself. The names are relative because the rows are
// built before init() makes the folder they belong to.
void TestPowerPassword::storeRefuses_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("empty password") << QString() << QString() << "empty";
    const QString control = QStringLiteral("must not contain control characters");
    QTest::newRow("NUL") << QString() << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                         << control;
    QTest::newRow("tab") << QString() << QStringLiteral("a\tb") << control;
    QTest::newRow("escape") << QString() << QStringLiteral("a\x1b[0m") << control;
    QTest::newRow("DEL") << QString() << QStringLiteral("ab\x7f") << control;
    // store() does not strip line ends; that is the command's task. A carriage return that gets
    // this far is refused like other control characters.
    QTest::newRow("line end inside") << QString() << QStringLiteral("ab\r") << control;
    // U+0085 lies in the second control range, U+0080 to U+009F, which a check for values below
    // 0x20 and for 0x7F would miss.
    QTest::newRow("C1 control") << QString() << QStringLiteral("a\u0085b") << control;
    QTest::newRow("missing folder")
        << QStringLiteral("missing/deeper") << kPassword << "missing/deeper";
    QTest::newRow("folder is a file") << QStringLiteral("plainfile") << kPassword << "plainfile";
}

void TestPowerPassword::storeRefuses()
{
    QFETCH(QString, folder);
    QFETCH(QString, password);
    QFETCH(QString, messagePart);
    // Made for each row, though only the row "folder is a file" uses it, as a folder that cannot
    // hold a file.
    QFile plain(m_config->filePath(QStringLiteral("plainfile")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const PowerPassword target(m_config->filePath(folder));
    // An empty optional means that the password was stored; otherwise it holds the reason, which
    // wording::describe() turns into text.
    const std::optional<SettingsProblem> problem = target.store(password);
    QVERIFY(problem);
    const QString message = wording::describe(*problem);
    QVERIFY2(message.contains(messagePart), qPrintable(message));
    QVERIFY(!target.isSet());
    QVERIFY(!QFile::exists(target.filePath()));
}

// The command's input with its expected exit code: 1 for a refusal, 0 for a stored password.
void TestPowerPassword::commandRefusesControlCharacters_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    // The explicit length keeps the bytes after the NUL, so the command sees a line of three
    // characters and not just "a".
    QTest::newRow("NUL byte") << QByteArray("a\0b\n", 4) << 1;
    QTest::newRow("tab") << QByteArray("Vora\t7x\n") << 1;
    QTest::newRow("escape sequence") << QByteArray("\x1b[31mVora\n") << 1;
    QTest::newRow("bell") << QByteArray("Vora\a\n") << 1;
    QTest::newRow("DEL") << QByteArray("Vora\x7f\n") << 1;
    // One carriage return belongs to the line end and is dropped with the line feed; the other
    // stays in the password and is refused.
    QTest::newRow("carriage return before the line end") << QByteArray("Vora\r\r\n") << 1;
    // The bytes C2 85 are U+0085, so the check has to look at decoded characters: neither byte
    // alone is an ASCII control.
    QTest::newRow("C1 control in UTF-8") << QByteArray("Vora\xc2\x85\n") << 1;
    // The line end itself is not part of the password.
    QTest::newRow("plain line") << QByteArray("Vora#7x\n") << 0;
    QTest::newRow("line ended by CR LF") << QByteArray("Vora#7x\r\n") << 0;
}

void TestPowerPassword::commandRefusesControlCharacters()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    // The folder the program makes at start.
    QVERIFY(QDir().mkdir(passwordFolder()));
    const QString folder = passwordFolder();
    // Calls the command's function directly, without the panel program, so these rows run even
    // when OMBREL_PANEL is empty. The child gets the row's bytes as its standard input.
    const ChildOutcome outcome =
        runInChild([&folder] { return runSetPowerPassword(folder); }, ChildOptions::feeding(input));
    QVERIFY2(outcome.exitedWith(exitCode), outcome.describe().constData());

    const PowerPassword stored(passwordFolder());
    if (exitCode == 0) {
        QCOMPARE(outcome.standardOutput,
                 "Power password hash stored in " + QFile::encodeName(stored.filePath()) + '\n');
        QCOMPARE(stored.check(kPassword).check, PasswordCheck::Match);
        return;
    }
    QCOMPARE(outcome.standardError,
             QByteArray("ombrelbeam: the power password must not contain control characters "
                        "(such as NUL, tab, escape or DEL), which cannot be typed into the "
                        "panel; nothing was stored\n"));
    QVERIFY(!QFile::exists(stored.filePath()));
}

// Returns false if the program could not be started; errorString() then says why. A test that
// needs a terminal must set the standard input file before calling this, as the process starts
// here.
bool TestPowerPassword::startPanel(QProcess &panel) const
{
    // Starts from the current environment, because setProcessEnvironment() replaces the whole of
    // it and not just the variable inserted here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config->path());
    panel.setProcessEnvironment(environment);
    panel.start(qEnvironmentVariable("OMBREL_PANEL"), {QStringLiteral("--set-power-password")});
    return panel.waitForStarted();
}

void TestPowerPassword::commandFromStandardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("line feed") << QByteArray("Vora#7x\n");
    QTest::newRow("carriage return and line feed") << QByteArray("Vora#7x\r\n");
    QTest::newRow("no line end") << QByteArray("Vora#7x");
    QTest::newRow("only the first line counts") << QByteArray("Vora#7x\nsomething else\n");
}

void TestPowerPassword::commandFromStandardInput()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    QFETCH(QByteArray, input);
    QProcess panel;
    QVERIFY2(startPanel(panel), qPrintable(panel.errorString()));
    panel.write(input);
    // Gives the panel the end of its input. Without it the row with no line end would leave the
    // panel waiting for more until the timeout.
    panel.closeWriteChannel();
    QVERIFY(panel.waitForFinished(60000));
    const QByteArray out = panel.readAllStandardOutput();
    const QByteArray err = panel.readAllStandardError();

    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QVERIFY2(panel.exitCode() == 0, err.constData());
    const PowerPassword stored(passwordFolder());
    QVERIFY(out.contains(QFile::encodeName(stored.filePath())));
    QVERIFY(!out.contains("Vora#7x"));
    QVERIFY(!err.contains("Vora#7x"));
    QCOMPARE(fileMode(stored.filePath()), mode_t(0600));
    QVERIFY(stored.verify(kPassword));
    // If the carriage return of a CR LF line had been hashed too, this longer password would be
    // the one accepted.
    QVERIFY(!stored.verify(kPassword + QLatin1Char('\r')));
}

void TestPowerPassword::commandRefusesInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty line") << QByteArray("\n");
    QTest::newRow("no input at all") << QByteArray();
    // Nothing is left once the line end is removed, so this must be refused as empty and not
    // stored as a lone carriage return.
    QTest::newRow("only a carriage return") << QByteArray("\r\n");
    // FF and FE do not occur in valid UTF-8; replacing them silently would store a password that
    // nobody typed.
    QTest::newRow("not UTF-8") << QByteArray("Vora\xff\xfe\n");
    QTest::newRow("too long") << QByteArray(5000, 'a') + '\n';
}

void TestPowerPassword::commandRefusesInput()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    QFETCH(QByteArray, input);
    QProcess panel;
    QVERIFY2(startPanel(panel), qPrintable(panel.errorString()));
    panel.write(input);
    panel.closeWriteChannel();
    QVERIFY(panel.waitForFinished(60000));

    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QVERIFY(panel.exitCode() != 0);
    // A refusal has to tell the user something; the exact wording is left open here.
    QVERIFY(!panel.readAllStandardError().trimmed().isEmpty());
    QVERIFY(!PowerPassword(passwordFolder()).isSet());
    QVERIFY(!QFile::exists(PowerPassword(passwordFolder()).filePath()));
}

void TestPowerPassword::commandOnTerminal()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    Terminal terminal;
    QVERIFY(terminal.isOpen());
    // The starting state: without it, the later checks that echo is off and then on again would
    // prove little.
    QVERIFY(terminal.echoOn());
    QProcess panel;
    panel.setStandardInputFile(terminal.slavePath());
    QVERIFY2(startPanel(panel), qPrintable(panel.errorString()));

    QByteArray err;
    QVERIFY2(waitForPrompt(panel, err, "New power password: "), err.constData());
    // Echo must already be off when the prompt can be seen, because a user may start typing at
    // that moment. The test types only after this check for the same reason.
    QVERIFY(!terminal.echoOn());
    terminal.type("Vora#7x\n");
    QVERIFY2(waitForPrompt(panel, err, "Repeat it: "), err.constData());
    terminal.type("Vora#7x\n");
    QVERIFY(panel.waitForFinished(60000));
    // waitForPrompt() has already taken the earlier output, so the remainder is appended to search
    // all of it for the password.
    err += panel.readAllStandardError();
    const QByteArray out = panel.readAllStandardOutput();

    QVERIFY2(panel.exitCode() == 0, err.constData());
    // The panel's own output goes to pipes, so the terminal shows only echoed keys. Looking for
    // the first four letters also catches a password echoed in part.
    QVERIFY(!terminal.screen().contains("Vora"));
    QVERIFY(!err.contains("Vora#7x"));
    QVERIFY(!out.contains("Vora#7x"));
    QVERIFY(terminal.echoOn());
    QVERIFY(PowerPassword(passwordFolder()).verify(kPassword));
}

void TestPowerPassword::commandOnTerminalRefusesMismatch()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    Terminal terminal;
    QVERIFY(terminal.isOpen());
    QProcess panel;
    panel.setStandardInputFile(terminal.slavePath());
    QVERIFY2(startPanel(panel), qPrintable(panel.errorString()));

    QByteArray err;
    QVERIFY2(waitForPrompt(panel, err, "New power password: "), err.constData());
    terminal.type("Vora#7x\n");
    QVERIFY2(waitForPrompt(panel, err, "Repeat it: "), err.constData());
    // Differs from the first entry only in the case of the last letter, so the two entries must be
    // compared exactly.
    terminal.type("Vora#7X\n");
    QVERIFY(panel.waitForFinished(60000));
    err += panel.readAllStandardError();

    QVERIFY(panel.exitCode() != 0);
    QVERIFY(err.contains("differ"));
    QVERIFY(terminal.echoOn());
    QVERIFY(!QFile::exists(PowerPassword(passwordFolder()).filePath()));
}

// Signals that end a program by default, sent while the panel waits for a password with echo off.
void TestPowerPassword::commandRestoresEchoOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("interrupt") << SIGINT;
    QTest::newRow("terminate") << SIGTERM;
    QTest::newRow("hang up") << SIGHUP;
}

void TestPowerPassword::commandRestoresEchoOnSignal()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    QFETCH(int, signalNumber);
    Terminal terminal;
    QVERIFY(terminal.isOpen());
    QProcess panel;
    panel.setStandardInputFile(terminal.slavePath());
    QVERIFY2(startPanel(panel), qPrintable(panel.errorString()));

    QByteArray err;
    QVERIFY2(waitForPrompt(panel, err, "New power password: "), err.constData());
    QVERIFY(!terminal.echoOn());
    // No line feed follows, so the line is incomplete and the panel is still waiting for input
    // when the signal arrives.
    terminal.type("Vora#");
    QVERIFY(::kill(pid_t(panel.processId()), signalNumber) == 0);
    QVERIFY(panel.waitForFinished(20000));

    // QProcess reports CrashExit for a process ended by a signal. The panel therefore has to
    // restore the terminal and still die from the signal; a normal exit after cleaning up would
    // fail here.
    QCOMPARE(panel.exitStatus(), QProcess::CrashExit);
    // The test's own slave descriptor keeps the terminal alive, so the settings the panel left
    // behind can still be read.
    QVERIFY(terminal.echoOn());
    QVERIFY(!QFile::exists(PowerPassword(passwordFolder()).filePath()));
}

// Creates a QCoreApplication, which provides the event loop that waitForPrompt() relies on and
// needs no display.
QTEST_GUILESS_MAIN(TestPowerPassword)

#include "tst_powerpassword.moc"
