#pragma once

#include "geo/GeoPoint.h"
#include "geo/NamedPlace.h"
#include "map/MapGeometry.h"
#include "map/ProjectedOutlines.h"
#include "map/WorldOutlines.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>

class QPainter;

// The world map behind the rose: land, borders and range rings around the
// station, then the beam, the great circle to the aimed place and the place
// itself. The outlines are projected once per station, and drawn once per
// station and size into an image that each paint only copies: a repaint for
// a new heading costs the copy and the few shapes over it.
class WorldMapLayer {
public:
    void setOutlines(std::shared_ptr<const map::WorldOutlines> outlines);
    const std::shared_ptr<const map::WorldOutlines> &outlines() const { return m_outlines; }
    bool hasOutlines() const { return m_outlines != nullptr; }
    void setStation(std::optional<GeoPoint> station);
    std::optional<GeoPoint> station() const { return m_station; }

    // Land, borders and range rings inside the ring of a rose of this side;
    // needs outlines and a station.
    void drawBackground(QPainter &painter, const map::MapGeometry &geometry, int side);
    void drawBeam(QPainter &painter, const map::MapGeometry &geometry,
                  angle::AntennaBearing heading, double beamwidth, const QColor &color) const;
    void drawAimedPlace(QPainter &painter, const map::MapGeometry &geometry,
                        const NamedPlace &place) const;
    void drawStation(QPainter &painter, const map::MapGeometry &geometry) const;

    // What the layer keeps, for the benchmarks: the projected outlines and
    // the image, in bytes.
    qsizetype cacheBytes() const;
    // How often the outlines were projected and the image drawn: once per
    // station and size, never per paint.
    int imagesDrawn() const { return m_imagesDrawn; }

private:
    void project();
    QImage drawnBackground(const map::MapGeometry &geometry, qreal pixelRatio) const;

    std::shared_ptr<const map::WorldOutlines> m_outlines;
    std::optional<GeoPoint> m_station;
    std::optional<map::ProjectedOutlines> m_projected;
    QImage m_background;
    int m_backgroundSide = 0;
    int m_imagesDrawn = 0;
};
