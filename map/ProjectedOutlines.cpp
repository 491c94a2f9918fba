/*
 * Turns lines on the sphere into lines on the plane around the station. LineProjector walks a line
 * point by point and halves a step that is too long on the plane until its pieces are short enough
 * to draw or the line is cut. PlaneLines packs the result and must be filled in the order
 * startLine, addPoint, endLine; one input line may yield several.
 */
#include "map/ProjectedOutlines.h"

#include <cmath>

namespace map {

namespace {

// Halvings before a step that still jumps is taken to pass through the
// antipode: a piece of 2^-24 of a step is a few millimetres of the earth.
constexpr int kMaxHalvings = 24;

geo::UnitVector unitOf(SpherePoint point)
{
    return {double(point.x), double(point.y), double(point.z)};
}

// The sum of two unit vectors points halfway along the arc between them; dividing by its length
// puts it back on the sphere.
geo::UnitVector midpoint(geo::UnitVector a, geo::UnitVector b)
{
    const double x = a.x + b.x;
    const double y = a.y + b.y;
    const double z = a.z + b.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Opposite points have no midpoint; outline points are never that far apart.
    if (length == 0)
        return a;
    return {x / length, y / length, z / length};
}

QPointF planePoint(const geo::AzimuthalEquidistant &projection, geo::UnitVector point)
{
    const geo::PlaneOffset offset = projection.project(point);
    return {offset.east, offset.north};
}

double planeDistance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

class LineProjector {
public:
    LineProjector(const geo::AzimuthalEquidistant &projection, PlaneLines &out)
        : m_projection(projection)
        , m_out(out)
    {
    }

    // The line must hold at least one point, as front() is taken unchecked; projectLines passes
    // two or more.
    void project(std::span<const SpherePoint> line)
    {
        m_out.startLine();
        geo::UnitVector previous = unitOf(line.front());
        QPointF previousOnPlane = planePoint(m_projection, previous);
        m_out.addPoint(previousOnPlane);
        for (size_t i = 1; i < line.size(); ++i) {
            const geo::UnitVector next = unitOf(line[i]);
            const QPointF nextOnPlane = planePoint(m_projection, next);
            step(previous, next, previousOnPlane, nextOnPlane, 0);
            previous = next;
            previousOnPlane = nextOnPlane;
        }
        m_out.endLine();
    }

private:
    // Draws from a (already drawn) to b along the great circle between them.
    void step(geo::UnitVector a, geo::UnitVector b, QPointF aOnPlane, QPointF bOnPlane,
              int halvings)
    {
        if (planeDistance(aOnPlane, bOnPlane) <= kMaxPlaneStep) {
            m_out.addPoint(bOnPlane);
            return;
        }
        // Of a step across the antipode, one half still jumps about 2 pi on the plane after each
        // halving, so without this limit the recursion would go on.
        if (halvings >= kMaxHalvings) {
            // Through the antipode: the line leaves the ring here and comes
            // back on its far side.
            m_out.endLine();
            m_out.startLine();
            m_out.addPoint(bOnPlane);
            return;
        }
        const geo::UnitVector middle = midpoint(a, b);
        const QPointF middleOnPlane = planePoint(m_projection, middle);
        // The first half goes first: points are appended in order, and the second call needs
        // middle to be the last one added, cut or no cut. Where halves come out even, a step of
        // 0.04 becomes two of 0.02, then four of 0.01.
        step(a, middle, aOnPlane, middleOnPlane, halvings + 1);
        step(middle, b, middleOnPlane, bOnPlane, halvings + 1);
    }

    const geo::AzimuthalEquidistant &m_projection;
    PlaneLines &m_out;
};

} // namespace

void PlaneLines::startLine()
{
    m_lineStart = quint32(m_points.size());
}

void PlaneLines::addPoint(QPointF point)
{
    m_points.push_back(point);
}

void PlaneLines::endLine()
{
    // A lone point, as when a cut falls at a line's last step, is taken off again, so the next
    // line starts at the same index.
    if (m_points.size() - m_lineStart < 2) {
        m_points.resize(m_lineStart);
        return;
    }
    // A kept line adds its end, which is also the next one's start: lines of 3 and 2 points give
    // 0, 3, 5.
    m_starts.push_back(quint32(m_points.size()));
    m_lineStart = quint32(m_points.size());
}

qsizetype PlaneLines::byteSize() const
{
    return qsizetype(m_points.capacity() * sizeof(QPointF) + m_starts.capacity() * sizeof(quint32));
}

PlaneLines projectLines(const Polylines &lines, const geo::AzimuthalEquidistant &projection)
{
    PlaneLines projected;
    LineProjector projector(projection, projected);
    for (qsizetype i = 0; i < lines.lineCount(); ++i) {
        const std::span<const SpherePoint> line = lines.line(i);
        if (line.size() >= 2)
            projector.project(line);
    }
    return projected;
}

ProjectedOutlines projectOutlines(const WorldOutlines &outlines, GeoPoint station)
{
    const geo::AzimuthalEquidistant projection(station);
    ProjectedOutlines projected;
    projected.station = station;
    projected.coastlines = projectLines(outlines.coastlines, projection);
    projected.borders = projectLines(outlines.borders, projection);
    return projected;
}

} // namespace map
