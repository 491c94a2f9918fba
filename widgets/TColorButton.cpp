#include "widgets/TColorButton.h"

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent)
{
    setBackColor(clBtnFace);
    setForeColor(clBtnText);
    setHoverColor(clBtnFace);
}

void TColorButton::setBackColor(TColor color)
{
    if (color == FBackColor)
        return;
    FBackColor = color;
    update();
}

void TColorButton::setForeColor(TColor color)
{
    if (color == FForeColor)
        return;
    FForeColor = color;
    update();
}

void TColorButton::setHoverColor(TColor color)
{
    if (color == FHoverColor)
        return;
    FHoverColor = color;
    update();
}
