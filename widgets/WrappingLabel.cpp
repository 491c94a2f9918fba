/*
 * Measures and paints through one routine, layOut(), so that the height promised to the window's
 * layout matches the lines drawn. heightForWidth() runs it on a throwaway QTextLayout, and both
 * size hints get their height from there; paintEvent() runs it again for the contents width and
 * draws the result. Margins come off the width before the text is laid out and go back on to the
 * height.
 */
#include "widgets/WrappingLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The width it would like, in average characters, and the least it takes.
constexpr int kPreferredChars = 40;
constexpr int kLeastChars = 10;

} // namespace

WrappingLabel::WrappingLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingLabel::layOut(QTextLayout &layout, int width) const
{
    QString shown = text();
    // A plain line break is no break to a text layout.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(shown);
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Margins wider than the label would leave zero or less, so the line gets at least one
        // pixel.
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // Rounded up, so a fractional height does not cut the last line.
    return int(std::ceil(y));
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    return layOut(layout, width - margins.left() - margins.right()) + margins.top() +
           margins.bottom();
}

QSize WrappingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(text());
    // A short text asks for its own width, a long one for 40 average characters: at 7 pixels each,
    // 280 plus the margins.
    const int width = std::min(natural, fontMetrics().averageCharWidth() * kPreferredChars) +
                      margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    // As tall as one line: the layout asks heightForWidth() for the rest.
    const QMargins margins = contentsMargins();
    // At this width nothing wraps, but line breaks still count: a text with two of them is three
    // lines tall.
    return {fontMetrics().averageCharWidth() * kLeastChars + margins.left() + margins.right(),
            heightForWidth(QWIDGETSIZE_MAX)};
}

void WrappingLabel::paintEvent(QPaintEvent * /*event*/)
{
    QTextLayout layout;
    const QRect area = contentsRect();
    layOut(layout, area.width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, area.topLeft());
}
