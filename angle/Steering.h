#pragma once

#include "angle/AntennaSettings.h"
#include "angle/Bearing.h"
#include "angle/Travel.h"

#include <optional>

// One rotator's antenna as the panel steers it, the same for every kind of
// rotator: the frame boundary (what the controller reports becomes the
// antenna's bearing; a bearing asked for becomes the controller's target),
// the travel decision for every go-to, the park position, and which
// decisions the log tells. Plain code without a clock or a port: the
// rotator session tells it what it knows of the antenna and sends what it
// decides, so the operator and other programs only ever see the antenna's
// frame and the controller only its own.
namespace angle {

// What a rotator knows of its antenna when a go-to is asked for.
struct AntennaFacts {
    // Where it is on the travel (the last reply's heading); none before one.
    std::optional<TravelPosition> position;
    // The go-to sent last, until it is reached, or a stop or turn is given.
    std::optional<GoToHeading> onItsWay;
    // It stands at position (a stop was given or a go-to reached, nothing
    // since) and the controller answers now.
    bool stands = false;
};

// A go-to asked for: the bearing in the antenna's frame, and how.
struct GoToAsk {
    AntennaBearing target;
    Ends ends = Ends::One;
    // Trackers and loggers stream targets, and a target just past the end
    // stop is no reason to swing: the antenna may wait at the stop within
    // the swing allowance. A go-to the operator asks for once (and a park)
    // goes to that bearing, the long way round if need be.
    bool mayWaitAtStop = true;

    static GoToAsk once(AntennaBearing target) { return {target, Ends::One, false}; }
    static GoToAsk streamed(AntennaBearing target, Ends ends = Ends::One)
    {
        return {target, ends, true};
    }
};

class Steering {
public:
    explicit Steering(const AntennaSettings &settings = {});

    const AntennaSettings &settings() const { return m_settings; }
    void setSettings(const AntennaSettings &settings);

    // Where the antenna points from a place on the travel, or once a go-to
    // has brought it there, in its own frame.
    AntennaBearing bearingOf(TravelPosition position) const;
    AntennaBearing bearingOf(GoToHeading goTo) const;

    // The go-to for what is asked, given what is known: the target crosses
    // into the controller's frame, and the travel rules choose.
    GoToDecision decide(const GoToAsk &ask, const AntennaFacts &facts) const;

    // Going to the park position, asked once; none without one.
    std::optional<GoToAsk> parkAsk() const;

    // Whether the log tells of a decision: a go-to sent the long way round
    // or to the back of a bidirectional antenna, and the first target of a
    // row that the antenna waits for at the end stop (the row ends with a
    // go-to sent by another route).
    bool worthTelling(const GoToDecision &decision);

private:
    AntennaSettings m_settings;
    bool m_waitingTold = false;
};

} // namespace angle
