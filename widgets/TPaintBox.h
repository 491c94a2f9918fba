#pragma once

#include <QWidget>

class QPainter;

// A plain drawing surface: everything on it is drawn by whoever handles
// OnPaint, with a painter that lives for that one paint.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void OnPaint(QPainter &canvas);

protected:
    void paintEvent(QPaintEvent *event) override;
};
