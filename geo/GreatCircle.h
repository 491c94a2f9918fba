#pragma once

#include "geo/GeoPoint.h"

// Great-circle bearing and distance on a sphere, the way Hamlib's qrb and
// loggers reckon them: 111.2 km to a degree of arc. Every answer is defined:
// identical and antipodal points, the poles and the date line included.
namespace geo {

inline constexpr double kKmPerDegree = 111.2;
inline constexpr double kEarthCircumferenceKm = 360 * kKmPerDegree;

struct GreatCircle {
    double bearing = 0;    // short path, degrees clockwise from true north, [0, 360)
    double distanceKm = 0; // short path, 0..half the circumference

    // Along the long path: the other way round the same circle.
    double longBearing() const;
    double longDistanceKm() const { return kEarthCircumferenceKm - distanceKm; }
};

// From one place to another. Where every direction is as good as another
// (the same place, or within 9 km of its antipode, which counts as the
// antipode) the bearing is north.
GreatCircle greatCircle(GeoPoint from, GeoPoint to);

// The whole degree the controller takes, 0..359 (359.6 is 0).
int wholeDegrees(double bearing);

// The long path's heading for a short-path heading: 180 more, 0..359.
int longPathHeading(int shortPathHeading);

} // namespace geo
