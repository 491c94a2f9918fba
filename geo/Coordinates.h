#pragma once

#include "geo/GeoPoint.h"
#include "geo/Result.h"

#include <QChar>
#include <QString>
#include <QStringView>

// Latitude and longitude as people type them: "48.15, 11.58" (signed,
// latitude first), "48.15N 11.58E", "33.9S 18.4E", "N48.15 E11.58", with an
// optional degree sign. With hemisphere letters the order may be either;
// the separator is a comma or blanks. The decimal separator is the point.
//
// Besides these English forms, the operator's language's own: its decimal
// separator and its letters for the sides ("48,1458° N, 11,6250° O" in
// German). A text that reads as English coordinates means what it means in
// English ("48,15" is 48 and 15); only a text that does not is read in the
// language's way. Where the language writes a decimal comma, a comma between
// two digits is that decimal comma, and latitude and longitude are parted
// by blanks, by a comma that is not between two digits ("48,15, 11,58") or
// by a semicolon.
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

// How a language writes coordinates: its decimal separator and its letters
// for north, south, east and west. The default is the English form, the one
// the settings files keep, which any language reads.
struct CoordinateNotation {
    QChar decimalPoint = u'.';
    QString north = QStringLiteral("N");
    QString south = QStringLiteral("S");
    QString east = QStringLiteral("E");
    QString west = QStringLiteral("W");

    friend bool operator==(const CoordinateNotation &, const CoordinateNotation &) = default;
};

// True when the text is meant as coordinates (two numbers, perhaps with
// hemisphere letters), whether or not they are in range.
bool hasCoordinateShape(QStringView text, const CoordinateNotation &local = {});

Result<GeoPoint, CoordinateProblem> parseCoordinates(QStringView text,
                                                     const CoordinateNotation &local = {});

// "48.15, 11.58": signed degrees, latitude first, no more decimals than
// needed (at most six), which parseCoordinates() reads back in any language.
QString coordinatesText(GeoPoint point);

} // namespace geo
