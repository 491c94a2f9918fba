#include "bench/TrackerScript.h"
#include "support/LocalPorts.h"
#include "support/Rotctl.h"
#include "support/SimProcess.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#include <memory>

Q_DECLARE_METATYPE(tracker::AzimuthType)

namespace {

// The lock files of a device, wherever QSerialPort keeps them.
QStringList lockFilesOf(const QString &device)
{
    QString name = QFileInfo(device).canonicalFilePath();
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList found;
    for (const char *folder : {"/run/lock", "/var/lock", "/tmp", "/var/tmp"}) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (QFile::exists(path))
            found << path;
    }
    return found;
}

} // namespace

// The real program without a window (--headless), the controller simulator
// on its line, and the programs operators steer it with: Hamlib's rotctl, a
// Hamlib rotctld in front of it as a proxy, a scripted client that sends what
// gpredict sends, and N1MM rotor datagrams.
class TestPeersProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void headlessServesRotctlAndEndsCleanlyOnSigterm();
    void trackerSteersTheAntenna_data();
    void trackerSteersTheAntenna();
    void hamlibProxyPassesTheElevation();
    void n1mmDatagramsSteerTheAntenna();
    void silentControllerIsNoLiveHeading();
    void reopenedPortServesNoOldHeading();

private:
    // The simulator on m_link with extra options; false when it did not come up.
    bool startSim(SimProcess &sim, const QStringList &options);
    void startPanel(const QStringList &servers);
    // Waits until the program's standard error holds a line matching pattern,
    // said after the line the last call matched.
    bool panelSays(const QString &pattern, int timeoutMs = kSimWaitMs);
    RotctlRun rotctl(quint16 port, const QStringList &command);
    // One request over a fresh connection, and its reply (lines joined).
    QByteArray ask(const QByteArray &request);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_link;
    QProcess m_panel;
    QString m_panelLog;
    qsizetype m_panelLogRead = 0; // how much of it panelSays() has matched
    quint16 m_rotctldPort = 0;
    QString m_rotctl;
};

void TestPeersProgram::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL") || qEnvironmentVariableIsEmpty("OMBREL_SIM"))
        QSKIP("OMBREL_PANEL and OMBREL_SIM must name the programs");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_link = m_dir->filePath(QStringLiteral("ttyVORA0"));
    m_panelLog.clear();
    m_panelLogRead = 0;
    m_rotctldPort = freeTcpPort();
    m_rotctl = QStandardPaths::findExecutable(QStringLiteral("rotctl"));
}

void TestPeersProgram::cleanup()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.kill();
        m_panel.waitForFinished(5000);
    }
    if (QTest::currentTestFailed())
        qInfo("the program said:\n%s", qPrintable(m_panelLog));
    m_dir.reset();
}

bool TestPeersProgram::startSim(SimProcess &sim, const QStringList &options)
{
    return sim.start(QStringList{QStringLiteral("--link"), m_link} + options);
}

void TestPeersProgram::startPanel(const QStringList &servers)
{
    // No display of any kind: a headless panel needs none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_dir->filePath(QStringLiteral("config")));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir->path());
    m_panel.setProcessChannelMode(QProcess::SeparateChannels);
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                  QStringList{QStringLiteral("--headless"), QStringLiteral("--open"), m_link} +
                      servers);
    QVERIFY(m_panel.waitForStarted());
}

bool TestPeersProgram::panelSays(const QString &pattern, int timeoutMs)
{
    const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
    QRegularExpressionMatch match;
    waitUntil(
        [&] {
            m_panelLog += QString::fromLocal8Bit(m_panel.readAllStandardError());
            match = expression.match(m_panelLog, m_panelLogRead);
            return match.hasMatch() || m_panel.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!match.hasMatch())
        return false;
    m_panelLogRead = match.capturedEnd();
    return true;
}

RotctlRun TestPeersProgram::rotctl(quint16 port, const QStringList &command)
{
    return runRotctl(m_rotctl, port, command, 15000);
}

QByteArray TestPeersProgram::ask(const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_rotctldPort);
    if (!socket.waitForConnected(3000))
        return "no connection";
    socket.write(request);
    QByteArray reply;
    // A position is two lines, anything else one.
    waitUntil(
        [&] {
            socket.waitForReadyRead(20);
            reply += socket.readAll();
            return reply.startsWith("RPRT") ? reply.endsWith('\n') : reply.count('\n') >= 2;
        },
        3000);
    return reply;
}

void TestPeersProgram::headlessServesRotctlAndEndsCleanlyOnSigterm()
{
    if (m_rotctl.isEmpty())
        QSKIP("rotctl is not installed (Debian package libhamlib-utils)");
    SimProcess sim;
    QVERIFY(startSim(sim, {QStringLiteral("--heading"), QStringLiteral("100"),
                           QStringLiteral("--speed"), QStringLiteral("30")}));
    startPanel({QStringLiteral("--rotctld"), QString::number(m_rotctldPort)});
    QVERIFY(panelSays(QStringLiteral("heading 100$")));

    const RotctlRun position = rotctl(m_rotctldPort, {QStringLiteral("p")});
    QVERIFY2(position.exitCode == 0 && position.output.startsWith("100.00\n0.00\n"),
             position.output.constData());
    // A tracker's elevation passes Hamlib's own range check, and is ignored.
    const RotctlRun goTo = rotctl(
        m_rotctldPort, {QStringLiteral("P"), QStringLiteral("123.45"), QStringLiteral("30.12")});
    QVERIFY2(goTo.exitCode == 0, goTo.output.constData());
    QVERIFY2(sim.waitForEvent(QStringLiteral("rx M1236")), sim.rawLog().constData());
    QVERIFY(sim.waitForEvent(QStringLiteral("arrived at 123"), 20000));
    // -180..180 as well: -129.34 is 231.
    const RotctlRun negative = rotctl(
        m_rotctldPort, {QStringLiteral("P"), QStringLiteral("-129.34"), QStringLiteral("19.47")});
    QVERIFY2(negative.exitCode == 0, negative.output.constData());
    QVERIFY2(sim.waitForEvent(QStringLiteral("rx M2316")), sim.rawLog().constData());
    const RotctlRun stop = rotctl(m_rotctldPort, {QStringLiteral("S")});
    QVERIFY2(stop.exitCode == 0, stop.output.constData());
    QVERIFY(sim.waitForEvent(QStringLiteral("rx S")));

    const QString device = QFileInfo(m_link).canonicalFilePath();
    QVERIFY(!lockFilesOf(device).isEmpty());
    QVERIFY(::kill(pid_t(m_panel.processId()), SIGTERM) == 0);
    QVERIFY(m_panel.waitForFinished(10000));
    m_panelLog += QString::fromLocal8Bit(m_panel.readAllStandardError());
    QCOMPARE(m_panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_panel.exitCode(), 0);
    QCOMPARE(lockFilesOf(device), QStringList());
    QVERIFY2(m_panelLog.contains(QLatin1String("ttyVORA0 closed")), qPrintable(m_panelLog));
    // The simulator still has its line: only the panel's end was closed.
    QCOMPARE(sim.process().state(), QProcess::Running);
}

void TestPeersProgram::trackerSteersTheAntenna_data()
{
    QTest::addColumn<tracker::AzimuthType>("type");
    QTest::addColumn<bool>("decimalComma");
    QTest::newRow("0..360, decimal point") << tracker::AzimuthType::From0To360 << false;
    QTest::newRow("0..360, decimal comma") << tracker::AzimuthType::From0To360 << true;
    QTest::newRow("-180..180, decimal point") << tracker::AzimuthType::FromMinus180To180 << false;
    QTest::newRow("-180..180, decimal comma") << tracker::AzimuthType::FromMinus180To180 << true;
}

void TestPeersProgram::trackerSteersTheAntenna()
{
    QFETCH(tracker::AzimuthType, type);
    QFETCH(bool, decimalComma);
    SimProcess sim;
    QVERIFY(startSim(sim, {QStringLiteral("--heading"), QStringLiteral("195")}));
    startPanel({QStringLiteral("--rotctld"), QString::number(m_rotctldPort)});
    QVERIFY(panelSays(QStringLiteral("heading 195$")));

    // Past south, so that -180..180 sends negative azimuths: 200.3 is -159.70.
    tracker::Options options;
    options.port = m_rotctldPort;
    options.startAzimuth = 200.3;
    options.degreesPerSecond = 1.0;
    options.elevation = 35.5;
    options.azimuthType = type;
    options.decimalComma = decimalComma;
    options.durationMs = 8000;
    const tracker::Outcome outcome = tracker::run(options);
    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    QCOMPARE(outcome.setPositionErrors, QList<int>());
    QCOMPARE(outcome.setPositionsDone, outcome.setPositionsSent);
    QVERIFY(outcome.setPositionsSent >= 8);
    QCOMPARE(outcome.positionErrors, 0);
    QVERIFY(outcome.stopDone);
    QVERIFY2(sim.waitForEvent(QStringLiteral("rx S")), sim.rawLog().constData());

    // Every go-to on the line is one of the tracker's whole-degree targets,
    // and there are no more of them than targets.
    QStringList goTos;
    for (const QString &event : sim.events()) {
        if (event.startsWith(QLatin1String("rx M")))
            goTos << event;
    }
    QVERIFY(!goTos.isEmpty());
    QVERIFY2(goTos.size() <= outcome.wholeDegreeTargets.size(), qPrintable(goTos.join(u',')));
    for (const QString &goTo : goTos) {
        const int heading = goTo.mid(4, 3).toInt();
        QVERIFY2(outcome.wholeDegreeTargets.contains(heading), qPrintable(goTo));
    }
    // The antenna followed: what p read last is near the last target.
    // (the heading of a poll up to 2 s old; a go-to within a degree not sent).
    const double last = outcome.lastPosition.left(outcome.lastPosition.indexOf('\n')).toDouble();
    QVERIFY2(qAbs(last - (options.startAzimuth + 8.0)) < 6.0, outcome.lastPosition.constData());
}

void TestPeersProgram::hamlibProxyPassesTheElevation()
{
    const QString rotctld = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    if (m_rotctl.isEmpty() || rotctld.isEmpty())
        QSKIP("rotctl and rotctld are not installed (Debian package libhamlib-utils)");
    SimProcess sim;
    QVERIFY(startSim(sim, {QStringLiteral("--heading"), QStringLiteral("200"),
                           QStringLiteral("--speed"), QStringLiteral("30")}));
    startPanel({QStringLiteral("--rotctld"), QString::number(m_rotctldPort)});
    QVERIFY(panelSays(QStringLiteral("heading 200$")));

    // Hamlib's rotctld, its network back end (-m 2) pointed at the panel, as
    // a proxy that gpredict or a logger would talk to.
    const quint16 proxyPort = freeTcpPort();
    QProcess proxy;
    proxy.setProcessChannelMode(QProcess::MergedChannels);
    proxy.start(rotctld,
                {QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                 QStringLiteral("127.0.0.1:%1").arg(m_rotctldPort), QStringLiteral("-T"),
                 QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(proxyPort)});
    QVERIFY(proxy.waitForStarted());
    auto stopProxy = qScopeGuard([&proxy] {
        proxy.terminate();
        if (!proxy.waitForFinished(3000))
            proxy.kill();
        proxy.waitForFinished(1000);
    });
    RotctlRun position;
    QVERIFY(waitUntil([&] {
        position = rotctl(proxyPort, {QStringLiteral("p")});
        return position.exitCode == 0 || proxy.state() == QProcess::NotRunning;
    }));
    QVERIFY2(position.output.startsWith("200.00\n0.00\n"),
             (position.output + proxy.readAll()).constData());

    const RotctlRun goTo =
        rotctl(proxyPort, {QStringLiteral("P"), QStringLiteral("211.25"), QStringLiteral("42.7")});
    QVERIFY2(goTo.exitCode == 0, (goTo.output + proxy.readAll()).constData());
    QVERIFY2(sim.waitForEvent(QStringLiteral("rx M2114")), sim.rawLog().constData());
    const RotctlRun negative =
        rotctl(proxyPort, {QStringLiteral("P"), QStringLiteral("-152"), QStringLiteral("12.5")});
    // -152 is 208 (210 would be within the movement threshold of 211).
    QVERIFY2(negative.exitCode == 0, (negative.output + proxy.readAll()).constData());
    QVERIFY2(sim.waitForEvent(QStringLiteral("rx M2080")), sim.rawLog().constData());
}

void TestPeersProgram::n1mmDatagramsSteerTheAntenna()
{
    SimProcess sim;
    QVERIFY(startSim(sim, {QStringLiteral("--heading"), QStringLiteral("100"),
                           QStringLiteral("--speed"), QStringLiteral("10")}));
    const quint16 n1mmPort = freeTcpPort();
    startPanel({QStringLiteral("--n1mm"), QStringLiteral("127.0.0.1:%1").arg(n1mmPort),
                QStringLiteral("--n1mm-rotor"), QStringLiteral("Yagi")});
    QVERIFY(panelSays(QStringLiteral("heading 100$")));
    QUdpSocket logger;
    auto send = [&](const QByteArray &datagram) {
        QCOMPARE(logger.writeDatagram(datagram, QHostAddress::LocalHost, n1mmPort),
                 qint64(datagram.size()));
    };

    // Another rotor's go-to and garbage: nothing on the line, a log line.
    send("<N1MMRotor><rotor>Dipole</rotor><goazi>300.0</goazi><offset>0.0</offset>"
         "<bidirectional>0</bidirectional><freqband>7</freqband></N1MMRotor>");
    send(QByteArray("\x00\xff<N1MMRotor><goazi>", 20));
    QVERIFY2(panelSays(QStringLiteral("ignored: not well-formed XML")), qPrintable(m_panelLog));

    // Go-to with an offset: 55 + 10.
    send("<N1MMRotor><rotor>Yagi</rotor><goazi>55.0</goazi><offset>10.0</offset>"
         "<bidirectional>0</bidirectional><freqband>14</freqband></N1MMRotor>");
    QVERIFY2(sim.waitForEvent(QStringLiteral("goto 65 from \\d+")), sim.rawLog().constData());
    QVERIFY(sim.hasEvent(QStringLiteral("rx M0651")));
    send("<N1MMRotor><stop><rotor>yagi</rotor><freqband>14</freqband></stop></N1MMRotor>");
    QVERIFY2(sim.waitForEvent(QStringLiteral("stop at \\d+")), sim.rawLog().constData());

    // Nothing else reached the controller.
    QStringList commands;
    for (const QString &event : sim.events()) {
        if (event.startsWith(QLatin1String("rx ")) && event != u"rx C")
            commands << event;
    }
    QCOMPARE(commands, (QStringList{QStringLiteral("rx M0651"), QStringLiteral("rx S")}));
}

void TestPeersProgram::silentControllerIsNoLiveHeading()
{
    // The controller answers two polls, then nothing: once the panel would
    // say "No reply", get_pos fails rather than serve the last heading.
    SimProcess sim;
    QVERIFY(startSim(sim, {QStringLiteral("--heading"), QStringLiteral("129"),
                           QStringLiteral("--silent-after"), QStringLiteral("2")}));
    startPanel({QStringLiteral("--rotctld"), QString::number(m_rotctldPort)});
    QVERIFY(panelSays(QStringLiteral("heading 129$")));
    QCOMPARE(ask("p\n"), QByteArray("129.00\n0.00\n"));

    QVERIFY(panelSays(QStringLiteral("no reply from the controller$"), 20000));
    QCOMPARE(ask("p\n"), QByteArray("RPRT -5\n"));
    QCOMPARE(ask("+p\n"), QByteArray("get_pos:\nRPRT -5\n"));
    if (!m_rotctl.isEmpty()) {
        const RotctlRun position = rotctl(m_rotctldPort, {QStringLiteral("p")});
        QVERIFY2(position.exitCode == 2 && position.output.contains("Communication timed out"),
                 position.output.constData());
    }
}

void TestPeersProgram::reopenedPortServesNoOldHeading()
{
    auto first = std::make_unique<SimProcess>();
    QVERIFY(startSim(*first, {QStringLiteral("--heading"), QStringLiteral("150")}));
    startPanel({QStringLiteral("--rotctld"), QString::number(m_rotctldPort)});
    QVERIFY(panelSays(QStringLiteral("heading 150$")));
    QCOMPARE(ask("p\n"), QByteArray("150.00\n0.00\n"));

    // The controller's line goes (a USB adapter pulled out, a simulator ended).
    first.reset();
    QVERIFY(panelSays(QStringLiteral("is gone; waiting for it to come back$")));
    QCOMPARE(ask("p\n"), QByteArray("RPRT -6\n"));

    // Another controller on the same path, slow to answer: reopened, the
    // panel asks it, and until it has answered, get_pos has no heading.
    SimProcess second;
    QVERIFY(startSim(second, {QStringLiteral("--heading"), QStringLiteral("10"),
                              QStringLiteral("--reply-delay"), QStringLiteral("1500")}));
    QVERIFY(panelSays(QStringLiteral("ttyVORA0 is open; polling the controller$")));
    QStringList answers;
    QVERIFY(waitUntil(
        [&] {
            const QByteArray reply = ask("p\n");
            if (answers.isEmpty() || answers.last() != QString::fromLatin1(reply))
                answers << QString::fromLatin1(reply);
            return reply.startsWith("10.00");
        },
        15000));
    QVERIFY2(!answers.join(u'|').contains(QLatin1String("150.00")), qPrintable(answers.join(u'|')));
    QCOMPARE(answers.first(), QStringLiteral("RPRT -5\n"));
    QCOMPARE(answers.last(), QStringLiteral("10.00\n0.00\n"));
}

QTEST_GUILESS_MAIN(TestPeersProgram)
#include "tst_peers_program.moc"
