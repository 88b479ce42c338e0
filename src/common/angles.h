#pragma once
// Plane angle arithmetic for turning points about a centre. Radians inside the arithmetic,
// degrees where the names say so. With screen coordinates (y growing downwards) a positive
// angle turns clockwise on the screen.

#include "platform/render3d/math_types.h"

#include <cstdint>

namespace trinkora {

inline constexpr double kPi = 3.1415926535;
inline constexpr double kTwoPi = 6.283185307;
inline constexpr double kAngleTolerance = 1e-6;

// Direction of (dx, dy) in radians, 0 to just under two pi; 0 for a vector shorter than the
// tolerance.
float AngleOf(float dx, float dy);
float RadToDeg(float radians);
// 360 is taken off once from a value of 360 or more.
float DegToRad(float degrees);
// The point at radius from (cx, cy) in the direction of (x, y) turned by rotationDegrees.
void PointOnCircle(float x, float y, float cx, float cy, float& ox, float& oy,
                   float rotationDegrees, float radius);
// Mode 0: (q.x, q.y) is p turned about c in the x-y plane, q.z kept. Mode 1: a turn through
// the x-z plane. Other modes leave q as it is.
void RotatePoint3(const render3d::Vector3& p, const render3d::Vector3& c, render3d::Vector3& q,
                  float rotationDegrees, float radius, std::int16_t mode);

}  // namespace trinkora
