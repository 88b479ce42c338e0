/*
 * Converts between vector directions, radians and degrees, and turns points about a centre by
 * rebuilding each one at a given radius from its angle. AngleOf feeds RadToDeg, an offset in
 * degrees is added, and DegToRad turns the sum back for cos and sin.
 */
#include "common/angles.h"

#include <cmath>

namespace trinkora {

float AngleOf(float dx, float dy) {
  float a;
  if (std::fabs(dx) > kAngleTolerance) {
    a = static_cast<float>(std::atan(static_cast<double>(dy) / dx));
    // atan only covers -pi/2 to pi/2, so a leftward vector is turned half a circle: (-1, 1) gives
    // -pi/4 + pi = 3pi/4.
    if (dx < 0) a = static_cast<float>(a + kPi);
  } else {
    a = static_cast<float>(kPi / 2);
    if (dy < 0) a = static_cast<float>(a + kPi);
    // This is checked after a is set, so only a vector that is short on both axes gets 0.
    if (std::fabs(dy) < kAngleTolerance) return 0.0f;
  }
  while (a < 0) a = static_cast<float>(a + kTwoPi);
  while (a >= static_cast<float>(kTwoPi)) a = static_cast<float>(a - kTwoPi);
  return a;
}

float RadToDeg(float radians) { return static_cast<float>(radians * 180.0 / kPi); }

float DegToRad(float degrees) {
  double d = degrees;
  if (d >= 360) d -= 360;
  return static_cast<float>(d * kPi / 180.0);
}

void PointOnCircle(float x, float y, float cx, float cy, float& ox, float& oy,
                   float rotationDegrees, float radius) {
  const float a = RadToDeg(AngleOf(x - cx, y - cy)) + rotationDegrees;
  const double t = DegToRad(a);
  ox = static_cast<float>(radius * std::cos(t) + cx);
  oy = static_cast<float>(radius * std::sin(t) + cy);
}

void RotatePoint3(const render3d::Vector3& p, const render3d::Vector3& c, render3d::Vector3& q,
                  float rotationDegrees, float radius, std::int16_t mode) {
  if (mode == 0) {
    PointOnCircle(p.x, p.y, c.x, c.y, q.x, q.y, rotationDegrees, radius);
  } else if (mode == 1) {
    const float a = RadToDeg(AngleOf(p.x - c.x, p.y - c.y));
    float u, v, u2, z2;
    // Turns p's direction to angle 0, turns (u, p.z) in the x-z plane, then turns back by a in the
    // x-y plane.
    PointOnCircle(p.x, p.y, c.x, c.y, u, v, -a, radius);
    PointOnCircle(u, p.z, c.x, c.z, u2, z2, rotationDegrees, radius);
    PointOnCircle(u2, v, c.x, c.y, q.x, q.y, a, radius);
    q.z = z2;
  }
}

}  // namespace trinkora
