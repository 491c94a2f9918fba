#pragma once

#include "geo/GeoPoint.h"
#include "geo/Result.h"

#include <QString>
#include <QStringView>

// Latitude and longitude as people type them: "48.15, 11.58" (signed,
// latitude first), "48.15N 11.58E", "33.9S 18.4E", "N48.15 E11.58", with an
// optional degree sign. With hemisphere letters the order may be either;
// the separator is a comma or blanks. The decimal separator is the point.
namespace geo {

struct CoordinateProblem {
    enum Kind {
        NotCoordinates,    // not two numbers in one of the forms above
        LatitudeRange,     // latitude beyond 90
        LongitudeRange,    // longitude beyond 180
        SignAndHemisphere, // "-33.9S": a sign and a letter both give the side
        SameAxisTwice,     // both numbers carry N/S, or both E/W
    };
    Kind kind = NotCoordinates;
    double value = 0; // the number out of range
};

// True when the text is meant as coordinates (two numbers, perhaps with
// hemisphere letters), whether or not they are in range.
bool hasCoordinateShape(QStringView text);

Result<GeoPoint, CoordinateProblem> parseCoordinates(QStringView text);

// "48.15, 11.58": signed degrees, latitude first, no more decimals than
// needed (at most six), which parseCoordinates() reads back.
QString coordinatesText(GeoPoint point);

} // namespace geo
