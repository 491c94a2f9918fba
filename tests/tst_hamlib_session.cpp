#include "hamlib/HamlibSession.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Hamlib's dummy turns about 6 degrees a second.
constexpr int kTravelMs = 60000;

HamlibConfig dummy()
{
    HamlibConfig config;
    config.model = 1;
    return config;
}

angle::AntennaBearing bearing(double degrees)
{
    return *angle::AntennaBearing::fromDegrees(degrees);
}

} // namespace

// Hamlib's dummy (model 1, in this process) as the panel's Rotator: the
// antenna's frame across the calibration offset, the threshold, the park
// position, the elevation, and what programs steering from afar are told.
class TestHamlibSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void capabilitiesInTheAntennasFrame();
    void goToAcrossTheOffsetWithElevation();
    void thresholdAndParkForRemoteClients();
    void bidirectionalAntennaTurnsTheNearerEnd();
    void closedRotatorAnswersRemoteClientsWithoutABox();

private:
    void openDummy();

    std::unique_ptr<HamlibSession> m_session;
};

void TestHamlibSession::init()
{
    m_session = std::make_unique<HamlibSession>(dummy(), shortTimings());
}

void TestHamlibSession::cleanup()
{
    m_session.reset();
}

void TestHamlibSession::openDummy()
{
    QVERIFY(m_session->openPort(QString()));
    WAIT_COMPARE(m_session->linkState(), Rotator::LinkState::Connected);
    WAIT_VERIFY(m_session->isHeadingLive());
}

void TestHamlibSession::capabilitiesInTheAntennasFrame()
{
    RotatorCapabilities capabilities = m_session->capabilities();
    QCOMPARE(capabilities.minAzimuth, -180.0);
    QCOMPARE(capabilities.maxAzimuth, 450.0);
    QVERIFY(capabilities.hasElevation);
    QCOMPARE(capabilities.maxElevation, 90.0);
    QVERIFY(!capabilities.hasPowerSwitch);
    QVERIFY(!capabilities.takesPortFromList);
    QCOMPARE(m_session->powerSwitch(), nullptr);
    QCOMPARE(m_session->portPath(), QStringLiteral("Hamlib Dummy"));

    QSignalSpy changed(m_session.get(), &Rotator::capabilitiesChanged);
    QVERIFY(changed.isValid());
    angle::AntennaSettings settings;
    settings.offset = *angle::FrameOffset::fromDegrees(10);
    m_session->setAntennaSettings(settings);
    QCOMPARE(changed.size(), 1);
    capabilities = m_session->capabilities();
    QCOMPARE(capabilities.minAzimuth, -170.0);
    QCOMPARE(capabilities.maxAzimuth, 460.0);
}

void TestHamlibSession::goToAcrossTheOffsetWithElevation()
{
    angle::AntennaSettings settings;
    settings.offset = *angle::FrameOffset::fromDegrees(-20);
    m_session->setAntennaSettings(settings);
    openDummy();
    // The dummy starts at 0: the antenna points 20 degrees anticlockwise of it.
    QCOMPARE(m_session->bearing()->wholeDegrees(), 340);

    QSignalSpy elevations(m_session.get(), &Rotator::elevationChanged);
    QVERIFY(elevations.isValid());
    QCOMPARE(m_session->remoteGoTo(bearing(30), angle::Ends::One, 12.0),
             Rotator::CommandOutcome::Sent);
    // The rotator goes to 50, the antenna points at 30.
    QCOMPARE(m_session->target()->wholeDegrees(), 30);
    WAIT_VERIFY_WITH_TIMEOUT(m_session->bearing()->wholeDegrees() == 30 && m_session->elevation() &&
                                 std::lround(*m_session->elevation()) == 12,
                             kTravelMs);
    QCOMPARE(std::lround(m_session->hamlibRotator().position().azimuth), 50);
    QVERIFY(!elevations.isEmpty());
}

void TestHamlibSession::thresholdAndParkForRemoteClients()
{
    angle::AntennaSettings settings;
    settings.travel.threshold = 5;
    m_session->setAntennaSettings(settings);
    openDummy();
    // Within the threshold of where the dummy stands: nothing is sent.
    QCOMPARE(m_session->remoteGoTo(bearing(3)), Rotator::CommandOutcome::ChangesNothing);
    QCOMPARE(m_session->target(), std::nullopt);
    QCOMPARE(m_session->remoteGoTo(bearing(8)), Rotator::CommandOutcome::Sent);
    // Within the threshold of the go-to on its way: nothing more.
    QCOMPARE(m_session->remoteGoTo(bearing(10)), Rotator::CommandOutcome::ChangesNothing);
    QCOMPARE(m_session->target()->wholeDegrees(), 8);

    // No park position of the antenna's: Hamlib's own park (the dummy has one).
    QCOMPARE(m_session->remotePark(), Rotator::CommandOutcome::Sent);
    // With one: a go-to there.
    settings.park = bearing(200);
    m_session->setAntennaSettings(settings);
    QCOMPARE(m_session->remotePark(), Rotator::CommandOutcome::Sent);
    QCOMPARE(m_session->target()->wholeDegrees(), 200);
    QCOMPARE(m_session->remoteStop(), Rotator::CommandOutcome::Sent);
}

void TestHamlibSession::bidirectionalAntennaTurnsTheNearerEnd()
{
    openDummy();
    // From north, 170 is 170 degrees away, its reciprocal 350 only 10: the
    // back turns to it, through the dummy's range below north.
    QCOMPARE(m_session->remoteGoTo(bearing(170), angle::Ends::Both),
             Rotator::CommandOutcome::Sent);
    QCOMPARE(m_session->lastDecision()->end, angle::End::Reciprocal);
    QCOMPARE(std::lround(m_session->hamlibRotator().target()->azimuth), -10);
    QCOMPARE(m_session->target()->wholeDegrees(), 350);
    // 20 is nearer than its reciprocal: the front.
    QCOMPARE(m_session->remoteGoTo(bearing(20), angle::Ends::Both),
             Rotator::CommandOutcome::Sent);
    QCOMPARE(m_session->lastDecision()->end, angle::End::Bearing);
    QCOMPARE(std::lround(m_session->hamlibRotator().target()->azimuth), 20);
}

void TestHamlibSession::closedRotatorAnswersRemoteClientsWithoutABox()
{
    QSignalSpy errors(m_session.get(), &Rotator::errorOccurred);
    QVERIFY(errors.isValid());
    QCOMPARE(m_session->remoteGoTo(bearing(90)), Rotator::CommandOutcome::NoPort);
    QCOMPARE(m_session->remoteTurnClockwise(), Rotator::CommandOutcome::NoPort);
    QCOMPARE(m_session->remoteStop(), Rotator::CommandOutcome::NoPort);
    QCOMPARE(m_session->remotePark(), Rotator::CommandOutcome::NoPort);
    QCOMPARE(errors.size(), 0);
    // The operator is told.
    QVERIFY(!m_session->goTo(bearing(90)));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).value<LinkError>().kind, LinkError::RotatorNotOpen);
}

QTEST_GUILESS_MAIN(TestHamlibSession)
#include "tst_hamlib_session.moc"
