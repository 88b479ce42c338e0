#pragma once
// The needle of the slice direction picker: a red line with a black one over it from the
// centre of the 71 x 71 picture, pointing straight up for a slice turn of 0 and turning
// clockwise on the screen as the turn grows.

#include <QPointF>

class QPainter;

namespace trinkora {

struct DirectionNeedle {
  QPointF centre;
  QPointF redTip;    // radius 18 x scale
  QPointF blackTip;  // radius 15 x scale
};

// rot is the current slice's Rot in degrees; displayScale the screen's scale.
DirectionNeedle CobjNeedle(float rot, float displayScale);
// Draws the needle onto the direction picture (its picture already cleared).
void ShowCOBJDirection(QPainter& painter, float rot, float displayScale);

}  // namespace trinkora
