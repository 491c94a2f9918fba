#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

} // namespace

// `ombrelbeam --set-station VALUE`, the real program without a display:
// what it stores, what it refuses and how it says so.
class TestSetStation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void fileThatCannotBeWritten();

private:
    Run run(const QStringList &arguments);
    QString stationFile() const { return m_dir->filePath(QStringLiteral("Tavrin/Vora.qth")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSetStation::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Run TestSetStation::run(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    Run result;
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return result;
    }
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.output = program.readAllStandardOutput();
    result.errors = program.readAllStandardError();
    return result;
}

void TestSetStation::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("said"); // %1: the station file's path
    QTest::newRow("locator") << QStringList{"--set-station", "jn58TD"} << QByteArray("JN58td\n")
                             << "Station location JN58td (48.1458° N, 11.6250° E) stored in %1\n";
    QTest::newRow("ten-character locator, = form")
        << QStringList{"--set-station=JN58td25xx"} << QByteArray("JN58td25xx\n")
        << "Station location JN58td25xx (48.1499° N, 11.6082° E) stored in %1\n";
    QTest::newRow("signed coordinates, south first with a minus")
        << QStringList{"--set-station", "-33.9, 18.4"} << QByteArray("-33.9, 18.4\n")
        << "Station location -33.9, 18.4 (33.9000° S, 18.4000° E) stored in %1\n";
    QTest::newRow("coordinates unquoted, in two arguments")
        << QStringList{"--set-station", "48.15N", "11.58E"} << QByteArray("48.15, 11.58\n")
        << "Station location 48.15, 11.58 (48.1500° N, 11.5800° E) stored in %1\n";
}

void TestSetStation::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stored);
    QFETCH(QString, said);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QString::fromUtf8(result.output), said.arg(stationFile()));
    QCOMPARE(result.errors, QByteArray());
    QFile file(stationFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), stored);
}

void TestSetStation::refused_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString notAPlace = QStringLiteral("\"%1\" is not a place: give the station's locator "
                                             "(such as JN58td) or its coordinates (such as "
                                             "48.15, 11.58).");
    QTest::newRow("empty") << ""
                           << "Give the station's locator or its coordinates.";
    QTest::newRow("latitude beyond 90") << "91, 11"
                                        << "Latitude 91 is beyond 90.";
    QTest::newRow("latitude beyond 90 south") << "90.5S 11E"
                                              << "Latitude -90.5 is beyond 90.";
    QTest::newRow("longitude beyond 180") << "48, -180.5"
                                          << "Longitude -180.5 is beyond 180.";
    QTest::newRow("field beyond R") << "JS58"
                                    << "Not a locator: its character 2 (S) is out of range; the "
                                       "first two letters run from A to R.";
    QTest::newRow("subsquare beyond X") << "JN58zz"
                                        << "Not a locator: its character 5 (z) is out of range; "
                                           "the fifth and sixth letters run from A to X.";
    QTest::newRow("odd length") << "JN58t" << notAPlace.arg("JN58T");
    QTest::newRow("twelve characters") << "JN58td25xx00" << notAPlace.arg("JN58TD25XX00");
    QTest::newRow("a callsign") << "DL1ABC" << notAPlace.arg("DL1ABC");
    QTest::newRow("a heading") << "270" << notAPlace.arg("270");
    QTest::newRow("sign and hemisphere") << "-48.15N 11.58E"
                                         << "Give the side with a sign or with a letter (N, S, E, "
                                            "W), not both.";
    QTest::newRow("words") << "at home"
                           << "\"at home\" is not a locator, coordinates, a heading "
                              "or a callsign.";
}

void TestSetStation::refused()
{
    QFETCH(QString, value);
    QFETCH(QString, message);
    const Run result = run({QStringLiteral("--set-station"), value});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(QString::fromUtf8(result.errors),
             QStringLiteral("ombrelbeam: --set-station: %1\n").arg(message));
    QCOMPARE(result.output, QByteArray());
    QVERIFY(!QFile::exists(stationFile()));
}

void TestSetStation::fileThatCannotBeWritten()
{
    // A link where the file should be: named, left alone, status 1.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    QFile::setPermissions(m_dir->filePath(QStringLiteral("Tavrin")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QFile::link(elsewhere, stationFile()));
    const Run result = run({QStringLiteral("--set-station"), QStringLiteral("JN58")});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromUtf8(result.errors),
             QStringLiteral("ombrelbeam: %1 is a symbolic link, not a regular file; it is left "
                            "alone. Remove it and try again.\n")
                 .arg(stationFile()));
    QVERIFY(QFileInfo(stationFile()).isSymLink());
    QVERIFY(!QFile::exists(elsewhere));
}

QTEST_GUILESS_MAIN(TestSetStation)
#include "tst_setstation.moc"
