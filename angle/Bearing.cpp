#include "angle/Bearing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

Direction directionOf(double degrees)
{
    // Folded into a quarter first: the sine and cosine of 0 are exact, and
    // the quarter only swaps and negates them.
    constexpr double kQuarter = kFullTurn / 4;
    const double wrapped = wrappedDegrees(degrees).value_or(0.0);
    const int quarter = std::min(int(wrapped / kQuarter), 3);
    const double rest = (wrapped - quarter * kQuarter) * std::numbers::pi / kHalfTurn;
    const double s = std::sin(rest);
    const double c = std::cos(rest);
    switch (quarter) {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}

std::optional<double> degreesTowards(double east, double north)
{
    if ((east == 0.0 && north == 0.0) || std::isnan(east) || std::isnan(north))
        return std::nullopt;
    return wrappedDegrees(std::atan2(east, north) * kHalfTurn / std::numbers::pi);
}

double clockwiseTurnBetween(double fromDegrees, double toDegrees)
{
    const double turn = wrappedDegrees(toDegrees - fromDegrees).value_or(0.0);
    return turn > kHalfTurn ? turn - kFullTurn : turn;
}

} // namespace angle
