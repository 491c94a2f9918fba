#pragma once

#include <QWidget>

// The compass rose: a gray square with a white ring of 72 ticks, the letters
// N, E, S, W and the 30-degree bearings written inside the ring, and a red
// needle at the heading (degrees clockwise from north; 0 and 360 both point
// up). Every coordinate comes from CompassGeometry; the widget keeps itself
// square, the shorter side winning, and draws everything anew at each paint.
class CompassRose : public QWidget {
    Q_OBJECT

public:
    explicit CompassRose(QWidget *parent = nullptr);

    quint16 heading() const { return m_heading; }
    void setHeading(quint16 heading);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint16 m_heading = 0;
};
