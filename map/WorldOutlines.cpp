#include "map/WorldOutlines.h"

#include <algorithm>
#include <cmath>

namespace map {

void Polylines::addLine(std::span<const SpherePoint> points)
{
    m_points.insert(m_points.end(), points.begin(), points.end());
    m_starts.push_back(quint32(m_points.size()));

    // Around the mean of the points, out to the farthest (a line is short:
    // its points are never spread over half the earth).
    double x = 0;
    double y = 0;
    double z = 0;
    for (const SpherePoint &p : points) {
        x += p.x;
        y += p.y;
        z += p.z;
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    SphereCap cap;
    if (length > 0)
        cap.centre = {float(x / length), float(y / length), float(z / length)};
    double nearest = 1;
    for (const SpherePoint &p : points) {
        nearest = std::min(nearest, double(p.x) * cap.centre.x + double(p.y) * cap.centre.y +
                                        double(p.z) * cap.centre.z);
    }
    // A little more, for the floats' rounding.
    cap.radius = float(std::acos(std::clamp(nearest, -1.0, 1.0)) + 1e-5);
    m_caps.push_back(cap);
}

qsizetype Polylines::byteSize() const
{
    return qsizetype(m_points.capacity() * sizeof(SpherePoint) +
                     m_starts.capacity() * sizeof(quint32) + m_caps.capacity() * sizeof(SphereCap));
}

} // namespace map
