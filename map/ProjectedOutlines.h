#pragma once

#include "geo/AzimuthalEquidistant.h"
#include "map/WorldOutlines.h"

#include <QPointF>

#include <span>
#include <vector>

// The outlines seen from one station: every line projected onto the
// azimuthal equidistant plane (east and north in radians of arc, the
// antipode at pi), made once per station and kept. A line is cut where it
// passes through the antipode, which the plane spreads over the whole ring,
// so no stroke crosses the map; near it, where the plane stretches the
// earth sideways, lines get points in between so that they follow the ring
// instead of cutting across it.
namespace map {

class PlaneLines {
public:
    void startLine();
    void addPoint(QPointF point);
    // Ends the line begun last; a line of fewer than two points is dropped.
    void endLine();

    qsizetype lineCount() const { return qsizetype(m_starts.size()) - 1; }
    qsizetype pointCount() const { return qsizetype(m_points.size()); }
    std::span<const QPointF> line(qsizetype index) const
    {
        return std::span<const QPointF>(m_points).subspan(
            size_t(m_starts[size_t(index)]),
            size_t(m_starts[size_t(index) + 1] - m_starts[size_t(index)]));
    }
    qsizetype byteSize() const;

private:
    std::vector<QPointF> m_points;
    std::vector<quint32> m_starts{0};
    quint32 m_lineStart = 0;
};

// Longest step of a drawn line on the plane, in radians (95 km; under 2 px
// on an 800 px rose).
inline constexpr double kMaxPlaneStep = 0.015;

PlaneLines projectLines(const Polylines &lines, const geo::AzimuthalEquidistant &projection);

struct ProjectedOutlines {
    GeoPoint station;
    PlaneLines coastlines;
    PlaneLines borders;
};

ProjectedOutlines projectOutlines(const WorldOutlines &outlines, GeoPoint station);

} // namespace map
