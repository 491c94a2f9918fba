#pragma once

#include "angle/Bearing.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace compass {

// Every coordinate of the rose for a square box of a given side, as plain
// numbers; the painter only draws what this hands out.
//
// Everything on the rose is placed by bearings of the antenna's frame, one
// convention both ways: north up, clockwise on the screen (angle::Direction).
// What is drawn (ticks, labels, the needle, the marker) and what a click
// names go through the same two functions.
class CompassGeometry {
public:
    // A tick runs from its inner end to the ring.
    struct Tick {
        QPoint from;
        QPoint to;
    };

    // Escapement is the text's counterclockwise turn in tenths of a degree.
    struct Label {
        QString text;
        angle::AntennaBearing bearing;
        int escapement = 0;
    };

    struct Needle {
        QPoint tip;
        QPoint base1;
        QPoint base2;
    };

    // A short radial stroke across the ring, from the long ticks' inner end
    // to a little outside the ring.
    struct Marker {
        QPoint inner;
        QPoint outer;
    };

    static constexpr int kMargin = 30;
    static constexpr int kLongTickCount = 36;
    static constexpr int kShortTickCount = 36;
    static constexpr int kLabelCount = 12;
    // Degrees between long ticks; the short ones sit halfway between.
    static constexpr int kTickStep = 10;
    static constexpr int kNeedleHalfBase = 10;
    // How far the target marker reaches beyond the ring, into the margin.
    static constexpr int kMarkerOverhang = 16;
    // Closer to the centre than this a click names no bearing.
    static constexpr double kAimDeadZone = 4.0;

    explicit CompassGeometry(int side);

    // The square a box of this size is cut down to: the shorter side wins.
    static QSize squareSize(QSize box);

    int side() const { return m_side; }
    int centre() const { return m_side / 2; }
    double ringRadius() const { return double(centre() - kMargin); }
    double longTickRadius() const { return 0.9 * ringRadius(); }
    double shortTickRadius() const { return 0.95 * ringRadius(); }
    double labelRadius() const { return 0.8 * ringRadius(); }

    // 36 long ticks from south anticlockwise on screen (180, 170, ... 190),
    // then 36 short ones 5 degrees further on (175, 165, ... 185).
    std::array<Tick, kLongTickCount + kShortTickCount> ticks() const;

    // N, E, S, W, then 30, 60, 120, ... 330, in drawing order.
    static std::array<Label, kLabelCount> labels();
    // The text turned so that its top faces outward at the bearing.
    static int escapement(angle::AntennaBearing bearing);

    // Top-left corner, in the text's own turned frame, of a w x h text cell
    // centred on the label radius at the bearing with its top outward.
    QPoint labelPosition(angle::AntennaBearing bearing, QSize cell) const;

    // Tip on the ring at the bearing, base across the centre; truncated.
    Needle needle(angle::AntennaBearing bearing) const;

    // The marker at a bearing; rounded to the nearest pixel.
    Marker targetMarker(angle::AntennaBearing bearing) const;

    // The whole-degree bearing from the centre to a point in the box, as the
    // operator aims with a click; none near the centre itself.
    std::optional<angle::AntennaBearing> bearingAt(QPointF point) const;

private:
    // The point at a distance from the centre in a bearing's direction.
    QPointF bearingToPoint(double radius, angle::AntennaBearing bearing) const;

    int m_side;
};

} // namespace compass
