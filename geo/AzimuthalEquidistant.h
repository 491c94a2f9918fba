#pragma once

#include "geo/GeoPoint.h"

#include <optional>

// The azimuthal equidistant projection on a sphere, centred on a place (the
// station): every straight line from the centre is a great circle, its
// direction on the plane is the bearing to turn to, and its length is the
// distance along the earth. The plane's units are radians of arc (the earth's
// radius is 1), east and north: the whole earth lies within pi of the centre,
// the antipode being the circle of radius pi.
namespace geo {

// A place as a point of the unit sphere: x towards 0 N 0 E, y towards 0 N
// 90 E, z towards the north pole.
struct UnitVector {
    double x = 0;
    double y = 0;
    double z = 1;
};

UnitVector unitVectorOf(GeoPoint point);
GeoPoint geoPointOf(UnitVector vector);

struct PlaneOffset {
    double east = 0;
    double north = 0;
};

class AzimuthalEquidistant {
public:
    explicit AzimuthalEquidistant(GeoPoint centre);

    GeoPoint centre() const { return m_centre; }

    PlaneOffset project(GeoPoint point) const;
    // The same for a point already on the sphere (the map's outlines keep
    // theirs that way, so a station change costs no sines).
    PlaneOffset project(UnitVector point) const;

    // The place at an offset; none beyond the antipode (farther than pi).
    std::optional<GeoPoint> unproject(PlaneOffset offset) const;

private:
    GeoPoint m_centre;
    // The centre's frame: up, east and north, on the sphere.
    UnitVector m_up;
    UnitVector m_east;
    UnitVector m_north;
};

} // namespace geo
