#pragma once

#include "angle/Bearing.h"
#include "compass/CompassGeometry.h"

#include <QColor>
#include <QImage>
#include <QList>

#include <cmath>

// Reading the rose's target marker back from a grabbed image.
namespace rosepixels {

inline const QColor kMarkerYellow(255, 255, 0);

// The colours met walking the marker's middle line at a bearing from its
// inner end out, one pixel at a time (ends left out).
inline QList<QColor> alongMarker(const QImage &image, const compass::CompassGeometry &geometry,
                                 int bearing)
{
    const compass::CompassGeometry::Marker marker =
        geometry.targetMarker(angle::AntennaBearing::fromWholeDegrees(bearing));
    const QPointF from = marker.inner;
    const QPointF to = marker.outer;
    const int steps = int(std::hypot(to.x() - from.x(), to.y() - from.y()));
    QList<QColor> colours;
    for (int i = 1; i < steps; ++i) {
        const QPointF p = from + (to - from) * (double(i) / steps);
        colours.append(image.pixelColor(p.toPoint()));
    }
    return colours;
}

inline int yellowPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == kMarkerYellow;
    return count;
}

} // namespace rosepixels
