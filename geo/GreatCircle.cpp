#include "geo/GreatCircle.h"

#include "angle/Bearing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geo {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Closer than this (about 11 cm) two places count as one.
constexpr double kSamePlaceDegrees = 1e-6;
// Within this of the antipode (0.081 degrees, 9 km: where the cosine of the
// arc is within 1e-6 of -1) every direction is as good as another, and the
// place counts as the antipode itself, as Hamlib's qrb takes it.
const double kNearAntipodeDegrees = std::sqrt(2e-6) / kRadiansPerDegree;

// Great-circle bearings are the antenna's: true north, as it points.
double normalizedBearing(double degrees)
{
    return angle::wrappedDegrees(degrees).value_or(0.0);
}

} // namespace

double GreatCircle::longBearing() const
{
    return normalizedBearing(bearing + 180.0);
}

GreatCircle greatCircle(GeoPoint from, GeoPoint to)
{
    const double lat1 = from.latitude * kRadiansPerDegree;
    const double lat2 = to.latitude * kRadiansPerDegree;
    const double deltaLon = (to.longitude - from.longitude) * kRadiansPerDegree;

    // The central angle from the haversine, which stays exact for short
    // distances where the cosine rule loses its digits.
    const double sinHalfLat = std::sin((lat2 - lat1) / 2);
    const double sinHalfLon = std::sin(deltaLon / 2);
    const double h = std::clamp(sinHalfLat * sinHalfLat +
                                    std::cos(lat1) * std::cos(lat2) * sinHalfLon * sinHalfLon,
                                0.0, 1.0);
    const double arcDegrees = 2 * std::asin(std::sqrt(h)) / kRadiansPerDegree;

    GreatCircle result;
    result.distanceKm = arcDegrees * kKmPerDegree;
    if (arcDegrees < kSamePlaceDegrees || arcDegrees > 180.0 - kNearAntipodeDegrees) {
        if (arcDegrees > 90)
            result.distanceKm = kEarthCircumferenceKm / 2;
        return result; // any bearing would do: north
    }
    const double y = std::sin(deltaLon) * std::cos(lat2);
    const double x =
        std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(deltaLon);
    result.bearing = normalizedBearing(std::atan2(y, x) / kRadiansPerDegree);
    return result;
}

int wholeDegrees(double bearing)
{
    return angle::wholeDegreesOf(bearing);
}

int longPathHeading(int shortPathHeading)
{
    return angle::AntennaBearing::fromWholeDegrees(shortPathHeading).reciprocal().wholeDegrees();
}

} // namespace geo
