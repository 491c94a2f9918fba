#pragma once

#include "geo/CountryFile.h"
#include "geo/GeoPoint.h"
#include "map/WorldOutlines.h"

#include <optional>

// Which country of the country file a place on the map lies in, as far as
// the file and the outlines can tell. The CTY file gives each country one
// position, not its borders, so a place is given a country only when
//
//   - it is on land (inside a coastline and not on one of the larger lakes,
//     counted by the coastlines met on the way north to the pole), and
//   - of the countries whose position is within kCountryReachKm, the nearest
//     one whose position the great circle from the place reaches without
//     crossing a national border, and crossing the coastline an even number
//     of times (so both are on the same land, or on land again after a bay),
//     is that country.
//
// Otherwise there is none: at sea, where the nearest such position lies
// beyond a border (a country whose position is far from most of its land,
// an enclave), or where the country file has several countries on one land
// with no border between them (England and Scotland, European and Asiatic
// Russia), the nearer position wins, which may be the wrong one. Countries
// counted only for the WAE list are left out.
namespace map {

inline constexpr double kCountryReachKm = 5000;

bool isOnLand(GeoPoint place, const WorldOutlines &outlines);

std::optional<geo::CountryEntity> countryAt(GeoPoint place, const geo::CountryTable &countries,
                                            const WorldOutlines &outlines);

} // namespace map
