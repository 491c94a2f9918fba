#pragma once

#include "geo/AimTarget.h"
#include "geo/CountryFile.h"

#include <QString>

// How the window and the command line say what went wrong with an aim text,
// a station or a country file: one sentence each, through the translation
// functions (context "Aiming").
namespace wording {

QString describe(const geo::AimProblem &problem);
QString describe(const geo::StationProblem &problem);
QString describe(const geo::CountryFileProblem &problem);

// "1 234 km" style distances for the dialogs: whole kilometres.
QString kilometres(double km);

// "48.1479° N, 11.6042° E"; "48,1479° N, 11,6042° O" in German.
QString placeText(GeoPoint point);

// How the operator's language writes coordinates, as placeText() shows
// them: the locale's decimal separator and the translated side letters.
geo::CoordinateNotation localNotation();

// Examples of coordinates as the operator's language writes them: signed,
// "48.15, 11.58" ("48,15 11,58" with a decimal comma), and with side
// letters, "48.15N 11.58E" ("48,15N 11,58O" in German).
QString signedCoordinatesExample();
QString lettersCoordinatesExample();

} // namespace wording
