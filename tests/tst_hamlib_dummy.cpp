/*
 * Runs a real HamlibRotator against Hamlib's simulated rotator, so opening, polling, moving and
 * parking go through the library itself. Each test begins with a configured but closed rotator,
 * which init() makes and cleanup() destroys. Tests that need a link call openDummy(), which waits
 * until the link is up and a position has been read. Effects arrive later, through signals and
 * polls, so a test sends a command and then lets the event loop run until a position or a target
 * shows the result.
 */
#include "hamlib/HamlibRotator.h"
#include "support/ShortTimings.h"
#include "support/Waits.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Hamlib's dummy turns about 6 degrees a second: from north to 123 degrees
// takes some 21 s.
constexpr int kTravelMs = 60000;

HamlibConfig dummy()
{
    HamlibConfig config;
    config.model = 1;
    return config;
}

} // namespace

// Hamlib's dummy rotator (model 1), in this process, through HamlibRotator:
// what it can do, a go-to read back once the dummy has moved, turns, stop
// and park, and the commands it refuses. Polls every 100 ms.
class TestHamlibDummy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void capabilitiesAreTheModels();
    void goesToAzimuthAndElevation();
    void turnsAndStops();
    void parks();
    void refusesWhatItCannotDo();
    void closeEndsPollingAndCommands();

private:
    void openDummy();

    std::unique_ptr<HamlibRotator> m_rotator;
};

void TestHamlibDummy::init()
{
    m_rotator = std::make_unique<HamlibRotator>(shortTimings());
    m_rotator->setConfig(dummy());
}

void TestHamlibDummy::cleanup()
{
    m_rotator.reset();
}

void TestHamlibDummy::openDummy()
{
    // The spy is made before open(), so the signal cannot be missed however soon it comes.
    QSignalSpy opened(m_rotator.get(), &HamlibRotator::opened);
    QVERIFY(opened.isValid());
    m_rotator->open();
    QVERIFY(m_rotator->isOpening());
    QVERIFY(opened.wait(10000));
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Connected);
    // Being connected is not enough: the position counts as live once a poll has been answered,
    // and the tests compare positions from here on.
    WAIT_VERIFY(m_rotator->isPositionLive());
}

void TestHamlibDummy::capabilitiesAreTheModels()
{
    // Read while the rotator is closed: the capabilities come from the configured model, and
    // opening must not change them.
    const HamlibCapabilities before = m_rotator->capabilities();
    QCOMPARE(before.minAzimuth, -180.0);
    QCOMPARE(before.maxAzimuth, 450.0);
    QVERIFY(before.hasElevation);
    QCOMPARE(before.minElevation, 0.0);
    QCOMPARE(before.maxElevation, 90.0);
    QVERIFY(before.canGoTo && before.canTurn && before.canStop && before.canPark);
    QVERIFY(!before.hasPowerSwitch);
    QCOMPARE(before.pollIntervalMs, 2000);
    QCOMPARE(m_rotator->linkName(), QStringLiteral("Hamlib Dummy"));
    openDummy();
    QCOMPARE(m_rotator->capabilities(), before);
    // The panel's own 2000 ms, unless timings say otherwise.
    QCOMPARE(HamlibRotator().pollInterval(), 2000);
}

void TestHamlibDummy::goesToAzimuthAndElevation()
{
    openDummy();
    // Counts two changes in all: the go-to sets the target, and arrival clears it.
    QSignalSpy targets(m_rotator.get(), &HamlibRotator::targetChanged);
    QVERIFY(targets.isValid());
    QVERIFY(m_rotator->goTo(123, 45));
    QCOMPARE(targets.size(), 1);
    QCOMPARE(m_rotator->target(), (HamlibPosition{123, 45}));

    WAIT_VERIFY_WITH_TIMEOUT(m_rotator->position() == (HamlibPosition{123, 45}), kTravelMs);
    QVERIFY(m_rotator->isPositionLive());
    QCOMPARE(m_rotator->target(), std::nullopt);
    QCOMPARE(targets.size(), 2);
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Connected);
}

void TestHamlibDummy::turnsAndStops()
{
    openDummy();
    QSignalSpy positions(m_rotator.get(), &HamlibRotator::positionChanged);
    QVERIFY(positions.isValid());
    QVERIFY(m_rotator->turnClockwise());
    WAIT_VERIFY(m_rotator->position().azimuth >= 3);
    QVERIFY(m_rotator->stop());
    // Stopped: two polls in a row after the next read the same.
    QVERIFY(positions.wait());
    positions.clear();
    QVERIFY(waitUntil([&] { return positions.size() >= 3; }));
    // Takes the azimuth from a recorded signal's first argument, i counting from the clear()
    // above. Reading 0 may still differ from the next, so 1 and 2 are compared.
    const auto azimuthOf = [&](int i) {
        return positions.at(i).at(0).value<HamlibPosition>().azimuth;
    };
    QCOMPARE(azimuthOf(2), azimuthOf(1));
    QVERIFY(m_rotator->turnAnticlockwise());
    // No event loop runs between the command and this line, so this is the reading from before the
    // turn back.
    const double stoppedAt = m_rotator->position().azimuth;
    WAIT_VERIFY(m_rotator->position().azimuth < stoppedAt);
    QVERIFY(m_rotator->stop());
}

void TestHamlibDummy::parks()
{
    openDummy();
    QVERIFY(m_rotator->goTo(20, 20));
    // The dummy must first be away from north and level, or the wait after park() could pass
    // without any movement.
    WAIT_VERIFY_WITH_TIMEOUT(m_rotator->position() == (HamlibPosition{20, 20}), kTravelMs);
    QVERIFY(m_rotator->park());
    QCOMPARE(m_rotator->target(), std::nullopt);
    // The dummy's park is north, level.
    WAIT_VERIFY_WITH_TIMEOUT(m_rotator->position() == (HamlibPosition{0, 0}), kTravelMs);
}

void TestHamlibDummy::refusesWhatItCannotDo()
{
    // One spy lives through the whole test, so the counts add up: one error before the open, then
    // three out of range, makes four.
    QSignalSpy errors(m_rotator.get(), &HamlibRotator::errorOccurred);
    QVERIFY(errors.isValid());
    QVERIFY(!m_rotator->goTo(10, 10));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).value<LinkError>().kind, LinkError::RotatorNotOpen);
    QCOMPARE(errors.at(0).at(0).value<LinkError>().path, QStringLiteral("Hamlib Dummy"));

    openDummy();
    // Each value lies one degree outside the model's limits of -180 to 450 in azimuth and 0 to 90
    // in elevation.
    QVERIFY(!m_rotator->goTo(451, 10));
    QVERIFY(!m_rotator->goTo(-181, 10));
    QVERIFY(!m_rotator->goTo(100, 91));
    QCOMPARE(errors.size(), 4);
    for (const QList<QVariant> &error : errors.mid(1)) {
        QCOMPARE(error.at(0).value<LinkError>().kind, LinkError::CommandFailed);
        QCOMPARE(error.at(0).value<LinkError>().reason, LinkError::OutOfRange);
    }
    QCOMPARE(m_rotator->target(), std::nullopt);
    // The overlap is the rotator's own range.
    QVERIFY(m_rotator->goTo(-10, 0));
    // Still four: -10 is accepted as it stands and need not be given as 350.
    QCOMPARE(errors.size(), 4);
}

void TestHamlibDummy::closeEndsPollingAndCommands()
{
    openDummy();
    // At about 6 degrees a second this takes some 5 s, so the target is still set when close() has
    // to drop it.
    QVERIFY(m_rotator->goTo(30));
    // Made after the open, so the single change counted is the one to Closed.
    QSignalSpy states(m_rotator.get(), &HamlibRotator::linkStateChanged);
    QVERIFY(states.isValid());
    m_rotator->close();
    QCOMPARE(m_rotator->linkState(), LinkRules::LinkState::Closed);
    QCOMPARE(states.size(), 1);
    QVERIFY(!m_rotator->isPositionLive());
    QVERIFY(!m_rotator->isPolling());
    QCOMPARE(m_rotator->target(), std::nullopt);
    QVERIFY(!m_rotator->stop());
    // Open again: the same dummy, polled again.
    openDummy();
}

QTEST_GUILESS_MAIN(TestHamlibDummy)
#include "tst_hamlib_dummy.moc"
