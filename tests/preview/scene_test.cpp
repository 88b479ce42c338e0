/*
 * Tests the preview's 3D scene: start-up state, piece transforms, the model tilt, device loss and
 * resize, the keyboard device, and the preview driven through its PreviewServices interface. Most
 * tests build a PreviewRig, start it, then read scene and model state through Scene() and Model()
 * and the fake device's recorded states, lights and transforms. SceneRig sets up a PreviewScene
 * alone for tests that need no model or window. Device failures come from a factory that returns
 * no device, a zero-sized view, or a view wider than Device::kMaxSize, and ScriptedPrompts records
 * every message shown so each test can check whether one appeared.
 */
#include "platform/render3d/math3d.h"
#include "preview_fakes.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace trinkora::testing {
namespace {

using namespace render3d;

TEST(Scene, StartUpSetsCameraLightsAndTheOrnament) {
  PreviewRig rig;
  ASSERT_TRUE(rig.Start());
  OrnamentPreview& p = rig.preview;
  Device* d = p.Scene().d3d.D3DDevice();
  ASSERT_TRUE(d);
  EXPECT_TRUE(p.Scene().D3DSceneReady);
  // Start passes 0x00402010 as the window colour, and exchanging its low and high bytes gives
  // 0x00102040.
  EXPECT_EQ(p.Scene().ModelBackColor, 0x00102040);  // the window colour with red and blue exchanged
  EXPECT_EQ(d->GetRenderState(RenderState::Ambient), 0xFFB2B2B2u);
  EXPECT_FALSE(d->IsLightEnabled(0));
  ASSERT_TRUE(d->IsLightEnabled(1));
  const Vector3 dir = d->GetLight(1)->direction;
  EXPECT_NEAR(dir.x, -0.794f, 1e-3f);
  EXPECT_NEAR(dir.y, -0.568f, 1e-3f);
  EXPECT_NEAR(dir.z, 0.217f, 1e-3f);
  EXPECT_NEAR(p.Scene().ProjectionMatrix.m[1][1], 2.4142107f, 1e-5f);
  EXPECT_EQ(d->GetTransform(TransformType::Projection), p.Scene().ProjectionMatrix);
  EXPECT_EQ(d->GetTextureStageState(0, TextureStageState::ColorOp), kTopModulate);
  EXPECT_EQ(d->GetTextureStageState(0, TextureStageState::AlphaOp), kTopSelectArg1);
  EXPECT_EQ(p.Scene().EyePoint, (Vector3{-27, 27, -27}));
  EXPECT_EQ(p.Scene().UpVector, (Vector3{0, 1, 0}));
  // The ornament is piece 1 and the mesh is drawn once as it is built.
  EXPECT_EQ(p.Scene().PieceCount, 1);
  EXPECT_EQ(p.Model().OrnamentPiece, 1);
  EXPECT_EQ(p.Scene().Pieces[1].Kind, kPieceOrnament);
  EXPECT_EQ(p.Scene().Pieces[1].Translation, (Vector3{0, 0, 0}));
  EXPECT_EQ(p.Scene().Pieces[1].Id6, 234);
  ASSERT_TRUE(p.Model().ModelMesh);
  // The mesh's last faces pair up on attributes: faces 46 and 47 carry 23 and face 45 carries 22,
  // so attribute equals face / 2 at the end of the mesh.
  EXPECT_EQ(p.Model().ModelMesh->NumFaces(), 48);
  EXPECT_EQ(p.Model().ModelMesh->NumVertices(), 96);
  const auto attributes = p.Model().ModelMesh->GetAttributes();
  EXPECT_EQ(attributes[46], 23u);
  EXPECT_EQ(attributes[47], 23u);
  EXPECT_EQ(attributes[45], 22u);
  EXPECT_EQ(rig.view.frames, 1);
  EXPECT_EQ(p.Model().ModelMaterial.diffuse, (ColorValue{1, 1, 1, 1}));
  EXPECT_EQ(p.Model().ModelMaterial.specular, (ColorValue{}));
  // A successful start shows no message at all.
  EXPECT_TRUE(rig.prompts.shown.empty());
}

TEST(Scene, SmallWindowNarrowsTheViewAndLowersTheOrnament) {
  PreviewRig rig;
  ASSERT_TRUE(rig.Start(true));
  // A y scale above the normal 2.4142107 means a narrower field of view.
  EXPECT_NEAR(rig.preview.Scene().ProjectionMatrix.m[1][1], 3.0776800f, 1e-5f);
  EXPECT_EQ(rig.preview.Scene().Pieces[1].Translation, (Vector3{0, -1, 0}));
}

TEST(Scene, MeshIsBuiltOncePerRun) {
  PreviewRig rig;
  ASSERT_TRUE(rig.Start());
  auto* mesh = rig.preview.Model().ModelMesh.get();
  // A second build must reuse the mesh and add no piece, or the ornament would be drawn twice.
  rig.preview.BuildOrnamentModel(false);
  EXPECT_EQ(rig.preview.Model().ModelMesh.get(), mesh);
  EXPECT_EQ(rig.preview.Scene().PieceCount, 1);
}

// The scene on its own, set up as start-up sets it up.
struct SceneRig {
  // SetupDX8Stuff runs in the constructor body, after every member, scene included, has been
  // built.
  SceneRig() { scene.SetupDX8Stuff(false, 0); }
  ScriptedPrompts prompts;
  FakeInputState input;
  FakeView view;
  // scene is declared last because it holds the prompts, input and view declared before it, so
  // those are built first.
  PreviewScene scene{prompts, &input, {}, &view};
};

TEST(Scene, TransformTurnsAboutXThenZThenYThenMoves) {
  SceneRig rig;
  PieceRecord& piece = rig.scene.Pieces[1];
  piece.Base = MatrixIdentity();
  piece.Scale = {1, 1, 1};
  piece.Rotation = {0.3f, 1.2f, -0.7f};
  piece.Translation = {1, 2, 3};
  // Base is the identity and Scale is one, so World reduces to rotations about X, then Z, then Y,
  // then the move, which the expected value below rebuilds step by step.
  rig.scene.MakeTransformMatrix(1);
  const Vector3 v{4, -5, 6};
  Vector3 expected = Vec3TransformCoord(v, MatrixRotationX(0.3f));
  expected = Vec3TransformCoord(expected, MatrixRotationZ(-0.7f));
  expected = Vec3TransformCoord(expected, MatrixRotationY(1.2f));
  expected = Vec3Add(expected, {1, 2, 3});
  const Vector3 got = Vec3TransformCoord(v, piece.World);
  EXPECT_NEAR(got.x, expected.x, 1e-4f);
  EXPECT_NEAR(got.y, expected.y, 1e-4f);
  EXPECT_NEAR(got.z, expected.z, 1e-4f);
  // Index 900 names no piece, so the call must return without touching anything.
  rig.scene.MakeTransformMatrix(900);  // no such piece: nothing happens
}

// The ornament turned through the preview is placed the same way, where the window put it.
TEST(Scene, OrnamentTurnedByThePreviewIsPlacedTheSameWay) {
  PreviewRig rig;
  ASSERT_TRUE(rig.Start(true));  // the small window moves the ornament down one unit
  // SetOrnamentRotation both stores the angles and rebuilds World, so the move of (0, -1, 0) from
  // the small window appears in the result.
  rig.preview.SetOrnamentRotation({0.3f, 1.2f, -0.7f});
  const PieceRecord& piece = rig.preview.Scene().Pieces[1];
  EXPECT_EQ(piece.Rotation, (Vector3{0.3f, 1.2f, -0.7f}));
  const Vector3 v{4, -5, 6};
  Vector3 expected = Vec3TransformCoord(v, MatrixRotationX(0.3f));
  expected = Vec3TransformCoord(expected, MatrixRotationZ(-0.7f));
  expected = Vec3TransformCoord(expected, MatrixRotationY(1.2f));
  expected = Vec3Add(expected, {0, -1, 0});
  const Vector3 got = Vec3TransformCoord(v, piece.World);
  EXPECT_NEAR(got.x, expected.x, 1e-4f);
  EXPECT_NEAR(got.y, expected.y, 1e-4f);
  EXPECT_NEAR(got.z, expected.z, 1e-4f);
}

TEST(Scene, AmbientSlotSwitchedOffGivesBlack) {
  SceneRig rig;
  // Slot 0 is not a device light (start-up leaves light 0 off), so turning it off and updating it
  // drops the ambient render state to 0.
  rig.scene.LightStates[0].Enabled = false;
  rig.scene.UpdateLight(0);
  EXPECT_EQ(rig.scene.d3d.D3DDevice()->GetRenderState(RenderState::Ambient), 0u);
}

TEST(Scene, RotateModelFileStartsTheModelTilted) {
  PreviewRig rig;
  const QString data = TestPath(QStringLiteral("data"));
  // A RotateModel.txt holding "Rotate" in the data folder makes start-up build the mesh tilted.
  WriteFile(QDir(data).filePath(QStringLiteral("RotateModel.txt")), "Rotate\r\n");
  ASSERT_TRUE(rig.Start(false, data));
  EXPECT_TRUE(rig.preview.Model().ModelTilted);
  const auto tilted = rig.preview.Model().ModelMesh->GetVertices();
  // Vertex 1 is the tip at (0, 16, 0): a = 45 turns it to (0, 11.31, 11.31) first.
  float x = 0, y = 16, z = 0;
  RotateModelVert(x, y, z, 45, 55, 90);
  EXPECT_NEAR(tilted[1].x, x, 1e-5f);
  EXPECT_NEAR(tilted[1].y, y, 1e-5f);
  EXPECT_NEAR(tilted[1].z, z, 1e-5f);
  // Tilting again gives the same mesh; untilting brings the positions back.
  rig.preview.SetModelTilt(true);
  EXPECT_EQ(rig.preview.Model().ModelMesh->GetVertices(), tilted);
  rig.preview.SetModelTilt(false);
  EXPECT_EQ(rig.preview.Model().ModelMesh->GetVertices()[1].y, 16.0f);
  EXPECT_EQ(rig.preview.Model().ModelMesh->GetVertices()[1].x, 0.0f);
}

TEST(Scene, NoDeviceAtAllGivesTheMessageAndACleanStop) {
  // The factory hands back no device for any size, so start-up fails before the scene or mesh
  // exists.
  PreviewRig rig(96, [](int, int) { return std::unique_ptr<Device>(); });
  EXPECT_FALSE(rig.Start());
  ASSERT_EQ(rig.prompts.shown.size(), 1u);
  EXPECT_EQ(rig.prompts.shown[0].title, QStringLiteral("Could Not Start DirectX"));
  EXPECT_FALSE(rig.preview.Scene().D3DSceneReady);
  EXPECT_FALSE(rig.preview.Model().ModelMesh);
  rig.preview.UpdateScreen_Click();  // harmless without a device
  rig.preview.SpinIcon_Click(0);
  rig.preview.StartShowPolyRunning_Timer();
  rig.preview.ShowPolyPass();
  EXPECT_EQ(rig.view.frames, 0);
}

TEST(Scene, DeviceThatCannotBeMadeOnTheViewLeavesTheSceneNotReady) {
  // The check passes, but the view has no size.
  PreviewRig rig(0);
  EXPECT_FALSE(rig.Start());
  EXPECT_FALSE(rig.preview.Scene().D3DSceneReady);
  EXPECT_TRUE(rig.prompts.shown.empty());  // creation failures show no message themselves
}

TEST(Scene, ResizeKeepsTheNewSizeAndRestoresTheStates) {
  PreviewRig rig(96);
  ASSERT_TRUE(rig.Start());
  // Only the view's size changes; ResetDevice must read the new client size and rebuild the back
  // buffer, the ambient and the light from it.
  rig.view.size = QSize(150, 120);
  ASSERT_TRUE(rig.preview.ResetDevice());
  rig.preview.UpdateScreen_Click();  // the window's redraw after the settling pause
  Device* d = rig.preview.Scene().d3d.D3DDevice();
  EXPECT_EQ(d->BackBuffer().width, 150);
  EXPECT_EQ(d->BackBuffer().height, 120);
  EXPECT_EQ(rig.preview.Scene().d3d.ClientWidth, 150);
  EXPECT_EQ(rig.view.last.width, 150);  // the redraw after the resize
  EXPECT_EQ(d->GetRenderState(RenderState::Ambient), 0xFFB2B2B2u);
  EXPECT_TRUE(d->IsLightEnabled(1));
  // A view that is not square is not stretched: x is scaled by height / width.
  EXPECT_NEAR(rig.preview.Scene().ProjectionMatrix.m[0][0], 2.4142107f * 120 / 150, 1e-5f);
}

TEST(Scene, FailedResetShowsTheMessageAndShutsDownTheNormalWay) {
  PreviewRig rig(96);
  ASSERT_TRUE(rig.Start());
  int failures = 0;
  rig.preview.SetDeviceFailedHandler([&] { ++failures; });
  // A width past Device::kMaxSize makes the reset fail, which shows one message and calls the
  // handler once.
  rig.view.size = QSize(Device::kMaxSize + 10, 50);
  EXPECT_FALSE(rig.preview.ResetDevice());
  ASSERT_EQ(rig.prompts.shown.size(), 1u);
  EXPECT_EQ(rig.prompts.shown[0].title, QStringLiteral("DirectX Direct3D Acceleration not working"));
  EXPECT_TRUE(rig.prompts.shown[0].text.startsWith(
      QStringLiteral("DirectX is not functioning correctly on this system.\n\n")));
  EXPECT_EQ(failures, 1);
  rig.preview.UpdateScreen_Click();  // the shut-down may still ask for frames
  rig.preview.ReleaseDevice();
}

TEST(Scene, ResizeWithoutADeviceChangesNothing) {
  PreviewRig rig(96);
  // Before Start there is no device, so the reset fails and shows nothing.
  EXPECT_FALSE(rig.preview.ResetDevice());
  ASSERT_TRUE(rig.Start());
  rig.preview.ReleaseDevice();
  // ReleaseDevice clears the pieces, leaving count 0 and piece 1 unused, but the light count stays
  // at 1.
  EXPECT_EQ(rig.preview.Scene().PieceCount, 0);
  EXPECT_EQ(rig.preview.Scene().Pieces[1].Kind, kPieceUnused);
  EXPECT_EQ(rig.preview.Scene().LightCount, 1);
  EXPECT_FALSE(rig.preview.ResetDevice());
  // ClientWidth reads 0 after the release, and the failed reset does not set it.
  EXPECT_EQ(rig.preview.Scene().d3d.ClientWidth, 0);
  EXPECT_TRUE(rig.prompts.shown.empty());
}

// Positive codes are read from the snapshot of the last PollKeyboard; negative codes are read from
// the input state at the moment of the call.
TEST(Keyboard, PolledScanCodesAndLiveVirtualKeys) {
  FakeInputState input;
  ScriptedPrompts prompts;
  KeyboardDevice k;
  ASSERT_TRUE(k.InitDirectInput(&input, prompts));
  input.keys.insert(Qt::Key_Space);
  EXPECT_FALSE(k.KeyIsDown(57));  // not polled yet
  k.PollKeyboard();
  EXPECT_TRUE(k.KeyIsDown(57));
  input.keys.clear();
  EXPECT_TRUE(k.KeyIsDown(57));  // the last poll holds
  input.keys.insert(Qt::Key_Shift);
  EXPECT_TRUE(k.KeyIsDown(-16));  // live, without a poll
  // Shift is held now, but code 42 comes from the old poll, taken when only Space was held.
  EXPECT_FALSE(k.KeyIsDown(42));
  input.ctrl = true;
  EXPECT_TRUE(k.KeyIsDown(-17));
  input.buttons = Qt::LeftButton;
  EXPECT_TRUE(k.KeyIsDown(-1));
  EXPECT_FALSE(k.KeyIsDown(256));

  KeyboardDevice none;
  // Without an input state the start fails and shows its message once.
  EXPECT_FALSE(none.InitDirectInput(nullptr, prompts));
  EXPECT_EQ(prompts.MessageTexts(),
            QStringList{QStringLiteral(
                "Error starting Direct Input, please make sure you have DirectX installed")});
}

}  // namespace
}  // namespace trinkora::testing

namespace trinkora::testing {
namespace {

// Calls the steps one at a time, in the order Start runs them, through the services interface
// alone.
TEST(PreviewAsServices, RunsTheStartUpStepsInTheWindowsOrder) {
  PreviewRig rig;
  rig.preview.SetSmallWindow(true);
  rig.view.backColor = 0x00FFFFFF;
  PreviewServices& services = rig.preview;
  EXPECT_TRUE(services.DeviceStarts());
  ASSERT_TRUE(services.CheckDevice());
  services.SetUpScene();
  EXPECT_TRUE(rig.preview.Scene().D3DSceneReady);
  // true asks for a tilted model, as a RotateModel file would.
  services.BuildOrnamentModel(true);
  EXPECT_TRUE(services.ModelTilted());
  EXPECT_EQ(rig.preview.Scene().Pieces[1].Translation.y, -1.0f);  // the small window
  EXPECT_EQ(rig.preview.Scene().EyePoint, (render3d::Vector3{-27, 27, -27}));
  EXPECT_NEAR(rig.preview.Scene().d3d.D3DDevice()->GetLight(1)->direction.x, -0.794f, 1e-3f);

  rig.preview.SpinIcon_Click(0);
  rig.preview.StartShowPolyRunning_Timer();
  EXPECT_TRUE(services.RenderLoopRunning());
  // The loop is running, so the close waits for its next pass; that pass ends the loop and unloads
  // the window once.
  services.StopRenderLoopAndCloseAfter();
  rig.clock.Advance(0.05);
  rig.preview.ShowPolyPass();
  EXPECT_FALSE(services.RenderLoopRunning());
  EXPECT_EQ(rig.host.unloads, 1);
  services.ReleaseDevice();
  EXPECT_FALSE(rig.preview.Scene().d3d.D3DDevice());
}

// What the window asks of the preview reaches it through PreviewServices alone.
TEST(PreviewAsServices, TheWindowsCallsReachThePreview) {
  PreviewRig rig(48);
  ASSERT_TRUE(rig.Start());
  PreviewServices& services = rig.preview;

  // The spin: started by the spin picture, recording into the cells folder, stopped by StopSpin
  // at the loop's next pass.
  const QString cells = TestPath(QStringLiteral("ServicesCells"));
  QDir().mkpath(cells);
  const QString old = QDir(cells).filePath(QStringLiteral("old.png"));
  // The temporary file object creates an empty file and closes it when it is destroyed.
  QFile(old).open(QIODevice::WriteOnly);
  services.SetCellsFolder(cells);
  services.SetGifCellMode(true);
  EXPECT_EQ(services.CellsFolder(), cells);
  EXPECT_TRUE(services.GifCellMode());
  services.SpinIcon_Click(0);
  EXPECT_FALSE(QFile::exists(old));  // a recording start empties the folder
  rig.preview.StartShowPolyRunning_Timer();
  EXPECT_TRUE(services.RenderLoopRunning());
  // The first pass both draws and writes the first cell.
  EXPECT_EQ(QDir(cells).entryList(QDir::Files), QStringList{QStringLiteral("Cell001.png")});
  services.StopSpin();
  rig.clock.Advance(0.05);
  rig.preview.ShowPolyPass();
  EXPECT_FALSE(services.RenderLoopRunning());
  EXPECT_FALSE(rig.preview.LoopActive());

  // The tilt, then a preset turn that sets the model upright first.
  const auto upright = services.AllTexCoords();
  ASSERT_EQ(upright.size(), 2 * rig.preview.Model().ModelMesh->GetVertices().size());
  EXPECT_EQ(std::vector<float>(upright.begin(), upright.begin() + 2 * kModelVertexCount),
            services.TexCoords());
  const float y = rig.preview.Model().ModelMesh->GetVertices()[1].y;
  services.SetModelTilt(true);
  EXPECT_TRUE(services.ModelTilted());
  EXPECT_NE(rig.preview.Model().ModelMesh->GetVertices()[1].y, y);
  // The preset turn undoes the tilt first, bringing vertex 1 back to its upright y, then runs its
  // turn on a timer.
  services.RotateToSquareStart(3);
  EXPECT_FALSE(services.ModelTilted());
  EXPECT_EQ(rig.preview.Model().ModelMesh->GetVertices()[1].y, y);
  EXPECT_TRUE(rig.preview.RotateToSquareTimer().isActive());

  // A face given a picture and the current slice, then cleared.
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString file = TestPath(QStringLiteral("Texture1.png"));
  ASSERT_TRUE(picture.save(file));
  rig.slices.current = 2;
  // The face records the current slice, 2, and gets a texture loaded from the file.
  EXPECT_TRUE(services.AssignFace(3, file, false));
  EXPECT_EQ(services.FaceSlices()[3], 2);
  EXPECT_TRUE(rig.preview.Model().FaceTexture[3]);
  // Face 24 lies past the 24 faces numbered from 0 and is refused.
  EXPECT_FALSE(services.AssignFace(24, file, false));
  // An empty file name with true clears the face's slice and texture.
  EXPECT_TRUE(services.AssignFace(3, QString(), true));
  EXPECT_EQ(services.FaceSlices()[3], 0);
  EXPECT_FALSE(rig.preview.Model().FaceTexture[3]);
  EXPECT_FALSE(services.ModelPicture(0xFFFFFF).isNull());

  // A paint asks for a frame after the pause; a reset takes the new size without a frame.
  services.Pic_Paint();
  EXPECT_TRUE(rig.preview.RepaintTimer().isActive());
  const int frames = rig.view.frames;
  rig.view.size = QSize(64, 40);
  EXPECT_TRUE(services.ResetDevice());
  EXPECT_EQ(rig.preview.Scene().d3d.D3DDevice()->BackBuffer().width, 64);
  EXPECT_TRUE(rig.preview.Scene().d3d.D3DDevice()->IsLightEnabled(1));
  // The reset takes the new size and lights but draws no frame of its own.
  EXPECT_EQ(rig.view.frames, frames);
  // A size the device cannot take runs the window's handler.
  int failures = 0;
  services.SetDeviceFailedHandler([&] { ++failures; });
  rig.view.size = QSize(Device::kMaxSize + 10, 50);
  EXPECT_FALSE(services.ResetDevice());
  EXPECT_EQ(failures, 1);
  services.ReleaseDevice();
}

TEST(PreviewAsServices, NoDeviceIsReportedBeforeAndAtSetUp) {
  PreviewRig rig(96, [](int, int) { return std::unique_ptr<render3d::Device>(); });
  PreviewServices& services = rig.preview;
  // The early check reports the missing device without a message; only CheckDevice shows one.
  EXPECT_FALSE(services.DeviceStarts());
  EXPECT_TRUE(rig.prompts.shown.empty());
  EXPECT_FALSE(services.CheckDevice());
  EXPECT_EQ(rig.prompts.shown.size(), 1u);
}

}  // namespace
}  // namespace trinkora::testing
