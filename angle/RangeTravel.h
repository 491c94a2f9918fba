#pragma once

#include "angle/Bearing.h"
#include "angle/Travel.h"

#include <optional>

// How a rotator whose driver keeps its own range travels (Hamlib's min_az to
// max_az, in its degrees: 0..360, -180..180, 0..450 for one that turns past
// a full circle): the same rules as the panel's controller (angle/Travel.h),
// in positions of that range instead of 0..360.
//
// A target direction becomes the position in the range that points there
// with the least travel from where the antenna is going (or is). A target
// whose short way leads past an end of the range by no more than the swing
// allowance, asked by a tracker's stream, leaves the antenna at that end;
// further past, the antenna takes the long way round. A range narrower than
// a circle that has no position for the target sends the antenna to the end
// nearest it. Within the threshold of the go-to on its way, or of the
// antenna standing there, nothing is sent.
namespace angle {

struct RangeGoToRequest {
    ControllerBearing target;
    double minDegrees = 0.0;
    double maxDegrees = 360.0;
    // Where the antenna is in the range; none before the rotator has said.
    std::optional<double> antenna;
    // The position sent last, until it is reached or a stop or turn is given.
    std::optional<double> onItsWay;
    bool antennaStands = true;
    bool mayWaitAtStop = true;
    double swingAllowance = Travel::kDefaultSwingAllowance;
    double threshold = Travel::kDefaultThreshold;
};

struct RangeGoToDecision {
    Outcome outcome = Outcome::Send;
    // The position to send (with Outcome::Send).
    double position = 0.0;
    Route route = Route::Direct;
    // Swing and WaitAtStop: how far past the end the target lies.
    double pastEndDegrees = 0.0;

    bool sends() const { return outcome == Outcome::Send; }
    friend bool operator==(const RangeGoToDecision &, const RangeGoToDecision &) = default;
};

RangeGoToDecision decideInRange(const RangeGoToRequest &request);

} // namespace angle
