/*
 * Starts the panel program named by OMBREL_PANEL with `--set-station` and checks how a place typed
 * on the command line is read, brought into one form and written to the station file. init() makes
 * a new temporary folder for each test row and run() hands it to the child as XDG_CONFIG_HOME, so
 * a row starts without a station file. Tables feed accepted(), which reads the file back, and
 * refused() and optionsAfterThePlace(), which require that none was made. Expected exit codes are
 * 0 for success, 2 for a refused place, 64 for unknown options and 1 for a file that cannot be
 * written.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The -1 stays when the child does not start or runs out of time, and run() also sets it after a
// crash.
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
    void optionsAfterThePlace_data();
    void optionsAfterThePlace();
    void germanPlaceAsTheDialogShowsIt();
    void fileThatCannotBeWritten();

private:
    // In the language of locale ("de_DE.UTF-8") when one is given.
    Run run(const QStringList &arguments, const QString &locale = QString());
    // Needs the folder from init(), so it must not be called before that.
    QString stationFile() const { return m_dir->filePath(QStringLiteral("Tavrin/Vora.qth")); }

    // Assigning a new folder in init() deletes the old one with its contents, so no row sees the
    // file of the row before.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSetStation::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Run TestSetStation::run(const QStringList &arguments, const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Without a locale the child keeps the language variables the test was started with; the
    // English texts in the tables presuppose that those select English.
    if (!locale.isEmpty()) {
        // LC_ALL and LANGUAGE outrank LANG, so all three get the same value and none that was
        // inherited can win.
        for (const char *name : {"LANG", "LC_ALL", "LANGUAGE"})
            environment.insert(QString::fromLatin1(name), locale);
    }
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    Run result;
    if (!program.waitForFinished(30000)) {
        // The second wait lets the killed child end before `program` is destroyed, as QProcess
        // must not go away while its process runs.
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
    // Case is normalised, and the coordinates are the middle of the subsquare. East: J and 5 give
    // 10°, t adds 19 times 5' and half a subsquare 2.5', together 11.625°. North: N and 8 give
    // 48°, d adds 3 times 2.5' plus 1.25', together 48.1458°.
    QTest::newRow("locator") << QStringList{"--set-station", "jn58TD"} << QByteArray("JN58td\n")
                             << "Station location JN58td (48.1458° N, 11.6250° E) stored in %1\n";
    // All ten characters are kept. The finer cell has another middle, so the coordinates differ
    // from those of JN58td above.
    QTest::newRow("ten-character locator, = form")
        << QStringList{"--set-station=JN58td25xx"} << QByteArray("JN58td25xx\n")
        << "Station location JN58td25xx (48.1499° N, 11.6082° E) stored in %1\n";
    // The value starts with a minus and must still be taken as the place, not as an option.
    QTest::newRow("signed coordinates, south first with a minus")
        << QStringList{"--set-station", "-33.9, 18.4"} << QByteArray("-33.9, 18.4\n")
        << "Station location -33.9, 18.4 (33.9000° S, 18.4000° E) stored in %1\n";
    // The hemisphere letters turn into signs when stored: N and E give positive numbers, S and W
    // negative ones.
    QTest::newRow("coordinates unquoted, in two arguments")
        << QStringList{"--set-station", "48.15N", "11.58E"} << QByteArray("48.15, 11.58\n")
        << "Station location 48.15, 11.58 (48.1500° N, 11.5800° E) stored in %1\n";
    // As people type them: the shell splits them, the minus looks like an option.
    const QString newYork =
        QStringLiteral("Station location 40.7, -74 (40.7000° N, 74.0000° W) stored in %1\n");
    // An argument such as -74.0 looks like an option but continues the place. It is stored without
    // its trailing zero, as -74.
    QTest::newRow("unquoted, a comma, a negative longitude")
        << QStringList{"--set-station", "40.7,", "-74.0"} << QByteArray("40.7, -74\n") << newYork;
    QTest::newRow("unquoted, a blank, a negative longitude")
        << QStringList{"--set-station", "40.7", "-74.0"} << QByteArray("40.7, -74\n") << newYork;
    // Only the first half is attached to the option by the equals sign; the next argument still
    // has to be joined to it.
    QTest::newRow("unquoted, = form")
        << QStringList{"--set-station=40.7,", "-74.0"} << QByteArray("40.7, -74\n") << newYork;
    QTest::newRow("unquoted, both negative")
        << QStringList{"--set-station", "-33.9", "-18.4"} << QByteArray("-33.9, -18.4\n")
        << "Station location -33.9, -18.4 (33.9000° S, 18.4000° W) stored in %1\n";
    QTest::newRow("unquoted, south and east")
        << QStringList{"--set-station", "33.9S", "18.4E"} << QByteArray("-33.9, 18.4\n")
        << "Station location -33.9, 18.4 (33.9000° S, 18.4000° E) stored in %1\n";
    // Four arguments make one place here, with the degree signs and the comma dropped and W turned
    // into the minus of -74.
    QTest::newRow("unquoted, letters and degree signs apart")
        << QStringList{"--set-station", "40.7°", "N,", "74.0°", "W"} << QByteArray("40.7, -74\n")
        << newYork;
    // The place ends where the next option begins, so neither --port nor its value may end up in
    // it.
    QTest::newRow("unquoted, another option after the place")
        << QStringList{"--set-station", "40.7,", "-74.0", "--port", "/dev/ttyUSB7"}
        << QByteArray("40.7, -74\n") << newYork;
    // The -1 is the value of --port. Being a negative number does not make it part of a place that
    // only comes later.
    QTest::newRow("unquoted, another option before the place")
        << QStringList{"--port", "-1", "--set-station", "40.7", "-74.0"}
        << QByteArray("40.7, -74\n") << newYork;
}

void TestSetStation::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stored);
    QFETCH(QString, said);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    // The program writes UTF-8; decoding it first lets the degree signs compare correctly.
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
    // The program quotes these inputs in capitals, so the rows fill in JN58T for a typed JN58t.
    const QString notAPlace = QStringLiteral("\"%1\" is not a place: give the station's locator "
                                             "(such as JN58td) or its coordinates (such as "
                                             "48.15, 11.58).");
    QTest::newRow("empty") << ""
                           << "Give the station's locator or its coordinates.";
    QTest::newRow("latitude beyond 90") << "91, 11"
                                        << "Latitude 91 is beyond 90.";
    // The letter is turned into a sign before the range check, so the message says -90.5 for
    // 90.5S.
    QTest::newRow("latitude beyond 90 south") << "90.5S 11E"
                                              << "Latitude -90.5 is beyond 90.";
    QTest::newRow("longitude beyond 180") << "48, -180.5"
                                          << "Longitude -180.5 is beyond 180.";
    // Characters are counted from 1. Eighteen letters, A to R, cover the globe in fields of 20° by
    // 10°, so S is one too far.
    QTest::newRow("field beyond R") << "JS58"
                                    << "Not a locator: its character 2 (S) is out of range; the "
                                       "first two letters run from A to R.";
    // A square has 24 subsquares each way, A to X. Both letters are wrong here, and the first one,
    // character 5, is reported as typed.
    QTest::newRow("subsquare beyond X") << "JN58zz"
                                        << "Not a locator: its character 5 (z) is out of range; "
                                           "the fifth and sixth letters run from A to X.";
    QTest::newRow("odd length") << "JN58t" << notAPlace.arg("JN58T");
    QTest::newRow("twelve characters") << "JN58td25xx00" << notAPlace.arg("JN58TD25XX00");
    // A callsign and a heading are understood as such but are no place, so their message differs
    // from the one for plain words in the last row.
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
    // The value is passed as a single argument, blanks included, so these rows do not test the
    // joining of arguments.
    const Run result = run({QStringLiteral("--set-station"), value});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(QString::fromUtf8(result.errors),
             QStringLiteral("ombrelbeam: --set-station: %1\n").arg(message));
    QCOMPARE(result.output, QByteArray());
    QVERIFY(!QFile::exists(stationFile()));
}

void TestSetStation::optionsAfterThePlace_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // its beginning
    QTest::addColumn<QString>("errors");
    // Help is printed instead of storing: the place is complete and valid, yet no file may appear.
    QTest::newRow("--help") << QStringList{"--set-station", "40.7,", "-74.0", "--help"} << 0
                            << "Usage: " << QString();
    QTest::newRow("-h") << QStringList{"--set-station", "40.7", "-74.0", "-h"} << 0
                        << "Usage: " << QString();
    QTest::newRow("--version") << QStringList{"--set-station", "-33.9", "-18.4", "--version"} << 0
                               << "Ombrelbeam " << QString();
    QTest::newRow("an unknown option is named")
        << QStringList{"--set-station", "40.7", "-74.0", "--bogus"} << 64 << QString()
        << "ombrelbeam: Unknown option 'bogus'.\n";
    // -W74 does not start like a number, so it is read as the bundled short options W, 7 and 4.
    // The second line of the message tells the user how to avoid that.
    QTest::newRow("a word taken for options: quote the place")
        << QStringList{"--set-station", "40.7", "-W74"} << 64 << QString()
        << "ombrelbeam: Unknown options: W, 7, 4.\nombrelbeam: --set-station: if that was part "
           "of the place, put the place in quotes, as in --set-station \"40.7, -74.0\".\n";
    // The argument right after --set-station is its value even if it looks like an option, so this
    // is a refused place (2) and not an unknown option (64).
    QTest::newRow("an option where the place should be is named")
        << QStringList{"--set-station", "--port", "/dev/ttyUSB7"} << 2 << QString()
        << "ombrelbeam: --set-station: \"--port /dev/ttyUSB7\" is not a locator, coordinates, a "
           "heading or a callsign.\n";
}

void TestSetStation::optionsAfterThePlace()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // An empty expected beginning matches whatever was printed, so the rows with an empty `output`
    // are decided by the other checks.
    QVERIFY2(QString::fromUtf8(result.output).startsWith(output), result.output.constData());
    QCOMPARE(QString::fromUtf8(result.errors), errors);
    QVERIFY(!QFile::exists(stationFile()));
}

void TestSetStation::germanPlaceAsTheDialogShowsIt()
{
    // Unquoted, as a German types what the dialog shows; kept in English.
    const Run result = run({QStringLiteral("--set-station"), QStringLiteral("48,1458°"),
                            QStringLiteral("N,"), QStringLiteral("11,6250°"), QStringLiteral("O")},
                           QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(result.exitCode, 0);
    // The stored form in the message has decimal points, while the coordinates in brackets follow
    // the locale, with commas and O for east.
    QCOMPARE(QString::fromUtf8(result.output),
             QStringLiteral("Standort der Station 48.1458, 11.625 (48,1458° N, 11,6250° O) "
                            "gespeichert in %1\n")
                 .arg(stationFile()));
    QFile file(stationFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file does not depend on the language: points instead of commas, and no trailing zero, so
    // 11,6250 is stored as 11.625.
    QCOMPARE(file.readAll(), QByteArray("48.1458, 11.625\n"));
}

void TestSetStation::fileThatCannotBeWritten()
{
    // A link where the file should be: named, left alone, status 1.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    // Sets the mode to 0700 whatever the umask is, so that the link and not a folder writable by
    // others is what the program objects to.
    QFile::setPermissions(m_dir->filePath(QStringLiteral("Tavrin")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // The target does not exist. Had the program written through the link, `elsewhere` would have
    // been created.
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

// Needs no display: a QCoreApplication serves QProcess well enough.
QTEST_GUILESS_MAIN(TestSetStation)
#include "tst_setstation.moc"
