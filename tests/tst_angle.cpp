/*
 * Checks the angle library: bearings in the antenna's and the controller's frame, the offset
 * between them, positions along a travel that may have an end stop, and the go-to chosen for a
 * target. The static assertions keep the two frames apart when compiling; the tests check the
 * values. Go-to tests describe a situation in words, which situationOf turns into a Travel and a
 * GoToRequest; Travel::decide answers, and describe puts the decision back into words for
 * comparison. The Steering tests run the same decisions through the offset and the antenna's
 * settings.
 */
#include "angle/AntennaSettings.h"
#include "angle/Bearing.h"
#include "angle/FrameOffset.h"
#include "angle/Steering.h"
#include "angle/Travel.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace angle;

// A bearing of one frame never passes for one of the other: neither
// converts, nor compares, nor goes through the offset the wrong way.
template <typename A, typename B>
concept Measurable = requires(A a, B b)
{
    // Each of these concepts is true if its expression compiles. A forbidden mix of frames thus
    // becomes a false value that can be asserted, instead of an error that stops the build.
    angle::distance(a, b);
};
template <typename A, typename B>
concept Comparable = requires(A a, B b)
{
    a == b;
};
template <typename B>
concept ToAntenna = requires(angle::FrameOffset o, B b)
{
    o.toAntenna(b);
};
template <typename B>
concept ToController = requires(angle::FrameOffset o, B b)
{
    o.toController(b);
};
template <typename B>
concept Requested = requires(angle::GoToRequest r, B b)
{
    // Assigning is what counts here: the target of a request has to be in the controller's frame.
    r.target = b;
};

// A failed assertion stops the compilation, so a frame mix-up is found before any test runs.
static_assert(!std::is_convertible_v<AntennaBearing, ControllerBearing>);
static_assert(!std::is_convertible_v<ControllerBearing, AntennaBearing>);
// Stronger than the two above: not even an explicit construction leads from the antenna's frame to
// the controller's. The way across is FrameOffset.
static_assert(!std::is_constructible_v<ControllerBearing, AntennaBearing>);
// A plain number does not turn into a bearing by itself; it goes through fromDegrees, which can
// refuse it.
static_assert(!std::is_convertible_v<double, AntennaBearing>);
static_assert(Measurable<AntennaBearing, AntennaBearing>);
static_assert(!Measurable<AntennaBearing, ControllerBearing>);
static_assert(Comparable<AntennaBearing, AntennaBearing>);
static_assert(!Comparable<AntennaBearing, ControllerBearing>);
// Each direction of the offset takes one frame and refuses the other, so applying it twice or
// backwards does not compile.
static_assert(ToAntenna<ControllerBearing> && !ToAntenna<AntennaBearing>);
static_assert(ToController<AntennaBearing> && !ToController<ControllerBearing>);
static_assert(Requested<ControllerBearing> && !Requested<AntennaBearing>);

namespace {

// Serves as bad input, and in the table of reported positions as the mark for no value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Dereferences the result unchecked, so the degrees must be finite; any finite number is wrapped
// into one turn.
ControllerBearing controllerBearing(double degrees)
{
    return *ControllerBearing::fromDegrees(degrees);
}

// A situation as words: "at:N" where the antenna is on the travel, "going:N"
// the go-to on its way, "free" no end stop, "allowance:N", "threshold:N",
// "both" a bidirectional antenna, "exact" a go-to that may not wait at the
// stop, "moving" an antenna not known to stand where it was reported.
struct Situation {
    Travel travel;
    GoToRequest request;
};

// Reads the words twice, since a position depends on the end stop, which may be named after it.
// Words left out keep the defaults: a stop at north, a threshold of 1, an allowance of 10 and an
// antenna whose position is unknown. The empty string is therefore a valid situation.
Situation situationOf(const QString &words)
{
    Situation situation;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The part before the colon names the setting and the part after it is the number:
        // "at:100" gives "at" and 100. A word without a colon gets the value 0, which the plain
        // words ignore.
        const QString name = word.section(QLatin1Char(':'), 0, 0);
        const double value = word.section(QLatin1Char(':'), 1).toDouble();
        // A word that matches none of these ends the program, so a typing error in a table cannot
        // quietly test the default situation. The two position words are let through here and
        // handled in the second pass.
        if (name == u"free")
            situation.travel.endStop = EndStop::None;
        else if (name == u"allowance")
            situation.travel.swingAllowance = value;
        else if (name == u"threshold")
            situation.travel.threshold = value;
        else if (name == u"both")
            situation.request.ends = Ends::Both;
        else if (name == u"exact")
            situation.request.mayWaitAtStop = false;
        else if (name == u"moving")
            situation.request.antennaStands = false;
        else if (name != u"at" && name != u"going")
            qFatal("unknown word in a situation: %s", qPrintable(word));
    }
    // Positions after the stop is known: turning freely 360 is north.
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // With a stop, "at:360" is the clockwise end of the travel; in a free situation the same
        // word becomes position 0.
        const double value = word.section(QLatin1Char(':'), 1).toDouble();
        if (word.startsWith(u"at:"))
            situation.request.antenna =
                TravelPosition::fromDegrees(value, situation.travel.endStop);
        else if (word.startsWith(u"going:"))
            situation.request.onItsWay = GoToHeading::fromWholeDegrees(int(value));
    }
    return situation;
}

// "send 359 direct", "there 0 wait", "going 70 direct back"
QString describe(const GoToDecision &decision)
{
    // Builds outcome, whole degrees and route, in that order, with "back" added when the
    // reciprocal end is aimed at. The tables compare this text literally, so a changed word has to
    // change there too.
    QString text;
    // Lists the outcomes without a default branch, which lets a compiler warn when a new one is
    // added.
    switch (decision.outcome) {
    case Outcome::Send:
        text = QStringLiteral("send");
        break;
    case Outcome::AlreadyGoing:
        text = QStringLiteral("going");
        break;
    case Outcome::AlreadyThere:
        text = QStringLiteral("there");
        break;
    }
    text += QStringLiteral(" %1 ").arg(decision.goTo.degrees());
    switch (decision.route) {
    case Route::Direct:
        text += QStringLiteral("direct");
        break;
    case Route::Swing:
        text += QStringLiteral("swing");
        break;
    case Route::WaitAtStop:
        text += QStringLiteral("wait");
        break;
    }
    if (decision.end == End::Reciprocal)
        text += QStringLiteral(" back");
    return text;
}

} // namespace

// The one home of angle arithmetic: bearings and their frames, whole
// degrees, the controller's positions, and the go-to chosen for a target.
class TestAngle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wrapping_data();
    void wrapping();
    void wholeDegrees_data();
    void wholeDegrees();
    void distanceAndTurn_data();
    void distanceAndTurn();
    void reciprocal_data();
    void reciprocal();
    void offsetBothWays_data();
    void offsetBothWays();
    void offsetRange_data();
    void offsetRange();
    void reportedPositions_data();
    void reportedPositions();
    void goToCommands();
    void goToDecision_data();
    void goToDecision();
    void swingSaysHowFar_data();
    void swingSaysHowFar();
    void everyTargetFromEveryPosition_data();
    void everyTargetFromEveryPosition();
    void trackerAcrossNorthSwingsOnce();
    void arrivalAlongTheTravel_data();
    void arrivalAlongTheTravel();
    void directionsBothWays();
    void steeringCrossesTheOffset_data();
    void steeringCrossesTheOffset();
    void parkIsAGoToAskedOnce();
    void logTellsSwingsAndTheFirstWaitOfARow();
    void defaults();
};

// Which numbers make a bearing, and where in the range from 0 up to but not including 360 they
// land.
void TestAngle::wrapping_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("wrapped");
    QTest::newRow("north") << 0.0 << true << 0.0;
    QTest::newRow("negative zero is north") << -0.0 << true << 0.0;
    QTest::newRow("inside") << 123.25 << true << 123.25;
    QTest::newRow("just below a turn") << 359.999 << true << 359.999;
    QTest::newRow("a whole turn is north") << 360.0 << true << 0.0;
    QTest::newRow("two turns and a half degree") << 720.5 << true << 0.5;
    QTest::newRow("a quarter turn back") << -90.0 << true << 270.0;
    // Three turns are added: -1000 + 1080 = 80.
    QTest::newRow("far back") << -1000.0 << true << 80.0;
    // Adding 360 to so small a number gives exactly 360.0 in a double, which is outside the range
    // and has to become 0.
    QTest::newRow("tiny negative is north, not 360") << -1e-20 << true << 0.0;
    // Far too large to wrap by repeated subtraction; fmod gives the exact remainder to compare
    // with.
    QTest::newRow("huge but finite") << 1e300 << true << std::fmod(1e300, 360.0);
    QTest::newRow("NaN") << kNaN << false << 0.0;
    QTest::newRow("infinity") << kInfinity << false << 0.0;
    QTest::newRow("minus infinity") << -kInfinity << false << 0.0;
}

void TestAngle::wrapping()
{
    QFETCH(double, degrees);
    QFETCH(bool, valid);
    QFETCH(double, wrapped);
    const std::optional<AntennaBearing> bearing = AntennaBearing::fromDegrees(degrees);
    // NaN and the infinities give an empty result, which ends the row below.
    QCOMPARE(bearing.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(bearing->degrees(), wrapped);
    QVERIFY(bearing->degrees() >= 0.0 && bearing->degrees() < 360.0);
    // Minus zero compares equal to zero, so the comparison above would let it pass; the sign bit
    // shows it.
    QVERIFY(!std::signbit(bearing->degrees()));
    // Whole numbers must agree with the integer constructor. The limit keeps 1e300 away from the
    // conversion to int, which would be undefined.
    if (degrees == std::trunc(degrees) && std::abs(degrees) < 1e6)
        QCOMPARE(AntennaBearing::fromWholeDegrees(int(degrees)), *bearing);
}

void TestAngle::wholeDegrees_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("whole");
    // The number as displayed: north appears as 360 and not as 0.
    QTest::addColumn<int>("shown");
    QTest::newRow("north") << 0.0 << 0 << 360;
    QTest::newRow("below a half goes down") << 0.4999 << 0 << 360;
    // Adding 0.5 and taking the floor would fail here, since the sum rounds to exactly 1.0 in a
    // double.
    QTest::newRow("the double just below a half") << 0.49999999999999994 << 0 << 360;
    QTest::newRow("a half goes up") << 0.5 << 1 << 1;
    QTest::newRow("44.5 is 45") << 44.5 << 45 << 45;
    QTest::newRow("180.49 is 180") << 180.49 << 180 << 180;
    QTest::newRow("359.4 is 359") << 359.4 << 359 << 359;
    // Rounding up reaches 360, which has to wrap to 0 once more after the rounding.
    QTest::newRow("359.5 is north") << 359.5 << 0 << 360;
    QTest::newRow("359.6 is north") << 359.6 << 0 << 360;
    QTest::newRow("359.999 is north") << 359.999 << 0 << 360;
    // Wrapped first and rounded then: -0.5 becomes 359.5, goes up to 360 and is north, while -0.6
    // becomes 359.4 and goes down to 359.
    QTest::newRow("-0.5 is 359.5, north") << -0.5 << 0 << 360;
    QTest::newRow("-0.6 is 359") << -0.6 << 359 << 359;
    QTest::newRow("370.5 is 11") << 370.5 << 11 << 11;
}

void TestAngle::wholeDegrees()
{
    QFETCH(double, degrees);
    QFETCH(int, whole);
    QFETCH(int, shown);
    // The free function and the bearing's own method have to round alike.
    QCOMPARE(wholeDegreesOf(degrees), whole);
    const ControllerBearing bearing = controllerBearing(degrees);
    QCOMPARE(bearing.wholeDegrees(), whole);
    QCOMPARE(bearing.shownDegrees(), shown);
}

void TestAngle::distanceAndTurn_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("apart");
    // The signed turn from the first to the second, positive clockwise, above -180 and up to 180.
    QTest::addColumn<double>("clockwise");
    QTest::newRow("same") << 42.0 << 42.0 << 0.0 << 0.0;
    QTest::newRow("clockwise through north") << 350.0 << 10.0 << 20.0 << 20.0;
    QTest::newRow("anticlockwise through north") << 10.0 << 350.0 << 20.0 << -20.0;
    QTest::newRow("half a degree either side of north") << 359.5 << 0.5 << 1.0 << 1.0;
    // Both ways are equally long; the sign is fixed as clockwise, as also in the next row.
    QTest::newRow("a half turn counts clockwise") << 0.0 << 180.0 << 180.0 << 180.0;
    QTest::newRow("a half turn from the other side") << 270.0 << 90.0 << 180.0 << 180.0;
    // Clockwise it would be 180.5 degrees, so the shorter way is 179.5 back.
    QTest::newRow("just short of a half turn back") << 100.0 << 280.5 << 179.5 << -179.5;
    QTest::newRow("360 is north") << 360.0 << 1.0 << 1.0 << 1.0;
}

void TestAngle::distanceAndTurn()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, apart);
    QFETCH(double, clockwise);
    const AntennaBearing a = *AntennaBearing::fromDegrees(from);
    const AntennaBearing b = *AntennaBearing::fromDegrees(to);
    QCOMPARE(distance(a, b), apart);
    // The distance is the same in both directions; the turn is not, and is checked one way only.
    QCOMPARE(distance(b, a), apart);
    QCOMPARE(clockwiseTurn(a, b), clockwise);
    // Takes the plain numbers before wrapping, so the row with 360 checks that it copes with a
    // full turn itself.
    QCOMPARE(shortWayBetween(from, to), apart);
    // Turned by it, the one lands on the other.
    QVERIFY(distance(a.turnedBy(clockwise), b) < 1e-9);
}

void TestAngle::reciprocal_data()
{
    QTest::addColumn<double>("bearing");
    QTest::addColumn<double>("reciprocal");
    QTest::newRow("north") << 0.0 << 180.0;
    QTest::newRow("south") << 180.0 << 0.0;
    QTest::newRow("250") << 250.0 << 70.0;
    QTest::newRow("359.5") << 359.5 << 179.5;
}

void TestAngle::reciprocal()
{
    QFETCH(double, bearing);
    QFETCH(double, reciprocal);
    const AntennaBearing a = *AntennaBearing::fromDegrees(bearing);
    QCOMPARE(a.reciprocal().degrees(), reciprocal);
    QCOMPARE(a.reciprocal().reciprocal(), a);
    // A turn by NaN leaves the bearing as it was, so a bearing stays a finite number.
    QCOMPARE(a.turnedBy(kNaN), a);
}

// The offset is added on the way from the controller to the antenna and subtracted on the way
// back.
void TestAngle::offsetBothWays_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("controller");
    QTest::addColumn<double>("antenna");
    QTest::newRow("none") << 0.0 << 100.0 << 100.0;
    QTest::newRow("+10: 100 is 110") << 10.0 << 100.0 << 110.0;
    // 355 + 10 = 365, which wraps to 5.
    QTest::newRow("+10: 355 is 5") << 10.0 << 355.0 << 5.0;
    QTest::newRow("+10: the controller's north is 10") << 10.0 << 0.0 << 10.0;
    // 3 - 7.5 = -4.5, which wraps to 355.5.
    QTest::newRow("-7.5: 3 is 355.5") << -7.5 << 3.0 << 355.5;
    QTest::newRow("-180: north is south") << -180.0 << 0.0 << 180.0;
    QTest::newRow("180: 270 is 90") << 180.0 << 270.0 << 90.0;
}

void TestAngle::offsetBothWays()
{
    QFETCH(double, offset);
    QFETCH(double, controller);
    QFETCH(double, antenna);
    const FrameOffset frames = *FrameOffset::fromDegrees(offset);
    QCOMPARE(frames.degrees(), offset);
    QCOMPARE(frames.toAntenna(controllerBearing(controller)).degrees(), antenna);
    // Going back has to return the bearing that was started from.
    QCOMPARE(frames.toController(*AntennaBearing::fromDegrees(antenna)).degrees(),
             controllerBearing(controller).degrees());
}

// Half a turn either way is the limit and both ends belong to the range, although -180 and 180
// mean the same turn.
void TestAngle::offsetRange_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<bool>("valid");
    QTest::newRow("-180") << -180.0 << true;
    QTest::newRow("180") << 180.0 << true;
    QTest::newRow("0") << 0.0 << true;
    QTest::newRow("beyond 180") << 180.1 << false;
    QTest::newRow("beyond -180") << -180.1 << false;
    QTest::newRow("NaN") << kNaN << false;
    QTest::newRow("infinity") << kInfinity << false;
}

void TestAngle::offsetRange()
{
    QFETCH(double, degrees);
    QFETCH(bool, valid);
    QCOMPARE(FrameOffset::fromDegrees(degrees).has_value(), valid);
    // Minus zero is accepted and equals the default, which is no offset.
    QCOMPARE(*FrameOffset::fromDegrees(-0.0), FrameOffset());
}

// The controller reports whole degrees from 1 to 360. With a stop at north, 360 can mean either
// end of the travel, and the previous position tells which.
void TestAngle::reportedPositions_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("reported");
    QTest::addColumn<double>("previous"); // NaN: none
    QTest::addColumn<double>("position"); // NaN: no position
    QTest::newRow("1") << "north" << 1 << kNaN << 1.0;
    QTest::newRow("359") << "north" << 359 << kNaN << 359.0;
    // With nothing known before, the clockwise end is assumed.
    QTest::newRow("360 first is the clockwise end") << "north" << 360 << kNaN << 360.0;
    QTest::newRow("360 after 350 is the clockwise end") << "north" << 360 << 350.0 << 360.0;
    // From 2 the anticlockwise end is 2 degrees away and the clockwise end 358, so the nearer one
    // is taken.
    QTest::newRow("360 after 2 is the anticlockwise end") << "north" << 360 << 2.0 << 0.0;
    QTest::newRow("360 after the anticlockwise end stays there") << "north" << 360 << 0.0 << 0.0;
    QTest::newRow("0 is no heading") << "north" << 0 << kNaN << kNaN;
    QTest::newRow("361 is no heading") << "north" << 361 << kNaN << kNaN;
    QTest::newRow("negative is no heading") << "north" << -5 << kNaN << kNaN;
    // Without a stop there are no two ends to tell apart, so the previous position does not matter
    // and the result is 0.
    QTest::newRow("turning freely 360 is north") << "free" << 360 << 350.0 << 0.0;
    QTest::newRow("turning freely 180") << "free" << 180 << kNaN << 180.0;
}

void TestAngle::reportedPositions()
{
    QFETCH(QString, stop);
    QFETCH(int, reported);
    QFETCH(double, previous);
    QFETCH(double, position);
    Travel travel;
    travel.endStop = stop == u"free" ? EndStop::None : EndStop::North;
    std::optional<TravelPosition> before;
    // NaN in the table becomes no previous position.
    if (!std::isnan(previous))
        before = TravelPosition::fromDegrees(previous, travel.endStop);
    const std::optional<TravelPosition> found = travel.positionOf(reported, before);
    QCOMPARE(found.has_value(), !std::isnan(position));
    if (!found)
        return;
    QCOMPARE(found->degrees(), position);
    // Both ends point north.
    QCOMPARE(found->bearing().shownDegrees(), reported);
}

// The ranges of the two kinds of values: a go-to runs from 0 to 359 in whole degrees, a position
// from 0 to 360 with both ends included.
void TestAngle::goToCommands()
{
    QVERIFY(!GoToHeading::fromWholeDegrees(-1));
    // There is no command for 360; the clockwise end is approached with 359, as many rows of
    // goToDecision_data show.
    QVERIFY(!GoToHeading::fromWholeDegrees(360));
    QCOMPARE(GoToHeading::fromWholeDegrees(0)->position().degrees(), 0.0);
    QCOMPARE(GoToHeading::fromWholeDegrees(359)->position().degrees(), 359.0);
    QCOMPARE(GoToHeading::fromWholeDegrees(359)->bearing().degrees(), 359.0);
    QVERIFY(!TravelPosition::fromDegrees(-0.1, EndStop::North));
    QVERIFY(!TravelPosition::fromDegrees(360.1, EndStop::North));
    QVERIFY(!TravelPosition::fromDegrees(kNaN, EndStop::None));
    QCOMPARE(TravelPosition::fromDegrees(360, EndStop::North)->bearing(),
             ControllerBearing::north());
    Travel travel;
    const TravelPosition low = *TravelPosition::fromDegrees(0, EndStop::North);
    const TravelPosition high = *TravelPosition::fromDegrees(360, EndStop::North);
    // Both ends bear north, yet the antenna has to turn all the way round to get from one to the
    // other.
    QCOMPARE(travel.travelBetween(low, high), 360.0);
    travel.endStop = EndStop::None;
    // Without a stop the way leads through north: 10 up to 360 and 10 beyond.
    QCOMPARE(travel.travelBetween(*TravelPosition::fromDegrees(350, EndStop::None),
                                  *TravelPosition::fromDegrees(10, EndStop::None)),
             20.0);
}

// Decisions are written as describe words them: outcome, go-to, route, and "back" for the
// reciprocal end.
void TestAngle::goToDecision_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("decision");

    // Least travel, and north at both ends of the travel.
    QTest::newRow("north from 360 is already there (359 would do it)")
        << "at:360" << 0.0 << "there 359 direct";
    QTest::newRow("north from 360 with no threshold is still there")
        << "at:360 threshold:0" << 0.0 << "there 359 direct";
    // 359 is 9 degrees away, while 0 lies 350 degrees back along the travel.
    QTest::newRow("north from 350 is 359, not a full turn to 0")
        << "at:350" << 0.0 << "send 359 direct";
    QTest::newRow("359.6 from 350 is 359") << "at:350" << 359.6 << "send 359 direct";
    QTest::newRow("359.4 from 350 is 359") << "at:350" << 359.4 << "send 359 direct";
    // Rounded, this target is north, and from 10 the anticlockwise end is the near one. From 350
    // the same target gives 359.
    QTest::newRow("359.6 from 10 is 0") << "at:10" << 359.6 << "send 0 direct";
    QTest::newRow("0.3 from 10 is 0") << "at:10" << 0.3 << "send 0 direct";
    QTest::newRow("0.3 from 350 is 359") << "at:350" << 0.3 << "send 359 direct";
    QTest::newRow("north, antenna unknown: the clockwise end") << "" << 0.0 << "send 359 direct";
    QTest::newRow("359.7, antenna unknown: 359") << "" << 359.7 << "send 359 direct";
    QTest::newRow("0.6, antenna unknown: 1") << "" << 0.6 << "send 1 direct";
    QTest::newRow("plain go-to") << "at:100" << 200.0 << "send 200 direct";
    // 180 degrees either way; the way along the travel is free of the stop and counts as direct.
    QTest::newRow("a half turn is still the short way") << "at:100" << 280.0 << "send 280 direct";
    QTest::newRow("north from the going-to 359") << "at:300 going:359" << 0.0 << "going 359 direct";

    // Across the stop: the swing allowance.
    QTest::newRow("355 from the anticlockwise end stays at the stop")
        << "at:0" << 355.0 << "there 0 wait";
    // The go-to on its way already leads to the stop, and 355 would be waited for there, so
    // nothing new is sent.
    QTest::newRow("355 while going to the stop: nothing")
        << "at:8 going:0" << 355.0 << "going 0 wait";
    // The allowance includes its limit: 350 lies exactly 10 past the stop.
    QTest::newRow("exactly the allowance past the stop stays") << "at:0" << 350.0 << "there 0 wait";
    QTest::newRow("355 from 4 goes to the stop and waits") << "at:4" << 355.0 << "send 0 wait";
    // 10.1 past the stop is more than the allowance of 10. The go-to is the rounded target, 350,
    // although the decision is made on 349.9.
    QTest::newRow("further past the stop swings once") << "at:0" << 349.9 << "send 350 swing";
    // The clockwise end is named by its go-to, 359, even though the antenna stands at 360.
    QTest::newRow("3 from the clockwise end stays there") << "at:360" << 3.0 << "there 359 wait";
    QTest::newRow("3 from 352 goes to the clockwise end") << "at:352" << 3.0 << "send 359 wait";
    QTest::newRow("15 from the clockwise end swings") << "at:360" << 15.0 << "send 15 swing";
    QTest::newRow("no allowance: 355 from the stop swings")
        << "at:0 allowance:0" << 355.0 << "send 355 swing";
    // 359.4 is only 0.6 from the north the antenna points at, within the threshold of 1, so
    // nothing is sent although the go-to 359 is at the other end of the travel.
    QTest::newRow("no allowance: 359.4 from the stop already points there")
        << "at:0 allowance:0" << 359.4 << "there 359 swing";
    // The same target as in the waiting rows, but this go-to has to point at it, whatever the
    // travel costs.
    QTest::newRow("an exact go-to swings within the allowance")
        << "at:0 exact" << 355.0 << "send 355 swing";
    QTest::newRow("an exact go-to to 5 from 360 swings") << "at:360 exact" << 5.0 << "send 5 swing";
    // The target is only 5 past the stop, but the antenna stands 100 away from it, far outside the
    // allowance of 10.
    QTest::newRow("far from the stop the allowance does not hold")
        << "at:100" << 355.0 << "send 355 swing";
    // Antenna and target are each 30 from the stop, inside an allowance of 40.
    QTest::newRow("a wider allowance holds further out")
        << "at:30 allowance:40" << 330.0 << "send 0 wait";
    // The go-to on its way counts as the starting point: 352 is 3 further than 349. Measured from
    // the antenna at 100, the swing would be weighed anew for each target.
    QTest::newRow("mid-swing a nearby target does not swing back")
        << "at:100 going:349" << 352.0 << "send 352 direct";
    QTest::newRow("mid-swing the target just past the stop stays ahead")
        << "at:100 going:352" << 355.0 << "send 355 direct";

    // Turning freely: the short way, through north.
    QTest::newRow("free: 10 from 350 through north") << "free at:350" << 10.0 << "send 10 direct";
    QTest::newRow("free: 359.6 is 0") << "free at:300" << 359.6 << "send 0 direct";
    QTest::newRow("free: north from 360 is there") << "free at:360" << 0.0 << "there 0 direct";
    // The difference of 0.6 is within the threshold; the go-to named is the rounded target and not
    // the antenna's 359.
    QTest::newRow("free: 359.6 from 359 is within the threshold")
        << "free at:359" << 359.6 << "there 0 direct";

    // The threshold.
    QTest::newRow("within the threshold of the go-to on its way")
        << "at:10 going:45" << 45.9 << "going 46 direct";
    // The threshold is applied to the exact target: 46.2 is 1.2 from 45 and is sent, while 45.9 is
    // 0.9 away and is not, although both round to 46.
    QTest::newRow("beyond the threshold of the go-to on its way")
        << "at:10 going:45" << 46.2 << "send 46 direct";
    // 0.3 is over a threshold of 0, but the rounded command would be 45 again.
    QTest::newRow("the same go-to is never sent twice")
        << "at:10 going:45 threshold:0" << 45.3 << "going 45 direct";
    // The threshold includes its limit of exactly 1 degree.
    QTest::newRow("within the threshold of the antenna") << "at:45" << 46.0 << "there 46 direct";
    QTest::newRow("beyond the threshold of the antenna") << "at:45" << 46.6 << "send 47 direct";
    QTest::newRow("no threshold: the antenna's own degree is there")
        << "at:45 threshold:0" << 45.3 << "there 45 direct";
    QTest::newRow("no threshold: the next degree is sent")
        << "at:45 threshold:0" << 46.0 << "send 46 direct";
    QTest::newRow("a wide threshold")
        << "at:10 going:100 threshold:5" << 104.9 << "going 105 direct";
    QTest::newRow("beyond a wide threshold")
        << "at:10 going:100 threshold:5" << 105.2 << "send 105 direct";
    // The antenna passes 45 on its way to 100, so standing there now does not mean it will stay;
    // the go-to has to be replaced.
    QTest::newRow("the antenna does not count while a go-to is on its way")
        << "at:45 going:100" << 45.0 << "send 45 direct";
    // One degree would be within the threshold of a standing antenna.
    QTest::newRow("an antenna that may be turning counts only for the travel")
        << "at:45 moving" << 46.0 << "send 46 direct";
    QTest::newRow("north from 360, maybe turning: 359, never 0")
        << "at:360 moving" << 0.0 << "send 359 direct";

    // Both ends of a bidirectional antenna.
    QTest::newRow("bidirectional 250 from 100 turns the back to it")
        << "at:100 both" << 250.0 << "send 70 direct back";
    QTest::newRow("bidirectional 250 from 200 turns the front")
        << "at:200 both" << 250.0 << "send 250 direct";
    // Both ends need 90 degrees, the front to 90 and the back by way of 270.
    QTest::newRow("bidirectional tie turns the front") << "at:180 both" << 90.0 << "send 90 direct";
    QTest::newRow("bidirectional: the back already points there")
        << "at:10 both" << 190.0 << "there 10 direct back";
    // The short way for the front crosses the stop, which would mean 295 degrees of travel; the
    // back gets there with 115.
    QTest::newRow("bidirectional: rather the back than a swing")
        << "at:5 both" << 300.0 << "send 120 direct back";
    QTest::newRow("bidirectional with the antenna unknown: the front")
        << "both" << 250.0 << "send 250 direct";
    // The back needs 30 degrees through north to 20, the front 150.
    QTest::newRow("bidirectional turning freely")
        << "free at:350 both" << 200.0 << "send 20 direct back";
}

void TestAngle::goToDecision()
{
    QFETCH(QString, situation);
    QFETCH(double, target);
    QFETCH(QString, decision);
    Situation given = situationOf(situation);
    // The target is a column of its own, since the words describe only the situation it meets.
    given.request.target = controllerBearing(target);
    const GoToDecision made = given.travel.decide(given.request);
    QCOMPARE(describe(made), decision);
    // sends() has to agree with the outcome.
    QCOMPARE(made.sends(), made.outcome == Outcome::Send);
    // The decision also tells the exact bearing aimed at, before rounding: the target itself, or
    // its reciprocal when the back is used.
    QCOMPARE(made.aimedAt,
             made.end == End::Bearing ? given.request.target : given.request.target.reciprocal());
}

// The numbers behind a decision: the travel needed, the way it would be without a stop, and how
// far the target lies beyond the stop on that shorter way.
void TestAngle::swingSaysHowFar_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("travel");
    QTest::addColumn<double>("shortWay");
    QTest::addColumn<double>("pastStop");
    // 349 degrees along the travel, or 11 through the stop, all of them past it because the
    // antenna stands at the stop.
    QTest::newRow("swing from the anticlockwise end") << "at:0" << 349.0 << 349.0 << 11.0 << 11.0;
    QTest::newRow("swing from the clockwise end") << "at:360" << 15.0 << 345.0 << 15.0 << 15.0;
    // The short way runs 100 degrees back to the stop and 60 beyond it, 160 in all; along the
    // travel it is 200.
    QTest::newRow("the long way from 100") << "at:100" << 300.0 << 200.0 << 160.0 << 60.0;
    // When waiting, the travel is the way to the stop, 4 degrees, while the short way still leads
    // to the target: 4 + 5 = 9.
    QTest::newRow("waiting at the stop") << "at:4" << 355.0 << 4.0 << 9.0 << 5.0;
    QTest::newRow("direct") << "at:100" << 130.0 << 30.0 << 30.0 << 0.0;
}

void TestAngle::swingSaysHowFar()
{
    QFETCH(QString, situation);
    QFETCH(double, target);
    QFETCH(double, travel);
    QFETCH(double, shortWay);
    QFETCH(double, pastStop);
    Situation given = situationOf(situation);
    given.request.target = controllerBearing(target);
    const GoToDecision made = given.travel.decide(given.request);
    // Both are optional, so they are checked before they are read; the situations here all give
    // the antenna's position.
    QVERIFY(made.travelDegrees && made.shortWayDegrees);
    QCOMPARE(*made.travelDegrees, travel);
    QCOMPARE(*made.shortWayDegrees, shortWay);
    QCOMPARE(made.pastStopDegrees, pastStop);
}

void TestAngle::everyTargetFromEveryPosition_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("stop at north") << "";
    QTest::newRow("stop at north, exact") << "exact";
    QTest::newRow("stop at north, bidirectional") << "both";
    QTest::newRow("stop at north, wide allowance") << "allowance:90";
    QTest::newRow("free") << "free";
    QTest::newRow("free, bidirectional") << "free both";
}

// What holds for every target in quarter degrees from positions all round
// the travel: a go-to in 0..359 that points within a degree and a half of the
// end aimed at (the whole degree, and north at the clockwise end is 359), or
// waiting at the stop within the allowance; the short way unless a swing is
// said, never more than a turn, and a swing only across the stop.
void TestAngle::everyTargetFromEveryPosition()
{
    QFETCH(QString, situation);
    Situation given = situationOf(situation);
    const bool free = given.travel.endStop == EndStop::None;
    // What is wrong with one decision; nothing when it holds.
    const auto faultOf = [&](const GoToDecision &made) -> const char * {
        if (made.goTo.degrees() < 0 || made.goTo.degrees() > 359)
            return "go-to outside 0..359";
        if (!made.travelDegrees || !made.shortWayDegrees || *made.travelDegrees > 360.5)
            return "travel unknown or more than a turn";
        if (made.route == Route::WaitAtStop) {
            if (free || made.pastStopDegrees > given.travel.swingAllowance)
                return "waits at a stop it should not";
            // The two ends of the travel as go-to commands; 359 stands for the clockwise end.
            if (made.goTo.degrees() != 0 && made.goTo.degrees() != 359)
                return "waits elsewhere than at the stop";
        } else if (distance(made.goTo.bearing(), made.aimedAt) > 1.5) {
            return "points off the target";
        }
        // A swing has to be the longer way: more than half a turn and longer than the short way.
        // Without a stop there is no reason for one.
        if (made.route == Route::Swing &&
            (free || *made.travelDegrees <= 180.0 || *made.travelDegrees <= *made.shortWayDegrees))
            return "a swing that is none";
        // More than half a turn has to be announced as a swing, so that the caller can tell the
        // user or the log.
        if (made.route == Route::Direct && *made.travelDegrees > 180.5)
            return "the long way round, unsaid";
        // Two opposite ends are never both further than a quarter turn from a target, so a freely
        // turning antenna needs no more than 90 degrees, with half a degree of slack here.
        if (free && given.request.ends == Ends::Both && *made.travelDegrees > 90.5)
            return "the farther end of a bidirectional antenna";
        return nullptr;
    };
    // Every degree near the ends of the travel, every fifth between.
    for (int at = 0; at <= 360; at += (at < 15 || at >= 345) ? 1 : 5) {
        given.request.antenna = TravelPosition::fromDegrees(at, given.travel.endStop);
        // Quarter degrees are exact in a double, so halves hit the rounding limit precisely.
        for (int quarters = 0; quarters < 4 * 360; ++quarters) {
            given.request.target = controllerBearing(quarters / 4.0);
            const GoToDecision made = given.travel.decide(given.request);
            if (const char *fault = faultOf(made)) {
                // Stops at the first fault and names target, position, fault and decision, since
                // the test row alone covers thousands of combinations.
                QFAIL(qPrintable(QStringLiteral("target %1 from %2: %3 (%4)")
                                     .arg(quarters / 4.0)
                                     .arg(at)
                                     .arg(QLatin1String(fault), describe(made))));
            }
        }
    }
}

// A pass that crosses north as gpredict sends it, followed by an antenna
// that reaches each go-to before the next target: one swing, at the first
// target further past the stop than the allowance.
void TestAngle::trackerAcrossNorthSwingsOnce()
{
    // The default travel: stop at north, threshold 1, allowance 10.
    const Travel travel;
    std::optional<TravelPosition> antenna = travel.positionOf(60);
    QList<double> swingsAt;
    int sent = 0;
    // Runs anticlockwise from 60 through north to about 300. Targets below 0 are wrapped by
    // fromDegrees, so -10.3 becomes 349.7.
    for (double target = 60.0; target >= -60.0; target -= 0.37) {
        GoToRequest request;
        request.target = *ControllerBearing::fromDegrees(target);
        request.antenna = antenna;
        const GoToDecision made = travel.decide(request);
        // Nothing was sent, so the antenna stays where it is and the next target is judged from
        // there.
        if (!made.sends())
            continue;
        ++sent;
        if (made.route == Route::Swing)
            swingsAt << request.target.degrees();
        // There before the next target, and reporting itself as a
        // controller does.
        antenna = travel.positionOf(made.goTo.position().bearing().shownDegrees(), antenna);
    }
    // A second swing would mean that the antenna went back and forth across the stop.
    QCOMPARE(swingsAt.size(), 1);
    // The targets wait at the stop until one is more than 10 past it. After 190 steps that is 60 -
    // 70.3 = -10.3, so the swing comes at 349.7.
    QVERIFY2(swingsAt.first() < 350.0 && swingsAt.first() > 349.0,
             qPrintable(QString::number(swingsAt.first())));
    // Guards against a run that passes because hardly any go-to was sent.
    QVERIFY(sent > 100);
    // After the swing the antenna has followed to the end of the pass, near 300.
    QVERIFY(antenna->degrees() > 290.0 && antenna->degrees() < 310.0);
}

// An antenna has arrived within one degree of the go-to, measured along the travel and not as a
// difference of bearings.
void TestAngle::arrivalAlongTheTravel_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("goTo");
    QTest::addColumn<bool>("arrived");
    QTest::newRow("at the go-to") << "at:100" << 100 << true;
    QTest::newRow("a degree short") << "at:99" << 100 << true;
    QTest::newRow("a degree beyond") << "at:101" << 100 << true;
    QTest::newRow("two degrees short") << "at:98" << 100 << false;
    // A go-to of 359 may end at the stop itself, which is reported as 360.
    QTest::newRow("the clockwise end has reached 359") << "at:360" << 359 << true;
    QTest::newRow("the anticlockwise end has reached 0") << "at:0" << 0 << true;
    // The bearings are only a degree apart, but the antenna is at the wrong end of its travel and
    // has still to swing.
    QTest::newRow("the anticlockwise end is a whole turn from 359") << "at:0" << 359 << false;
    QTest::newRow("1 is a degree from 0") << "at:1" << 0 << true;
    // Without a stop, 360 is position 0, and the way to 359 leads through north.
    QTest::newRow("turning freely, north is a degree from 359") << "free at:360" << 359 << true;
}

void TestAngle::arrivalAlongTheTravel()
{
    QFETCH(QString, situation);
    QFETCH(int, goTo);
    QFETCH(bool, arrived);
    const Situation given = situationOf(situation);
    // A word that gives no valid position would leave this empty, and it is dereferenced below.
    QVERIFY(given.request.antenna);
    QCOMPARE(given.travel.arrived(*given.request.antenna, *GoToHeading::fromWholeDegrees(goTo)),
             arrived);
}

void TestAngle::directionsBothWays()
{
    // Exact at the quarters, so that the needle at north or east lands on
    // whole pixels.
    const Direction north = directionOf(AntennaBearing::north());
    QCOMPARE(north.east, 0.0);
    QCOMPARE(north.north, 1.0);
    const Direction east = directionOf(AntennaBearing::fromWholeDegrees(90));
    QCOMPARE(east.east, 1.0);
    QCOMPARE(east.north, 0.0);
    const Direction south = directionOf(AntennaBearing::fromWholeDegrees(180));
    // The sine of pi is about 1.2e-16 in doubles, and a comparison with 0.0 gives no room for
    // that, so the quarters have to come out as true zeros.
    QCOMPARE(south.east, 0.0);
    QCOMPARE(south.north, -1.0);
    const Direction west = directionOf(AntennaBearing::fromWholeDegrees(270));
    QCOMPARE(west.east, -1.0);
    QCOMPARE(west.north, 0.0);
    // Every tenth of a degree comes back from its direction.
    for (int tenths = 0; tenths < 3600; ++tenths) {
        const Direction d = directionOf(tenths / 10.0);
        // Stretched threefold, since only the direction of the vector may matter and not its
        // length.
        const std::optional<double> back = degreesTowards(3 * d.east, 3 * d.north);
        QVERIFY(back);
        // Compared around the circle, so a result just below 360 still counts as close to 0.
        QVERIFY2(shortWayBetween(*back, tenths / 10.0) < 1e-9, qPrintable(QString::number(tenths)));
    }
    // A vector without length has no direction, so there is no result rather than north.
    QVERIFY(!degreesTowards(0.0, 0.0));
    QVERIFY(!degreesTowards(kNaN, 1.0));
}

void TestAngle::steeringCrossesTheOffset_data()
{
    // The controller reports 100; the antenna points offset degrees clockwise of that.
    QTest::addColumn<double>("offset");
    // Asked for in the antenna's frame, while the decision in the last column names go-tos of the
    // controller's frame.
    QTest::addColumn<double>("asked"); // a bearing of the antenna's frame
    QTest::addColumn<int>("shown");    // the antenna's bearing, as shown
    QTest::addColumn<QString>("decision");
    QTest::newRow("no offset") << 0.0 << 150.0 << 100 << "send 150 direct";
    QTest::newRow("+10: the antenna at 110, 150 is the controller's 140")
        << 10.0 << 150.0 << 110 << "send 140 direct";
    QTest::newRow("+10: where it points already") << 10.0 << 110.0 << 110 << "there 100 direct";
    // The antenna points at 100 - 120 = -20, that is 340, just where it is asked to.
    QTest::newRow("-120: 340 is the controller's 100")
        << -120.0 << 340.0 << 340 << "there 100 direct";
    // 0 - 10 wraps to 350. The short way from 100 is 110 degrees but leads through the
    // controller's stop, so the antenna travels 250.
    QTest::newRow("+10: north is the controller's 350, past its stop")
        << 10.0 << 0.0 << 110 << "send 350 swing";
    // 335 + 30 = 365, so the controller's 5, which it reaches from 100 without crossing its stop.
    QTest::newRow("-30: 335 is the controller's 5, this side of its stop")
        << -30.0 << 335.0 << 70 << "send 5 direct";
    // 320 + 30 = 350, on the far side of the stop: which way is open depends on the controller's
    // frame and not on the antenna's.
    QTest::newRow("-30: the stop is at the antenna's 330, and 320 lies past it")
        << -30.0 << 320.0 << 70 << "send 350 swing";
}

void TestAngle::steeringCrossesTheOffset()
{
    QFETCH(double, offset);
    QFETCH(double, asked);
    QFETCH(int, shown);
    QFETCH(QString, decision);
    AntennaSettings settings;
    settings.offset = *FrameOffset::fromDegrees(offset);
    const Steering steering(settings);
    // The position is the controller's, before the offset is applied.
    const AntennaFacts facts{TravelPosition::fromDegrees(100.0, EndStop::North), std::nullopt,
                             true};
    QCOMPARE(steering.bearingOf(*facts.position).shownDegrees(), shown);
    const GoToDecision made =
        steering.decide(GoToAsk::once(*AntennaBearing::fromDegrees(asked)), facts);
    QCOMPARE(describe(made), decision);
    // What the session shows as the target comes back across the offset.
    if (made.sends())
        QCOMPARE(steering.bearingOf(made.goTo).wholeDegrees(),
                 AntennaBearing::fromDegrees(asked)->rounded().wholeDegrees());
}

void TestAngle::parkIsAGoToAskedOnce()
{
    Steering steering;
    // Without a park bearing in the settings there is nothing to ask for.
    QVERIFY(!steering.parkAsk());
    AntennaSettings settings;
    settings.park = AntennaBearing::fromWholeDegrees(5);
    // New settings take effect on a Steering that already exists.
    steering.setSettings(settings);
    const std::optional<GoToAsk> park = steering.parkAsk();
    QVERIFY(park);
    QCOMPARE(park->target.wholeDegrees(), 5);
    // Asked once: from the clockwise end it swings rather than waiting at the stop.
    QVERIFY(!park->mayWaitAtStop);
    const AntennaFacts atTheStop{TravelPosition::fromDegrees(360.0, EndStop::North), std::nullopt,
                                 true};
    // A streamed target of 5 would be within the allowance and be waited for at the stop; parking
    // has to end on the bearing itself.
    QCOMPARE(describe(steering.decide(*park, atTheStop)), QStringLiteral("send 5 swing"));
}

void TestAngle::logTellsSwingsAndTheFirstWaitOfARow()
{
    Steering steering;
    // Shares one Steering among all calls and asks as a stream of targets, which may wait at the
    // stop. Since worthTelling remembers whether a row of waits is under way, the checks below
    // depend on their order.
    const auto decide = [&](double target, double at) {
        const AntennaFacts facts{TravelPosition::fromDegrees(at, EndStop::North), std::nullopt,
                                 true};
        return steering.decide(GoToAsk::streamed(*AntennaBearing::fromDegrees(target)), facts);
    };
    // A tracker past north: the first target waited for at the stop is told,
    // the rest of the row not, the swing that ends it is.
    QVERIFY(steering.worthTelling(decide(355.0, 0.0)));
    // 352 is 8 past the stop and is waited for like 355 before it.
    QVERIFY(!steering.worthTelling(decide(352.0, 0.0)));
    // 340 is 20 past the stop, beyond the allowance of 10, so the antenna swings.
    QVERIFY(steering.worthTelling(decide(340.0, 0.0)));
    // A plain go-to is not told, and a new row is told again.
    QVERIFY(!steering.worthTelling(decide(100.0, 50.0)));
    // 5 is waited for at the clockwise end. The direct go-to in between has ended the earlier row,
    // so this wait counts as a first one.
    QVERIFY(steering.worthTelling(decide(5.0, 360.0)));
}

// The tables above leave out the stop, the threshold and the allowance where the defaults will do,
// so changing a default here changes what many of their rows mean.
void TestAngle::defaults()
{
    const AntennaSettings settings;
    QCOMPARE(settings.offset.degrees(), 0.0);
    QVERIFY(!settings.park);
    QCOMPARE(settings.travel.endStop, EndStop::North);
    QCOMPARE(settings.travel.threshold, 1.0);
    QCOMPARE(settings.travel.swingAllowance, 10.0);
    QCOMPARE(settings.beamwidth, 60.0);
}

// Supplies main() without an application object; the tests here are plain calculations and need no
// event loop.
QTEST_APPLESS_MAIN(TestAngle)
#include "tst_angle.moc"
