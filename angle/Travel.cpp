#include "angle/Travel.h"

#include <algorithm>
#include <cmath>

namespace angle {

namespace {

// A target within half a degree of north rounds to north, which both ends
// of the travel point at.
constexpr double kHalfDegree = 0.5;

// Where one end of the antenna goes, as a place on the travel (it may lie
// half a degree beyond an end: the go-to rounds it in), and by what route.
struct Plan {
    double position = 0.0;
    Route route = Route::Direct;
    double pastStop = 0.0;
};

double travelOver(EndStop stop, double from, double to)
{
    if (stop == EndStop::None)
        return shortWayBetween(from, to);
    return std::abs(to - from);
}

GoToHeading goToFor(EndStop stop, double position)
{
    const int whole = stop == EndStop::None
                          ? wholeDegreesOf(position)
                          : int(std::clamp(std::lround(position), long(GoToHeading::kMin),
                                           long(GoToHeading::kMax)));
    return *GoToHeading::fromWholeDegrees(whole);
}

Plan planFor(const Travel &travel, ControllerBearing target, std::optional<double> from,
             bool mayWaitAtStop)
{
    const double t = target.degrees();
    if (travel.endStop == EndStop::None)
        return {t, Route::Direct, 0.0};
    if (!from) {
        // Nothing to measure from: north is the clockwise end, where the
        // controller reports it.
        return {t < kHalfDegree ? t + kFullTurn : t, Route::Direct, 0.0};
    }
    // A target that rounds to north lies at both ends.
    double position = t;
    if (t >= kFullTurn - kHalfDegree && std::abs(t - kFullTurn - *from) < std::abs(t - *from))
        position = t - kFullTurn;
    else if (t < kHalfDegree && std::abs(t + kFullTurn - *from) < std::abs(t - *from))
        position = t + kFullTurn;
    if (std::abs(position - *from) <= kHalfTurn)
        return {position, Route::Direct, 0.0};

    // The short way runs through the stop.
    const double pastStop = shortWayBetween(0.0, t);
    const double fromStop = std::min(*from, kFullTurn - *from);
    if (mayWaitAtStop && pastStop <= travel.swingAllowance && fromStop <= travel.swingAllowance)
        return {*from < kHalfTurn ? 0.0 : kFullTurn, Route::WaitAtStop, pastStop};
    return {position, Route::Swing, pastStop};
}

} // namespace

std::optional<TravelPosition> TravelPosition::fromDegrees(double degrees, EndStop stop)
{
    if (!(degrees >= 0.0 && degrees <= kFullTurn))
        return std::nullopt;
    if (stop == EndStop::None && degrees == kFullTurn)
        degrees = 0.0;
    return TravelPosition(degrees);
}

ControllerBearing TravelPosition::bearing() const
{
    return *ControllerBearing::fromDegrees(m_degrees);
}

std::optional<GoToHeading> GoToHeading::fromWholeDegrees(int degrees)
{
    if (degrees < kMin || degrees > kMax)
        return std::nullopt;
    return GoToHeading(degrees);
}

ControllerBearing GoToHeading::bearing() const
{
    return ControllerBearing::fromWholeDegrees(m_degrees);
}

TravelPosition GoToHeading::position() const
{
    return TravelPosition(double(m_degrees));
}

std::optional<TravelPosition> Travel::positionOf(int reportedHeading,
                                                 std::optional<TravelPosition> previous) const
{
    if (reportedHeading < 1 || reportedHeading > 360)
        return std::nullopt;
    double degrees = reportedHeading;
    if (reportedHeading == 360 &&
        (endStop == EndStop::None || (previous && previous->degrees() < kHalfTurn)))
        degrees = 0.0;
    return TravelPosition::fromDegrees(degrees, endStop);
}

double Travel::travelBetween(TravelPosition from, TravelPosition to) const
{
    return travelOver(endStop, from.degrees(), to.degrees());
}

bool Travel::arrived(TravelPosition antenna, GoToHeading goTo) const
{
    return travelBetween(antenna, goTo.position()) <= kArrivalDegrees;
}

GoToDecision Travel::decide(const GoToRequest &request) const
{
    // Measured from where the antenna is going, else from where it is: a
    // new target replaces the one on its way.
    std::optional<double> from;
    if (request.onItsWay)
        from = request.onItsWay->position().degrees();
    else if (request.antenna)
        from = request.antenna->degrees();

    struct Candidate {
        GoToDecision decision;
        double position = 0.0;
    };
    const auto candidateFor = [&](End end) {
        Candidate candidate;
        GoToDecision &decision = candidate.decision;
        decision.end = end;
        decision.aimedAt = end == End::Bearing ? request.target : request.target.reciprocal();
        const Plan plan = planFor(*this, decision.aimedAt, from, request.mayWaitAtStop);
        candidate.position = plan.position;
        decision.goTo = goToFor(endStop, plan.position);
        decision.route = plan.route;
        decision.pastStopDegrees = plan.pastStop;
        if (from) {
            decision.travelDegrees = travelOver(endStop, *from, plan.position);
            decision.shortWayDegrees = shortWayBetween(*from, decision.aimedAt.degrees());
        }
        return candidate;
    };
    Candidate chosen = candidateFor(End::Bearing);
    if (request.ends == Ends::Both) {
        // The back only when it needs less travel: on a tie the front turns
        // to the target.
        const Candidate back = candidateFor(End::Reciprocal);
        if (back.decision.travelDegrees &&
            *back.decision.travelDegrees < *chosen.decision.travelDegrees)
            chosen = back;
    }

    // The threshold is about where the antenna points, not how it gets
    // there: a target a degree off the antenna across the stop is no reason
    // for a swing. A target exactly the threshold away counts as reached:
    // the controller may stop a step short of a go-to, and a tracker that
    // repeats its target would otherwise restart the motor on every repeat.
    GoToDecision &decision = chosen.decision;
    if (request.onItsWay) {
        if (decision.goTo == *request.onItsWay ||
            shortWayBetween(request.onItsWay->position().degrees(), chosen.position) <= threshold)
            decision.outcome = Outcome::AlreadyGoing;
    } else if (request.antenna && request.antennaStands) {
        if (decision.goTo.degrees() == wholeDegreesOf(request.antenna->degrees()) ||
            shortWayBetween(request.antenna->degrees(), chosen.position) <= threshold)
            decision.outcome = Outcome::AlreadyThere;
    }
    return decision;
}

} // namespace angle
