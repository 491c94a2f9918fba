#include "angle/AntennaSettings.h"
#include "compass/CompassGeometry.h"
#include "net/N1mmReceiver.h"
#include "net/RotctldServer.h"
#include "settings/AntennaFile.h"
#include "support/Bearings.h"
#include "support/LogCapture.h"
#include "support/ModalBoxes.h"
#include "support/PanelUnderTest.h"
#include "support/ShortTimings.h"
#include "support/SimProcess.h"
#include "support/Waits.h"
#include "ui/AntennaSetup.h"

#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <cmath>
#include <memory>

// The real window against the controller simulator, with the antenna's
// settings from the settings folder: every figure in the antenna's frame,
// every go-to chosen along the travel, whoever asks (the window, rotctld,
// N1MM).
class TestMainWindowTravel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void goToNorthFromTheClockwiseStopNeverTurnsTheLongWay();
    void swingTheLongWayIsLogged();
    void offsetShowsInTheDigitsTheNeedleAndRotctld();
    void antennaSettingsTakeEffectAtOnce();
    void parkFromTheMenuAndFromRotctld();
    void n1mmBidirectionalTurnsTheNearerEnd();

private:
    void writeAntennaFile(const QByteArray &lines);
    void startPanel(const QStringList &simArguments);
    // A rotctld request answered with at least size bytes.
    QByteArray askRotctld(const QByteArray &request, qsizetype size);
    // Red pixels of the needle at a distance from the centre along a bearing.
    bool needleRedAt(int bearingDegrees);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<PanelUnderTest> m_panel;
    std::unique_ptr<RotctldServer> m_rotctld;
    std::unique_ptr<QTcpSocket> m_client;
    QString m_link;
};

void TestMainWindowTravel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Tavrin"))));
    m_link = m_dir->filePath(QStringLiteral("ttyVORA0"));
}

void TestMainWindowTravel::cleanup()
{
    m_client.reset();
    m_rotctld.reset();
    m_panel.reset();
    m_sim.reset();
    m_dir.reset();
}

void TestMainWindowTravel::writeAntennaFile(const QByteArray &lines)
{
    QFile file(m_dir->filePath(QStringLiteral("Tavrin/") + AntennaFile::fileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(lines), lines.size());
}

void TestMainWindowTravel::startPanel(const QStringList &simArguments)
{
    m_sim = std::make_unique<SimProcess>();
    QVERIFY2(m_sim->start(QStringList{QStringLiteral("--link"), m_link} + simArguments),
             m_sim->rawLog().constData());
    LinkTimings timings = shortTimings();
    timings.pollIntervalMs = 250;
    m_panel = std::make_unique<PanelUnderTest>(QStringList{m_link}, timings);
    m_panel->window.show();
    WAIT_VERIFY(m_panel->window.hasActivated());

    const QList<QListWidgetItem *> items = m_panel->portList->findItems(m_link, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_panel->portList->setCurrentItem(items.first());
    const QList<SeenBox> boxes =
        answeringBoxes([&] { QTest::mouseClick(m_panel->selectPortButton, Qt::LeftButton); });
    QVERIFY(boxes.isEmpty());
    WAIT_VERIFY_WITH_TIMEOUT(m_panel->session.isHeadingLive(), 5000);

    m_rotctld = std::make_unique<RotctldServer>(&m_panel->session);
    QVERIFY(m_rotctld->listen(QHostAddress::LocalHost, 0));
    m_client = std::make_unique<QTcpSocket>();
    m_client->connectToHost(QHostAddress::LocalHost, m_rotctld->serverPort());
    WAIT_VERIFY_WITH_TIMEOUT(m_client->state() == QAbstractSocket::ConnectedState, 3000);
}

QByteArray TestMainWindowTravel::askRotctld(const QByteArray &request, qsizetype size)
{
    m_client->write(request);
    QByteArray reply;
    waitUntil(
        [&] {
            reply += m_client->readAll();
            return reply.size() >= size;
        },
        3000);
    return reply;
}

bool TestMainWindowTravel::needleRedAt(int bearingDegrees)
{
    const QImage rose = m_panel->compass->grab().toImage();
    const compass::CompassGeometry geometry(
        compass::CompassGeometry::squareSize(m_panel->compass->size()).width());
    // Halfway out the needle is several pixels wide, and ten degrees off it
    // lies well beside it.
    const double r = 0.5 * geometry.ringRadius();
    const double a = bearingDegrees * M_PI / 180.0;
    const QPoint at(int(std::floor(geometry.centre() + r * std::sin(a))),
                    int(std::floor(geometry.centre() - r * std::cos(a))));
    return rose.pixelColor(at) == QColor(255, 0, 0);
}

void TestMainWindowTravel::goToNorthFromTheClockwiseStopNeverTurnsTheLongWay()
{
    // The simulator's antenna, like most, cannot turn through north: at 360
    // it is at the clockwise end, and north is one degree away (359), not a
    // whole turn (0).
    startPanel({QStringLiteral("--heading"), QStringLiteral("360")});
    QCOMPARE(int(m_panel->session.reportedHeading()), 360);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("360 deg       "));
    m_panel->headingEntry->setText(QStringLiteral("0"));
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M3597")));
    // A few polls later the antenna is still by the stop, and nothing else
    // went out.
    const qsizetype polls = m_sim->events().count(QStringLiteral("rx C"));
    QVERIFY(waitUntil([&] { return m_sim->events().count(QStringLiteral("rx C")) >= polls + 3; },
                      5000));
    QVERIFY(!m_sim->hasEvent(QStringLiteral("rx M0000")));
    QCOMPARE(m_sim->events().filter(QStringLiteral("rx M")).size(), 1);
    QVERIFY2(m_panel->session.reportedHeading() >= 359,
             qPrintable(QString::number(m_panel->session.reportedHeading())));
}

void TestMainWindowTravel::swingTheLongWayIsLogged()
{
    // The operator asks for 10 with the antenna at 350: the stop at north lies
    // on the short way, so it turns the long way round, and the log says why.
    LogCapture travelLog("ombrel.travel");
    startPanel({QStringLiteral("--heading"), QStringLiteral("350")});
    m_panel->headingEntry->setText(QStringLiteral("10"));
    QTest::mouseClick(m_panel->goToButton, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M0101")));
    const QStringList swings = travelLog.linesWith(QStringLiteral("long way round"));
    QCOMPARE(swings.size(), 1);
    QVERIFY2(swings.first().contains(QStringLiteral("340")), qPrintable(swings.first()));
}

void TestMainWindowTravel::offsetShowsInTheDigitsTheNeedleAndRotctld()
{
    // Mounted ten degrees clockwise of the controller's north: a reply of 100
    // is the antenna at 110, everywhere a person or a program looks.
    writeAntennaFile("offset=10\n");
    startPanel({QStringLiteral("--heading"), QStringLiteral("100")});
    QCOMPARE(int(m_panel->session.reportedHeading()), 100);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("110 deg       "));
    QCOMPARE(m_panel->compass->heading().shownDegrees(), 110);
    QVERIFY(needleRedAt(110));
    QVERIFY(!needleRedAt(100));
    QCOMPARE(askRotctld("p\n", 12), QByteArray("110.00\n0.00\n"));
    // A client's bearing goes back across the offset: 150 is the controller's 140.
    QCOMPARE(askRotctld("P 150 0\n", 7), QByteArray("RPRT 0\n"));
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M1405")));
}

void TestMainWindowTravel::antennaSettingsTakeEffectAtOnce()
{
    // What "Antenna..." stores is in use at once: the figures are redrawn in
    // the new frame without waiting for the next reply.
    startPanel({QStringLiteral("--heading"), QStringLiteral("100")});
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("100 deg       "));
    auto *setup = m_panel->window.findChild<AntennaSetup *>();
    QVERIFY(setup);
    m_panel->session.holdPolling(true);
    angle::AntennaSettings settings;
    settings.offset = *angle::FrameOffset::fromDegrees(-20.0);
    setup->take(settings);
    QCOMPARE(m_panel->headingLabel->text(), QStringLiteral("080 deg       "));
    QCOMPARE(m_panel->compass->heading().shownDegrees(), 80);
    QCOMPARE(askRotctld("p\n", 11), QByteArray("80.00\n0.00\n"));
}

void TestMainWindowTravel::parkFromTheMenuAndFromRotctld()
{
    writeAntennaFile("park=200\n");
    startPanel({QStringLiteral("--heading"), QStringLiteral("100")});
    auto *park = m_panel->window.findChild<QAction *>(QStringLiteral("ParkAction"));
    QVERIFY(park);
    QVERIFY(park->isEnabled());
    // Ctrl+K, as the menu shows it.
    QTest::keyClick(&m_panel->window, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M2002")));
    QTest::mouseClick(m_panel->stopButton, Qt::LeftButton);
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx S")));

    // Hamlib's park goes to the same place.
    QCOMPARE(askRotctld("K\n", 7), QByteArray("RPRT 0\n"));
    QVERIFY(waitUntil(
        [&] { return m_sim->events().filter(QStringLiteral("rx M2002")).size() == 2; }, 5000));
}

void TestMainWindowTravel::n1mmBidirectionalTurnsTheNearerEnd()
{
    // A dipole at 100 asked for 250: its other end, at 70, needs 30 degrees,
    // the front 150.
    LogCapture n1mmLog("ombrel.n1mm");
    startPanel({QStringLiteral("--heading"), QStringLiteral("100")});
    N1mmReceiver receiver(&m_panel->session);
    QVERIFY(receiver.listen(QHostAddress::LocalHost, 0));
    QUdpSocket logger;
    const QByteArray datagram =
        "<N1MMRotor><rotor>R</rotor><goazi>250.0</goazi><offset>0.0</offset>"
        "<bidirectional>1</bidirectional><freqband>14</freqband></N1MMRotor>";
    QCOMPARE(logger.writeDatagram(datagram, QHostAddress::LocalHost, receiver.localPort()),
             datagram.size());
    QVERIFY(m_sim->waitForEvent(QStringLiteral("rx M0707")));
    WAIT_COMPARE_WITH_TIMEOUT(n1mmLog.linesWith(QStringLiteral("its back turns to 250")).size(), 1,
                              3000);
}

QTEST_MAIN(TestMainWindowTravel)
#include "tst_mainwindow_travel.moc"
