#pragma once

#include "widgets/HeldKeyDetector.h"
#include "widgets/TColor.h"

#include <QPushButton>

class QPainter;

// A push button that paints its own face: BackColor fills it, ForeColor
// writes the caption, and HoverColor takes over the face under the pointer.
class ColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    TColor backColor() const { return m_backColor; }
    TColor foreColor() const { return m_foreColor; }
    TColor hoverColor() const { return m_hoverColor; }
    // The font colour a form gives the button. The caption is always written
    // in ForeColor, so this is kept but never drawn.
    TColor fontColor() const { return m_fontColor; }
    void setBackColor(TColor color);
    void setForeColor(TColor color);
    void setHoverColor(TColor color);
    void setFontColor(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct ItemState {
        bool pressed = false;
        bool disabled = false;
        bool focus = false;
    };

    bool isEnterTarget(const QWidget *focused) const;
    void focusMoved(QWidget *now);
    void setEnterTarget(bool enterTarget);
    void paintFace(QPainter &canvas, const QRect &rect, ItemState state);
    void drawFocusRect(QPainter &canvas, const QRect &rect);

    TColor m_backBeforeHover;
    bool m_isEnterTarget = false;
    TColor m_backColor;
    TColor m_foreColor;
    TColor m_hoverColor;
    TColor m_fontColor = clWindowText;
    bool m_underPointer = false;
    HeldKeyDetector m_heldKeys;
};
