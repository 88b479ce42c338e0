#include "common/angles.h"
#include "platform/render3d/math3d.h"
#include "preview/face_map.h"
#include "preview/face_picking.h"
#include "preview/model_mouse.h"
#include "fake_services.h"
#include "preview_fakes.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace trinkora::testing {
namespace {

using namespace render3d;

TEST(FaceMap, PartnersAreMutualAndEveryFaceHasOneSquareAndOneCornerPlace) {
  std::multiset<int> squareFaces, cornerFaces;
  for (const FaceMapEntry& e : FaceMapTable()) {
    EXPECT_EQ(FaceMapCode(e.position), e.code);
    const FaceMapEntry* partner = FaceMapEntryOfCode(FaceMapCode(e.partner));
    ASSERT_TRUE(partner) << e.code;
    EXPECT_EQ(partner->partner, e.position) << e.code;
    EXPECT_EQ(partner->face, e.face) << e.code;
    (e.position.view <= 6 ? squareFaces : cornerFaces).insert(e.face);
  }
  for (int f = 0; f < 24; ++f) {
    EXPECT_EQ(squareFaces.count(f), 1u) << f;
    EXPECT_EQ(cornerFaces.count(f), 1u) << f;
  }
  EXPECT_EQ(FaceMapEntryOfCode(0), nullptr);
  EXPECT_EQ(FaceMapEntryOfCode(27), nullptr);
}

TEST(FaceMap, SquarePositionsOfFaces) {
  const struct {
    int face;
    MapPosition at;
  } rows[] = {{0, {1, 1}}, {4, {2, 3}}, {7, {2, 4}},   {8, {3, 4}},
              {12, {4, 4}}, {19, {5, 1}}, {20, {6, 2}}, {23, {6, 3}}};
  for (const auto& r : rows) EXPECT_EQ(SquarePositionOfFace(r.face), r.at) << r.face;
}

TEST(Winding, CounterClockwiseNamesTheHitFaceAndClockwiseItsOtherSide) {
  for (std::uint32_t t = 0; t < 48; ++t) {
    const int face = static_cast<int>(t / 2);
    if (face % 8 >= 4) {
      EXPECT_FALSE(WindingPosition(t, false)) << t;
      continue;
    }
    EXPECT_EQ(WindingPosition(t, false), SquarePositionOfFace(face)) << t;
    EXPECT_EQ(WindingPosition(t, true), SquarePositionOfFace(face + 4)) << t;
  }
}

TEST(Winding, UpperTwinsFallToTheTriangleTheyLieOn) {
  const std::uint32_t rows[][2] = {{0, 0}, {7, 7}, {8, 0}, {9, 1}, {15, 7}, {16, 16},
                                   {24, 16}, {31, 23}, {40, 32}, {47, 39}, {39, 39}};
  for (const auto& r : rows) EXPECT_EQ(LowerTwinTriangle(r[0]), r[1]) << r[0];
}

Vector3 Radians(const Vector3& deg) {
  return {DegToRad(deg.x), DegToRad(deg.y), DegToRad(deg.z)};
}

float AngleBetween(const Vector3& a, const Vector3& b) {
  const float c = Vec3Dot(Vec3Normalize(a), Vec3Normalize(b));
  return RadToDeg(std::acos(std::fmin(1.0f, std::fmax(-1.0f, c))));
}

struct PickRig : PreviewRig {
  PickRig() : PreviewRig(200) { EXPECT_TRUE(Start()); }
  void Turn(const Vector3& degrees) {
    preview.SetOrnamentRotation(Radians(degrees));
    preview.UpdateScreen_Click();
  }
  // Where the centre of face's triangle lands on the view.
  Vector3 CentreOnScreen(int face) {
    const FaceLayout& f = FaceLayoutOf(face);
    const Vector3 centre = Vec3Scale(Vec3Add(f.tipA, f.tipB), kModelScale / 3);
    Device* d = preview.Scene().d3d.D3DDevice();
    return Vec3Project(centre, d->GetViewport(), preview.Scene().ProjectionMatrix,
                       d->GetTransform(TransformType::View), preview.Scene().Pieces[1].World);
  }
};

TEST(Picking, EachSquareViewPicksItsFourFacesFromBothSides) {
  PickRig rig;
  for (int view = 1; view <= 6; ++view) {
    rig.Turn(PresetAngles(view));
    for (int tri = 1; tri <= 4; ++tri) {
      const FaceMapEntry* e = FaceMapEntryOfCode(FaceMapCode({static_cast<std::int16_t>(view),
                                                              static_cast<std::int16_t>(tri)}));
      ASSERT_TRUE(e);
      const Vector3 at = rig.CentreOnScreen(e->face);
      const PickResult r = rig.preview.MousePick(at.x, at.y);
      ASSERT_TRUE(r.hit) << view << "/" << tri;
      EXPECT_EQ(r.position, e->position) << view << "/" << tri;
      // The odd views look at faces 0-3, 8-11, 16-19 from their own side.
      EXPECT_EQ(r.clockwise, view % 2 == 0) << view << "/" << tri;
      EXPECT_TRUE(PickLabel(r).endsWith(view % 2 == 0 ? " CW" : " CCW"));
    }
  }
}

TEST(Picking, TheCornerOfTheViewMissesAndAnEmptyViewFails) {
  PickRig rig;
  rig.Turn(PresetAngles(1));
  const PickResult miss = rig.preview.MousePick(1, 1);
  EXPECT_FALSE(miss.failed);
  EXPECT_FALSE(miss.hit);
  EXPECT_FALSE(miss.position);
  rig.view.size = QSize(0, 0);
  EXPECT_TRUE(rig.preview.MousePick(1, 1).failed);
}

TEST(Picking, ATiltedModelStillPicksTheFaceUnderThePointer) {
  PickRig rig;
  rig.Turn(PresetAngles(3));
  rig.preview.SetModelTilt(true);
  const auto vertices = rig.preview.Model().ModelMesh->GetVertices();
  // The centre of triangle 0's three corners as the mesh now holds them.
  Vector3 c{};
  const auto indices = rig.preview.Model().ModelMesh->GetIndices();
  for (int i = 0; i < 3; ++i) {
    const MeshVertex& v = vertices[indices[static_cast<std::size_t>(i)]];
    c = Vec3Add(c, Vec3Scale(Vector3{v.x, v.y, v.z}, 1.0f / 3));
  }
  Device* d = rig.preview.Scene().d3d.D3DDevice();
  const Vector3 at = Vec3Project(c, d->GetViewport(), rig.preview.Scene().ProjectionMatrix,
                                 d->GetTransform(TransformType::View), rig.preview.Scene().Pieces[1].World);
  const PickResult r = rig.preview.MousePick(at.x, at.y);
  ASSERT_TRUE(r.hit);
  EXPECT_EQ(r.triangle / 2 % 8, 0u);  // face 0 or the one behind it, never a far face
}

TEST(Presets, EachPresetTurnsItsViewTowardsTheEye) {
  PickRig rig;
  const Vector3 towards[] = {{0, 0, -1}, {0, 0, 1},  {0, 1, 0},   {0, -1, 0},  {-1, 0, 0},
                             {1, 0, 0},  {1, 1, -1}, {1, -1, -1}, {1, 1, 1},   {-1, 1, -1},
                             {-1, -1, -1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1}};
  for (int view = 1; view <= kPresetViews; ++view) {
    rig.Turn(PresetAngles(view));
    const Vector3 seen =
        Vec3TransformNormal(towards[view - 1], rig.preview.Scene().Pieces[1].World);
    // View 10's angles were set by eye and sit a little further off.
    const float limit = view == 10 ? 10.0f : 2.0f;
    EXPECT_LT(AngleBetween(seen, rig.preview.Scene().EyePoint), limit) << view;
  }
}

TEST(Presets, TheTurnTakesFiftyStepsAndLandsExactly) {
  PresetTurn turn;
  Vector3 r{0, 0, 0};
  turn.Start(11, r);
  ASSERT_TRUE(turn.Tick(r));
  EXPECT_NEAR(RadToDeg(r.x), 1.8f, 1e-4f);
  EXPECT_EQ(r.y, 0.0f);
  int ticks = 1;
  while (turn.Tick(r)) ASSERT_LT(++ticks, 60);
  EXPECT_GE(ticks, 49);
  EXPECT_EQ(r.x, turn.Target().x);
  // A view outside the table keeps the targets; the angles are first brought into one turn.
  Vector3 wound{DegToRad(90.0f) + static_cast<float>(2 * kTwoPi), 0, -0.5f};
  turn.Start(99, wound);
  EXPECT_NEAR(wound.x, DegToRad(90.0f), 1e-4f);
  EXPECT_GT(wound.z, 5.0f);
  while (turn.Tick(wound)) {
  }
  EXPECT_EQ(wound.x, turn.Target().x);
  EXPECT_EQ(wound.z, 0.0f);
}

TEST(Presets, AStartUntiltsTheModelAndTheTimerFinishesOnTheView) {
  PickRig rig;
  rig.preview.SetModelTilt(true);
  rig.preview.RotateToSquareStart(6);
  EXPECT_FALSE(rig.preview.Model().ModelTilted);
  EXPECT_TRUE(rig.preview.RotateToSquareTimer().isActive());
  for (int i = 0; i < 60 && rig.preview.RotateToSquareTimer().isActive(); ++i)
    rig.preview.RotateToSquare_Timer();
  EXPECT_FALSE(rig.preview.RotateToSquareTimer().isActive());
  EXPECT_EQ(rig.preview.Scene().Pieces[1].Rotation, Radians(PresetAngles(6)));
}

TEST(FaceAssignment, AFaceTakesTheCurrentSliceOrIsCleared) {
  PickRig rig;
  rig.slices.current = 3;
  const QString file = TestPath("t.png");
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(file));
  EXPECT_TRUE(rig.preview.AssignFace(5, file, false));
  EXPECT_EQ(rig.preview.Model().TextureInfo[5], 3);
  EXPECT_TRUE(rig.preview.Model().FaceTexture[5]);
  EXPECT_FALSE(rig.preview.AssignFace(6, file + ".missing", false));
  EXPECT_EQ(rig.preview.Model().TextureInfo[6], 0);
  EXPECT_FALSE(rig.preview.AssignFace(24, file, false));
  EXPECT_FALSE(rig.preview.AssignFace(-1, file, true));
  EXPECT_TRUE(rig.preview.AssignFace(5, file, true));
  EXPECT_EQ(rig.preview.Model().TextureInfo[5], 0);
  EXPECT_FALSE(rig.preview.Model().FaceTexture[5]);
}

}  // namespace
}  // namespace trinkora::testing

namespace trinkora::testing {
namespace {

struct MouseRig : PickRig, ModelMouseHost {
  MouseRig() : mouse(preview, *this, caption, clock, slices) {
    file = TestPath("slice.png");
    slices.live = file;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    EXPECT_TRUE(img.save(file));
  }
  void Click(QPointF at) {
    mouse.Pic_MouseDown(1, at);
    mouse.Pic_MouseUp(at);
  }
  // The beeps are the preview's host's (host).
  void Beep() override { ++host.beeps; }
  void HidePointer(bool h) override { hidden = h; }
  void FacesChanged() override { ++recalcs; }
  void Picked(const PickResult&) override { ++picks; }

  bool hidden = false;
  int recalcs = 0, picks = 0;
  QString file;
  FakeCaptionHint caption;
  ModelMouse mouse;
};

TEST(ModelMouse, ADragShowsItsHintAndAShortPressStopsTheSpin) {
  MouseRig rig;
  rig.mouse.Pic_MouseDown(1, {50, 50});
  EXPECT_EQ(rig.caption.hint, "Drag left and right to spin");
  EXPECT_TRUE(rig.hidden);
  EXPECT_EQ(rig.preview.Spin().MotionMode, 1);
  rig.mouse.Pic_MouseMove(true, {60, 45});
  rig.mouse.Pic_MouseMove(true, {63, 45});
  EXPECT_EQ(rig.preview.Spin().DragDeltaX, 13.0f);  // each move counts from the one before
  EXPECT_EQ(rig.preview.Spin().DragDeltaY, 5.0f);   // upwards is positive
  rig.preview.StartShowPolyRunning_Timer();  // the loop the press armed runs
  rig.clock.Advance(0.1);
  rig.mouse.Pic_MouseUp({63, 45});
  EXPECT_FALSE(rig.preview.Spin().RenderLoopRunning);
  EXPECT_TRUE(rig.caption.hint.isEmpty());
  EXPECT_EQ(rig.caption.ended, 1);
  EXPECT_FALSE(rig.hidden);

  rig.mouse.Pic_MouseDown(2, {50, 50});
  EXPECT_EQ(rig.caption.hint, "Drag every way to tumble");
  rig.preview.StartShowPolyRunning_Timer();  // the loop the press armed runs
  rig.clock.Advance(0.3);
  rig.mouse.Pic_MouseUp({50, 50});
  EXPECT_TRUE(rig.preview.Spin().RenderLoopRunning);  // a longer drag leaves it spinning
  rig.preview.StopSpin();
  // A press refused while busy never reaches the mouse: the window's ModelView guard
  // (command_table_test.cpp).
}

// What the event loop does after a batch of input: the starter timer fires when it is armed,
// then the loop runs its passes (each a little later) until it ends or limit passes ran.
void RunEventLoop(MouseRig& rig, int limit = 20) {
  if (rig.preview.Spin().StartShowPolyRunning.isActive()) rig.preview.StartShowPolyRunning_Timer();
  for (int i = 0; i < limit && rig.preview.LoopActive(); ++i) {
    rig.clock.Advance(0.05);
    rig.preview.ShowPolyPass();
  }
}

void StartSpin(MouseRig& rig) {
  rig.preview.SpinIcon_Click(0);
  RunEventLoop(rig, 3);
  ASSERT_TRUE(rig.preview.LoopActive());
}

// A tap (touchpad, or a click whose release comes with its press) sends the press and the
// release in one batch, before the starter timer can run: on a spinning model it stops the
// spin, and on a still one it starts no loop.
TEST(ModelMouse, ATapStopsTheSpinAndStartsNoLoop) {
  for (const bool spinning : {true, false}) {
    SCOPED_TRACE(spinning ? "spinning" : "still");
    MouseRig rig;
    if (spinning) StartSpin(rig);
    rig.Click({100, 100});
    RunEventLoop(rig);
    EXPECT_FALSE(rig.preview.LoopActive());
    EXPECT_FALSE(rig.preview.Spin().RenderLoopRunning);
    EXPECT_EQ(rig.host.spinIcon, 0);
  }
}

// A model that stands still after a spin keeps no turn from it: a click held without moving
// the mouse, with any button, does not turn it, though the loop runs while it is held.
TEST(ModelMouse, AClickWithoutMovementNeverTurnsAStillModel) {
  for (const int button : {1, 2, 4}) {
    SCOPED_TRACE(button);
    MouseRig rig;
    StartSpin(rig);
    rig.preview.SpinIcon_Click(1);
    RunEventLoop(rig);
    ASSERT_FALSE(rig.preview.LoopActive());
    const Vector3 pose = rig.preview.Scene().Pieces[1].Rotation;
    rig.mouse.Pic_MouseDown(button, {100, 100});
    RunEventLoop(rig, 3);  // held for 0.15 s: the loop draws three frames
    EXPECT_TRUE(rig.preview.LoopActive());
    rig.mouse.Pic_MouseUp({100, 100});
    RunEventLoop(rig);
    EXPECT_FALSE(rig.preview.LoopActive());
    EXPECT_EQ(rig.preview.Scene().Pieces[1].Rotation, pose);
  }
}

// An editor change made while the loop was stopping (a face given by a double click on the
// spinning model) is drawn when the loop ends, not left for some later redraw.
TEST(SpinLoop, ALoopThatEndsDrawsTheEditorRedrawItWasLeft) {
  MouseRig rig;
  StartSpin(rig);
  rig.preview.StopSpin();
  rig.preview.SetEditorRedrawPending();
  const int redraws = rig.host.editorRedraws;
  RunEventLoop(rig);
  EXPECT_FALSE(rig.preview.LoopActive());
  EXPECT_FALSE(rig.preview.Spin().EditorRedrawPending);
  EXPECT_EQ(rig.host.editorRedraws, redraws + 1);
}

TEST(ModelMouse, ADoubleClickAssignsTheFaceUnderThePointerOnce) {
  MouseRig rig;
  rig.slices.current = 2;
  rig.Turn(PresetAngles(2));  // the back of the ornament: faces 4-7
  const Vector3 at = rig.CentreOnScreen(5);
  rig.Click({at.x, at.y});
  // Selection only while assignment is off.
  EXPECT_EQ(rig.mouse.Pic_DblClick(false).position, SquarePositionOfFace(5));
  EXPECT_EQ(rig.preview.Model().TextureInfo[5], 0);
  rig.mouse.SetFaceAssignMode(true);
  rig.mouse.Pic_DblClick(false);
  EXPECT_EQ(rig.preview.Model().TextureInfo[5], 2);
  EXPECT_TRUE(rig.preview.Model().FaceTexture[5]);
  EXPECT_EQ(rig.recalcs, 1);
  for (int f = 0; f < 24; ++f)
    if (f != 5) {
      EXPECT_EQ(rig.preview.Model().TextureInfo[static_cast<std::size_t>(f)], 0) << f;
    }
  rig.mouse.Pic_DblClick(true);
  EXPECT_EQ(rig.preview.Model().TextureInfo[5], 0);
  EXPECT_FALSE(rig.preview.Model().FaceTexture[5]);
  // Nothing under the pointer: nothing changes.
  rig.Click({1, 1});
  EXPECT_FALSE(rig.mouse.Pic_DblClick(false).hit);
  EXPECT_EQ(rig.recalcs, 2);
  EXPECT_EQ(rig.picks, 4);
}

}  // namespace
}  // namespace trinkora::testing

namespace trinkora::testing {
namespace {

TEST(FaceMap, EveryMarkPointLiesInItsOwnRegionAndTheCornerIsBackground) {
  const QImage blank = FaceMap::Blank();
  EXPECT_EQ(blank.pixel(0, 0), qRgb(255, 255, 192));
  for (const FaceMapEntry& e : FaceMapTable()) {
    EXPECT_EQ(FaceMap::CodeAt(e.mark), e.code) << e.code;
    // The unmarked interiors: red 255-252 by square triangle, 251-253 by corner triangle.
    const int t = e.position.triangle;
    EXPECT_EQ(blank.pixel(e.mark), qRgb(e.position.view <= 6 ? 256 - t : 250 + t, 255, 255))
        << e.code;
  }
  EXPECT_EQ(FaceMap::CodeAt({0, 0}), 0);
  EXPECT_EQ(FaceMap::CodeAt({-1, 5}), 0);
  EXPECT_EQ(FaceMap::CodeAt({FaceMap::kWidth, 5}), 0);
}

TEST(FaceMap, AClickSelectsAndMarksBothPlacesAndTheBackgroundClears) {
  FaceMap map;
  const FaceMapEntry* corner = FaceMapEntryOfCode(35);  // view 8, triangle 2: face 22
  ASSERT_TRUE(map.Decode(corner->mark, 0, 0, kMarkPicked));
  EXPECT_EQ(map.Selected, (MapPosition{8, 2}));
  EXPECT_EQ(map.Partner, (MapPosition{6, 4}));
  EXPECT_EQ(map.SelectedFace, 22);
  const QImage marked = map.Picture();
  EXPECT_EQ(marked.pixel(corner->mark), kMarkClicked | 0xFF000000u);
  EXPECT_EQ(marked.pixel(FaceMapEntryOfCode(24)->mark), kMarkClicked | 0xFF000000u);
  EXPECT_EQ(marked.pixel(FaceMapEntryOfCode(1)->mark), 0xFFFFFFFFu);
  // A pick names its position; the marks take the pick's colour.
  ASSERT_TRUE(map.Decode({}, 1, 1, kMarkPicked));
  EXPECT_EQ(map.Picture().pixel(FaceMapEntryOfCode(32)->mark), kMarkPicked | 0xFF000000u);
  EXPECT_EQ(map.Picture().pixel(corner->mark), FaceMap::Blank().pixel(corner->mark));
  EXPECT_FALSE(map.Decode({0, 0}, 0, 0, kMarkPicked));
  EXPECT_EQ(map.SelectedFace, -1);
  EXPECT_EQ(map.Picture(), FaceMap::Blank());
}

}  // namespace
}  // namespace trinkora::testing
