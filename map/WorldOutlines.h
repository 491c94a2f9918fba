#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

// The world's outlines as lines on the unit sphere: coastlines (the land's
// edge and the larger lakes) and national borders, read from GSHHG's files
// (GshhgFile). A point is kept as its unit vector, so that projecting the
// outlines for another station costs no sines.
namespace map {

struct SpherePoint {
    float x = 0;
    float y = 0;
    float z = 1;
};

// The smallest circle on the sphere known to hold a line: its centre and
// its angular radius in radians. Lets a search pass over lines far away.
struct SphereCap {
    SpherePoint centre;
    float radius = 0;
};

// Polylines packed one after another: line i holds the points from
// starts[i] up to starts[i + 1].
class Polylines {
public:
    void addLine(std::span<const SpherePoint> points);

    qsizetype lineCount() const { return qsizetype(m_starts.size()) - 1; }
    qsizetype pointCount() const { return qsizetype(m_points.size()); }
    std::span<const SpherePoint> line(qsizetype index) const
    {
        return std::span<const SpherePoint>(m_points).subspan(
            size_t(m_starts[size_t(index)]),
            size_t(m_starts[size_t(index) + 1] - m_starts[size_t(index)]));
    }
    const SphereCap &cap(qsizetype index) const { return m_caps[size_t(index)]; }
    // What the lines take in memory, in bytes.
    qsizetype byteSize() const;

private:
    std::vector<SpherePoint> m_points;
    std::vector<quint32> m_starts{0};
    std::vector<SphereCap> m_caps;
};

struct WorldOutlines {
    Polylines coastlines;
    Polylines borders;
};

} // namespace map
