// The placement geometry: the shape table on a worked example, the placement tests' edges,
// the zoom clamp and RoundIt.

#include "editing/slice_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trinkora {
namespace {

// Each record is placed on a 1000 x 800 picture, with Rot left at its default.
SliceRecord Placement(float x, float y, float zoom, int type) {
  SliceRecord r;
  r.Width = 1000;
  r.Height = 800;
  r.X = x;
  r.Y = y;
  r.Zoom = zoom;
  r.Type = static_cast<std::int16_t>(type);
  return r;
}

// Halves round towards positive infinity, so -2.5 gives -2, and the double just below 0.5 gives 0
// rather than 1. NaN, infinity and values as large as 1e300 or -1e12 all come back as 0.
TEST(RoundIt, HalvesGoUpAndFailuresGiveZero) {
  struct Case {
    double value, places, expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{2.5, 0, 3}, Case{2.49, 0, 2}, Case{-2.5, 0, -2}, Case{-2.51, 0, -3},
                        Case{0.49999999999999994, 0, 0}, Case{1.25, 1, 1.3}, Case{nan, 0, 0},
                        Case{1e300, 0, 0}, Case{-1e12, 0, 0},
                        Case{std::numeric_limits<double>::infinity(), 0, 0}})
    EXPECT_DOUBLE_EQ(RoundIt(c.value, c.places), c.expected) << c.value;
}

// Zoom 1, CropUnit 150, X = Y = 0 on a 1000 x 800 turned picture: the square is 150 pixels
// at (425, 325), so L 0.425, R 0.575, T 0.40625, B 0.59375 and the centre (0.5, 0.5).
TEST(CalculateSliceAndTriangles, ShapeTableOnTheWorkedExample) {
  constexpr double L = 0.425, R = 0.575, T = 0.40625, B = 0.59375, C = 0.5;
  struct Case {
    int type;
    std::array<double, 8> coords;  // origin, midpoint, tip A, tip B
    std::array<UV, 3> outline;
  };
  // Shapes 0 to 3 cut the square along a diagonal, with the origin at a corner and both tips on
  // the same corner. Shapes 4 to 7 are the bottom, left, top and right quarters: the origin is the
  // centre C, the midpoint is the middle of that edge, and the tips are the two ends of that edge.
  const Case cases[] = {
      {0, {R, T, R, B, L, B, L, B}, {UV{R, T}, UV{L, B}, UV{R, B}}},
      {1, {L, T, L, B, R, B, R, B}, {UV{L, T}, UV{L, B}, UV{R, B}}},
      {2, {L, B, L, T, R, T, R, T}, {UV{L, T}, UV{R, T}, UV{L, B}}},
      {3, {R, B, R, T, L, T, L, T}, {UV{L, T}, UV{R, T}, UV{R, B}}},
      {4, {C, C, C, B, L, B, R, B}, {UV{C, C}, UV{L, B}, UV{R, B}}},
      {5, {C, C, L, C, L, T, L, B}, {UV{L, T}, UV{C, C}, UV{L, B}}},
      {6, {C, C, C, T, R, T, L, T}, {UV{L, T}, UV{R, T}, UV{C, C}}},
      {7, {C, C, R, C, R, B, R, T}, {UV{R, T}, UV{R, B}, UV{C, C}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SliceRecord r = Placement(0, 0, 1, c.type);
    SliceGeometry geo;
    ASSERT_TRUE(CalculateSliceAndTriangles(r, 150, {1000, 800}, geo));
    EXPECT_DOUBLE_EQ(geo.CropLeft, 425);
    EXPECT_DOUBLE_EQ(geo.CropTop, 325);
    EXPECT_EQ(geo.CropWidth, 150);
    EXPECT_EQ(geo.CropHeight, 150);
    // CropU and CropV are the square's corner over the picture's size, 425 / 1000 and 325 / 800.
    // The sizes are 150 / 1000 and 150 / 800.
    EXPECT_DOUBLE_EQ(geo.CropU, 0.425);
    EXPECT_DOUBLE_EQ(geo.CropV, 0.40625);
    EXPECT_DOUBLE_EQ(geo.CropUSize, 0.15);
    EXPECT_DOUBLE_EQ(geo.CropVSize, 0.1875);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(geo.TriangleTexCoords[i], c.coords[i], 1e-6) << i;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(geo.TriangleOutline[i].u, c.outline[i].u, 1e-12) << i;
      EXPECT_NEAR(geo.TriangleOutline[i].v, c.outline[i].v, 1e-12) << i;
    }
    EXPECT_FALSE(geo.ZoomClamped);
  }
}

// 1000 x 800, CropUnit 100, Zoom 1: a 100-pixel square at (X + 450, Y + 350). Each row gives
// the last offset that passes and the first that fails for the shapes listed.
TEST(CalculateSliceAndTriangles, PlacementTestsLastPassFirstFail) {
  struct Case {
    std::vector<int> types;
    bool horizontal;
    float pass, fail;
  };
  // At X = 540 the square's left edge is at 990, and at 541 it is at 991; at X = -539 its right
  // edge is at 11. For a quarter shape whose triangle ends at the centre, the centre takes that
  // edge's place: shape 4 at Y = 390 has its centre at y 790, and shape 5 at X = -490 has its
  // centre at x 10.
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6}, true, 540, 541},    // right edge
      {{0, 1, 2, 3, 4, 6}, true, -539, -540},     // left edge
      {{0, 1, 2, 3, 5, 7}, false, 440, 441},      // bottom edge
      {{0, 1, 2, 3, 4, 5, 7}, false, -439, -440}, // top edge
      {{4}, false, 390, 391},
      {{5}, true, -490, -491},
      {{6}, false, -390, -391},
      {{6}, false, 440, 441},
      {{7}, true, -540, -541},
      {{7}, true, 490, 491},
  };
  for (const Case& c : cases) {
    for (int type : c.types) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " at " << c.pass);
      SliceGeometry geo;
      SliceRecord pass = c.horizontal ? Placement(c.pass, 0, 1, type) : Placement(0, c.pass, 1, type);
      SliceRecord fail = c.horizontal ? Placement(c.fail, 0, 1, type) : Placement(0, c.fail, 1, type);
      EXPECT_TRUE(CalculateSliceAndTriangles(pass, 100, {1000, 800}, geo));
      EXPECT_FALSE(CalculateSliceAndTriangles(fail, 100, {1000, 800}, geo));
    }
  }
}

TEST(CalculateSliceAndTriangles, ZoomClampCutsTallSquaresToThePicture) {
  struct Case {
    int type;
    float zoom;
    bool ok, clamped;
    float zoomAfter;
  };
  // With CropUnit 100 the square's side is 100 times Zoom, so 810 at 8.10 still passes on 800 rows
  // and 811 fails. Each failing row leaves Zoom at 7.9. Shape 4 reaches only from the centre to
  // the bottom edge, so its limit is twice as high, at 16.20.
  for (const Case& c : {Case{0, 8.10f, true, false, 8.10f}, Case{0, 8.11f, false, true, 7.9f},
                        Case{4, 16.20f, true, false, 16.20f}, Case{4, 16.21f, false, false, 7.9f}}) {
    SCOPED_TRACE(::testing::Message() << c.type << " " << c.zoom);
    SliceRecord r = Placement(0, 0, c.zoom, c.type);
    SliceGeometry geo;
    const bool ok = CalculateSliceAndTriangles(r, 100, {1000, 800}, geo);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(geo.ZoomClamped, c.clamped);
    EXPECT_NEAR(r.Zoom, c.zoomAfter, 1e-5);
  }
}

// The shape icon's bottom-quarter placement on 1000 x 600: square twice the picture's height,
// centred on its top edge, coordinates past 0 and 1 where the square leaves the picture.
TEST(CalculateSliceAndTriangles, BottomQuarterOverTheWholeHeight) {
  // Zoom 8 makes the square 1200 wide, so, centred on x 500, its left edge is at -100. Y = -300
  // puts its top at (600 - 1200) / 2 - 300 = -600, so the centre lies on the picture's top edge,
  // and the tips map to -100 / 1000 and 1100 / 1000.
  SliceRecord r = Placement(0, -300, 8, 4);
  SliceGeometry geo;
  ASSERT_TRUE(CalculateSliceAndTriangles(r, 150, {1000, 600}, geo));
  EXPECT_DOUBLE_EQ(geo.CropLeft, -100);
  EXPECT_DOUBLE_EQ(geo.CropTop, -600);
  EXPECT_EQ(geo.CropWidth, 1200);
  const std::array<float, 8> expected{0.5f, 0, 0.5f, 1, -0.1f, 1, 1.1f, 1};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(geo.TriangleTexCoords[i], expected[i], 1e-6) << i;
}

TEST(CalculateSliceAndTriangles, UnusablePlacementsAreRefusedBeforeAnyGeometry) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    SliceRecord r;
    float cropUnit;
  };
  // The rows are a NaN or infinite offset, a zero, negative or NaN zoom, a shape outside 0 to 7, a
  // zoom that makes the square 0.15 pixels, a zero CropUnit and a zoom of 1e30.
  const Case cases[] = {{Placement(nan, 0, 1, 0), 150},  {Placement(0, inf, 1, 0), 150},
                        {Placement(0, 0, 0, 0), 150},    {Placement(0, 0, -2, 0), 150},
                        {Placement(0, 0, nan, 0), 150},  {Placement(0, 0, 1, 8), 150},
                        {Placement(0, 0, 1, -1), 150},   {Placement(0, 0, 0.001f, 0), 150},
                        {Placement(0, 0, 1, 0), 0},      {Placement(0, 0, 1e30f, 4), 150}};
  for (const Case& c : cases) {
    SliceRecord r = c.r;
    SliceGeometry geo;
    // The value 7 set in the output stays only if a refused placement returns before it writes any
    // geometry.
    geo.TriangleTexCoords[0] = 7;
    EXPECT_FALSE(CalculateSliceAndTriangles(r, c.cropUnit, {1000, 800}, geo));
    EXPECT_EQ(geo.TriangleTexCoords[0], 7) << "nothing computed from it";
  }
  SliceRecord ok = Placement(0, 0, 1, 0);
  EXPECT_TRUE(PlacementUsable(ok, 150));
  // A NaN rotation alone is enough to make the placement unusable.
  ok.Rot = nan;
  EXPECT_FALSE(PlacementUsable(ok, 150));
}

}  // namespace
}  // namespace trinkora
