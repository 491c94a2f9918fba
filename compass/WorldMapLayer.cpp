/*
 * Draws a world map centred on a station, with the beam, aimed place and station dot over it.
 * Setting new outlines or a new station only drops the kept projection and image; the next
 * background paint projects and renders again, then copies the image to the painter. That image is
 * opaque, so the background has to be painted before the other shapes. Those are drawn straight
 * onto the caller's painter each time and keep nothing.
 */
#include "compass/WorldMapLayer.h"

#include "widgets/Colors.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace {

// Quiet on the rose's gray, and apart from the needle's red and the
// markers' yellow: the land a pale green, the borders a little above the
// gray, the range rings just above it.
constexpr QColor kLandColor{200, 226, 182};
constexpr QColor kBorderColor{164, 172, 160};
constexpr QColor kRangeRingColor{148, 148, 148};
constexpr QColor kRangeLabelColor{178, 178, 178};
// The aimed place and its great circle: a pale gold, not the markers' pure
// yellow, so a marker still stands out where the line reaches the ring.
constexpr QColor kPlaceColor{255, 226, 120};
constexpr QColor kTextHalo{64, 64, 64};
constexpr int kBeamAlpha = 48;
constexpr double kLandPenWidth = 1.0;
constexpr double kBorderPenWidth = 0.8;
constexpr double kPathPenWidth = 1.5;
// Qt counts dash lengths in pen widths: at width 1.5 this gives dashes of 6 and gaps of 4.5.
const QList<qreal> kLongPathDashes = {4.0, 3.0};
constexpr double kStationRadius = 3.0;
constexpr double kPlaceRadius = 3.5;
constexpr int kLabelPixelSize = 10;
constexpr int kPlaceNamePixelSize = 11;
// Between a place's dot and its name.
constexpr double kNameGap = 3.0;
// Room around the disk in the kept image, for the lines' smoothing.
constexpr double kImageMargin = 2.0;

const QString kFontFamily = QStringLiteral("Arial");

QFont pixelFont(int size)
{
    QFont font(kFontFamily);
    font.setPixelSize(size);
    return font;
}

// Cosmetic pens keep their width whatever the painter's scale. The outlines are drawn under the
// map's scale, which would otherwise thicken or thin their lines too.
QPen cosmeticPen(const QColor &color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    return pen;
}

void drawLines(QPainter &painter, const map::PlaneLines &lines)
{
    for (qsizetype i = 0; i < lines.lineCount(); ++i) {
        const std::span<const QPointF> line = lines.line(i);
        painter.drawPolyline(line.data(), int(line.size()));
    }
}

// Text with a dark rim, readable over lines of any colour.
void drawHaloText(QPainter &painter, QPointF at, const QString &text, const QColor &color)
{
    // Four copies shifted by one pixel form the rim, so the coloured text has to come last. The
    // painter's pen stays changed afterwards.
    painter.setPen(kTextHalo);
    for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawText(at + offset, text);
    painter.setPen(color);
    painter.drawText(at, text);
}

} // namespace

void WorldMapLayer::setOutlines(std::shared_ptr<const map::WorldOutlines> outlines)
{
    // Compares pointers, not contents: an equal map in another object still costs a new projection
    // and image.
    if (outlines == m_outlines)
        return;
    m_outlines = std::move(outlines);
    m_projected.reset();
    m_background = QImage();
}

void WorldMapLayer::setStation(std::optional<GeoPoint> station)
{
    if (station == m_station)
        return;
    m_station = station;
    // Both caches depend on the station. The null image is what makes the next drawBackground()
    // rebuild; an empty station leaves it drawing nothing.
    m_projected.reset();
    m_background = QImage();
}

void WorldMapLayer::project()
{
    // Does nothing while a projection is kept, so a mere change of size redraws the image from the
    // same projected lines.
    if (!m_projected && m_outlines && m_station)
        m_projected = map::projectOutlines(*m_outlines, *m_station);
}

void WorldMapLayer::drawBackground(QPainter &painter, const map::MapGeometry &geometry, int side)
{
    // With both present, project() is sure to leave m_projected filled, which drawnBackground()
    // dereferences without a check.
    if (!m_outlines || !m_station)
        return;
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The side stands for the whole geometry here: a different geometry passed with the same side
    // would still get the old image. The pixel ratio can change on its own, as when the window
    // moves to another screen.
    if (m_background.isNull() || m_backgroundSide != side ||
        m_background.devicePixelRatio() != pixelRatio) {
        project();
        m_background = drawnBackground(geometry, pixelRatio);
        m_backgroundSide = side;
        ++m_imagesDrawn;
    }
    // Has to match the extent used in drawnBackground(), or the map would sit off the rose's
    // centre.
    const double r = geometry.ringRadius() + kImageMargin;
    painter.drawImage(QPointF(geometry.centre().x() - r, geometry.centre().y() - r), m_background);
}

QImage WorldMapLayer::drawnBackground(const map::MapGeometry &geometry, qreal pixelRatio) const
{
    const double r = geometry.ringRadius() + kImageMargin;
    const QPointF origin(geometry.centre().x() - r, geometry.centre().y() - r);
    // Rounded up so that a fraction of a pixel isn't cut off. A ring radius of 100 at ratio 1.5
    // gives r = 102 and 306 pixels a side.
    const int pixels = int(std::ceil(2 * r * pixelRatio));
    // Opaque, so each paint copies it rather than blends it.
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(colors::kGray);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Lets the geometry's own coordinates be used unchanged: its centre lands at (r, r) in the
    // image.
    painter.translate(-origin);
    QPainterPath disk;
    disk.addEllipse(geometry.centre(), geometry.ringRadius(), geometry.ringRadius());
    painter.setClipPath(disk);

    // Range rings first, under the land.
    painter.setPen(cosmeticPen(kRangeRingColor, 1.0));
    painter.setBrush(Qt::NoBrush);
    const std::vector<double> rings = geometry.rangeRingDistancesKm();
    for (double km : rings) {
        const double radius = geometry.radiusOfKm(km);
        painter.drawEllipse(geometry.centre(), radius, radius);
    }

    painter.save();
    painter.translate(geometry.centre());
    // The negative factor turns the plane's upward y into the screen's downward one. At scale 0.5,
    // the point (10, 20) lands 5 right of the centre and 10 above it.
    painter.scale(geometry.scale(), -geometry.scale());
    painter.setPen(cosmeticPen(kBorderColor, kBorderPenWidth));
    drawLines(painter, m_projected->borders);
    painter.setPen(cosmeticPen(kLandColor, kLandPenWidth));
    drawLines(painter, m_projected->coastlines);
    // Labels need unscaled coordinates again. The clip was set before the save, so it still holds
    // for them.
    painter.restore();

    painter.setFont(pixelFont(kLabelPixelSize));
    const QFontMetrics metrics = painter.fontMetrics();
    for (double km : rings) {
        const QString text = QCoreApplication::translate("CompassRose", "%1 km")
                                 .arg(QLocale().toString(qlonglong(std::llround(km))));
        // Centred on the bearing's line, just inside its circle.
        const QPointF anchor = geometry.rangeLabelAnchor(km);
        painter.setPen(kRangeLabelColor);
        // The text position is the left end of the baseline. With an advance of 40 and a descent
        // of 3, it lies 20 left of the anchor and 5 above it.
        painter.drawText(
            anchor + QPointF(-metrics.horizontalAdvance(text) / 2.0, -metrics.descent() - 2), text);
    }
    return image;
}

void WorldMapLayer::drawBeam(QPainter &painter, const map::MapGeometry &geometry,
                             angle::AntennaBearing heading, double beamwidth,
                             const QColor &color) const
{
    // Written as a negation so that NaN is turned away too; a plain "<= 0" would let it through.
    if (!(beamwidth > 0))
        return;
    const map::MapGeometry::Wedge wedge = geometry.beam(heading, beamwidth);
    QColor fill = color;
    fill.setAlpha(kBeamAlpha);
    painter.save();
    // Whole pixels, as the rose's own shapes: smoothing a slice this large
    // would cost a repaint some milliseconds, and its edge is translucent.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // drawPie() takes sixteenths of a degree, counter-clockwise from three o'clock, so the wedge's
    // angles have to come in that form: 90 degrees is 1440.
    if (wedge.wholeDisk)
        painter.drawEllipse(wedge.bounds);
    else
        painter.drawPie(wedge.bounds, wedge.startAngle, wedge.spanAngle);
    painter.restore();
}

void WorldMapLayer::drawAimedPlace(QPainter &painter, const map::MapGeometry &geometry,
                                   const NamedPlace &place) const
{
    if (!m_station)
        return;
    const geo::PlaneOffset offset = geo::AzimuthalEquidistant(*m_station).project(place.point);
    const QPointF at = geometry.toScreen(offset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Without a great circle, the dot and the name are still drawn.
    if (const auto lines = geometry.greatCircleTo(offset)) {
        painter.setPen(QPen(kPlaceColor, kPathPenWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(lines->shortPath);
        // Flat caps keep the gaps open, as other caps would lengthen every dash by half the pen
        // width at both ends.
        QPen dashed(kPlaceColor, kPathPenWidth, Qt::SolidLine, Qt::FlatCap);
        dashed.setDashPattern(kLongPathDashes);
        painter.setPen(dashed);
        painter.drawLine(lines->longPathOut);
        painter.drawLine(lines->longPathIn);
    }
    painter.setPen(QPen(colors::kBlack, 1.0));
    painter.setBrush(kPlaceColor);
    // Drawn after the lines, so the dot covers their ends.
    painter.drawEllipse(at, kPlaceRadius, kPlaceRadius);

    if (!place.name.isEmpty()) {
        painter.setFont(pixelFont(kPlaceNamePixelSize));
        const QFontMetrics metrics = painter.fontMetrics();
        const QRectF box = geometry.nameBox(
            offset, QSizeF(metrics.horizontalAdvance(place.name), metrics.height()),
            kPlaceRadius + kNameGap);
        // The box gives the text's top but drawing needs its baseline: a top of 50 with an ascent
        // of 10 puts it at 60.
        drawHaloText(painter, QPointF(box.left(), box.top() + metrics.ascent()), place.name,
                     kPlaceColor);
    }
    painter.restore();
}

// Marks the map's centre without looking at m_station, so whether a station is set is for the
// caller to check.
void WorldMapLayer::drawStation(QPainter &painter, const map::MapGeometry &geometry) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colors::kBlack, 1.0));
    painter.setBrush(colors::kWhite);
    painter.drawEllipse(geometry.centre(), kStationRadius, kStationRadius);
    painter.restore();
}

qsizetype WorldMapLayer::cacheBytes() const
{
    // A null image counts as 0 bytes; one of 306 by 306 pixels takes 374,544, at four bytes each.
    // The shared source outlines aren't counted.
    qsizetype bytes = m_background.sizeInBytes();
    if (m_projected)
        bytes += m_projected->coastlines.byteSize() + m_projected->borders.byteSize();
    return bytes;
}
