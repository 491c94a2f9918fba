#include "compass/CompassRose.h"

#include "compass/CompassGeometry.h"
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
    const QPoint corner = geometry.labelPosition(label.angle, cell);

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

} // namespace

CompassRose::CompassRose(QWidget *parent)
    : QWidget(parent)
{
    // Aiming is done with the pointer.
    setCursor(Qt::CrossCursor);
}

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
    if (const std::optional<angle::AntennaBearing> bearing = geometry.bearingAt(event->position()))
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

    canvas.setPen(widePen(colors::kWhite, kRingPenWidth));
    const QPointF centre(geometry.centre(), geometry.centre());
    canvas.drawEllipse(centre, geometry.ringRadius(), geometry.ringRadius());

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
