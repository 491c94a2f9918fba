#include "map/MapGeometry.h"

#include "geo/GreatCircle.h"

#include <cmath>
#include <numbers>

namespace map {

namespace {

// Closer to the station than this (a metre) a place has no direction.
constexpr double kSamePlace = 1.6e-7;

} // namespace

double antipodeDistanceKm()
{
    return geo::kEarthCircumferenceKm / 2;
}

MapGeometry::MapGeometry(QPointF centre, double ringRadius)
    : m_centre(centre)
    , m_ringRadius(ringRadius)
{
}

double MapGeometry::scale() const
{
    return m_ringRadius / std::numbers::pi;
}

QPointF MapGeometry::toScreen(geo::PlaneOffset offset) const
{
    return {m_centre.x() + scale() * offset.east, m_centre.y() - scale() * offset.north};
}

geo::PlaneOffset MapGeometry::toPlane(QPointF point) const
{
    return {(point.x() - m_centre.x()) / scale(), (m_centre.y() - point.y()) / scale()};
}

bool MapGeometry::onMap(QPointF point) const
{
    return std::hypot(point.x() - m_centre.x(), point.y() - m_centre.y()) <= m_ringRadius;
}

double MapGeometry::radiusOfKm(double km) const
{
    return m_ringRadius * km / antipodeDistanceKm();
}

std::vector<double> MapGeometry::rangeRingDistancesKm() const
{
    std::vector<double> distances;
    // A circle within half a step of the ring would only blur it.
    for (double km = kRangeRingStepKm; km < antipodeDistanceKm() - kRangeRingStepKm / 2;
         km += kRangeRingStepKm)
        distances.push_back(km);
    return distances;
}

QPointF MapGeometry::rangeLabelAnchor(double km) const
{
    const angle::Direction way = angle::directionOf(kRangeLabelBearing);
    const double r = radiusOfKm(km);
    return {m_centre.x() + r * way.east, m_centre.y() - r * way.north};
}

MapGeometry::Wedge MapGeometry::beam(angle::AntennaBearing heading, double beamwidth) const
{
    Wedge wedge;
    wedge.bounds = QRectF(m_centre.x() - m_ringRadius, m_centre.y() - m_ringRadius,
                          2 * m_ringRadius, 2 * m_ringRadius);
    if (beamwidth >= 360) {
        wedge.wholeDisk = true;
        wedge.spanAngle = 360 * 16;
        return wedge;
    }
    // The arc starts at the beam's clockwise edge and runs anticlockwise.
    const double start = angle::anticlockwiseFromEast(heading.degrees() + beamwidth / 2);
    wedge.startAngle = int(std::lround(start * 16));
    wedge.spanAngle = int(std::lround(beamwidth * 16));
    return wedge;
}

QPointF MapGeometry::onRing(angle::AntennaBearing bearing) const
{
    const angle::Direction way = angle::directionOf(bearing);
    return {m_centre.x() + m_ringRadius * way.east, m_centre.y() - m_ringRadius * way.north};
}

std::optional<MapGeometry::GreatCircleLines>
MapGeometry::greatCircleTo(geo::PlaneOffset place) const
{
    if (std::hypot(place.east, place.north) < kSamePlace)
        return std::nullopt;
    const angle::AntennaBearing bearing =
        *angle::AntennaBearing::fromDegrees(*angle::degreesTowards(place.east, place.north));
    GreatCircleLines lines;
    lines.shortPath = QLineF(m_centre, toScreen(place));
    lines.longPathOut = QLineF(m_centre, onRing(bearing.reciprocal()));
    lines.longPathIn = QLineF(onRing(bearing), toScreen(place));
    return lines;
}

QRectF MapGeometry::nameBox(geo::PlaneOffset place, QSizeF text, double gap) const
{
    const QPointF at = toScreen(place);
    // Across the line from the station: its direction turned a quarter
    // clockwise (north for the station itself).
    const angle::Direction way =
        angle::directionOf(angle::degreesTowards(place.east, place.north).value_or(0.0));
    const QPointF across(way.north, way.east);
    const QPointF outward(way.east, -way.north);
    auto boxOn = [&](QPointF way, double inward) {
        // The box's centre as far out as its half extent along that way.
        const double reach =
            gap + std::abs(way.x()) * text.width() / 2 + std::abs(way.y()) * text.height() / 2;
        const QPointF centre = at + reach * way - inward * outward;
        return QRectF(centre.x() - text.width() / 2, centre.y() - text.height() / 2, text.width(),
                      text.height());
    };
    auto clear = [&](const QRectF &box) {
        for (const QPointF corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            if (std::hypot(corner.x() - m_centre.x(), corner.y() - m_centre.y()) >
                kNameRadius * m_ringRadius)
                return false;
        }
        return true;
    };
    // Near the ring neither side may be clear: then the name slides in
    // toward the station, still beside the line.
    const double step = text.height() / 3;
    for (double inward = 0; inward < m_ringRadius; inward += step) {
        for (const QPointF way : {across, -across}) {
            const QRectF box = boxOn(way, inward);
            if (clear(box))
                return box;
        }
    }
    return boxOn(across, 0);
}

} // namespace map
