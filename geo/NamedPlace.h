#pragma once

#include "geo/GeoPoint.h"

#include <QString>

// A place with the name it was aimed at by: a locator, coordinates, a
// country, a preset's name.
struct NamedPlace {
    GeoPoint point;
    QString name;

    friend bool operator==(const NamedPlace &, const NamedPlace &) = default;
};
