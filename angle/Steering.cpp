/*
 * Carries bearings across the calibration offset into and out of the travel rules, which work in
 * the controller's frame; only worthTelling() remembers anything from one decision to the next.
 */
#include "angle/Steering.h"

#include <utility>

namespace angle {

Steering::Steering(const AntennaSettings &settings)
    : m_settings(settings)
{
}

void Steering::setSettings(const AntennaSettings &settings)
{
    m_settings = settings;
}

AntennaBearing Steering::bearingOf(TravelPosition position) const
{
    return m_settings.offset.toAntenna(position.bearing());
}

AntennaBearing Steering::bearingOf(GoToHeading goTo) const
{
    return m_settings.offset.toAntenna(goTo.bearing());
}

GoToDecision Steering::decide(const GoToAsk &ask, const AntennaFacts &facts) const
{
    GoToRequest request;
    // With an offset of 10, a target of 5 becomes 355.
    request.target = m_settings.offset.toController(ask.target);
    request.antenna = facts.position;
    request.onItsWay = facts.onItsWay;
    request.antennaStands = facts.stands;
    request.ends = ask.ends;
    request.mayWaitAtStop = ask.mayWaitAtStop;
    return m_settings.travel.decide(request);
}

std::optional<GoToAsk> Steering::parkAsk() const
{
    if (!m_settings.park)
        return std::nullopt;
    return GoToAsk::once(*m_settings.park);
}

bool Steering::worthTelling(const GoToDecision &decision)
{
    // Tested before sends(), so a wait that sends nothing still counts; exchange yields the old
    // flag, true only for the first.
    if (decision.route == Route::WaitAtStop)
        return !std::exchange(m_waitingTold, true);
    // The flag stays as it is here, so an unsent go-to does not end the row.
    if (!decision.sends())
        return false;
    m_waitingTold = false;
    return decision.route == Route::Swing || decision.end == End::Reciprocal;
}

} // namespace angle
