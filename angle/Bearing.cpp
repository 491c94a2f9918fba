#include "angle/Bearing.h"

#include <cmath>

namespace angle {

std::optional<double> wrappedDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return std::nullopt;
    double wrapped = std::fmod(degrees, kFullTurn);
    if (wrapped < 0.0)
        wrapped += kFullTurn;
    // A tiny negative value plus a full turn rounds to 360 itself, which is
    // north; so does -0.
    if (wrapped >= kFullTurn || wrapped == 0.0)
        wrapped = 0.0;
    return wrapped;
}

int wholeDegreesOf(double degrees)
{
    const double wrapped = wrappedDegrees(degrees).value_or(0.0);
    // Not negative, so lround's halves away from zero are halves up.
    const long whole = std::lround(wrapped);
    return whole >= 360 ? 0 : int(whole);
}

double shortWayBetween(double fromDegrees, double toDegrees)
{
    return std::abs(clockwiseTurnBetween(fromDegrees, toDegrees));
}

double clockwiseTurnBetween(double fromDegrees, double toDegrees)
{
    const double turn = wrappedDegrees(toDegrees - fromDegrees).value_or(0.0);
    return turn > kHalfTurn ? turn - kFullTurn : turn;
}

} // namespace angle
