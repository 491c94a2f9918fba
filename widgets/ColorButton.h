#pragma once

#include "widgets/HeldKeyDetector.h"

#include <QColor>
#include <QPushButton>

class QPainter;

// A push button that paints its own face: the back colour fills it, the fore
// colour writes the caption, and the hover colour takes over the face under
// the pointer. An invalid colour, as all three are at first, is the
// palette's: Button for the face, ButtonText for the caption.
class ColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    QColor backColor() const { return m_backColor; }
    QColor foreColor() const { return m_foreColor; }
    QColor hoverColor() const { return m_hoverColor; }
    void setBackColor(const QColor &color);
    void setForeColor(const QColor &color);
    void setHoverColor(const QColor &color);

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

    // The colours to draw with: the set ones, else the palette's.
    QColor faceColor() const;
    QColor captionColor() const;

    QColor m_backBeforeHover;
    bool m_isEnterTarget = false;
    QColor m_backColor;
    QColor m_foreColor;
    QColor m_hoverColor;
    bool m_underPointer = false;
    HeldKeyDetector m_heldKeys;
};
