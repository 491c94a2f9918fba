#include "support/PtyPair.h"
#include "support/SimProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kNoDisplay =
    "ombrelbeam: needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY are "
    "not set); start it from a desktop session, or under Xvfb: xvfb-run ombrelbeam\n";

} // namespace

// The real program's start: without a display, and with --port paths that
// do not exist.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startWithoutADisplay_data();
    void startWithoutADisplay();
    void missingPortsAreReportedAtStart();

private:
    QProcessEnvironment environment(const QStringList &extra) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCommandLine::cleanup()
{
    m_dir.reset();
}

QProcessEnvironment TestCommandLine::environment(const QStringList &extra) const
{
    // A session with no display of any kind: no X, no Wayland socket.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    environment.insert(QStringLiteral("HOME"), m_dir->path());
    for (const QString &setting : extra)
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    return environment;
}

void TestCommandLine::startWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("settings"); // extra NAME=value
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");      // -1: still running, the window up
    QTest::addColumn<QByteArray>("errors"); // standard error, exactly
    QTest::addColumn<QByteArray>("output"); // found in standard output
    QTest::newRow("no display at all")
        << QStringList() << QStringList() << QByteArray() << 1 << kNoDisplay << QByteArray();
    QTest::newRow("X asked for, no DISPLAY") << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb"}
                                             << QByteArray() << 1 << kNoDisplay << QByteArray();
    QTest::newRow("X asked for on the command line")
        << QStringList{"-platform", "xcb"} << QStringList() << QByteArray() << 1 << kNoDisplay
        << QByteArray();
    QTest::newRow("Wayland asked for, no socket")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland"} << QByteArray() << 1
        << kNoDisplay << QByteArray();
    QTest::newRow("--help needs none") << QStringList{"--help"} << QStringList() << QByteArray()
                                       << 0 << QByteArray() << QByteArray("--port <path>");
    QTest::newRow("--version needs none")
        << QStringList{"--version"} << QStringList() << QByteArray() << 0 << QByteArray()
        << QByteArray("Ombrelbeam " OMBREL_VERSION);
    QTest::newRow("--set-power-password needs none")
        << QStringList{"--set-power-password"} << QStringList() << QByteArray("s3cret!\n") << 0
        << QByteArray() << QByteArray();
    QTest::newRow("the offscreen platform needs none")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen"} << QByteArray() << -1
        << QByteArray() << QByteArray();
    QTest::newRow("offscreen on the command line needs none")
        << QStringList{"-platform", "offscreen"} << QStringList{"QT_QPA_PLATFORM=xcb"}
        << QByteArray() << -1 << QByteArray() << QByteArray();
    QTest::newRow("X or else offscreen")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << QByteArray() << -1
        << QByteArray() << QByteArray();
}

void TestCommandLine::startWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, settings);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errors);
    QFETCH(QByteArray, output);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));

    QProcess panel;
    panel.setProcessEnvironment(environment(settings));
    panel.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    QVERIFY(panel.waitForStarted());
    panel.write(input);
    panel.closeWriteChannel();
    if (exitCode < 0) {
        // Up and showing its window: it has not ended by itself.
        QVERIFY(!panel.waitForFinished(1500));
        panel.terminate();
        QVERIFY(panel.waitForFinished(5000));
        QVERIFY(!panel.readAllStandardError().contains("graphical display"));
        return;
    }
    QVERIFY(panel.waitForFinished(10000));
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), exitCode);
    QCOMPARE(panel.readAllStandardError(), errors);
    QVERIFY(panel.readAllStandardOutput().contains(output));
}

void TestCommandLine::missingPortsAreReportedAtStart()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    PtyPair present(m_dir->filePath(QStringLiteral("ttyHere")));
    QVERIFY(present.isValid());
    const QString gone = m_dir->filePath(QStringLiteral("ttyGone"));
    const QString typo = QStringLiteral("/dev/ttyUSB-no-such");

    QProcess panel;
    panel.setProcessEnvironment(environment({QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
    panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                {QStringLiteral("--port"), gone, QStringLiteral("--port"), present.portPath(),
                 QStringLiteral("--port"), typo});
    QVERIFY(panel.waitForStarted());
    QByteArray errors;
    const QByteArray expected = "ombrelbeam: --port " + QFile::encodeName(gone) +
                                ": no such file; it is not offered\n"
                                "ombrelbeam: --port " +
                                QFile::encodeName(typo) + ": no such file; it is not offered\n";
    QVERIFY(waitUntil([&] {
        errors += panel.readAllStandardError();
        return errors.contains(expected) || panel.state() == QProcess::NotRunning;
    }));
    QVERIFY2(errors.contains(expected), errors.constData());
    QVERIFY(!errors.contains(QFile::encodeName(present.portPath())));
    QCOMPARE(panel.state(), QProcess::Running); // it starts all the same
    panel.terminate();
    QVERIFY(panel.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
