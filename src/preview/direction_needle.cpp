/*
 * Works out where the slice direction needle's two lines end and draws them. Both start at the
 * centre, 35 x scale on each axis, and end on circles of radius 18 and 15 x scale at the angle 360
 * + rot. The red line is drawn first so the shorter black one lies over its inner part.
 */
#include "preview/direction_needle.h"

#include "common/angles.h"

#include <QPainter>
#include <QPen>

namespace trinkora {

DirectionNeedle CobjNeedle(float rot, float displayScale) {
  const float r = -rot;
  const float c = 35.0f * displayScale;
  DirectionNeedle n;
  n.centre = QPointF(c, c);
  float x = 0, y = 0;
  PointOnCircle(c, 0, c, c, x, y, 360.0f - r, 18.0f * displayScale);
  n.redTip = QPointF(x, y);
  PointOnCircle(c, 0, c, c, x, y, 360.0f - r, 15.0f * displayScale);
  n.blackTip = QPointF(x, y);
  return n;
}

void ShowCOBJDirection(QPainter& painter, float rot, float displayScale) {
  const DirectionNeedle n = CobjNeedle(rot, displayScale);
  painter.setPen(QPen(QColor(255, 0, 0)));
  painter.drawLine(n.centre, n.redTip);
  painter.setPen(QPen(Qt::black));
  painter.drawLine(n.centre, n.blackTip);
}

}  // namespace trinkora
