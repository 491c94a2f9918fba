#include "rotator/CommPortTable.h"
#include "settings/PortChoiceFile.h"
#include "support/SimProcess.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

constexpr int kClientHeight = 532;
constexpr QPoint kCompassCentre(18 + 189, 24 + 189);
constexpr QPoint kSelectPort(416 + 8 + 56, 24 + 119 + 13);
constexpr int kRingRadius = 159;

QByteArray xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

struct RotctlRun {
    int exitCode = -1;
    QByteArray output; // standard output and error together
};

} // namespace

// Hamlib's own client, rotctl -m 2, against the real program started with
// --rotctld, with the controller simulator on the serial line. The program
// runs in a real X window on Xvfb, so that "Select port" can be clicked and
// the needle read off the screen.
class TestRotctldProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void withThePortClosedPositionFails();
    void infoLineNamesThePanel();
    void positionIsTheControllersHeading();
    void setPositionTurnsTheAntennaAndTheNeedle();
    void movesAndStopSendTheirLetters();

private:
    RotctlRun rotctl(const QStringList &command);
    void click(QPoint clientPoint);
    std::optional<double> needleHeading();
    int markerPixelsNear(double bearing);

    QTemporaryDir m_dir;
    SimProcess m_sim;
    QProcess m_panel;
    QString m_rotctl;
    quint16 m_port = 0;
    QPoint m_clientOrigin;
};

void TestRotctldProgram::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run through run-under-xvfb.sh)");
    m_rotctl = QStandardPaths::findExecutable(QStringLiteral("rotctl"));
    if (m_rotctl.isEmpty())
        QSKIP("rotctl is not installed (Debian package libhamlib-utils)");

    const QString link = m_dir.filePath(QStringLiteral("ttyVORA0"));
    QVERIFY(m_sim.start({QStringLiteral("--link"), link, QStringLiteral("--heading"),
                         QStringLiteral("100"), QStringLiteral("--speed"), QStringLiteral("10")}));
    const QString settings = m_dir.filePath(QStringLiteral("config/Tavrin"));
    QVERIFY(QDir().mkpath(settings));
    const int index = int(CommPortTable::scan({link}).paths().indexOf(link));
    QVERIFY(index >= 0);
    PortChoiceFile(settings).SavePortChoice(index);

    // A port free a moment ago.
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_panel.setProcessEnvironment(environment);
    m_panel.setWorkingDirectory(m_dir.path());
    m_panel.start(qEnvironmentVariable("OMBREL_PANEL"),
                  {QStringLiteral("--port"), link, QStringLiteral("--rotctld"),
                   QStringLiteral("127.0.0.1:%1").arg(m_port)});
    QVERIFY(m_panel.waitForStarted());

    const QString window =
        QString::fromLatin1(xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                     QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                     QString::number(m_panel.processId()), QStringLiteral("--name"),
                                     QStringLiteral("Ombrel Vora and Rig Control")})
                                .split('\n')
                                .value(0));
    QVERIFY2(!window.isEmpty(), m_panel.readAllStandardError().constData());
    QTest::qWait(300); // first paint
    QMap<QByteArray, int> values;
    for (const QByteArray &line :
         xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
             .split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(pair.at(0), pair.at(1).toInt());
    }
    QVERIFY(values.contains("X") && values.contains("HEIGHT"));
    m_clientOrigin =
        QPoint(values.value("X"), values.value("Y") + values.value("HEIGHT") - kClientHeight);
}

void TestRotctldProgram::cleanupTestCase()
{
    if (m_panel.state() != QProcess::NotRunning) {
        m_panel.terminate();
        m_panel.waitForFinished(5000);
    }
}

RotctlRun TestRotctldProgram::rotctl(const QStringList &command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_rotctl,
                  QStringList{QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                              QStringLiteral("127.0.0.1:%1").arg(m_port)} +
                      command);
    RotctlRun run;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

void TestRotctldProgram::click(QPoint clientPoint)
{
    const QPoint screen = m_clientOrigin + clientPoint;
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

std::optional<double> TestRotctldProgram::needleHeading()
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QPoint centre = m_clientOrigin + kCompassCentre;
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    for (int y = centre.y() - kRingRadius; y <= centre.y() + kRingRadius; ++y) {
        for (int x = centre.x() - kRingRadius; x <= centre.x() + kRingRadius; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                sumX += x - centre.x();
                sumY += y - centre.y();
                ++count;
            }
        }
    }
    if (count < 50)
        return std::nullopt;
    const double heading = std::atan2(sumX / count, -sumY / count) * 180.0 / M_PI;
    return heading < 0 ? heading + 360.0 : heading;
}

int TestRotctldProgram::markerPixelsNear(double bearing)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QPoint centre = m_clientOrigin + kCompassCentre;
    const double a = bearing * M_PI / 180.0;
    const QPoint onRing(centre.x() + int(std::lround(kRingRadius * std::sin(a))),
                        centre.y() - int(std::lround(kRingRadius * std::cos(a))));
    int count = 0;
    for (int y = onRing.y() - 20; y <= onRing.y() + 20; ++y) {
        for (int x = onRing.x() - 20; x <= onRing.x() + 20; ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 200 && c.green() > 200 && c.blue() < 60;
        }
    }
    return count;
}

void TestRotctldProgram::withThePortClosedPositionFails()
{
    // Not yet "Select port": the server answers, the rotator cannot.
    const RotctlRun position = rotctl({QStringLiteral("p")});
    QVERIFY2(position.exitCode == 2, position.output.constData());
    QVERIFY2(position.output.contains("IO error"), position.output.constData());
    const RotctlRun goTo =
        rotctl({QStringLiteral("P"), QStringLiteral("123"), QStringLiteral("0")});
    QVERIFY2(goTo.exitCode == 2 && goTo.output.contains("IO error"), goTo.output.constData());
    QVERIFY(!m_sim.hasEvent(QStringLiteral("rx .*")));
}

void TestRotctldProgram::infoLineNamesThePanel()
{
    const RotctlRun info = rotctl({QStringLiteral("_")});
    QCOMPARE(info.exitCode, 0);
    QVERIFY2(info.output.startsWith("Ombrelbeam " OMBREL_VERSION "\n"), info.output.constData());
}

void TestRotctldProgram::positionIsTheControllersHeading()
{
    click(kSelectPort);
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx C")), m_sim.rawLog().constData());
    // Once the first reply is in, p prints the simulator's heading.
    RotctlRun position;
    QVERIFY(waitUntil([&] {
        position = rotctl({QStringLiteral("p")});
        return position.exitCode == 0;
    }));
    QVERIFY2(position.output.startsWith("100.00\n0.00\n"), position.output.constData());
}

void TestRotctldProgram::setPositionTurnsTheAntennaAndTheNeedle()
{
    const RotctlRun goTo =
        rotctl({QStringLiteral("P"), QStringLiteral("123"), QStringLiteral("0")});
    QVERIFY2(goTo.exitCode == 0, goTo.output.constData());
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx M1236")), m_sim.rawLog().constData());
    QVERIFY(m_sim.waitForEvent(QStringLiteral("goto 123 from 100")));
    // The window shows the target while the antenna turns, as for a button.
    QVERIFY(waitUntil([&] { return markerPixelsNear(123) > 10; }, 3000));

    QVERIFY(m_sim.waitForEvent(QStringLiteral("arrived at 123"), 20000));
    QVERIFY(waitUntil([&] {
        const auto heading = needleHeading();
        return heading && std::abs(*heading - 123) < 3;
    }));
    RotctlRun position;
    QVERIFY(waitUntil([&] {
        position = rotctl({QStringLiteral("p")});
        return position.output.startsWith("123.00\n0.00\n");
    }));
    QVERIFY(waitUntil([&] { return markerPixelsNear(123) == 0; }, 3000));
}

void TestRotctldProgram::movesAndStopSendTheirLetters()
{
    const RotctlRun left = rotctl({QStringLiteral("M"), QStringLiteral("8"), QStringLiteral("0")});
    QVERIFY2(left.exitCode == 0, left.output.constData());
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx L")), m_sim.rawLog().constData());
    QVERIFY(m_sim.waitForEvent(QStringLiteral("turn anticlockwise from 123")));

    const RotctlRun right =
        rotctl({QStringLiteral("M"), QStringLiteral("16"), QStringLiteral("0")});
    QVERIFY2(right.exitCode == 0, right.output.constData());
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx R")), m_sim.rawLog().constData());
    QVERIFY(m_sim.waitForEvent(QStringLiteral("turn clockwise from \\d+")));

    const RotctlRun stop = rotctl({QStringLiteral("S")});
    QVERIFY2(stop.exitCode == 0, stop.output.constData());
    QVERIFY2(m_sim.waitForEvent(QStringLiteral("rx S")), m_sim.rawLog().constData());
    const auto stopped = m_sim.waitForEvent(QStringLiteral("stop at (\\d+)"));
    QVERIFY(stopped);

    // What p says next is where the antenna stopped.
    const QByteArray where = stopped->captured(1).toLatin1() + ".00\n0.00\n";
    RotctlRun position;
    QVERIFY(waitUntil([&] {
        position = rotctl({QStringLiteral("p")});
        return position.output.startsWith(where);
    }));
    // Nothing but the three letters and the go-to came from the network.
    const QStringList commands = m_sim.events().filter(QRegularExpression(QStringLiteral("^rx ")));
    QStringList notPolls;
    for (const QString &command : commands) {
        if (command != u"rx C")
            notPolls << command;
    }
    QCOMPARE(notPolls, (QStringList{"rx M1236", "rx L", "rx R", "rx S"}));
}

QTEST_MAIN(TestRotctldProgram)
#include "tst_rotctld_program.moc"
