// The picture path animation: the spiral's points, the walk out and back with its turns,
// skipped points, start and stop.

#include "editing/picture_animation.h"

#include "editor_fakes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trinkora {
namespace {

TEST(DrawSpiralOld, HalfPixelStepsCirclingOutwards) {
  const std::vector<QPointF> path = DrawSpiralOld(0, 0);
  ASSERT_EQ(path.size(), 1501u);
  EXPECT_EQ(path[0], QPointF(0, 0));
  EXPECT_NEAR(path[1].x(), -0.0868, 1e-4);
  EXPECT_NEAR(path[1].y(), 0.4924, 1e-4);
  double lastDistance = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const QPointF step = path[i] - path[i - 1];
    EXPECT_NEAR(std::hypot(step.x(), step.y()), 0.5, 1e-4) << i;
    if (i % 100 == 0) {
      const double d = std::hypot(path[i].x(), path[i].y());
      EXPECT_GT(d, lastDistance) << i;  // moving away from the start
      lastDistance = d;
    }
  }
  const std::vector<QPointF> shifted = DrawSpiralOld(100, -50, 3);
  EXPECT_NEAR(shifted[1].x(), 100 - 0.0868, 1e-4);
  EXPECT_NEAR(shifted[1].y(), -50 + 0.4924, 1e-4);
}

struct AnimationRig {
  testing::EditorRig rig;
  std::vector<bool> shown;
  PictureAnimation animation{rig.table, rig.editor, rig.document,
                             {.ShowRunning = [this](bool running) { shown.push_back(running); }}};
};

TEST(PictureAnimation, WalksOutAndBackWithATickAtEachEnd) {
  AnimationRig a;
  a.animation.AnimateIcon_Click(0);
  ASSERT_TRUE(a.animation.Running());
  EXPECT_EQ(a.animation.DimpAnimation.interval(), kAnimationIntervalMs);
  EXPECT_EQ(a.shown, std::vector<bool>{true});
  a.animation.AnimationPath.resize(4);  // a short walk: points 0 to 3
  std::vector<float> xs;
  for (int i = 0; i < 9; ++i) {
    a.animation.DimpAnimation_Timer();
    xs.push_back(a.rig.Slice().X);
  }
  const auto x = [&](int i) { return static_cast<float>(a.animation.AnimationPath[static_cast<std::size_t>(i)].x()); };
  EXPECT_EQ(xs, (std::vector<float>{x(1), x(2), x(3), x(3), x(3), x(2), x(1), x(1), x(1)}));
  a.animation.AnimateIcon_Click(1);
  EXPECT_FALSE(a.animation.Running());
  EXPECT_EQ(a.shown, (std::vector<bool>{true, false}));
}

TEST(PictureAnimation, RestartBuildsThePathFromTheOffsetReached) {
  AnimationRig a;
  a.animation.AnimateIcon_Click(0);
  for (int i = 0; i < 10; ++i) a.animation.DimpAnimation_Timer();
  a.animation.AnimateIcon_Click(1);
  const QPointF reached(a.rig.Slice().X, a.rig.Slice().Y);
  a.animation.AnimateIcon_Click(0);
  EXPECT_EQ(a.animation.AnimationFrame, 0);
  EXPECT_EQ(a.animation.AnimationPath[0], reached);
  a.animation.Stop();
}

// Each step that moves the placement marks the document changed; a skipped one does not.
TEST(PictureAnimation, PointThatFailsPlacementIsSkipped) {
  AnimationRig a;
  a.animation.AnimateIcon_Click(0);
  EXPECT_EQ(a.rig.document.marks, 0);  // starting moves nothing yet
  a.animation.DimpAnimation_Timer();
  EXPECT_EQ(a.rig.document.marks, 1);
  const float keptX = a.rig.Slice().X, keptY = a.rig.Slice().Y;
  a.animation.AnimationPath[2] = QPointF(1e9, 1e9);  // far off the picture
  a.animation.DimpAnimation_Timer();
  EXPECT_EQ(a.rig.Slice().X, keptX);
  EXPECT_EQ(a.rig.Slice().Y, keptY);
  EXPECT_EQ(a.animation.SkippedPoints, 1);
  EXPECT_EQ(a.rig.document.marks, 1);
  a.animation.DimpAnimation_Timer();
  EXPECT_EQ(a.rig.Slice().X, static_cast<float>(a.animation.AnimationPath[3].x()));
  EXPECT_EQ(a.rig.document.marks, 2);
  a.animation.Stop();
}

// While busy the icon is refused by its command's guard (command_table_test.cpp).
TEST(PictureAnimation, StopShowsThePanel) {
  AnimationRig a;
  a.animation.AnimateIcon_Click(0);
  a.animation.Stop();
  EXPECT_FALSE(a.animation.Running());
  EXPECT_EQ(a.shown, (std::vector<bool>{true, false}));
  a.animation.Stop();  // stopping a stopped animation changes nothing
  EXPECT_EQ(a.shown.size(), 2u);
}

}  // namespace
}  // namespace trinkora
