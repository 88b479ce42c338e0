#pragma once
// The plain value types of the 3D layer: a point or direction, and a colour of four floats.

namespace trinkora::render3d {

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

// Red, green, blue and alpha, each 0.0 to 1.0.
struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const ColorValue&, const ColorValue&) = default;
};

}  // namespace trinkora::render3d
