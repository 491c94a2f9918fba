#include "compass/CompassGeometry.h"

#include <cmath>

namespace compass {

namespace {

// Tick and needle coordinates are cut toward zero, as the rose always was.
int truncated(double value)
{
    return int(std::trunc(value));
}

// Label positions round half to even (the default rounding mode).
int rounded(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

CompassGeometry::CompassGeometry(int side)
    : m_side(side)
{
}

QSize CompassGeometry::squareSize(QSize box)
{
    if (box.width() < box.height())
        return QSize(box.width(), box.width());
    return QSize(box.height(), box.height());
}


std::array<CompassGeometry::Tick,
           CompassGeometry::kLongTickCount + CompassGeometry::kShortTickCount>
CompassGeometry::ticks() const
{
    std::array<Tick, kLongTickCount + kShortTickCount> result;
    const double ring = ringRadius();
    const auto cut = [](QPointF point) {
        return QPoint(truncated(point.x()), truncated(point.y()));
    };
    const auto tick = [&](double inner, int degrees) {
        const angle::AntennaBearing bearing = angle::AntennaBearing::fromWholeDegrees(degrees);
        return Tick{cut(bearingToPoint(inner, bearing)), cut(bearingToPoint(ring, bearing))};
    };
    int i = 0;
    for (int n = 0; n < kLongTickCount; ++n)
        result[i++] = tick(longTickRadius(), 180 - kTickStep * n);
    for (int n = 0; n < kShortTickCount; ++n)
        result[i++] = tick(shortTickRadius(), 180 - kTickStep / 2 - kTickStep * n);
    return result;
}

int CompassGeometry::escapement(angle::AntennaBearing bearing)
{
    // Upright at north, turned anticlockwise as the bearing grows clockwise;
    // north's full turn (3600) draws as upright as 0.
    return int(std::lround((angle::kFullTurn - bearing.degrees()) * 10.0));
}

std::array<CompassGeometry::Label, CompassGeometry::kLabelCount> CompassGeometry::labels()
{
    std::array<Label, kLabelCount> result;
    int i = 0;
    const auto add = [&](const QString &text, int degrees) {
        const angle::AntennaBearing bearing = angle::AntennaBearing::fromWholeDegrees(degrees);
        result[i++] = {text, bearing, escapement(bearing)};
    };
    add(QStringLiteral(" N "), 0);
    add(QStringLiteral(" E "), 90);
    add(QStringLiteral(" S "), 180);
    add(QStringLiteral(" W "), 270);
    for (int degrees = 30; degrees < 360; degrees += 30) {
        if (degrees % 90 == 0)
            continue; // the letters stand there
        add(QStringLiteral(" %1 ").arg(degrees), degrees);
    }
    return result;
}

QPoint CompassGeometry::labelPosition(angle::AntennaBearing bearing, QSize cell) const
{
    // The box's true middle, half a pixel off the integer centre of the ticks.
    const double half = m_side / 2.0;
    const double outward = labelRadius() + cell.height() / 2.0;
    const double along = cell.width() / 2.0;
    // Out along the bearing by the radius and half the cell's height, then
    // back along the text's baseline (a quarter turn anticlockwise of it) by
    // half its width.
    const angle::Direction way = angle::directionOf(bearing);
    const double x = half + outward * way.east - along * way.north;
    const double y = half - outward * way.north - along * way.east;
    return QPoint(rounded(x), rounded(y));
}

QPointF CompassGeometry::bearingToPoint(double radius, angle::AntennaBearing bearing) const
{
    // Screen y grows downward, so north is up.
    const angle::Direction direction = angle::directionOf(bearing);
    const double c = centre();
    return QPointF(c + radius * direction.east, c - radius * direction.north);
}

CompassGeometry::Needle CompassGeometry::needle(angle::AntennaBearing bearing) const
{
    const auto cut = [](QPointF point) {
        return QPoint(truncated(point.x()), truncated(point.y()));
    };
    return {cut(bearingToPoint(ringRadius(), bearing)),
            cut(bearingToPoint(kNeedleHalfBase, bearing.turnedBy(90.0))),
            cut(bearingToPoint(kNeedleHalfBase, bearing.turnedBy(-90.0)))};
}

CompassGeometry::Marker CompassGeometry::targetMarker(angle::AntennaBearing bearing) const
{
    // Rounded, not cut: the marker is new and has no pixels to match.
    const auto at = [&](double radius) {
        const QPointF point = bearingToPoint(radius, bearing);
        return QPoint(rounded(point.x()), rounded(point.y()));
    };
    return {at(longTickRadius()), at(ringRadius() + kMarkerOverhang)};
}

std::optional<angle::AntennaBearing> CompassGeometry::bearingAt(QPointF point) const
{
    const double east = point.x() - centre();
    const double north = centre() - point.y();
    if (std::hypot(east, north) < kAimDeadZone)
        return std::nullopt;
    const std::optional<double> degrees = angle::degreesTowards(east, north);
    if (!degrees)
        return std::nullopt;
    return angle::AntennaBearing::fromDegrees(*degrees)->rounded();
}

} // namespace compass
