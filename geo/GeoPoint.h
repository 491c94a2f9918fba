#pragma once

// A place on the earth in degrees: latitude north positive (-90..90),
// longitude east positive (-180..180).
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};
