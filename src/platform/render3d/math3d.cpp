/*
 * Builds and applies the 4 x 4 matrices of the 3D layer for row vectors, so a point is multiplied
 * on the left and row 3 carries the translation. Builders start from MatrixIdentity or a zeroed
 * Matrix and set only the entries that differ. MatrixMultiply composes transforms in the order
 * they apply, and Vec3Project chains world, view and projection that way before mapping the
 * divided result onto the viewport.
 */
#include "platform/render3d/math3d.h"

#include <cmath>

namespace trinkora::render3d {

Matrix MatrixIdentity() {
  Matrix r;
  // Matrix entries default to zero, so setting the diagonal is enough.
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  // Entry (i, j) is row i of a dotted with column j of b, so p * (a * b) equals (p * a) * b.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

Matrix MatrixRotationX(float angle) {
  Matrix r = MatrixIdentity();
  const float c = std::cos(angle), s = std::sin(angle);
  // With row vectors y' = y c - z s and z' = y s + z c: at a quarter turn (0, 1, 0) becomes (0, 0,
  // 1).
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationY(float angle) {
  Matrix r = MatrixIdentity();
  const float c = std::cos(angle), s = std::sin(angle);
  // Here x' = x c + z s and z' = z c - x s: at a quarter turn (1, 0, 0) becomes (0, 0, -1).
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationZ(float angle) {
  Matrix r = MatrixIdentity();
  const float c = std::cos(angle), s = std::sin(angle);
  // Here x' = x c - y s and y' = x s + y c: at a quarter turn (1, 0, 0) becomes (0, 1, 0).
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Matrix MatrixScaling(float sx, float sy, float sz) {
  Matrix r;
  r.m[0][0] = sx;
  r.m[1][1] = sy;
  r.m[2][2] = sz;
  // The matrix starts all zero, so w must be set here or every point would come out with w = 0.
  r.m[3][3] = 1.0f;
  return r;
}

Matrix MatrixTranslation(float tx, float ty, float tz) {
  Matrix r = MatrixIdentity();
  r.m[3][0] = tx;
  r.m[3][1] = ty;
  r.m[3][2] = tz;
  return r;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  Matrix r;
  // yScale is the cotangent of half the field of view: at 90 degrees it is 1, so y = z lands on
  // the top edge.
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  const float xScale = yScale / aspect;
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  // Depth is a z + b, later divided by w = z. With near 1 and far 3: a = 1.5, b = -1.5, so z = 1
  // gives 0 / 1 = 0 and z = 3 gives 3 / 3 = 1.
  r.m[2][2] = zFar / (zFar - zNear);
  r.m[2][3] = 1.0f;
  r.m[3][2] = -zNear * zFar / (zFar - zNear);
  return r;
}

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  // Forward is +z towards at; if up is parallel to it the cross product is zero and Vec3Normalize
  // leaves x as the zero vector.
  const Vector3 z = Vec3Normalize(Vec3Subtract(at, eye));
  const Vector3 x = Vec3Normalize(Vec3Cross(up, z));
  const Vector3 y = Vec3Cross(z, x);
  Matrix r = MatrixIdentity();
  // The orthonormal axes go in as columns, so this 3 x 3 block is the transpose, and so the
  // inverse, of the camera's rotation.
  r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x;
  r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y;
  r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z;
  // Each translation entry is minus the eye's coordinate along that axis, which sends the eye to
  // the origin.
  r.m[3][0] = -Vec3Dot(x, eye);
  r.m[3][1] = -Vec3Dot(y, eye);
  r.m[3][2] = -Vec3Dot(z, eye);
  return r;
}

std::optional<Matrix> MatrixInverse(const Matrix& in) {
  // Gauss-Jordan elimination with partial pivoting, in double for accuracy.
  double a[4][8];
  // The right half starts as the identity; once the left half is reduced to the identity, the
  // right half holds the inverse.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = in.m[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    // Taking the largest remaining entry in the column as the pivot keeps the division well
    // conditioned.
    int pivot = col;
    for (int row = col + 1; row < 4; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    // A column with no usable pivot means the matrix is singular.
    if (std::fabs(a[pivot][col]) < 1e-12) return std::nullopt;
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    const double inv = 1.0 / a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] *= inv;
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      const double f = a[row][col];
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) a[row][j] -= f * a[col][j];
    }
  }
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
  return r;
}

Matrix MatrixTranspose(const Matrix& m) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  return r;
}

Vector3 Vec3Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Vec3Subtract(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Vec3Scale(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
float Vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Vec3Length(const Vector3& v) { return std::sqrt(Vec3Dot(v, v)); }

Vector3 Vec3Normalize(const Vector3& v) {
  const float len = Vec3Length(v);
  if (len == 0.0f) return {};
  return Vec3Scale(v, 1.0f / len);
}

Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
  const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
  const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
  const float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
  const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
  // With w = 0 the point is returned undivided rather than divided by zero.
  if (w == 0.0f) return {x, y, z};
  return {x / w, y / w, z / w};
}

Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Vector3 Vec3Project(const Vector3& v, const Viewport& vp, const Matrix& projection,
                    const Matrix& view, const Matrix& world) {
  const Matrix all = MatrixMultiply(MatrixMultiply(world, view), projection);
  const Vector3 ndc = Vec3TransformCoord(v, all);
  // NDC x from -1 to 1 spans vp.x to vp.x + width, y is flipped so +1 is the top row, and z 0..1
  // spans minZ..maxZ. For example, width 200 and ndc.x = 0 give vp.x + 100.
  return {vp.x + (1.0f + ndc.x) * vp.width / 2.0f, vp.y + (1.0f - ndc.y) * vp.height / 2.0f,
          vp.minZ + ndc.z * (vp.maxZ - vp.minZ)};
}

}  // namespace trinkora::render3d
