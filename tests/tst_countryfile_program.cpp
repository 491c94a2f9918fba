#include "geo/CountryFile.h"
#include "support/CountryFiles.h"
#include "support/PanelOnScreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Far beyond what ending takes, far below the minutes a read of the largest
// country file once held the ending panel up for.
constexpr int kEndWithinMs = 15000;

} // namespace

// The real program in a real X window, reading the largest country file it
// takes in the background: a SIGTERM meanwhile ends it at once, the read
// given up on.
class TestCountryFileProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signalWhileALargeCountryFileIsReadEndsItPromptly();

private:
    QTemporaryDir m_dir;
};

void TestCountryFileProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    QVERIFY(m_dir.isValid());
}

void TestCountryFileProgram::signalWhileALargeCountryFileIsReadEndsItPromptly()
{
    int countries = 0;
    const QString countryFile = m_dir.filePath(QStringLiteral("cty.dat"));
    QFile file(countryFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray text = commaLessCountryFile(geo::kMaxCountryFileBytes, &countries);
    QCOMPARE(file.write(text), text.size());
    file.close();
    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    QFile choice(settings + QStringLiteral("/Vora.countryfile"));
    QVERIFY(choice.open(QIODevice::WriteOnly));
    choice.write(QFile::encodeName(countryFile) + '\n');
    choice.close();

    QProcess panel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The panel says when it has read the file.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("ombrel.countryfile.debug=true"));
    panel.setProcessEnvironment(environment);
    panel.setWorkingDirectory(m_dir.path());
    panel.start(qEnvironmentVariable("OMBREL_PANEL"), {});
    QVERIFY(panel.waitForStarted());
    PanelOnScreen screen;
    QVERIFY2(screen.find(panel.processId()), panel.readAllStandardError().constData());

    // The file is read from the moment the window shows.
    QElapsedTimer ending;
    ending.start();
    QCOMPARE(::kill(pid_t(panel.processId()), SIGTERM), 0);
    const bool ended = panel.waitForFinished(kEndWithinMs);
    const qint64 took = ending.elapsed();
    if (!ended) {
        panel.kill();
        panel.waitForFinished();
    }
    const QByteArray errors = panel.readAllStandardError();
    QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms after SIGTERM").arg(took)));
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), 0);
    qInfo("ended %lld ms after SIGTERM; %s", took,
          errors.contains("countries") ? "the country file had been read"
                                       : "the read was given up on");
}

QTEST_MAIN(TestCountryFileProgram)
#include "tst_countryfile_program.moc"
