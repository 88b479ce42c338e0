#pragma once
// Matrix and vector functions of the 3D layer. The conventions are left-handed coordinates and
// row vectors: a point p is transformed as p * M, so in A * B the transform A is applied first.

#include "platform/render3d/math_types.h"

#include <optional>

namespace trinkora::render3d {

Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);  // a first, then b
Matrix MatrixRotationX(float angle);                      // radians
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
Matrix MatrixScaling(float sx, float sy, float sz);
Matrix MatrixTranslation(float tx, float ty, float tz);
// Perspective projection: depth 0 at the near plane and 1 at the far plane.
// aspect is width / height of the view.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// The view from eye towards at, with up giving the view's upward direction.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// The inverse, or nothing for a singular matrix.
std::optional<Matrix> MatrixInverse(const Matrix& m);
Matrix MatrixTranspose(const Matrix& m);

Vector3 Vec3Add(const Vector3& a, const Vector3& b);
Vector3 Vec3Subtract(const Vector3& a, const Vector3& b);
Vector3 Vec3Scale(const Vector3& v, float s);
float Vec3Dot(const Vector3& a, const Vector3& b);
Vector3 Vec3Cross(const Vector3& a, const Vector3& b);
float Vec3Length(const Vector3& v);
// v scaled to length 1; the zero vector stays zero.
Vector3 Vec3Normalize(const Vector3& v);
// A point through the whole matrix, divided by the resulting w.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// A direction through the upper 3 x 3 part only (no translation, no divide).
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
// Object space to screen: x, y in the viewport's pixels (y downwards), z in minZ..maxZ.
Vector3 Vec3Project(const Vector3& v, const Viewport& viewport, const Matrix& projection,
                    const Matrix& view, const Matrix& world);

}  // namespace trinkora::render3d
