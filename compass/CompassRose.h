#pragma once

#include "angle/Bearing.h"
#include "compass/WorldMapLayer.h"
#include "geo/GeoPoint.h"
#include "geo/NamedPlace.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace map {
struct WorldOutlines;
}

// The compass rose: a gray square with a white ring of 72 ticks, the letters
// N, E, S, W and the 30-degree bearings written inside the ring, and a red
// needle where the antenna points (in its own frame), drawn in silver
// instead while the heading is not live (no reply of the controller stands
// behind it now). Where the antenna was sent, a yellow marker crosses the
// ring; a click on the rose names a bearing, which its owner may show as a
// dashed preview of the marker. Every coordinate comes from CompassGeometry; the widget
// keeps itself square, the shorter side winning, and draws everything anew
// at each paint.
//
// With the world map shown, a station set and the outlines given, the disk
// inside the ring is an azimuthal equidistant map centred on the station
// (WorldMapLayer): the beam as a wedge beamwidth wide along the heading, the
// aimed place with its great circle; ring, ticks, letters, markers and
// needle are drawn over it as before. A click on the map names the place as
// well as the bearing, and the place under the pointer is told as it moves.
// Shown without a station, the disk says how to set one.
class CompassRose : public QWidget {
    Q_OBJECT

public:
    explicit CompassRose(QWidget *parent = nullptr);
    ~CompassRose() override;

    // North until told.
    angle::AntennaBearing heading() const { return m_heading; }
    void setHeading(angle::AntennaBearing bearing);
    // Whether the heading stands for the antenna now; a stale one keeps its
    // place but loses its red.
    bool isHeadingLive() const { return m_headingLive; }
    void setHeadingLive(bool live);

    // Where a go-to sends the antenna, drawn solid; none hides it.
    std::optional<angle::AntennaBearing> target() const { return m_target; }
    void setTarget(std::optional<angle::AntennaBearing> bearing);
    // A bearing aimed at but not sent yet, drawn dashed.
    std::optional<angle::AntennaBearing> preview() const { return m_preview; }
    void setPreview(std::optional<angle::AntennaBearing> bearing);

    bool isMapShown() const { return m_mapShown; }
    void setMapShown(bool shown);
    // The coastlines and borders; none: no map can be drawn.
    void setWorldOutlines(std::shared_ptr<const map::WorldOutlines> outlines);
    std::optional<GeoPoint> station() const { return m_map.station(); }
    void setStation(std::optional<GeoPoint> station);
    std::optional<NamedPlace> aimedPlace() const { return m_aimedPlace; }
    void setAimedPlace(std::optional<NamedPlace> place);
    // The antenna's beamwidth in degrees, the width of the beam's wedge.
    double beamwidth() const { return m_beamwidth; }
    void setBeamwidth(double degrees);
    // The map is drawn: shown, with a station and outlines.
    bool isMapDrawn() const;

    // What the map layer keeps (projected outlines and their image), in bytes,
    // and how often it has drawn that image.
    qsizetype mapCacheBytes() const { return m_map.cacheBytes(); }
    int mapImagesDrawn() const { return m_map.imagesDrawn(); }

    static constexpr double kDefaultBeamwidth = 60;

Q_SIGNALS:
    // A left click on the rose, with the whole-degree bearing from the
    // centre to the pointer; on the map, placeClicked instead.
    void bearingClicked(angle::AntennaBearing bearing);
    // A left click on the map: the place there and its whole-degree bearing.
    void placeClicked(GeoPoint place, angle::AntennaBearing bearing);
    // The place under the pointer on the map; none once it leaves the map.
    void placeHovered(std::optional<GeoPoint> place);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<GeoPoint> placeAt(QPointF point) const;
    void mapChanged();
    void hover(std::optional<GeoPoint> place);

    angle::AntennaBearing m_heading;
    bool m_headingLive = true;
    std::optional<angle::AntennaBearing> m_target;
    std::optional<angle::AntennaBearing> m_preview;
    bool m_pressed = false;

    bool m_mapShown = false;
    double m_beamwidth = kDefaultBeamwidth;
    std::optional<NamedPlace> m_aimedPlace;
    bool m_hovering = false;
    WorldMapLayer m_map;
};
