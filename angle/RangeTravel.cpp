#include "angle/RangeTravel.h"

#include <algorithm>
#include <cmath>

namespace angle {

RangeGoToDecision decideInRange(const RangeGoToRequest &request)
{
    const double low = std::min(request.minDegrees, request.maxDegrees);
    const double high = std::max(request.minDegrees, request.maxDegrees);
    const double target = request.target.degrees();
    // Measured from where the antenna is going, else where it is, else the
    // middle of the range.
    const double from = request.onItsWay.value_or(request.antenna.value_or((low + high) / 2));

    RangeGoToDecision decision;
    // The short way, as if the range had no ends.
    const double shortWay = from + clockwiseTurnBetween(wrappedDegrees(from).value_or(0), target);
    if (shortWay >= low && shortWay <= high) {
        decision.position = shortWay;
    } else {
        const double end = shortWay < low ? low : high;
        const double past = std::abs(shortWay - end);
        // Every position in the range that points at the target.
        std::optional<double> best;
        for (double position = target + 360.0 * std::floor((low - target) / 360.0);
             position <= high; position += 360.0) {
            if (position >= low && (!best || std::abs(position - from) < std::abs(*best - from)))
                best = position;
        }
        if (!best || (request.mayWaitAtStop && past <= request.swingAllowance)) {
            decision.position = end;
            decision.route = Route::WaitAtStop;
        } else {
            decision.position = *best;
            decision.route = Route::Swing;
        }
        decision.pastEndDegrees = past;
    }

    if (request.onItsWay) {
        if (std::abs(decision.position - *request.onItsWay) <= request.threshold)
            decision.outcome = Outcome::AlreadyGoing;
    } else if (request.antenna && request.antennaStands &&
               std::abs(decision.position - *request.antenna) <= request.threshold) {
        decision.outcome = Outcome::AlreadyThere;
    }
    return decision;
}

} // namespace angle
