#pragma once

#include "angle/Bearing.h"

#include <QWidget>

#include <optional>

// The compass rose: a gray square with a white ring of 72 ticks, the letters
// N, E, S, W and the 30-degree bearings written inside the ring, and a red
// needle where the antenna points (in its own frame), drawn in silver
// instead while the heading is not live (no reply of the controller stands
// behind it now). Where the antenna was sent, a yellow marker crosses the
// ring; a click on the rose names a bearing, which its owner may show as a
// dashed preview of the marker. Every coordinate comes from CompassGeometry; the widget
// keeps itself square, the shorter side winning, and draws everything anew
// at each paint.
class CompassRose : public QWidget {
    Q_OBJECT

public:
    explicit CompassRose(QWidget *parent = nullptr);

    // North until told.
    angle::AntennaBearing heading() const { return m_heading; }
    void setHeading(angle::AntennaBearing bearing);
    // Whether the heading stands for the antenna now; a stale one keeps its
    // place but loses its red.
    bool isHeadingLive() const { return m_headingLive; }
    void setHeadingLive(bool live);

    // Where a go-to sends the antenna, drawn solid; none hides it.
    std::optional<angle::AntennaBearing> target() const { return m_target; }
    void setTarget(std::optional<angle::AntennaBearing> bearing);
    // A bearing aimed at but not sent yet, drawn dashed.
    std::optional<angle::AntennaBearing> preview() const { return m_preview; }
    void setPreview(std::optional<angle::AntennaBearing> bearing);

Q_SIGNALS:
    // A left click on the rose, with the whole-degree bearing from the
    // centre to the pointer.
    void bearingClicked(angle::AntennaBearing bearing);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    angle::AntennaBearing m_heading;
    bool m_headingLive = true;
    std::optional<angle::AntennaBearing> m_target;
    std::optional<angle::AntennaBearing> m_preview;
    bool m_pressed = false;
};
