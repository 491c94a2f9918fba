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

// "48.1479° N, 11.6042° E"
QString placeText(GeoPoint point);

} // namespace wording
