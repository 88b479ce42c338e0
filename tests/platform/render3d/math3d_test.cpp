/*
 * Checks the row-vector, left-handed matrix helpers of the software 3D device: rotations,
 * translation and scaling, the order of composition, projection and view matrices, inversion,
 * vector helpers, and projecting a world point to viewport pixels. Each test builds matrices with
 * the library calls and compares transformed points with values worked out by hand.
 */
#include "platform/render3d/math3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trinkora::render3d {
namespace {

// Pi over two to float precision, so each rotation below turns by a quarter turn.
constexpr float kHalfPi = 1.5707963f;

// Compares each component on its own within eps, so an error on one axis cannot hide behind
// another.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// With row vectors, a quarter turn about x carries +y to +z, about y carries +z to +x, and about z
// carries +x to +y.
TEST(Math3d, RotationsTurnLeftHandedWithRowVectors) {
  struct Case {
    Matrix m;
    Vector3 in, out;
  } cases[] = {
      {MatrixRotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
      {MatrixRotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
      {MatrixRotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
      {MatrixTranslation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
      {MatrixScaling(2, 3, 4), {1, 1, 1}, {2, 3, 4}},
  };
  for (const auto& c : cases) ExpectNear(Vec3TransformCoord(c.in, c.m), c.out);
}

TEST(Math3d, MultiplyAppliesTheLeftMatrixFirst) {
  // Row vectors multiply as v * A * B, so (1,0,0) is first turned to (0,1,0) and then moved by 10
  // along x.
  const Matrix m = MatrixMultiply(MatrixRotationZ(kHalfPi), MatrixTranslation(10, 0, 0));
  ExpectNear(Vec3TransformCoord({1, 0, 0}, m), {10, 1, 0});
  // The direction part ignores the translation.
  ExpectNear(Vec3TransformNormal({1, 0, 0}, m), {0, 1, 0});
}

TEST(Math3d, PerspectiveFovMatchesTheScenesProjection) {
  // A quarter-pi field of view gives a y scale of 1 / tan(pi/8), about 2.4142, and an aspect of 1
  // keeps x the same.
  const Matrix p = MatrixPerspectiveFovLH(3.141596f / 4, 1.0f, 1.0f, 15000.0f);
  EXPECT_NEAR(p.m[0][0], 2.4142107f, 1e-5f);
  EXPECT_NEAR(p.m[1][1], 2.4142107f, 1e-5f);
  // With near 1 and far 15000, the scale is far / (far - near) and the offset is -near * far /
  // (far - near), so depth 1 maps to 0 and depth 15000 to 1.
  EXPECT_NEAR(p.m[2][2], 15000.0f / 14999.0f, 1e-6f);
  EXPECT_NEAR(p.m[3][2], -15000.0f / 14999.0f, 1e-6f);
  // This entry copies view-space z into w for the perspective divide.
  EXPECT_EQ(p.m[2][3], 1.0f);
  EXPECT_EQ(p.m[3][3], 0.0f);
  // A fifth of pi gives 1 / tan(pi/10), about 3.0777, for y; an aspect of 2 halves the x scale.
  const Matrix q = MatrixPerspectiveFovLH(3.141596f / 5, 2.0f, 1.0f, 15000.0f);
  EXPECT_NEAR(q.m[1][1], 3.0776800f, 1e-5f);
  EXPECT_NEAR(q.m[0][0], 3.0776800f / 2, 1e-5f);
}

TEST(Math3d, LookAtPutsTheTargetStraightAhead) {
  const Vector3 eye{-27, 27, -27};
  const Matrix v = MatrixLookAtLH(eye, {0, 0, 0}, {0, 1, 0});
  // The eye is 27 * sqrt(3), about 46.77, from the origin, so the target sits at that depth on the
  // view axis and the eye at the view origin.
  ExpectNear(Vec3TransformCoord({0, 0, 0}, v), {0, 0, std::sqrt(3.0f) * 27}, 1e-4f);
  ExpectNear(Vec3TransformCoord(eye, v), {0, 0, 0}, 1e-4f);
  // Up stays up: a point above the target is above the centre of the view.
  EXPECT_GT(Vec3TransformCoord({0, 10, 0}, v).y, 0.0f);
  // Left-handed: +x in the world, seen from (-27, 27, -27), lies to the right.
  EXPECT_GT(Vec3TransformCoord({10, 0, -10}, v).x, 0.0f);
}

TEST(Math3d, InverseUndoesAndSingularGivesNothing) {
  const Matrix m = MatrixMultiply(MatrixMultiply(MatrixRotationX(0.3f), MatrixRotationY(1.1f)),
                                  MatrixTranslation(3, -2, 5));
  const auto inv = MatrixInverse(m);
  ASSERT_TRUE(inv);
  const Matrix id = MatrixMultiply(m, *inv);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
  // Scaling y by zero flattens space, so there is no inverse and the result tests false.
  EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1)));
}

TEST(Math3d, CrossNormalizeAndZeroVector) {
  ExpectNear(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  ExpectNear(Vec3Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
  // A zero vector normalises to zero instead of dividing by a zero length.
  ExpectNear(Vec3Normalize({0, 0, 0}), {0, 0, 0});
}

TEST(Math3d, ProjectPutsTheTargetAtTheCentreWithYDownwards) {
  const Viewport vp{0, 0, 200, 100, 0, 1};
  const Matrix proj = MatrixPerspectiveFovLH(0.785399f, 2.0f, 1.0f, 15000.0f);
  const Matrix view = MatrixLookAtLH({-27, 27, -27}, {0, 0, 0}, {0, 1, 0});
  // The rotation about y leaves the origin in place, so only view and projection decide where it
  // lands, at the centre (100, 50) of the 200 by 100 viewport.
  const Matrix world = MatrixRotationY(0.4f);
  // The target is at the centre of the view, with y growing downwards on the screen.
  const Vector3 centre = Vec3Project({0, 0, 0}, vp, proj, view, world);
  EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
  EXPECT_LT(Vec3Project({0, 5, 0}, vp, proj, view, world).y, 50.0f);
}

}  // namespace
}  // namespace trinkora::render3d
