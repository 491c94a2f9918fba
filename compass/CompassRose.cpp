#include "compass/CompassRose.h"

#include "compass/CompassGeometry.h"
#include "geo/AzimuthalEquidistant.h"
#include "geo/GreatCircle.h"
#include "map/MapGeometry.h"
#include "widgets/Colors.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

using compass::CompassGeometry;

constexpr int kFramePenWidth = 4;
constexpr int kRingPenWidth = 2;
constexpr int kLabelPixelSize = 16; // 12 pt
constexpr int kMarkerPenWidth = 3;
// Dash and gap, in pen widths, of the marker's preview.
const QList<qreal> kPreviewDashes = {2.0, 2.0};
// Stands out from the white ring, the gray rose and the red needle.
constexpr QColor kMarkerColor = colors::kYellow;
constexpr QColor kLiveNeedleColor = colors::kRed;
// A needle that no reply stands behind: greyed like the digits, which dim to
// silver too; gray itself would vanish into the rose.
constexpr QColor kStaleNeedleColor = colors::kSilver;
const QString kLabelFamily = QStringLiteral("Arial");
constexpr int kNoStationPixelSize = 13;

// Wide pens end round, so the needle's outline and the ring's ticks meet
// without notches.
QPen widePen(const QColor &color, int width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The cardinal letters in the operator's language (a German rose has O for
// east); the bearings stay as they are.
QString shownText(const QString &text)
{
    static const char *const kLetters[] = {
        QT_TRANSLATE_NOOP("CompassRose", " N "),
        QT_TRANSLATE_NOOP("CompassRose", " E "),
        QT_TRANSLATE_NOOP("CompassRose", " S "),
        QT_TRANSLATE_NOOP("CompassRose", " W "),
    };
    for (const char *letter : kLetters) {
        if (text == QLatin1String(letter))
            return QCoreApplication::translate("CompassRose", letter);
    }
    return text;
}

void drawRotatedLabel(QPainter &canvas, const CompassGeometry &geometry,
                      const CompassGeometry::Label &label)
{
    const QString text = shownText(label.text);
    const QFontMetrics metrics = canvas.fontMetrics();
    const QSize cell(metrics.horizontalAdvance(text), metrics.height());
    const QPoint corner = geometry.labelPosition(label.bearing, cell);

    canvas.save();
    canvas.translate(corner);
    canvas.rotate(-label.escapement / 10.0);
    canvas.fillRect(QRect(QPoint(0, 0), cell), colors::kGray);
    canvas.setPen(colors::kWhite);
    canvas.drawText(QPoint(0, metrics.ascent()), text);
    canvas.restore();
}

void drawNeedle(QPainter &canvas, const CompassGeometry &geometry, angle::AntennaBearing heading,
                bool live)
{
    const CompassGeometry::Needle needle = geometry.needle(heading);
    const QPoint points[] = {needle.tip, needle.base1, needle.base2};
    canvas.save();
    canvas.setPen(widePen(colors::kBlack, kRingPenWidth));
    canvas.setBrush(live ? kLiveNeedleColor : kStaleNeedleColor);
    canvas.drawPolygon(points, 3);
    canvas.restore();
}

void drawMarker(QPainter &canvas, const CompassGeometry &geometry, angle::AntennaBearing bearing,
                bool dashed)
{
    const CompassGeometry::Marker marker = geometry.targetMarker(bearing);
    QPen pen(kMarkerColor, kMarkerPenWidth, Qt::SolidLine, Qt::FlatCap);
    if (dashed)
        pen.setDashPattern(kPreviewDashes);
    canvas.save();
    canvas.setPen(pen);
    canvas.drawLine(marker.inner, marker.outer);
    canvas.restore();
}

map::MapGeometry mapGeometry(const CompassGeometry &geometry)
{
    return map::MapGeometry(QPointF(geometry.centre(), geometry.centre()), geometry.ringRadius());
}

// Said in the disk while the map is shown and no station is set.
void drawNoStationNote(QPainter &canvas, const CompassGeometry &geometry)
{
    const double r = geometry.ringRadius();
    // Below the centre, clear of the needle's base and of the labels.
    const QRectF box(geometry.centre() - 0.62 * r, geometry.centre() + 0.22 * r, 1.24 * r, 0.5 * r);
    QFont font(kLabelFamily);
    font.setPixelSize(kNoStationPixelSize);
    canvas.save();
    canvas.setFont(font);
    canvas.setPen(colors::kWhite);
    canvas.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                    QCoreApplication::translate(
                        "CompassRose", "Set the station (Aim > Station...) to see the map"));
    canvas.restore();
}

} // namespace

CompassRose::CompassRose(QWidget *parent)
    : QWidget(parent)
{
    // Aiming is done with the pointer.
    setCursor(Qt::CrossCursor);
}

CompassRose::~CompassRose() = default;

void CompassRose::setHeading(angle::AntennaBearing bearing)
{
    if (bearing == m_heading)
        return;
    m_heading = bearing;
    update();
}

void CompassRose::setHeadingLive(bool live)
{
    if (live == m_headingLive)
        return;
    m_headingLive = live;
    update();
}

void CompassRose::setTarget(std::optional<angle::AntennaBearing> bearing)
{
    if (bearing == m_target)
        return;
    m_target = bearing;
    update();
}

void CompassRose::setPreview(std::optional<angle::AntennaBearing> bearing)
{
    if (bearing == m_preview)
        return;
    m_preview = bearing;
    update();
}

void CompassRose::setMapShown(bool shown)
{
    if (shown == m_mapShown)
        return;
    m_mapShown = shown;
    mapChanged();
}

void CompassRose::setWorldOutlines(std::shared_ptr<const map::WorldOutlines> outlines)
{
    if (outlines == m_map.outlines())
        return;
    m_map.setOutlines(std::move(outlines));
    mapChanged();
}

void CompassRose::setStation(std::optional<GeoPoint> station)
{
    if (station == m_map.station())
        return;
    m_map.setStation(station);
    mapChanged();
}

void CompassRose::setAimedPlace(std::optional<NamedPlace> place)
{
    if (place == m_aimedPlace)
        return;
    m_aimedPlace = std::move(place);
    if (isMapDrawn())
        update();
}

void CompassRose::setBeamwidth(double degrees)
{
    if (degrees == m_beamwidth || !(degrees > 0 && degrees <= 360))
        return;
    m_beamwidth = degrees;
    if (isMapDrawn())
        update();
}

bool CompassRose::isMapDrawn() const
{
    return m_mapShown && m_map.hasOutlines() && m_map.station();
}

void CompassRose::mapChanged()
{
    // The pointer is followed only over a map, so a plain rose takes no
    // mouse moves.
    setMouseTracking(isMapDrawn());
    if (!isMapDrawn())
        hover(std::nullopt);
    update();
}

std::optional<GeoPoint> CompassRose::placeAt(QPointF point) const
{
    if (!isMapDrawn())
        return std::nullopt;
    const CompassGeometry geometry(CompassGeometry::squareSize(size()).width());
    const map::MapGeometry onMap = mapGeometry(geometry);
    if (!onMap.onMap(point))
        return std::nullopt;
    return geo::AzimuthalEquidistant(*m_map.station()).unproject(onMap.toPlane(point));
}

void CompassRose::hover(std::optional<GeoPoint> place)
{
    if (!place && !m_hovering)
        return;
    m_hovering = place.has_value();
    Q_EMIT placeHovered(place);
}

void CompassRose::mouseMoveEvent(QMouseEvent *event)
{
    hover(placeAt(event->position()));
    event->accept();
}

void CompassRose::leaveEvent(QEvent *event)
{
    hover(std::nullopt);
    QWidget::leaveEvent(event);
}

void CompassRose::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CompassRose::mouseReleaseEvent(QMouseEvent *event)
{
    // A click: pressed and released on the rose, with the left button.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (!click)
        return;
    const CompassGeometry geometry(CompassGeometry::squareSize(size()).width());
    const std::optional<angle::AntennaBearing> bearing = geometry.bearingAt(event->position());
    if (!bearing)
        return;
    if (const std::optional<GeoPoint> place = placeAt(event->position()))
        Q_EMIT placeClicked(*place, *bearing);
    else
        Q_EMIT bearingClicked(*bearing);
}

void CompassRose::paintEvent(QPaintEvent * /*event*/)
{
    const QSize square = CompassGeometry::squareSize(size());
    if (size() != square)
        resize(square);
    QPainter canvas(this);
    const CompassGeometry geometry(square.width());
    const int side = geometry.side();

    canvas.save();
    // Shapes land on whole pixels, so the ticks stay crisp at 1 px; text keeps
    // its smoothing.
    canvas.setRenderHint(QPainter::Antialiasing, false);

    canvas.setPen(widePen(colors::kBlack, kFramePenWidth));
    canvas.setBrush(colors::kGray);
    canvas.drawRect(QRect(0, 0, side, side));

    const QPointF centre(geometry.centre(), geometry.centre());
    if (isMapDrawn()) {
        // The map fills the ring's inside; the ring and all else go over it.
        const map::MapGeometry onMap = mapGeometry(geometry);
        m_map.drawBackground(canvas, onMap, side);
        m_map.drawBeam(canvas, onMap, m_heading, m_beamwidth,
                       m_headingLive ? kLiveNeedleColor : kStaleNeedleColor);
        if (m_aimedPlace)
            m_map.drawAimedPlace(canvas, onMap, *m_aimedPlace);
        m_map.drawStation(canvas, onMap);
        canvas.setBrush(Qt::NoBrush);
    }
    canvas.setPen(widePen(colors::kWhite, kRingPenWidth));
    canvas.drawEllipse(centre, geometry.ringRadius(), geometry.ringRadius());
    if (m_mapShown && !m_map.station())
        drawNoStationNote(canvas, geometry);

    for (const CompassGeometry::Tick &tick : geometry.ticks())
        canvas.drawLine(tick.from, tick.to);

    QFont font = this->font();
    font.setFamily(kLabelFamily);
    font.setPixelSize(kLabelPixelSize);
    canvas.setFont(font);
    for (const CompassGeometry::Label &label : CompassGeometry::labels())
        drawRotatedLabel(canvas, geometry, label);

    if (m_target)
        drawMarker(canvas, geometry, *m_target, false);
    if (m_preview)
        drawMarker(canvas, geometry, *m_preview, true);

    // Last, so that it lies over ticks, labels and markers.
    drawNeedle(canvas, geometry, m_heading, m_headingLive);
    canvas.restore();
}
