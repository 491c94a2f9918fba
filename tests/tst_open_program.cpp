#include "rotator/PortList.h"
#include "settings/PortChoiceFile.h"
#include "support/PanelOnScreen.h"
#include "support/PtyPair.h"
#include "support/SimProcess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// ombrelbeam --open PATH with its real window on Xvfb: the port is selected
// in the list and opened as "Select port" would, or the usual box says why not.
class TestOpenProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openSelectsThePortAndOpensIt();
    void openThatFailsShowsTheUsualBox();

private:
    void startPanel(const QStringList &arguments);

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_panel;
    PanelOnScreen m_screen;
};

void TestOpenProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
}

void TestOpenProgram::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("config/Tavrin"))));
}

void TestOpenProgram::cleanup()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        if (!m_panel.waitForFinished(5000))
            m_panel.kill();
    }
    m_dir.reset();
}

void TestOpenProgram::startPanel(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_dir->filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir->path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"), arguments);
    QVERIFY(m_panel.waitForStarted());
    QVERIFY2(m_screen.find(m_panel.processId()), m_panel.readAllStandardError().constData());
}

void TestOpenProgram::openSelectsThePortAndOpensIt()
{
    // Another port first in the list, so that the choice shows in Vora.cfg.
    PtyPair other(m_dir->filePath(QStringLiteral("ttyA")));
    QVERIFY(other.isValid());
    SimProcess sim;
    const QString link = m_dir->filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(sim.start(
        {QStringLiteral("--link"), link, QStringLiteral("--heading"), QStringLiteral("42")}));
    startPanel({QStringLiteral("--port"), other.portPath(), QStringLiteral("--open"), link});

    QVERIFY2(sim.waitForEvent(QStringLiteral("rx C")), sim.rawLog().constData());
    QCOMPARE(other.readAvailable(), QByteArray());
    // Remembered as "Select port" remembers it: its place in the list.
    const int index = int(rotator::availablePorts({other.portPath(), link}).indexOf(link));
    QVERIFY(index >= 0);
    const PortChoiceFile choice(m_dir->filePath(QStringLiteral("config/Tavrin")));
    QVERIFY(waitUntil([&] { return choice.load().value_or(-99) == index; }, 5000));
    // And the needle shows the controller's heading.
    QVERIFY(waitUntil([&] {
        const auto heading = m_screen.needleHeading();
        return heading && qAbs(*heading - 42) < 3;
    }));
}

void TestOpenProgram::openThatFailsShowsTheUsualBox()
{
    const QString missing = m_dir->filePath(QStringLiteral("ttyNotThere"));
    startPanel({QStringLiteral("--open"), missing});
    // The error box, titled with the program's name, comes up over the window.
    const QByteArray box = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                    QString::number(m_panel.processId()), QStringLiteral("--name"),
                                    QStringLiteral("^Ombrelbeam$")});
    QVERIFY(!box.trimmed().isEmpty());
    QTest::qWait(300);
    QCOMPARE(m_panel.state(), QProcess::Running);
    // Not waited for either: a window's port is the operator's to choose.
    QVERIFY(!QFile::exists(missing));
}

QTEST_MAIN(TestOpenProgram)
#include "tst_open_program.moc"
