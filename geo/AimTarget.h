#pragma once

#include "angle/Bearing.h"
#include "geo/Coordinates.h"
#include "geo/CountryFile.h"
#include "geo/GeoPoint.h"
#include "geo/GreatCircle.h"
#include "geo/Maidenhead.h"
#include "geo/Result.h"

#include <QString>
#include <QStringView>

#include <optional>

// What the operator aims at, from one line of text: a heading (0..359), a
// Maidenhead locator (4 to 10 characters), coordinates, or a callsign or
// prefix looked up in the country file. The same text is what a preset
// keeps and, for a locator or coordinates, what the station file keeps.
// A text shaped like a locator is a locator or a mistyped one, never a
// callsign: "FN31pz" is refused for its z, not aimed at a country.
namespace geo {

struct AimTarget {
    enum Kind { Heading, Locator, Coordinates, Country };
    Kind kind = Heading;
    QString text;                        // as it reads back: "JN58td", "48.15, 11.58", "VK"
    angle::AntennaBearing heading;       // Heading only: a whole degree
    GeoPoint point;                      // the place (a locator's centre, a country's position)
    std::optional<CountryMatch> country; // Country only

    bool isPlace() const { return kind != Heading; }
};

struct AimProblem {
    enum Kind {
        Empty,
        NotUnderstood,   // no locator, coordinates, heading or callsign
        Locator,         // reads as a locator, but locator says what is wrong
        Coordinates,     // coordinates says what is wrong
        HeadingRange,    // a number of 360 or more
        NoCountryFile,   // a callsign, and no country file to look it up in
        UnknownCallsign, // a callsign or prefix the country file does not know
    };
    Kind kind = Empty;
    LocatorProblem locator = LocatorProblem::Length;
    qsizetype locatorFault = -1; // Locator: where (from 0) the character out of range is
    CoordinateProblem coordinates;
    QString text; // the text as read (upper case for a callsign)
};

// Reads text; countries may be null (no country file at hand). Coordinates
// may be written in the local notation as well as in English; what is kept
// (text) is English, readable whatever the language.
Result<AimTarget, AimProblem> resolveAim(QStringView text, const CountryTable *countries,
                                         const CoordinateNotation &local = {});

// A station's location: a locator or coordinates only.
struct StationProblem {
    enum Kind {
        Empty,
        NotAPlace,  // a heading or a callsign: not where a station stands
        Unreadable, // aim says why
    };
    Kind kind = Empty;
    AimProblem aim;
};
Result<AimTarget, StationProblem> resolveStation(QStringView text,
                                                 const CoordinateNotation &local = {});

// Where to turn, in whole degrees of the antenna's frame: both paths, and how
// far along each when aiming at a place.
struct Bearings {
    angle::AntennaBearing shortPath;
    angle::AntennaBearing longPath;
    double exactBearing = 0;               // before rounding
    std::optional<double> shortDistanceKm; // places only
    std::optional<double> longDistanceKm;
};

// A heading needs no station; a place does (nothing without one).
std::optional<Bearings> bearingsTo(const AimTarget &target, std::optional<GeoPoint> station);

} // namespace geo
