#pragma once

#include <QtGlobal>

class QPainter;
class QWidget;

namespace compass {

// Paints the whole rose and the needle for currentHeading (degrees clockwise
// from north; 0 and 360 both point up) into box through canvas. The box is
// first made square, the shorter side winning, and the drawing uses that side.
void paintCompassRose(QWidget &box, QPainter &canvas, quint16 currentHeading);

} // namespace compass
