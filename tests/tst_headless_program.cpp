#include "support/ChildProcess.h"
#include "support/LocalPorts.h"
#include "support/PtyPair.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// Points link at target, in one step (as udev replaces a /dev/serial/by-id link).
bool pointLink(const QString &link, const QString &target)
{
    const QString fresh = link + QStringLiteral(".new");
    QFile::remove(fresh);
    return QFile::link(target, fresh) &&
           ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) == 0;
}

} // namespace

// What the real program without a window (--headless) writes to standard
// error, which a service manager keeps for days: a line for what changed,
// not a line for every connection or every attempt that fails as the last.
class TestHeadlessProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oneShotClientsAreNamedOnceAndSummedUp();
    void portThatCannotBeOpenedIsExplainedOncePerReason();
    void antennaSettingsHoldForEveryClient();

private:
    // Starts the headless program on port, rotctld on m_rotctldPort; as an
    // unprivileged user when run as root, so that file modes hold for it.
    void startPanel(const QString &port);
    // Waits until standard error holds text; false when the program ended.
    bool panelSays(const QByteArray &text, int timeoutMs = 10000);
    // What it said, a line each, but for the session's own notes.
    QByteArrayList lines() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_panel;
    QByteArray m_said;
    quint16 m_rotctldPort = 0;
};

void TestHeadlessProgram::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Reachable by the unprivileged user the program runs as under root.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    const QString config = m_dir->filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    if (::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(config).constData(), kNobody, kNobody) == 0);
    m_said.clear();
    m_rotctldPort = freeTcpPort();
}

void TestHeadlessProgram::cleanup()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.kill();
        m_panel.waitForFinished(5000);
    }
    if (QTest::currentTestFailed())
        qInfo("the program said:\n%s", m_said.constData());
    m_dir.reset();
}

void TestHeadlessProgram::startPanel(const QString &port)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_dir->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("HOME"), m_dir->path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir->path());
    m_panel.setChildProcessModifier([] {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(90);
    });
    // Under root it runs as nobody, to whom the build folder may be closed;
    // a copy of the program is not.
    QString program = qEnvironmentVariable("OMBREL_PANEL");
    if (::geteuid() == 0) {
        program = copyProgramInto(m_dir->path());
        QVERIFY(!program.isEmpty());
    }
    m_panel.start(program, {QStringLiteral("--headless"), QStringLiteral("--open"), port,
                            QStringLiteral("--rotctld"), QString::number(m_rotctldPort)});
    QVERIFY(m_panel.waitForStarted());
}

bool TestHeadlessProgram::panelSays(const QByteArray &text, int timeoutMs)
{
    return waitUntil(
               [&] {
                   m_said += m_panel.readAllStandardError();
                   return m_said.contains(text) || m_panel.state() == QProcess::NotRunning;
               },
               timeoutMs) &&
           m_said.contains(text);
}

QByteArrayList TestHeadlessProgram::lines() const
{
    QByteArrayList lines;
    for (const QByteArray &line : m_said.split('\n')) {
        // The session's own notes (a reopen, a stalled line) are not what is
        // looked at here.
        if (!line.isEmpty() && !line.startsWith("ombrelbeam: ombrel.session: "))
            lines.append(line);
    }
    return lines;
}

void TestHeadlessProgram::oneShotClientsAreNamedOnceAndSummedUp()
{
    // A script that asks for the heading over a fresh connection, again and
    // again, while the panel waits for a port that never comes; then the
    // service manager stops it.
    const QString port = m_dir->filePath(QStringLiteral("ttyNeverThere"));
    const QByteArray portName = QFile::encodeName(port);
    startPanel(port);
    QVERIFY(panelSays("ombrelbeam: waiting for " + portName + '\n'));
    constexpr int kClients = 40;
    for (int i = 0; i < kClients; ++i) {
        QTcpSocket client;
        // Tried until the program listens.
        QVERIFY(waitUntil([&] {
            if (client.state() == QAbstractSocket::UnconnectedState)
                client.connectToHost(QHostAddress::LocalHost, m_rotctldPort);
            return client.state() == QAbstractSocket::ConnectedState;
        }));
        client.write("_\n");
        QByteArray reply;
        QVERIFY(waitUntil([&] {
            reply += client.readAll();
            return reply.endsWith('\n');
        }));
        QCOMPARE(reply, QByteArray("Ombrelbeam " OMBREL_VERSION "\n"));
    }
    QVERIFY(::kill(pid_t(m_panel.processId()), SIGTERM) == 0);
    QVERIFY(m_panel.waitForFinished(10000));
    m_said += m_panel.readAllStandardError();
    QCOMPARE(m_panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_panel.exitCode(), 0);

    // Why it cannot be opened and that it is waited for; the script's
    // address once, and its connections summed up as the program ends; and
    // no "closed" for a port that never opened.
    const QByteArrayList said = lines();
    QCOMPARE(said.size(), 5);
    QVERIFY(said.at(0).startsWith("ombrelbeam: Cannot connect to " + portName + " . "));
    QCOMPARE(said.at(1), "ombrelbeam: waiting for " + portName);
    QVERIFY(QRegularExpression(QStringLiteral("^ombrelbeam: ombrel\\.rotctld: first client from "
                                              "127\\.0\\.0\\.1 \\(127\\.0\\.0\\.1 port \\d+\\); "
                                              "its connections are summed up hourly$"))
                .match(QString::fromLatin1(said.at(2)))
                .hasMatch());
    QCOMPARE(said.at(3), "ombrelbeam: no longer waiting for " + portName);
    QCOMPARE(said.at(4), QByteArray("ombrelbeam: ombrel.rotctld: connections from 127.0.0.1 in the "
                                    "last 1 min: ") +
                             QByteArray::number(kClients));
}

void TestHeadlessProgram::portThatCannotBeOpenedIsExplainedOncePerReason()
{
    // The port's path is a link, as /dev/serial/by-id/... is: first to
    // something that is no serial device, then to a device this user may not
    // open, then to the controller's line.
    const QString link = m_dir->filePath(QStringLiteral("ttyController"));
    const QByteArray linkName = QFile::encodeName(link);
    QVERIFY(pointLink(link, QStringLiteral("/dev/zero")));
    startPanel(link);
    QVERIFY(panelSays("ombrelbeam: waiting for " + linkName + '\n'));
    QCOMPARE(lines(), QByteArrayList({"ombrelbeam: Cannot connect to " + linkName + " . " +
                                          linkName + " is not a serial device",
                                      "ombrelbeam: waiting for " + linkName}));
    // The panel tries again after 2 s and after 4 s more; each try fails as
    // the first did and says nothing new.
    QTest::qWait(2000 + 4000 + 500);
    m_said += m_panel.readAllStandardError();
    QCOMPARE(lines().size(), 2);

    // Another reason: said once, at once (the path changed).
    PtyPair unreadable;
    QVERIFY(unreadable.isValid());
    QVERIFY(::chmod(QFile::encodeName(unreadable.slavePath()).constData(),
                    ::geteuid() == 0 ? 0600 : 0000) == 0);
    QVERIFY(pointLink(link, unreadable.slavePath()));
    QVERIFY(panelSays("; trying again\n"));
    QCOMPARE(lines().size(), 3);
    QVERIFY2(lines().at(2).startsWith("ombrelbeam: Cannot connect to " + linkName + " . "),
             lines().at(2).constData());

    // The controller's line: opened, and polled.
    PtyPair controller;
    QVERIFY(controller.isValid());
    QVERIFY(::chmod(QFile::encodeName(controller.slavePath()).constData(), 0666) == 0);
    QVERIFY(pointLink(link, controller.slavePath()));
    QVERIFY(panelSays(linkName + " is open; polling the controller\n"));
    QCOMPARE(controller.readAtLeast(2, 10000), QByteArray("C\r"));
    QCOMPARE(lines().size(), 4);

    QVERIFY(::kill(pid_t(m_panel.processId()), SIGTERM) == 0);
    QVERIFY(m_panel.waitForFinished(10000));
    m_said += m_panel.readAllStandardError();
    QCOMPARE(m_panel.exitCode(), 0);
    QCOMPARE(lines().constLast(), "ombrelbeam: " + linkName + " closed");
}

void TestHeadlessProgram::antennaSettingsHoldForEveryClient()
{
    // What --set-antenna stored: mounted ten degrees clockwise of the
    // controller's north, a park position.
    const QString folder = m_dir->filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/Vora.antenna"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("offset=10\npark=200\n") > 0);
    file.close();
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    if (::geteuid() == 0) {
        QVERIFY(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0);
        QVERIFY(::chown(QFile::encodeName(file.fileName()).constData(), kNobody, kNobody) == 0);
    }
    PtyPair pty(m_dir->filePath(QStringLiteral("ttyS3")));
    QVERIFY(pty.isValid());
    QVERIFY(::chmod(QFile::encodeName(pty.slavePath()).constData(), 0666) == 0);
    startPanel(pty.portPath());
    QVERIFY(panelSays("polling the controller"));
    QVERIFY(pty.write("+0100\r"));
    QVERIFY(panelSays("heading 110"));

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_rotctldPort);
    QVERIFY(waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    QByteArray answers;
    const auto ask = [&](const QByteArray &request, qsizetype size) {
        answers.clear();
        client.write(request);
        waitUntil(
            [&] {
                answers += client.readAll();
                return answers.size() >= size;
            },
            5000);
        return answers;
    };
    QCOMPARE(ask("p\n", 12), QByteArray("110.00\n0.00\n"));
    // 350 is the controller's 340: the end stop lies on the short way, and
    // the target is further past it than the allowance, so the antenna
    // swings, and the log says so.
    pty.readAvailable();
    QCOMPARE(ask("P 350 0\n", 7), QByteArray("RPRT 0\n"));
    QCOMPARE(pty.readCommands(6, 5000), QByteArray("M3407\r"));
    QVERIFY(panelSays("long way round"));
    // Park: the antenna's 200 is the controller's 190.
    QCOMPARE(ask("K\n", 7), QByteArray("RPRT 0\n"));
    QCOMPARE(pty.readCommands(6, 5000), QByteArray("M1900\r"));
}

QTEST_GUILESS_MAIN(TestHeadlessProgram)
#include "tst_headless_program.moc"
