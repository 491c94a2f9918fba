/*
 * Makes a label clickable: clicked() fires when the left button is released inside it, so dragging
 * off before the release cancels.
 */
#include "widgets/TStaticText.h"

#include <QMouseEvent>

TStaticText::TStaticText(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TStaticText::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
