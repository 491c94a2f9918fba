#include "settings/ConfigFolder.h"
#include "settings/PortChoiceFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Permission checks do not apply to root, so a check that needs a refused
// write runs in a child process that has dropped to an unprivileged user.
int runUnprivileged(const std::function<int()> &check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(90);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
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
    void configFolderIsCreatedPrivate();
    void configFolderThatCannotBeCreated();
    void errorTexts_data();
    void errorTexts();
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
    QFile::remove(file.filePath());
    {
        QFile longer(file.filePath());
        QVERIFY(longer.open(QIODevice::WriteOnly));
        longer.write("0123456789");
    }
    file.SavePortChoice(index);
    QCOMPARE(contentsOf(file.filePath()), bytes);
    QCOMPARE(file.LoadPortChoice(), index);
}

void TestPortChoiceFile::shortFileHoldsNoChoice()
{
    QTemporaryDir dir;
    const PortChoiceFile file(dir.path());
    QFile shortFile(file.filePath());
    QVERIFY(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("\x02\x00", 2);
    shortFile.close();
    QCOMPARE(file.LoadPortChoice(), -1);
    QCOMPARE(contentsOf(file.filePath()), QByteArray("\x02\x00", 2)); // left as it was
}

void TestPortChoiceFile::readOnlyFileIsAccessDenied()
{
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const PortChoiceFile file(dir.path());
    file.SavePortChoice(1);
    QVERIFY(::chmod(QFile::encodeName(file.filePath()).constData(), 0444) == 0);

    const int result = runUnprivileged([&file] {
        if (file.exists())
            return 1;
        try {
            file.LoadPortChoice();
            return 2;
        } catch (const EInOutError &e) {
            if (e.ErrorCode() != EACCES || QString::fromStdString(e.what()) != "File access denied")
                return 3;
        }
        try {
            file.SavePortChoice(4);
            return 4;
        } catch (const EInOutError &e) {
            return e.ErrorCode() == EACCES ? 0 : 5;
        }
    });
    QCOMPARE(result, 0);
    QCOMPARE(contentsOf(file.filePath()), QByteArray("\x01\x00\x00\x00", 4));
}

void TestPortChoiceFile::missingFolderIsIoError()
{
    QTemporaryDir dir;
    const PortChoiceFile file(dir.filePath(QStringLiteral("missing")));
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
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("I/O error %1").arg(ENOENT));
        }
    }
}

void TestPortChoiceFile::configFolderIsCreatedPrivate()
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QCOMPARE(settings::configFolder(), dir.filePath(QStringLiteral("config/Tavrin")));
    QString error;
    QVERIFY2(settings::ensureConfigFolder(&error), qPrintable(error));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(settings::configFolder()).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QVERIFY(settings::ensureConfigFolder(&error)); // already there: fine
}

void TestPortChoiceFile::configFolderThatCannotBeCreated()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
    QString error;
    QVERIFY(!settings::ensureConfigFolder(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY_THROWS_EXCEPTION(EInOutError,
                             PortChoiceFile(settings::configFolder()).LoadPortChoice());
}

void TestPortChoiceFile::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("EACCES") << EACCES << "File access denied";
    QTest::newRow("EPERM") << EPERM << "File access denied";
    QTest::newRow("EROFS") << EROFS << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("I/O error %1").arg(ENOSPC);
}

void TestPortChoiceFile::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(EInOutError::messageFor(code), text);
}

QTEST_APPLESS_MAIN(TestPortChoiceFile)
#include "tst_portchoicefile.moc"
