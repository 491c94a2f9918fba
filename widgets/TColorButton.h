#pragma once

#include "widgets/TColor.h"

#include <QPushButton>

class QPainter;

// A push button that paints its own face: BackColor fills it, ForeColor
// writes the caption, and HoverColor takes over the face under the pointer.
class TColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit TColorButton(QWidget *parent = nullptr);

    TColor BackColor() const { return FBackColor; }
    TColor ForeColor() const { return FForeColor; }
    TColor HoverColor() const { return FHoverColor; }
    // The font colour a form gives the button. The caption is always written
    // in ForeColor, so this is kept but never drawn.
    TColor FontColor() const { return FFontColor; }
    void setBackColor(TColor color);
    void setForeColor(TColor color);
    void setHoverColor(TColor color);
    void setFontColor(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct ItemState {
        bool pressed = false;
        bool disabled = false;
        bool focus = false;
    };

    bool isEnterTarget(const QWidget *focused) const;
    void focusMoved(QWidget *now);
    void SetButtonStyle(bool ADefault);
    void PaintFace(QPainter &canvas, const QRect &Rect, ItemState State);
    void drawFocusRect(QPainter &canvas, const QRect &rect);

    TColor FBackBeforeHoverColor;
    bool IsFocused = false;
    TColor FBackColor;
    TColor FForeColor;
    TColor FHoverColor;
    TColor FFontColor = clWindowText;
    bool FUnderPointer = false;
};
