#pragma once

#include "widgets/TColor.h"

#include <QFrame>

// A raised panel painted in its own colour.
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    TColor m_color = clBtnFace;
};
