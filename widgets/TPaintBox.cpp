/*
 * Forwards paint events as a signal carrying a stack painter, so handlers must connect directly.
 */
#include "widgets/TPaintBox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
}

void TPaintBox::paintEvent(QPaintEvent * /*event*/)
{
    QPainter canvas(this);
    Q_EMIT OnPaint(canvas);
}
