/*
 * Checks angle::decideInRange against a table of go-to requests, with no window and no event loop.
 * Each row gives the range, where the antenna is, a go-to still running and the target, followed
 * by the outcome, position and route expected. The test packs the first part into a
 * RangeGoToRequest and compares the decision with the rest. Columns, row values and QFETCH calls
 * must agree in type and order or name, because Qt Test matches them only at run time.
 */
#include "angle/RangeTravel.h"

#include <QTest>

#include <optional>

// Test columns pass through Qt's metatype system, so a column type of the project's own has to be
// declared to it.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(angle::Route)
Q_DECLARE_METATYPE(angle::Outcome)

// The go-to for a rotator whose driver keeps its range (Hamlib's min_az to
// max_az): least travel within the range, the swing allowance at its ends,
// the threshold.
class TestRangeTravel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decisions_data();
    void decisions();
};

void TestRangeTravel::decisions_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<std::optional<double>>("antenna");
    QTest::addColumn<std::optional<double>>("onItsWay");
    QTest::addColumn<bool>("stands");
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<double>("target");
    QTest::addColumn<angle::Outcome>("outcome");
    QTest::addColumn<double>("position");
    QTest::addColumn<angle::Route>("route");

    using angle::Outcome;
    using angle::Route;
    const std::optional<double> none;
    QTest::newRow("straight there") << -180.0 << 450.0 << std::optional(0.0) << none << true << true
                                    << 90.0 << Outcome::Send << 90.0 << Route::Direct;
    // 30 can be reached at 30 or at 390: from 400 that is 370 degrees of travel against 10.
    QTest::newRow("in the overlap past a full turn")
        << -180.0 << 450.0 << std::optional(400.0) << none << true << true << 30.0 << Outcome::Send
        << 390.0 << Route::Direct;
    QTest::newRow("the overlap below north")
        << -180.0 << 180.0 << std::optional(-20.0) << none << true << true << 300.0 << Outcome::Send
        << -60.0 << Route::Direct;
    // From the antenna at 10 the nearer position would be 20; from the go-to at 350 it is 380, 30
    // degrees on instead of 330 back.
    QTest::newRow("measured from the go-to on its way")
        << 0.0 << 450.0 << std::optional(10.0) << std::optional(350.0) << false << true << 20.0
        << Outcome::Send << 380.0 << Route::Direct;
    // The middle of -180 to 450 is 135, so 10 (125 away) wins over 370 (235 away).
    QTest::newRow("unknown position: from the middle of the range")
        << -180.0 << 450.0 << none << none << true << true << 10.0 << Outcome::Send << 10.0
        << Route::Direct;
    // 2 is 362 when carried on past the end, 2 degrees beyond 360.
    QTest::newRow("a tracker's target just past the end waits there")
        << 0.0 << 360.0 << std::optional(358.0) << none << true << true << 2.0 << Outcome::Send
        << 360.0 << Route::WaitAtStop;
    QTest::newRow("the operator's target just past the end swings")
        << 0.0 << 360.0 << std::optional(358.0) << none << true << false << 2.0 << Outcome::Send
        << 2.0 << Route::Swing;
    QTest::newRow("further past the end than the allowance swings")
        << 0.0 << 360.0 << std::optional(358.0) << none << true << true << 20.0 << Outcome::Send
        << 20.0 << Route::Swing;
    QTest::newRow("past the end of a -180..180 rotator")
        << -180.0 << 180.0 << std::optional(170.0) << none << true << true << 190.0 << Outcome::Send
        << 180.0 << Route::WaitAtStop;
    // 270 is 90 past the upper end and, as -90, 90 below the lower one. The expected end is 180,
    // and waiting there needs no permission, as no position in the range points at 270.
    QTest::newRow("a half range has no position for it: the nearest end")
        << 0.0 << 180.0 << std::optional(90.0) << none << true << false << 270.0 << Outcome::Send
        << 180.0 << Route::WaitAtStop;
    QTest::newRow("within the threshold of the go-to on its way")
        << -180.0 << 450.0 << std::optional(20.0) << std::optional(100.0) << false << true << 100.5
        << Outcome::AlreadyGoing << 100.5 << Route::Direct;
    QTest::newRow("within the threshold of the antenna standing")
        << -180.0 << 450.0 << std::optional(50.0) << none << true << true << 50.8
        << Outcome::AlreadyThere << 50.8 << Route::Direct;
    // The numbers of the row above with only the antenna's standing changed.
    QTest::newRow("near the antenna while it turns: sent")
        << -180.0 << 450.0 << std::optional(50.0) << none << false << true << 50.8 << Outcome::Send
        << 50.8 << Route::Direct;
}

void TestRangeTravel::decisions()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(std::optional<double>, antenna);
    QFETCH(std::optional<double>, onItsWay);
    QFETCH(bool, stands);
    QFETCH(bool, streamed);
    QFETCH(double, target);
    QFETCH(angle::Outcome, outcome);
    QFETCH(double, position);
    QFETCH(angle::Route, route);

    angle::RangeGoToRequest request;
    request.target = *angle::ControllerBearing::fromDegrees(target);
    request.minDegrees = min;
    request.maxDegrees = max;
    request.antenna = antenna;
    request.onItsWay = onItsWay;
    request.antennaStands = stands;
    request.mayWaitAtStop = streamed;
    const angle::RangeGoToDecision decision = angle::decideInRange(request);
    QCOMPARE(decision.outcome, outcome);
    // Rounded to a tenth to drop floating-point noise, so a row's position may have one decimal at
    // most.
    QCOMPARE(std::round(decision.position * 10) / 10, position);
    QCOMPARE(decision.route, route);
}

QTEST_APPLESS_MAIN(TestRangeTravel)
#include "tst_rangetravel.moc"
