#include "compass/CompassGeometry.h"

#include <cmath>
#include <numbers>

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

QPoint CompassGeometry::roseToPoint(double radius, double angle) const
{
    const int c = centre();
    return QPoint(truncated(c + radius * std::sin(angle)), truncated(c + radius * std::cos(angle)));
}

std::array<CompassGeometry::Tick,
           CompassGeometry::kLongTickCount + CompassGeometry::kShortTickCount>
CompassGeometry::ticks() const
{
    std::array<Tick, kLongTickCount + kShortTickCount> result;
    const double ring = ringRadius();
    int i = 0;
    // The angle is stepped by addition, not multiplication, so the marks land
    // on the same pixels as they always did.
    double angle = 0.0;
    for (int n = 0; n < kLongTickCount; ++n, angle += kTickStep)
        result[i++] = {roseToPoint(longTickRadius(), angle), roseToPoint(ring, angle)};
    angle = kTickStep / 2;
    for (int n = 0; n < kShortTickCount; ++n, angle += kTickStep)
        result[i++] = {roseToPoint(shortTickRadius(), angle), roseToPoint(ring, angle)};
    return result;
}

int CompassGeometry::escapement(double angle)
{
    return truncated((angle / std::numbers::pi + 1.0) * 1800.0);
}

std::array<CompassGeometry::Label, CompassGeometry::kLabelCount> CompassGeometry::labels()
{
    constexpr double pi = std::numbers::pi;
    std::array<Label, kLabelCount> result;
    int i = 0;
    const auto add = [&](const QString &text, double angle) {
        result[i++] = {text, angle, escapement(angle)};
    };
    add(QStringLiteral(" N "), pi);
    add(QStringLiteral(" E "), pi / 2);
    add(QStringLiteral(" S "), 0.0);
    // 3pi/2 rather than -pi/2: the escapement comes out above a full turn,
    // which draws the same.
    add(QStringLiteral(" W "), 3 * pi / 2);
    for (int a = 1; a <= 11; ++a) {
        if (a % 3 == 0)
            continue; // the letters stand there
        add(QStringLiteral(" %1 ").arg(30 * a), (6 - a) * pi / 6);
    }
    return result;
}

QPoint CompassGeometry::labelPosition(double angle, QSize cell) const
{
    // The box's true middle, half a pixel off the integer centre of the ticks.
    const double half = m_side / 2.0;
    const double outward = labelRadius() + cell.height() / 2.0;
    const double along = cell.width() / 2.0;
    const double x = half + outward * std::sin(angle) + along * std::cos(angle);
    const double y = half + outward * std::cos(angle) - along * std::sin(angle);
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
