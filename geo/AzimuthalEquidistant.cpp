#include "geo/AzimuthalEquidistant.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geo {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// A little beyond pi still counts as the ring (a click on its drawn line).
constexpr double kRingTolerance = 1e-9;
// Closer to the centre's axis than this (6 mm on the earth) a point has no
// direction the sums can tell: it is the centre or the antipode.
constexpr double kNoDirection = 1e-9;

double dot(UnitVector a, UnitVector b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

UnitVector unitVectorOf(GeoPoint point)
{
    const double latitude = point.latitude * kRadiansPerDegree;
    const double longitude = point.longitude * kRadiansPerDegree;
    const double c = std::cos(latitude);
    return {c * std::cos(longitude), c * std::sin(longitude), std::sin(latitude)};
}

GeoPoint geoPointOf(UnitVector vector)
{
    const double horizontal = std::hypot(vector.x, vector.y);
    GeoPoint point;
    point.latitude = std::atan2(vector.z, horizontal) / kRadiansPerDegree;
    // At a pole the longitude is any: 0.
    point.longitude = horizontal == 0 ? 0.0 : std::atan2(vector.y, vector.x) / kRadiansPerDegree;
    return point;
}

AzimuthalEquidistant::AzimuthalEquidistant(GeoPoint centre)
    : m_centre(centre)
{
    const double latitude = centre.latitude * kRadiansPerDegree;
    const double longitude = centre.longitude * kRadiansPerDegree;
    const double sinLat = std::sin(latitude);
    const double cosLat = std::cos(latitude);
    const double sinLon = std::sin(longitude);
    const double cosLon = std::cos(longitude);
    m_up = {cosLat * cosLon, cosLat * sinLon, sinLat};
    // At a pole these still make a frame: "north" is then the direction of
    // the meridian opposite the centre's longitude, as the bearings of
    // GreatCircle take it.
    m_east = {-sinLon, cosLon, 0};
    m_north = {-sinLat * cosLon, -sinLat * sinLon, cosLat};
}

PlaneOffset AzimuthalEquidistant::project(GeoPoint point) const
{
    return project(unitVectorOf(point));
}

PlaneOffset AzimuthalEquidistant::project(UnitVector point) const
{
    const double east = dot(point, m_east);
    const double north = dot(point, m_north);
    const double sideways = std::hypot(east, north);
    if (sideways < kNoDirection) {
        // The centre, or its antipode, where every direction is as good as
        // another: north, as the bearings have it.
        return dot(point, m_up) >= 0 ? PlaneOffset{} : PlaneOffset{0, std::numbers::pi};
    }
    const double arc = std::atan2(sideways, dot(point, m_up));
    return {arc * east / sideways, arc * north / sideways};
}

std::optional<GeoPoint> AzimuthalEquidistant::unproject(PlaneOffset offset) const
{
    const double arc = std::hypot(offset.east, offset.north);
    if (!(arc <= std::numbers::pi + kRingTolerance))
        return std::nullopt;
    if (arc == 0)
        return m_centre;
    const double along = std::cos(arc);
    const double across = std::sin(arc) / arc;
    UnitVector point;
    point.x = along * m_up.x + across * (offset.east * m_east.x + offset.north * m_north.x);
    point.y = along * m_up.y + across * (offset.east * m_east.y + offset.north * m_north.y);
    point.z = along * m_up.z + across * (offset.east * m_east.z + offset.north * m_north.z);
    point.z = std::clamp(point.z, -1.0, 1.0);
    return geoPointOf(point);
}

} // namespace geo
