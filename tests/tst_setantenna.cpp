/*
 * Starts the panel program named by OMBREL_PANEL as a child process with `--set-antenna` and
 * compares its exit code, both output streams and the antenna file with fixed expectations. init()
 * gives each test row a new temporary folder, which run() hands to the child as XDG_CONFIG_HOME,
 * so the settings under test are the ones in there. A test that needs earlier contents calls
 * store() before run(), and stored() reads back what the child left. The expected exit codes are 0
 * for stored, 2 for refused arguments and 1 for a settings file that cannot be used.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// An exitCode of -1 stands for a child that did not start, ran out of time or crashed; no test
// expects it, so such a run fails at the comparison.
struct Run {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Rows are compared byte for byte, so the order of the keys counts. A new key or default has to be
// carried into the other expected files below as well.
const QByteArray kDefaults("offset=0\npark=none\nthreshold=1\nallowance=10\nstop=north\n"
                           "beamwidth=60\n");

} // namespace

// `ombrelbeam --set-antenna KEY=VALUE ...`, the real program without a
// display: what it stores and prints, what it refuses, and what it leaves
// alone.
class TestSetAntenna : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void accepted_data();
    void accepted();
    void keepsWhatIsStored();
    void refused_data();
    void refused();
    void damagedFileIsLeftAlone();
    void fileThatCannotBeWritten();
    void inGerman();

private:
    Run run(const QStringList &arguments, const QString &language = QStringLiteral("C"));
    QString settingsFolder() const { return m_dir->filePath(QStringLiteral("Tavrin")); }
    QString antennaFile() const { return m_dir->filePath(QStringLiteral("Tavrin/Vora.antenna")); }
    void store(const QByteArray &contents);
    QByteArray stored() const;

    // Replaced by init(), which also deletes the previous row's folder; the path helpers above can
    // be used only after that.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSetAntenna::init()
{
    if (qEnvironmentVariableIsEmpty("OMBREL_PANEL"))
        QSKIP("OMBREL_PANEL does not name the panel program");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Run TestSetAntenna::run(const QStringList &arguments, const QString &language)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG for messages, so they have to go before LANG
    // can decide the language. Without the other three the child finds no display.
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), language);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    Run result;
    // This is false after 30 seconds, but also when the program could not be started, so a wrong
    // path in OMBREL_PANEL shows as exit code -1.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return result;
    }
    // After a crash exitCode() has no valid value, hence the -1.
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.output = program.readAllStandardOutput();
    result.errors = program.readAllStandardError();
    return result;
}

void TestSetAntenna::store(const QByteArray &contents)
{
    QVERIFY(QDir().mkpath(settingsFolder()));
    // mkpath() follows the umask: 002 would give mode 0775, and a settings folder that the group
    // can write is refused (see tst_settingsfolder.cpp). 0700 is therefore set explicitly.
    QVERIFY(QFile::setPermissions(settingsFolder(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile file(antennaFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes reach the disk at the latest when `file` goes out of scope, which is before the
    // caller starts the child.
    QCOMPARE(file.write(contents), contents.size());
}

QByteArray TestSetAntenna::stored() const
{
    QFile file(antennaFile());
    // The marker keeps a missing file apart from an empty one and shows up in the failure message.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void TestSetAntenna::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("one pair") << QStringList{"--set-antenna", "offset=10"}
                              << QByteArray("offset=10\npark=none\nthreshold=1\nallowance=10\n"
                                            "stop=north\nbeamwidth=60\n");
    // Bare pairs after the first still belong to the option. A decimal comma is accepted, but the
    // file gets a point: -3,5 becomes -3.5.
    QTest::newRow("pairs after the first")
        << QStringList{"--set-antenna", "offset=-3,5", "park=180", "stop=none"}
        << QByteArray("offset=-3.5\npark=180\nthreshold=1\nallowance=10\nstop=none\n"
                      "beamwidth=60\n");
    // Both spellings of the option may be mixed; the three pairs end up in one file.
    QTest::newRow("the option repeated, = form")
        << QStringList{"--set-antenna=threshold=2.5", "--set-antenna", "allowance=0",
                       "--set-antenna", "beamwidth=120"}
        << QByteArray("offset=0\npark=none\nthreshold=2.5\nallowance=0\nstop=north\n"
                      "beamwidth=120\n");
    QTest::newRow("the defaults again") << QStringList{"--set-antenna", "park=none"} << kDefaults;
}

void TestSetAntenna::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    const Run result = run(arguments);
    QCOMPARE(result.errors, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QString::fromUtf8(result.output),
             QStringLiteral("Antenna settings stored in %1:\n").arg(antennaFile()) +
                 QString::fromUtf8(file));
    QCOMPARE(stored(), file);
    // QFileInfo reports the current user's rights in addition to the owner's. With those User bits
    // masked out, exactly 0600 must remain: one bit for group or others fails the comparison.
    QCOMPARE(QFileInfo(antennaFile()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

// The file is rewritten as a whole: park and beamwidth keep their stored values, offset takes the
// new one, and the three keys that were absent appear with their defaults. The comment line is not
// carried over.
void TestSetAntenna::keepsWhatIsStored()
{
    store("# by hand\npark=90\nbeamwidth=75\n");
    const Run result = run({QStringLiteral("--set-antenna"), QStringLiteral("offset=5")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(stored(), QByteArray("offset=5\npark=90\nthreshold=1\nallowance=10\nstop=north\n"
                                  "beamwidth=75\n"));
}

void TestSetAntenna::refused_data()
{
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("message");
    QTest::newRow("offset beyond 180")
        << QStringList{"offset=200"}
        << "--set-antenna offset=200: the offset is a number of degrees from -180 to 180, with "
           "at most one decimal.";
    // Pairs are taken all together or not at all: offset=10 is valid, yet refused() requires the
    // old file unchanged.
    QTest::newRow("a bad pair after a good one")
        << QStringList{"offset=10", "park=north"}
        << "--set-antenna park=north: the park position is a bearing from 0 to 359.9 degrees, "
           "with at most one decimal, or none.";
    QTest::newRow("an unknown key")
        << QStringList{"azimuth=10"}
        << "--set-antenna azimuth=10: the key is not one of offset, park, threshold, allowance, "
           "stop and beamwidth.";
    QTest::newRow("no equals sign")
        << QStringList{"threshold"}
        << "--set-antenna threshold: a line must be a key, \"=\" and a value, such as "
           "offset=10.";
    QTest::newRow("a key twice") << QStringList{"threshold=1", "threshold=2"}
                                 << "--set-antenna threshold=2: the key is given twice.";
    QTest::newRow("a stop that is none of the two")
        << QStringList{"stop=free"} << "--set-antenna stop=free: the end stop is north or none.";
}

void TestSetAntenna::refused()
{
    QFETCH(QStringList, pairs);
    QFETCH(QString, message);
    // One key only, on purpose: a rewrite would add the other five, so even storing the same
    // offset again would be noticed.
    const QByteArray before("offset=1\n");
    store(before);
    const Run result = run(QStringList{QStringLiteral("--set-antenna")} + pairs);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(QString::fromUtf8(result.errors), QStringLiteral("ombrelbeam: %1\n").arg(message));
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(stored(), before);

    // Beside --set-station: neither is done.
    const Run both = run({QStringLiteral("--set-antenna"), QStringLiteral("offset=2"),
                          QStringLiteral("--set-station"), QStringLiteral("JN58")});
    QCOMPARE(both.exitCode, 2);
    QCOMPARE(stored(), before);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Tavrin/Vora.qth"))));
}

void TestSetAntenna::damagedFileIsLeftAlone()
{
    // The other settings in it would be lost: it is named, not replaced.
    const QByteArray damaged("offset=10\ntreshold=2\n");
    // The argument is valid and the file is not, so the status is 1, not 2. The misspelt key
    // stands in the second line, which the message has to name.
    store(damaged);
    const Run result = run({QStringLiteral("--set-antenna"), QStringLiteral("park=270")});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromUtf8(result.errors),
             QStringLiteral("ombrelbeam: %1, line 2, cannot be read: the key is not one of "
                            "offset, park, threshold, allowance, stop and beamwidth.\n"
                            "ombrelbeam: Nothing was changed: correct the line or remove the "
                            "file, then try again.\n")
                 .arg(antennaFile()));
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(stored(), damaged);
}

void TestSetAntenna::fileThatCannotBeWritten()
{
    // A link where the file should be: named, left alone, status 1.
    QVERIFY(QDir().mkpath(settingsFolder()));
    QVERIFY(QFile::setPermissions(settingsFolder(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // The link dangles, since `elsewhere` does not exist. A write that followed it would create
    // that file, which the last check rules out.
    QVERIFY(QFile::link(elsewhere, antennaFile()));
    const Run result = run({QStringLiteral("--set-antenna"), QStringLiteral("offset=3")});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromUtf8(result.errors),
             QStringLiteral("ombrelbeam: %1 is a symbolic link, not a regular file; it is left "
                            "alone. Remove it and try again.\n")
                 .arg(antennaFile()));
    QVERIFY(QFileInfo(antennaFile()).isSymLink());
    QVERIFY(!QFile::exists(elsewhere));
}

void TestSetAntenna::inGerman()
{
    // The local names hide the methods stored() and refused(), so neither can be called in here.
    // The exit codes must be the same as in English.
    const Run stored = run({QStringLiteral("--set-antenna"), QStringLiteral("beamwidth=70")},
                           QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(stored.exitCode, 0);
    QVERIFY2(stored.output.startsWith("Antenneneinstellungen"), stored.output.constData());
    const Run refused = run({QStringLiteral("--set-antenna"), QStringLiteral("beamwidth=0")},
                            QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.errors.contains("Keulenbreite"), refused.errors.constData());
}

// A QCoreApplication is enough for QProcess, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestSetAntenna)
#include "tst_setantenna.moc"
