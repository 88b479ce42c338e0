/*
 * Checks colour packing, the angle helpers, and the cursor and key reads made through a fake input
 * state. Colours are packed with the first byte lowest and the fourth highest, so four bytes of
 * 255 give −1 as a signed 32-bit value. Angles come back in radians, from 0 up to but below 2π,
 * and grow clockwise on a screen whose y points down.
 */
#include "common/angles.h"
#include "common/colors.h"
#include "common/cursor_keys.h"
#include "fake_desktop.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>

namespace trinkora {
namespace {

// A float copy of kPi, so that table entries compare as floats.
constexpr float kPiF = static_cast<float>(kPi);

TEST(Colors, PackingAndSwapping) {
  EXPECT_EQ(PackColorBytes(255, 255, 255, 255), -1);
  EXPECT_EQ(PackColorBytes(1, 2, 3, 0), 0x030201);
  EXPECT_EQ(PackColorBytes(0, 0, 0, 128), static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(SwapRedBlue(0x00112233), 0x00332211);
  EXPECT_EQ(SwapRedBlue(static_cast<std::int32_t>(0x80112233u)),
            static_cast<std::int32_t>(0x80332211u));
  EXPECT_EQ(SwapRedBlue(0x00FF00), 0x00FF00);  // the transparency key is the same in both orders
  EXPECT_EQ(SplitColorBytes(-1), (ColorBytes{255, 255, 255, 255}));
  EXPECT_EQ(PackColorRecord(SplitColorBytes(0x7F123456)), 0x7F123456);
}

TEST(Colors, FloatColoursToBytes) {
  // Each component is scaled by 255 and rounded: 0.5 gives 127.5, which becomes 128, and 0.2 gives
  // 51.
  EXPECT_EQ(ColorValueToBytes({0.5f, 1.0f, 0.0f, 1.0f}), (ColorBytes{128, 255, 0, 255}));
  // Out of range components are held to a byte instead of spilling into the next one.
  EXPECT_EQ(ColorValueToBytes({1.5f, -0.2f, 0.2f, 0.0f}), (ColorBytes{255, 0, 51, 0}));
}

TEST(Angles, AngleOfEveryQuadrant) {
  struct Case { float dx, dy, angle; } cases[] = {
      {0, 0, 0},       {0, 5, kPiF / 2}, {0, -5, 3 * kPiF / 2}, {-1, 0, kPiF},
      {1, -1, 7 * kPiF / 4}, {1, 1, kPiF / 4}, {-1, -1, 5 * kPiF / 4}, {1e-7f, 1e-7f, 0}};
  // A positive dy gives π/2, so the angle turns clockwise on screen; a zero or tiny vector gives
  // 0.
  for (const auto& c : cases) EXPECT_NEAR(AngleOf(c.dx, c.dy), c.angle, 1e-5) << c.dx << "," << c.dy;
  // Just below the positive x axis, the angle must stay under 2π rather than reach it.
  for (float dy : {-1e-3f, -1e-5f})
    EXPECT_LT(AngleOf(1, dy), static_cast<float>(kTwoPi));
}

TEST(Angles, DegreesAndRadians) {
  EXPECT_NEAR(DegToRad(720), kTwoPi, 1e-5);   // 360 is taken off once only
  EXPECT_NEAR(DegToRad(-90), -kPi / 2, 1e-6);
  EXPECT_NEAR(DegToRad(360), 0, 1e-6);
  EXPECT_NEAR(RadToDeg(kPiF), 180, 1e-4);
}

TEST(Angles, PointOnCircleTurnsClockwiseOnScreen) {
  float ox, oy;
  PointOnCircle(10, 0, 0, 0, ox, oy, 90, 5);  // pointing right, turned a quarter: down
  EXPECT_NEAR(ox, 0, 1e-4);
  EXPECT_NEAR(oy, 5, 1e-4);
  PointOnCircle(3, 3, 3, 3, ox, oy, 180, 2);  // on the centre: direction 0, turned
  EXPECT_NEAR(ox, 1, 1e-4);
  EXPECT_NEAR(oy, 3, 1e-4);
}

TEST(Angles, RotatePoint3Modes) {
  const render3d::Vector3 c{1, 1, 1};
  render3d::Vector3 q{9, 9, 7};
  // Mode 0 turns (2,1) about (1,1) by 90 degrees at radius 1: the offset (1,0) becomes (0,1),
  // giving (1,2).
  RotatePoint3({2, 1, 4}, c, q, 90, 1, 0);
  EXPECT_NEAR(q.x, 1, 1e-5);
  EXPECT_NEAR(q.y, 2, 1e-5);
  EXPECT_EQ(q.z, 7);  // mode 0 keeps z
  render3d::Vector3 untouched{9, 9, 9};
  // An unknown mode leaves the output as it was.
  RotatePoint3({2, 1, 4}, c, untouched, 90, 1, 5);
  EXPECT_EQ(untouched, (render3d::Vector3{9, 9, 9}));
  RotatePoint3({2, 1, 1}, c, q, 90, 1, 1);  // a turn through the x-z plane
  EXPECT_NEAR(q.z, 2, 1e-5);
}

TEST(CursorKeys, ReadThroughTheDesktopLayer) {
  testing::FakeInputState input;
  SetMousePos(input, {40, 50});
  EXPECT_EQ(GetMousePos(input), QPoint(40, 50));
  input.ctrl = true;
  EXPECT_TRUE(CtrlKeyDown(input));
  QWidget window;
  input.focus = &window;
  // FocusCheck is false when the given window holds the focus and true for any other window.
  EXPECT_FALSE(FocusCheck(input, &window));
  QWidget other;
  EXPECT_TRUE(FocusCheck(input, &other));
}

}  // namespace
}  // namespace trinkora
