#include "compass/CompassRose.h"

#include "compass/CompassGeometry.h"
#include "widgets/TColor.h"

#include <QPainter>

namespace {

using compass::CompassGeometry;

constexpr int FramePenWidth = 4;
constexpr int RingPenWidth = 2;
constexpr int LabelPixelSize = 16; // 12 pt
const QString LabelFamily = QStringLiteral("Arial");

// Named colours carry no system index, so an empty palette resolves them.
QColor colorOf(TColor color)
{
    return color.resolve(QPalette());
}

// Wide pens end round, as the original's did.
QPen widePen(TColor color, int width)
{
    return QPen(colorOf(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawRotatedLabel(QPainter &canvas, const CompassGeometry &geometry,
                      const CompassGeometry::Label &label)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    const QSize cell(metrics.horizontalAdvance(label.text), metrics.height());
    const QPoint corner = geometry.labelPosition(label.angle, cell);

    canvas.save();
    canvas.translate(corner);
    canvas.rotate(-label.escapement / 10.0);
    canvas.fillRect(QRect(QPoint(0, 0), cell), colorOf(clGray));
    canvas.setPen(colorOf(clWhite));
    canvas.drawText(QPoint(0, metrics.ascent()), label.text);
    canvas.restore();
}

void drawNeedle(QPainter &canvas, const CompassGeometry &geometry, quint16 heading)
{
    const CompassGeometry::Needle needle = geometry.needle(heading);
    const QPoint points[] = {needle.tip, needle.base1, needle.base2};
    canvas.save();
    canvas.setPen(widePen(clBlack, RingPenWidth));
    canvas.setBrush(colorOf(clRed));
    canvas.drawPolygon(points, 3);
    canvas.restore();
}

} // namespace

CompassRose::CompassRose(QWidget *parent)
    : QWidget(parent)
{
}

void CompassRose::setHeading(quint16 heading)
{
    if (heading == m_heading)
        return;
    m_heading = heading;
    update();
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
    // Shapes land on whole pixels like the original's; text keeps its smoothing.
    canvas.setRenderHint(QPainter::Antialiasing, false);

    canvas.setPen(widePen(clBlack, FramePenWidth));
    canvas.setBrush(colorOf(clGray));
    canvas.drawRect(QRect(0, 0, side, side));

    canvas.setPen(widePen(clWhite, RingPenWidth));
    const QPointF centre(geometry.centre(), geometry.centre());
    canvas.drawEllipse(centre, geometry.ringRadius(), geometry.ringRadius());

    for (const CompassGeometry::Tick &tick : geometry.ticks())
        canvas.drawLine(tick.from, tick.to);

    QFont font = this->font();
    font.setFamily(LabelFamily);
    font.setPixelSize(LabelPixelSize);
    canvas.setFont(font);
    for (const CompassGeometry::Label &label : CompassGeometry::labels())
        drawRotatedLabel(canvas, geometry, label);

    // Last, so that it lies over ticks and labels.
    drawNeedle(canvas, geometry, m_heading);
    canvas.restore();
}
