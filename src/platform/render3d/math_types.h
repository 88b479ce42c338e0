#pragma once
// The plain value types of the 3D layer: a point or direction, a colour of four floats, a 4 x 4
// matrix and a viewport.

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

// A 4 x 4 matrix for row vectors: a point p becomes p * M, m[3] is the translation row.
struct Matrix {
  float m[4][4] = {};
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

// The part of the back buffer that a frame is drawn into, and its depth range.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

}  // namespace trinkora::render3d
