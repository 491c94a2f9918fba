/*
 * Writes the panel's colour, set or taken from the palette, into the Window role, which the
 * automatic background fill paints.
 */
#include "widgets/Panel.h"

#include <QEvent>

Panel::Panel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    applyColor();
}

void Panel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
}

void Panel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The palette's own colour follows the palette when it changes.
    if (event->type() == QEvent::PaletteChange && !m_color.isValid())
        applyColor();
}

void Panel::applyColor()
{
    QPalette p = palette();
    const QColor resolved =
        m_color.isValid() ? m_color : p.color(QPalette::Active, QPalette::Button);
    // With no colour set, setPalette() below leads back here through changeEvent(); stopping at an
    // equal colour ends that recursion.
    if (p.color(QPalette::Window) == resolved)
        return;
    p.setColor(QPalette::Window, resolved);
    setPalette(p);
    update();
}
