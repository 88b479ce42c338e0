// The placement step driven through the views' mouse handlers: what one move does to the
// slice's placement and whether the editor redraws; the drag routine's rules around it.

#include "editor_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace trinkora {
namespace {

using testing::EditorRig;

struct Place4 {
  float X, Y, Rot, Zoom;
};

constexpr EditorViewId kTri = EditorViewId::Triangle, kZoomed = EditorViewId::Zoomed;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct StepCase {
  const char* name;
  EditorViewId view;
  Qt::MouseButton button;
  int mode;  // DragMode before the press
  float dX, dY;
  Place4 start;
  Place4 end;
  bool redraw;
  bool setRaw = false;  // the start goes into the record as it stands (a document's values)
};

// 1000 x 800 picture, crop unit 150; the triangle view is 250 pixels wide, so a left-button
// move there is worth 4 picture pixels per view pixel.
const StepCase kSteps[] = {
    {"zoomed move: picture follows the mouse", kZoomed, Qt::LeftButton, 0, 4, 0, {0, 0, 0, 1}, {-1, 0, 0, 1}, true},
    {"triangle move: triangle follows the mouse", kTri, Qt::LeftButton, 0, 10, -5, {0, 0, 0, 1}, {40, -20, 0, 1}, true},
    {"triangle move with the zoomed factor off", kTri, Qt::LeftButton, 0, -2, 3, {10, 10, 0, 1}, {2, 22, 0, 1}, true},
    {"right button scales up", kTri, Qt::RightButton, 0, 0, -10, {0, 0, 0, 1}, {0, 0, 0, 1.1f}, true},
    {"rotate turns the offset with the picture", kZoomed, Qt::LeftButton, 1, 0, 3, {100, 0, 0, 1}, {99.99619f, 0.87265f, 0.5f, 1}, true},
    {"rotate up", kZoomed, Qt::LeftButton, 1, 7, -40, {0, 0, 10, 1}, {0, 0, 9.5f, 1}, true},
    {"rotate with no vertical motion still redraws", kTri, Qt::LeftButton, 1, 5, 0, {0, 0, 0, 1}, {0, 0, 0, 1}, true},
    {"scale 1 pixel down", kZoomed, Qt::LeftButton, 2, 0, 1, {0, 0, 0, 1}, {0, 0, 0, 0.99f}, true},
    {"scale 10 pixels up", kZoomed, Qt::LeftButton, 2, 0, -10, {0, 0, 0, 1}, {0, 0, 0, 1.1f}, true},
    {"scale below 20 pixels refused", kZoomed, Qt::LeftButton, 2, 0, 1, {0, 0, 0, 0.14f}, {0, 0, 0, 0.14f}, false},
    {"scale up while still under 20 pixels", kZoomed, Qt::LeftButton, 2, 0, -1, {0, 0, 0, 0.1f}, {0, 0, 0, 0.11f}, true},
    {"scale with no vertical motion", kZoomed, Qt::LeftButton, 2, 6, 0, {0, 0, 0, 1}, {0, 0, 0, 1}, false},
    {"middle button starts no drag", kTri, Qt::MiddleButton, 0, 10, 10, {0, 0, 0, 1}, {0, 0, 0, 1}, false},
    {"move off the picture falls back", kTri, Qt::LeftButton, 0, 200, 0, {30, 0, 0, 1}, {30, 0, 0, 1}, true},
    {"too tall keeps the clamped zoom", kZoomed, Qt::LeftButton, 2, 0, -20, {0, 0, 0, 5.3f}, {0, 0, 0, 790.0f / 150}, true},
    {"hostile record falls back to the centre", kTri, Qt::LeftButton, 0, 1, 0, {kNaN, 5, 0, 1}, {0, 0, 0, 1}, true, true},
    {"hostile zoom falls back to the centre", kZoomed, Qt::LeftButton, 0, 1, 0, {20, 5, 3, -4}, {0, 0, 0, 1}, true, true},
};

TEST(PlacementStep, OneMovePerRow) {
  for (const StepCase& c : kSteps) {
    SCOPED_TRACE(c.name);
    EditorRig rig;
    SliceRecord& s = rig.Slice();
    if (c.setRaw) {
      s.X = c.start.X;
      s.Y = c.start.Y;
      s.Rot = c.start.Rot;
      s.Zoom = c.start.Zoom;
    } else {
      rig.Place(c.start.X, c.start.Y, c.start.Rot, c.start.Zoom);
      ASSERT_FLOAT_EQ(s.X, c.start.X);
    }
    rig.editor.DragMode = static_cast<std::int16_t>(c.mode);
    rig.views.zoomedShown = c.view == kZoomed;
    const QPointF press(100, 100);
    rig.editor.View_MouseDown(c.view, c.button, press, false);
    const int before = rig.preview.modifies;
    rig.editor.View_MouseMove(c.view, c.button, press + QPointF(c.dX, c.dY));
    EXPECT_NEAR(s.X, c.end.X, 1e-4);
    EXPECT_NEAR(s.Y, c.end.Y, 1e-4);
    EXPECT_NEAR(s.Rot, c.end.Rot, 1e-6);
    EXPECT_NEAR(s.Zoom, c.end.Zoom, 1e-5);
    EXPECT_EQ(rig.preview.modifies > before, c.redraw);
    rig.editor.View_MouseUp(c.view, c.button, press + QPointF(c.dX, c.dY));
    EXPECT_FALSE(rig.editor.TriangleDragActive || rig.editor.ZoomedDragActive);
  }
}

// Each move counts from where the previous one left the cursor, whether or not the desktop
// lets the editor put the cursor back.
TEST(PlacementStep, MovesAreRelativeWithAndWithoutCursorWarps) {
  for (bool canWarp : {true, false}) {
    SCOPED_TRACE(canWarp ? "warps" : "no warps");
    EditorRig rig;
    rig.cursor.canWarp = canWarp;
    rig.views.zoomedShown = true;
    rig.editor.View_MouseDown(kZoomed, Qt::LeftButton, {50, 50}, false);
    rig.editor.View_MouseMove(kZoomed, Qt::LeftButton, {54, 50});
    EXPECT_FLOAT_EQ(rig.Slice().X, -1);
    // With a warp the cursor is back at the press point and the platform's move there is
    // ignored; without one the cursor stays where it went.
    const QPointF here = canWarp ? QPointF(50, 50) : QPointF(54, 50);
    rig.editor.View_MouseMove(kZoomed, Qt::LeftButton, here);
    EXPECT_FLOAT_EQ(rig.Slice().X, -1);
    rig.editor.View_MouseMove(kZoomed, Qt::LeftButton, here + QPointF(4, 0));
    EXPECT_FLOAT_EQ(rig.Slice().X, -2);
    rig.editor.View_MouseUp(kZoomed, Qt::LeftButton, here + QPointF(4, 0));
  }
}

TEST(PlacementStep, RecalcOnlyFallsBackToTheLastGoodPlacement) {
  EditorRig rig;
  rig.Place(50, 20, 0, 1);
  // A nudge or a shape choice that puts the square off the picture.
  rig.Slice().X = 5000;
  rig.editor.RecalcSlice();
  EXPECT_FLOAT_EQ(rig.Slice().X, 50);
  EXPECT_FLOAT_EQ(rig.Slice().Y, 20);
  // A direction choice whose angle cannot hold the placement keeps the last good one.
  rig.Slice().Y = 800;
  rig.editor.RecalcSlice();
  EXPECT_FLOAT_EQ(rig.Slice().Y, 20);
}

TEST(PlacementStep, HostileDocumentPlacementNeverReachesTheCut) {
  EditorRig rig;
  rig.views.zoomedShown = true;
  for (const Place4& p : {Place4{1e30f, 0, 0, 1}, Place4{0, 0, 0, 1e30f}, Place4{0, 0, 1e9f, 3e7f},
                          Place4{0, 0, 0, -1e-30f}, Place4{0, kNaN, kNaN, kNaN}}) {
    rig.Place(p.X, p.Y, p.Rot, p.Zoom);
    EXPECT_FLOAT_EQ(rig.Slice().Zoom, 1);
    EXPECT_EQ(rig.editor.Geometry.CropWidth, 150);
    EXPECT_EQ(rig.views.zoomedPicture.size(), QSize(200, 200));
  }
  rig.Slice().Type = 12;
  rig.editor.RecalcSlice();
  EXPECT_EQ(rig.Slice().Type, 0);
}

// A narrow picture's square starts under 20 pixels (crop unit 15 here): dragging makes it
// larger, and no step makes it smaller.
TEST(PlacementStep, SmallPictureSquareGrowsByDraggingButDoesNotShrinkBelowTwenty) {
  EditorRig rig(100, 80);
  ASSERT_FLOAT_EQ(rig.editor.CropUnit, 15);
  ASSERT_FALSE(rig.editor.NoPlacement);
  rig.editor.DragMode = 2;
  rig.views.zoomedShown = true;
  const QPointF press(50, 50);
  rig.editor.View_MouseDown(kZoomed, Qt::LeftButton, press, false);
  rig.editor.View_MouseMove(kZoomed, Qt::LeftButton, press + QPointF(0, -10));
  EXPECT_NEAR(rig.Slice().Zoom, 1.1f, 1e-5);
  // Each move counts from the press point, where the cursor was put back.
  rig.editor.View_MouseMove(kZoomed, Qt::LeftButton, press + QPointF(0, 5));
  EXPECT_NEAR(rig.Slice().Zoom, 1.1f, 1e-5);  // 1.05 x 15 is under 20: refused
  rig.editor.View_MouseUp(kZoomed, Qt::LeftButton, press + QPointF(0, 5));
}

// A picture too small for any placement shows whole on the faces, and the triangle view shows
// no outline, instead of the previous picture's.
TEST(PlacementStep, PictureTooSmallForAnyPlacementShowsWholeWithoutOutline) {
  EditorRig rig;
  ASSERT_TRUE(rig.views.outline);
  for (const QSize tiny : {QSize(16, 12), QSize(5, 5), QSize(2, 2)}) {
    SCOPED_TRACE(tiny.width());
    testing::QuarterColours(tiny.width(), tiny.height()).save(rig.table.CurrentPictureFile, "PNG");
    rig.editor.LoadCurrentPicture(false);
    EXPECT_TRUE(rig.editor.NoPlacement);
    EXPECT_FALSE(rig.views.outline);
    // The record stays one a save takes: the clamp to the picture's height went below zero.
    EXPECT_GT(rig.Slice().Zoom, 0);
    // Shape 0 on the square around the whole picture: the right angle at its lower right.
    const double side = std::max(tiny.width(), tiny.height());
    const float left = float((tiny.width() - side) / 2 / tiny.width());
    const float top = float((tiny.height() - side) / 2 / tiny.height());
    const float right = float(left + side / tiny.width()), bottom = float(top + side / tiny.height());
    const std::array<float, 8> whole{right, top, right, bottom, left, bottom, left, bottom};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(rig.preview.coords[i], whole[i], 1e-6) << i;
  }
  // A picture of a usable size brings the outline back.
  testing::QuarterColours(300, 200).save(rig.table.CurrentPictureFile, "PNG");
  rig.editor.LoadCurrentPicture(false);
  EXPECT_FALSE(rig.editor.NoPlacement);
  EXPECT_TRUE(rig.views.outline);
}

TEST(PlacementStep, PressOnlySetsTheAnchorAndSpinLoopDefersTheRedraw) {
  EditorRig rig;
  const int before = rig.preview.modifies;
  rig.editor.View_MouseDown(kTri, Qt::LeftButton, {20, 30}, false);
  EXPECT_EQ(rig.preview.modifies, before);
  EXPECT_FLOAT_EQ(rig.editor.DragAnchorX, 20);
  rig.preview.loopRunning = true;
  rig.editor.View_MouseMove(kTri, Qt::LeftButton, {21, 30});
  EXPECT_TRUE(rig.preview.redrawPending);
  EXPECT_EQ(rig.preview.modifies, before);
}

// A press refused while busy never reaches the editor (the window's EditorView guard,
// command_table_test.cpp): the moves and the release that follow it find no drag armed.
TEST(DragInput, RefusedPressArmsNoDrag) {
  EditorRig rig;
  rig.editor.DragMode = 1;
  rig.editor.View_MouseMove(kTri, Qt::RightButton, {10, 30});
  rig.editor.View_MouseUp(kTri, Qt::RightButton, {10, 30});
  EXPECT_FLOAT_EQ(rig.Slice().Zoom, 1);
  EXPECT_FLOAT_EQ(rig.Slice().Rot, 0);
  EXPECT_EQ(rig.caption.shown + rig.caption.ended, 0);
  EXPECT_EQ(rig.editor.DragMode, 1);
  EXPECT_EQ(rig.document.marks, 0);
}

TEST(DragInput, RightDragScalesForItsLengthAndRestoresTheCaptionOnce) {
  EditorRig rig;
  rig.editor.View_MouseDown(kTri, Qt::RightButton, {10, 10}, false);
  EXPECT_EQ(rig.editor.DragMode, 2);
  EXPECT_EQ(rig.host.adjustIcons.back(), 2);
  EXPECT_EQ(rig.caption.hint, QStringLiteral("Drag up and down to scale"));
  EXPECT_TRUE(rig.views.dragCursor);
  rig.editor.View_MouseUp(kTri, Qt::RightButton, {10, 10});
  EXPECT_EQ(rig.editor.DragMode, 0);
  EXPECT_EQ(rig.host.adjustIcons.back(), 0);
  EXPECT_TRUE(rig.caption.hint.isEmpty());
  EXPECT_EQ(rig.caption.shown, 1);
  EXPECT_EQ(rig.caption.ended, 1);
  EXPECT_FALSE(rig.views.dragCursor);
}

TEST(DragInput, CtrlLeftOnTheZoomedViewLeavesRotateChosen) {
  EditorRig rig;
  rig.views.zoomedShown = true;
  rig.editor.View_MouseDown(kZoomed, Qt::LeftButton, {10, 10}, true);
  rig.editor.View_MouseMove(kZoomed, Qt::LeftButton, {10, 12});
  rig.editor.View_MouseUp(kZoomed, Qt::LeftButton, {10, 12});
  EXPECT_EQ(rig.editor.DragMode, 1);
  EXPECT_FLOAT_EQ(rig.Slice().Rot, 0.5f);
  EXPECT_EQ(rig.caption.shown, 0);  // the zoomed view shows no hint
}

TEST(DragRoutine, MoveReturnsTheLargerSumAndTiesGoToY) {
  EditorRig rig;
  rig.editor.MouseMove(0, 10.5f, 11.5f);
  EXPECT_EQ(rig.editor.StartX, 10);
  EXPECT_EQ(rig.editor.StartY, 12);
  rig.editor.MouseMove(0, 100, 100);
  EXPECT_FLOAT_EQ(rig.editor.MouseMove(1, 130, 70), 2);  // AccumX 2, AccumY 2
  rig.editor.MouseMove(0, 100, 100);
  EXPECT_FLOAT_EQ(rig.editor.MouseMove(1, 145, 100), 3);
  rig.editor.MouseMove(2, 0, 5);
  EXPECT_FLOAT_EQ(rig.editor.AccumX, 0);
  const int warps = rig.cursor.warps;
  rig.editor.MouseMove(3, 0, 0);  // no drag on: the cursor stays
  EXPECT_EQ(rig.cursor.warps, warps);
}

TEST(TextureFiles, RotateDragWritesTheTextureWhenItEnds) {
  EditorRig rig;
  const int writes = rig.editor.TextureWriteCount;
  rig.editor.DragMode = 1;
  rig.editor.View_MouseDown(kTri, Qt::LeftButton, {10, 10}, false);
  for (int i = 1; i <= 3; ++i) rig.editor.View_MouseMove(kTri, Qt::LeftButton, {10, 10.0 + i});
  EXPECT_FLOAT_EQ(rig.Slice().Rot, 1.5f);
  EXPECT_EQ(rig.editor.TextureWriteCount, writes);
  EXPECT_TRUE(rig.editor.TextureFilesPending());
  EXPECT_EQ(rig.preview.texture.size(), rig.editor.ImgX_Rotate.size());  // faces follow each step
  rig.editor.View_MouseUp(kTri, Qt::LeftButton, {10, 13});
  EXPECT_EQ(rig.editor.TextureWriteCount, writes + 1);
  QImage written(rig.table.CurrentTextureFile);
  EXPECT_EQ(written.size(), rig.editor.ImgX_Rotate.size());
}

}  // namespace
}  // namespace trinkora
