#pragma once

#include "angle/Bearing.h"
#include "geo/AzimuthalEquidistant.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Where the map's pieces go on a rose, as plain numbers: the whole earth
// lies inside the ring, the station at the centre and its antipode on the
// ring itself, north up. Positions on the plane are the projection's
// (radians of arc, east and north); on the screen, pixels with y down.
namespace map {

// Half the earth's circumference (the ring), as the panel's bearings and
// distances reckon the earth: 111.2 km to a degree.
double antipodeDistanceKm();

inline constexpr double kRangeRingStepKm = 5000;
// Inside this share of the ring radius a name is clear of the rose's labels
// (around 0.8 of it) and ticks.
inline constexpr double kNameRadius = 0.72;
// The bearing along which the range rings are labelled: south, where each
// label fits inside its circle clear of the rose's own labels.
inline constexpr double kRangeLabelBearing = 180;

class MapGeometry {
public:
    MapGeometry(QPointF centre, double ringRadius);

    QPointF centre() const { return m_centre; }
    double ringRadius() const { return m_ringRadius; }
    // Pixels to a radian of arc.
    double scale() const;

    QPointF toScreen(geo::PlaneOffset offset) const;
    geo::PlaneOffset toPlane(QPointF point) const;
    // On the map: inside the ring, or on it.
    bool onMap(QPointF point) const;

    // The radius of a circle of places that far from the station.
    double radiusOfKm(double km) const;
    // Every kRangeRingStepKm out to the antipode, the ring (20,000 km) left out.
    std::vector<double> rangeRingDistancesKm() const;
    QPointF rangeLabelAnchor(double km) const;

    // The beam: a pie slice from the centre to the ring, beamwidth degrees
    // wide, centred on the heading. Angles as QPainter::drawPie takes them
    // (sixteenths of a degree, counterclockwise from three o'clock).
    struct Wedge {
        QRectF bounds;
        int startAngle = 0;
        int spanAngle = 0;
        bool wholeDisk = false;
    };
    Wedge beam(angle::AntennaBearing heading, double beamwidth) const;

    // The great circle through the station and a place: the short path from
    // the centre straight to the place; the long path from the centre the
    // other way out to the antipode (the ring), then in again from the ring
    // behind the place to the place.
    struct GreatCircleLines {
        QLineF shortPath;
        QLineF longPathOut;
        QLineF longPathIn;
    };
    // None for the station itself, which has no direction.
    std::optional<GreatCircleLines> greatCircleTo(geo::PlaneOffset place) const;

    // Where a place's name goes: beside its dot, across the line from the
    // station (so neither that line nor a needle pointing there covers it),
    // on the clockwise side unless the name would run under the rose's
    // labels or ticks there, then on the other; near the ring, slid in
    // toward the station until clear of them.
    QRectF nameBox(geo::PlaneOffset place, QSizeF text, double gap) const;

private:
    QPointF onRing(angle::AntennaBearing bearing) const;

    QPointF m_centre;
    double m_ringRadius;
};

} // namespace map
