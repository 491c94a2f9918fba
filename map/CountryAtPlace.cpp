#include "map/CountryAtPlace.h"

#include "geo/AzimuthalEquidistant.h"
#include "geo/GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace map {

namespace {

// Candidates tried, nearest first, before giving up.
constexpr int kMaxCandidates = 10;

struct Vector {
    double x = 0;
    double y = 0;
    double z = 0;
};

Vector vectorOf(SpherePoint p)
{
    return {p.x, p.y, p.z};
}

Vector vectorOf(GeoPoint point)
{
    const geo::UnitVector v = geo::unitVectorOf(point);
    return {v.x, v.y, v.z};
}

double dot(Vector a, Vector b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector cross(Vector a, Vector b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector sum(Vector a, Vector b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Whether the short great-circle arcs p-q and a-b cross (both shorter than
// half the earth's circumference, as here).
bool arcsCross(Vector p, Vector q, Vector pq, Vector a, Vector b)
{
    const double sa = dot(pq, a);
    const double sb = dot(pq, b);
    if ((sa >= 0) == (sb >= 0))
        return false;
    const Vector ab = cross(a, b);
    const double sp = dot(ab, p);
    const double sq = dot(ab, q);
    if ((sp >= 0) == (sq >= 0))
        return false;
    // The two circles meet twice, at opposite points: the arcs' one is on
    // their side of the earth.
    return dot(sum(p, q), sum(a, b)) > 0;
}

// How often the arc from p to q crosses the lines.
int crossings(Vector p, Vector q, const Polylines &lines, int stopAt)
{
    const Vector pq = cross(p, q);
    const double halfArc = std::acos(std::clamp(dot(p, q), -1.0, 1.0)) / 2;
    Vector middle = sum(p, q);
    const double length = std::sqrt(dot(middle, middle));
    middle = {middle.x / length, middle.y / length, middle.z / length};
    int count = 0;
    for (qsizetype i = 0; i < lines.lineCount(); ++i) {
        const SphereCap &cap = lines.cap(i);
        const double reach = halfArc + cap.radius;
        if (reach < std::numbers::pi && dot(middle, vectorOf(cap.centre)) < std::cos(reach))
            continue;
        const std::span<const SpherePoint> line = lines.line(i);
        for (size_t k = 1; k < line.size(); ++k) {
            if (arcsCross(p, q, pq, vectorOf(line[k - 1]), vectorOf(line[k])) && ++count >= stopAt)
                return count;
        }
    }
    return count;
}

} // namespace

bool isOnLand(GeoPoint place, const WorldOutlines &outlines)
{
    // Along the meridian to the north pole, which is at sea: an odd count of
    // coastlines met means land. The meridian's plane, and the half of it
    // on the place's side.
    const Vector p = vectorOf(place);
    const double longitude = place.longitude * std::numbers::pi / 180;
    const Vector across{-std::sin(longitude), std::cos(longitude), 0};
    const Vector along{std::cos(longitude), std::sin(longitude), 0};
    const Polylines &lines = outlines.coastlines;
    int count = 0;
    for (qsizetype i = 0; i < lines.lineCount(); ++i) {
        const std::span<const SpherePoint> line = lines.line(i);
        for (size_t k = 1; k < line.size(); ++k) {
            const Vector a = vectorOf(line[k - 1]);
            const Vector b = vectorOf(line[k]);
            const double sa = dot(across, a);
            const double sb = dot(across, b);
            if ((sa >= 0) == (sb >= 0))
                continue;
            const double t = sa / (sa - sb);
            const Vector x{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
            const double length = std::sqrt(dot(x, x));
            // On the place's half of the meridian (the other half runs down
            // the far side of the earth), and north of the place.
            if (length > 0 && dot(along, x) / length > -1e-12 && x.z / length > p.z)
                ++count;
        }
    }
    return count % 2 == 1;
}

std::optional<geo::CountryEntity> countryAt(GeoPoint place, const geo::CountryTable &countries,
                                            const WorldOutlines &outlines)
{
    if (!isOnLand(place, outlines))
        return std::nullopt;
    struct Candidate {
        double km = 0;
        const geo::CountryEntity *entity = nullptr;
    };
    std::vector<Candidate> near;
    for (const geo::CountryEntity &entity : countries.entities()) {
        if (entity.waeOnly)
            continue;
        const double km = geo::greatCircle(place, entity.position).distanceKm;
        if (km <= kCountryReachKm)
            near.push_back({km, &entity});
    }
    const size_t tried = std::min(near.size(), size_t(kMaxCandidates));
    std::partial_sort(near.begin(), near.begin() + qsizetype(tried), near.end(),
                      [](const Candidate &a, const Candidate &b) { return a.km < b.km; });
    const Vector p = vectorOf(place);
    for (size_t i = 0; i < tried; ++i) {
        const Vector q = vectorOf(near[i].entity->position);
        // The place is the position itself, or close enough to have no way across.
        if (near[i].km < 1)
            return *near[i].entity;
        if (crossings(p, q, outlines.borders, 1) == 0 &&
            crossings(p, q, outlines.coastlines, 1 << 30) % 2 == 0)
            return *near[i].entity;
    }
    return std::nullopt;
}

} // namespace map
