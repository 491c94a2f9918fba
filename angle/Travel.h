#pragma once

#include "angle/Bearing.h"

#include <optional>

// How the antenna travels, decided in one place, in the controller's frame
// (the session crosses the calibration offset before and after).
//
// The controller reports its heading as 1..360 (360 is north) and takes
// go-tos of 0..359. With its end stop at north, as most rotators and the
// simulator have it, the antenna's travel runs from the stop at 0 clockwise
// round to the stop at 360: both ends point north and the antenna never
// turns through north. A go-to of 0 goes to the anticlockwise end; none
// reaches the clockwise end, so 359 stands for north there. A controller that
// turns freely has no ends: positions are directions.
//
// A target direction becomes the go-to that needs the least travel from where
// the antenna is going (the go-to on its way), or is when it goes nowhere:
// north from 360 is 359, not 0; 359.6 from 350 is 359. Across the stop, a
// target no further past it than the swing allowance, while the antenna is at
// the stop or within the allowance of it, leaves the antenna at the stop; one
// further past swings it the long way round, once. A target whose go-to
// points within the threshold of the go-to on its way, or (with none on its
// way) of the antenna standing there, sends nothing; neither does the go-to
// on its way again, nor one to the degree the antenna stands at. A go-to is
// reached once the antenna is within a degree of it along the travel. A
// bidirectional antenna turns to the bearing or its reciprocal, whichever
// needs less travel.
namespace angle {

enum class EndStop {
    North, // the travel runs from north clockwise round to north again
    None,  // the controller turns freely
};

// A place on the controller's travel: 0..360 with the stop at north (both
// ends point north), a direction 0..<360 when it turns freely.
class TravelPosition {
public:
    constexpr TravelPosition() = default;
    // Nothing outside the travel or for NaN; turning freely, 360 is north, 0.
    static std::optional<TravelPosition> fromDegrees(double degrees, EndStop stop);

    constexpr double degrees() const { return m_degrees; }
    // Where the antenna points from there.
    ControllerBearing bearing() const;

    friend constexpr bool operator==(const TravelPosition &, const TravelPosition &) = default;

private:
    friend class GoToHeading;
    explicit constexpr TravelPosition(double degrees)
        : m_degrees(degrees)
    {
    }

    double m_degrees = 0.0;
};

// A go-to the controller takes: a whole heading 0..359 of its frame.
class GoToHeading {
public:
    static constexpr int kMin = 0;
    static constexpr int kMax = 359;

    constexpr GoToHeading() = default;
    // Nothing outside 0..359.
    static std::optional<GoToHeading> fromWholeDegrees(int degrees);

    constexpr int degrees() const { return m_degrees; }
    ControllerBearing bearing() const;
    // Where it takes the antenna: that degree of the travel (0 is the
    // anticlockwise end).
    TravelPosition position() const;

    friend constexpr bool operator==(const GoToHeading &, const GoToHeading &) = default;

private:
    explicit constexpr GoToHeading(int degrees)
        : m_degrees(degrees)
    {
    }

    int m_degrees = 0;
};

// A beam has one front; a dipole or a bidirectional array points both ways.
enum class Ends { One, Both };
// Which end of the antenna a go-to turns to the target.
enum class End { Bearing, Reciprocal };

// How a go-to gets the antenna there.
enum class Route {
    Direct,     // the short way round, or a position unknown to measure from
    Swing,      // the long way round: the end stop lies on the short way
    WaitAtStop, // the target lies past the stop within the swing allowance:
                // the antenna stays at the stop (or goes to it)
};

enum class Outcome {
    Send,         // the go-to is to be sent
    AlreadyGoing, // the go-to on its way points within the threshold of it
    AlreadyThere, // nothing on its way, and the antenna points within the threshold
};

struct GoToRequest {
    ControllerBearing target;
    // Where the antenna is, from the last reply; none before one.
    std::optional<TravelPosition> antenna;
    // The go-to sent last, until the antenna arrives, is stopped or turned.
    std::optional<GoToHeading> onItsWay;
    // The antenna stands where it was reported (stopped, or arrived) and the
    // report is current. Otherwise it may be turning, and its position only
    // says where the travel is measured from: a target near it still goes out.
    bool antennaStands = true;
    Ends ends = Ends::One;
    // The swing allowance is for trackers' streams of targets; a go-to the
    // operator asked for once may want that bearing, the long way round if
    // need be.
    bool mayWaitAtStop = true;
};

struct GoToDecision {
    Outcome outcome = Outcome::Send;
    // The go-to with the least travel (sent only with Outcome::Send).
    GoToHeading goTo;
    End end = End::Bearing;
    // The target, or its reciprocal when that end was chosen.
    ControllerBearing aimedAt;
    Route route = Route::Direct;
    // Degrees the antenna turns for the go-to, from where it is going or is;
    // nothing when neither is known.
    std::optional<double> travelDegrees;
    // Degrees from there to aimedAt the short way round (through the stop or
    // not); nothing when neither is known.
    std::optional<double> shortWayDegrees;
    // Swing and WaitAtStop: how far past the end stop aimedAt lies.
    double pastStopDegrees = 0.0;

    bool sends() const { return outcome == Outcome::Send; }
};

// The travel's settings, and the decisions made from them.
struct Travel {
    static constexpr double kDefaultSwingAllowance = 10.0;
    static constexpr double kMaxSwingAllowance = 90.0;
    // The controller's step.
    static constexpr double kDefaultThreshold = 1.0;
    static constexpr double kMaxThreshold = 20.0;
    // A go-to is reached once the antenna is this close to it on the travel:
    // the controller reports whole degrees and may stop a step either side.
    static constexpr double kArrivalDegrees = 1.0;

    EndStop endStop = EndStop::North;
    // How far past the end stop a target may lie before the antenna swings
    // the long way round to it (0..90 degrees).
    double swingAllowance = kDefaultSwingAllowance;
    // A new target pointing this close to the go-to on its way, or to the
    // antenna, sends nothing (0..20 degrees).
    double threshold = kDefaultThreshold;

    // Where a reported heading (1..360) puts the antenna. With the stop at
    // north, 360 is the clockwise end unless the antenna was last nearer the
    // anticlockwise one (it cannot have crossed the stop); with no earlier
    // position, the clockwise end, where the controller names north.
    // Nothing outside 1..360.
    std::optional<TravelPosition>
    positionOf(int reportedHeading, std::optional<TravelPosition> previous = std::nullopt) const;

    // Degrees the antenna turns from one position to another.
    double travelBetween(TravelPosition from, TravelPosition to) const;

    // The antenna at this position has reached the go-to (kArrivalDegrees):
    // measured along the travel, so the stop at 0 has not reached a go-to
    // of 359.
    bool arrived(TravelPosition antenna, GoToHeading goTo) const;

    GoToDecision decide(const GoToRequest &request) const;

    friend bool operator==(const Travel &, const Travel &) = default;
};

} // namespace angle
