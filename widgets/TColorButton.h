#pragma once

#include "widgets/TColor.h"

#include <QPushButton>

// A push button that paints its own face: BackColor fills it, ForeColor
// writes the caption, and HoverColor takes over the face under the pointer.
class TColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit TColorButton(QWidget *parent = nullptr);

    TColor BackColor() const { return FBackColor; }
    TColor ForeColor() const { return FForeColor; }
    TColor HoverColor() const { return FHoverColor; }
    void setBackColor(TColor color);
    void setForeColor(TColor color);
    void setHoverColor(TColor color);
    TColor FontColor() const { return FFontColor; }
    void setFontColor(TColor color) { FFontColor = color; }

private:
    TColor FBackBeforeHoverColor;
    bool IsFocused = false;
    TColor FBackColor;
    TColor FForeColor;
    TColor FHoverColor;
    TColor FFontColor = clWindowText;
};
