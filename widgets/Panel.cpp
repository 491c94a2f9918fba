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

void Panel::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
}

void Panel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // System colours follow the palette when it changes.
    if (event->type() == QEvent::PaletteChange && m_color.isSystemColor())
        applyColor();
}

void Panel::applyColor()
{
    QPalette p = palette();
    const QColor resolved = m_color.resolve(p);
    if (p.color(QPalette::Window) == resolved)
        return;
    p.setColor(QPalette::Window, resolved);
    setPalette(p);
    update();
}
