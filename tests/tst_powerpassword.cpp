#include "settings/PowerPassword.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("Vora#7x");

mode_t fileMode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A pseudo-terminal the panel reads its password from, as if typed.
class Terminal {
public:
    Terminal()
    {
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
    ~Terminal()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool isOpen() const { return m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }
    void type(const QByteArray &keys) const
    {
        QCOMPARE(::write(m_master, keys.constData(), size_t(keys.size())), ssize_t(keys.size()));
    }
    // What the terminal would show: everything the line discipline echoed.
    QByteArray screen() const
    {
        QByteArray shown;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
            shown.append(buffer, n);
        return shown;
    }
    bool echoOn() const
    {
        struct termios settings {};
        ::tcgetattr(m_slave, &settings);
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
    while (!(err += panel.readAllStandardError()).contains(text)) {
        if (panel.state() != QProcess::Running || deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace

class TestPowerPassword : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void verifyIsExact_data();
    void verifyIsExact();
    void unicodePassword();
    void nothingStored();
    void unusableHashFile_data();
    void unusableHashFile();
    void fileIsPrivateAndHoldsNoClearText();
    void storeReplacesOldPassword();
    void storeRefuses_data();
    void storeRefuses();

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
    QString passwordFolder() const { return m_config->path() + QStringLiteral("/Tavrin"); }

    std::unique_ptr<QTemporaryDir> m_config;
};

void TestPowerPassword::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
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

void TestPowerPassword::verifyIsExact()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const PowerPassword password(m_config->path());
    password.store(kPassword);
    QVERIFY(password.isSet());
    QCOMPARE(password.verify(typed), accepted);
}

void TestPowerPassword::unicodePassword()
{
    // Composed characters are what a keyboard gives; the check is byte-exact.
    const QString composed = QStringLiteral("P\u00e4ss w\u00f6rd \u20ac");
    const PowerPassword password(m_config->path());
    password.store(composed);
    QVERIFY(password.verify(composed));
    QVERIFY(!password.verify(composed.normalized(QString::NormalizationForm_D)));
    QVERIFY(!password.verify(QStringLiteral("Pass word \u20ac")));
}

void TestPowerPassword::nothingStored()
{
    const PowerPassword password(m_config->path());
    QVERIFY(!QFile::exists(password.filePath()));
    QVERIFY(!password.isSet());
    QVERIFY(!password.verify(kPassword));
    QVERIFY(!password.verify(QString()));
}

void TestPowerPassword::unusableHashFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("clear text password") << kPassword.toUtf8();
    QTest::newRow("truncated hash") << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$ecOb");
    QTest::newRow("hash followed by garbage")
        << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$ecObWXMWgRoulDuxNYCN4A$"
                      "R8CBsPlJ0O88uof2byKDA+dnLUIMipno9OyQzh+TTCM") +
               QByteArray(200, 'x');
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\n", 4);
}

void TestPowerPassword::unusableHashFile()
{
    QFETCH(QByteArray, content);
    const PowerPassword password(m_config->path());
    QFile file(password.filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QVERIFY(!password.isSet());
    QVERIFY(!password.verify(kPassword));
    QVERIFY(!password.verify(QString::fromUtf8(content)));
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

    QVERIFY(readAll(password.filePath()) != first);
    QVERIFY(password.verify(QStringLiteral("Dorrick2")));
    QVERIFY(!password.verify(kPassword));
    // A second object (as in another process) reads the same hash.
    QVERIFY(PowerPassword(m_config->path()).verify(QStringLiteral("Dorrick2")));
}

void TestPowerPassword::storeRefuses_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("empty password") << QString() << QString() << "empty";
    QTest::newRow("missing folder")
        << QStringLiteral("missing/deeper") << kPassword << "missing/deeper";
    QTest::newRow("folder is a file") << QStringLiteral("plainfile") << kPassword << "plainfile";
}

void TestPowerPassword::storeRefuses()
{
    QFETCH(QString, folder);
    QFETCH(QString, password);
    QFETCH(QString, messagePart);
    QFile plain(m_config->filePath(QStringLiteral("plainfile")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const PowerPassword target(m_config->filePath(folder));
    QString message;
    try {
        target.store(password);
    } catch (const std::runtime_error &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    QVERIFY2(message.contains(messagePart), qPrintable(message));
    QVERIFY(!target.isSet());
}

bool TestPowerPassword::startPanel(QProcess &panel) const
{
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
    QVERIFY(!stored.verify(kPassword + QLatin1Char('\r')));
}

void TestPowerPassword::commandRefusesInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty line") << QByteArray("\n");
    QTest::newRow("no input at all") << QByteArray();
    QTest::newRow("only a carriage return") << QByteArray("\r\n");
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
    QVERIFY(terminal.echoOn());
    QProcess panel;
    panel.setStandardInputFile(terminal.slavePath());
    QVERIFY2(startPanel(panel), qPrintable(panel.errorString()));

    QByteArray err;
    QVERIFY2(waitForPrompt(panel, err, "New power password: "), err.constData());
    QVERIFY(!terminal.echoOn());
    terminal.type("Vora#7x\n");
    QVERIFY2(waitForPrompt(panel, err, "Repeat it: "), err.constData());
    terminal.type("Vora#7x\n");
    QVERIFY(panel.waitForFinished(60000));
    err += panel.readAllStandardError();
    const QByteArray out = panel.readAllStandardOutput();

    QVERIFY2(panel.exitCode() == 0, err.constData());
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
    terminal.type("Vora#7X\n");
    QVERIFY(panel.waitForFinished(60000));
    err += panel.readAllStandardError();

    QVERIFY(panel.exitCode() != 0);
    QVERIFY(err.contains("differ"));
    QVERIFY(terminal.echoOn());
    QVERIFY(!QFile::exists(PowerPassword(passwordFolder()).filePath()));
}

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
    terminal.type("Vora#");
    QVERIFY(::kill(pid_t(panel.processId()), signalNumber) == 0);
    QVERIFY(panel.waitForFinished(20000));

    QCOMPARE(panel.exitStatus(), QProcess::CrashExit);
    QVERIFY(terminal.echoOn());
    QVERIFY(!QFile::exists(PowerPassword(passwordFolder()).filePath()));
}

QTEST_GUILESS_MAIN(TestPowerPassword)

#include "tst_powerpassword.moc"
