#pragma once

#include <QColor>
#include <QFrame>

// A raised panel painted in its own colour. An invalid colour, as at first,
// is the palette's button face, and follows the palette when it changes.
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    QColor m_color;
};
