#include "../platform/render3d/golden_image.h"
#include "common/angles.h"
#include "preview/face_picking.h"
#include "preview/preview_widget.h"
#include "preview_fakes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <vector>

namespace trinkora::testing {
namespace {

using namespace render3d;

// The 8 x 8 pictures of the 24 faces: face k its own colour on the left half of the picture
// (or pure green), a darker shade on the right half, so a turned or mirrored face is easy to
// see.
std::vector<QImage> FaceColourPictures(bool greenLeft = false) {
  std::vector<QImage> pictures;
  for (int k = 0; k < 24; ++k) {
    const std::uint32_t r = static_cast<std::uint32_t>((k * 97) % 256);
    const std::uint32_t g = static_cast<std::uint32_t>((k * 53 + 80) % 256);
    const std::uint32_t b = static_cast<std::uint32_t>((k * 151 + 40) % 256);
    const std::uint32_t light = 0xFF000000 | (r << 16) | (g << 8) | b;
    const std::uint32_t dark = 0xFF000000 | ((r / 2) << 16) | ((g / 2) << 8) | (b / 2);
    QImage picture(8, 8, QImage::Format_RGB32);
    for (int i = 0; i < 64; ++i)
      picture.setPixel(i % 8, i / 8, (i % 8) < 4 ? (greenLeft ? 0xFF00FF00 : light) : dark);
    pictures.push_back(picture);
  }
  return pictures;
}

struct FrameRig : PreviewRig {
  FrameRig() : FrameRig(std::nullopt) {}
  explicit FrameRig(std::optional<Caps> caps) : PreviewRig(128, {}, caps) {
    EXPECT_TRUE(Start());
    ShowOnFaces(FaceColourPictures());
  }
  const Image& Draw(float xDeg, float yDeg, float zDeg) {
    preview.SetOrnamentRotation({DegToRad(xDeg), DegToRad(yDeg), DegToRad(zDeg)});
    preview.UpdateScreen_Click();
    return preview.Scene().d3d.D3DDevice()->BackBuffer();
  }
};

TEST(Frames, OrnamentFromPresetAnglesMatchesGoldens) {
  FrameRig rig;
  EXPECT_TRUE(MatchesGolden(rig.Draw(0, 0, 0), QStringLiteral("ornament_front")));
  EXPECT_TRUE(MatchesGolden(rig.Draw(45, 15, 35), QStringLiteral("ornament_view1")));
  EXPECT_TRUE(MatchesGolden(rig.Draw(90, 0, 0), QStringLiteral("ornament_view11")));
}

// At each square view the other two squares are seen edge-on: they leave no seam along the
// diagonals of the square in front. Each square has a picture of one pure colour, so a pixel
// of another square's colour would show at once; at a corner view all three show.
TEST(Frames, SquaresSeenEdgeOnLeaveNoSeamAtTheSquareViews) {
  PreviewRig rig(400);
  ASSERT_TRUE(rig.Start());
  const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};  // XY, XZ, YZ
  std::vector<QImage> pictures;
  for (int k = 0; k < 24; ++k) {
    pictures.emplace_back(2, 2, QImage::Format_RGB32);
    pictures.back().fill(colours[k / 8]);
  }
  rig.ShowOnFaces(pictures);
  rig.preview.SetModelBackColor(0xFFFFFF);
  // The square each view looks at: views 1 and 2 the XY square, 3 and 4 XZ, 5 and 6 YZ.
  auto channelsSeen = [&](int view) {
    const Vector3 degrees = PresetAngles(view);
    rig.preview.SetOrnamentRotation({DegToRad(degrees.x), DegToRad(degrees.y), DegToRad(degrees.z)});
    rig.preview.UpdateScreen_Click();
    const Image& frame = rig.preview.Scene().d3d.D3DDevice()->BackBuffer();
    std::array<int, 3> counts{};  // pixels showing red, green, blue
    for (const std::uint32_t p : frame.pixels) {
      if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
      for (int c = 0; c < 3; ++c)
        if ((p >> (16 - 8 * c)) & 0xFF) ++counts[static_cast<std::size_t>(c)];
    }
    return counts;
  };
  for (int view = 1; view <= 6; ++view) {
    const std::array<int, 3> counts = channelsSeen(view);
    const std::size_t front = static_cast<std::size_t>((view - 1) / 2);
    for (std::size_t c = 0; c < 3; ++c) {
      if (c == front) EXPECT_GT(counts[c], 10000) << view;
      else EXPECT_EQ(counts[c], 0) << "view " << view << " shows square " << c;
    }
  }
  for (const int count : channelsSeen(7)) EXPECT_GT(count, 5000);
}

TEST(Frames, UntexturedFacesAreWhitePaperUnderTheLights) {
  FrameRig rig;
  rig.preview.ShowSliceOnAllFaces(1);  // the slice's picture not yet on them
  const Image& frame = rig.Draw(0, 0, 0);
  EXPECT_TRUE(MatchesGolden(frame, QStringLiteral("ornament_untextured")));
  // Lit white paper only: every pixel is the background or grey-to-yellowish white.
  for (std::uint32_t p : frame.pixels) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (p == (0xFF000000u | static_cast<std::uint32_t>(rig.preview.Scene().ModelBackColor))) continue;
    EXPECT_GE(r, 178);
    EXPECT_GE(g, 178);
    EXPECT_GE(b, 178);
  }
}

TEST(Frames, GreenKeyShowsWhatIsBehindInTransparentMode) {
  FrameRig rig;
  rig.preview.SetTransparentMode(true);
  rig.ShowOnFaces(FaceColourPictures(true), true);
  const Image& frame = rig.Draw(45, 15, 35);
  EXPECT_TRUE(MatchesGolden(frame, QStringLiteral("ornament_transparent")));
  Device* d = rig.preview.Scene().d3d.D3DDevice();
  EXPECT_EQ(d->GetRenderState(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(d->GetRenderState(RenderState::AlphaTestEnable), 1u);
  EXPECT_EQ(d->GetRenderState(RenderState::AlphaRef), 8u);
  EXPECT_EQ(d->GetRenderState(RenderState::AlphaFunc), kCmpGreaterEqual);
  // No keyed green reaches the screen.
  for (std::uint32_t p : frame.pixels) EXPECT_NE(p & 0x00FFFFFF, 0x00FF00u);
}

TEST(Frames, WithoutGreaterOrEqualComparisonOnlyBlendingIsOn) {
  FrameRig rig(Caps{0});  // a device without the alpha comparisons
  rig.preview.SetTransparentMode(true);
  rig.Draw(0, 0, 0);
  Device* d = rig.preview.Scene().d3d.D3DDevice();
  EXPECT_EQ(d->GetRenderState(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(d->GetRenderState(RenderState::AlphaTestEnable), 0u);
}

TEST(Frames, FrameIsDrawnAtTheViewsNewSizeAfterAReset) {
  FrameRig rig;
  rig.view.size = QSize(80, 80);
  ASSERT_TRUE(rig.preview.ResetDevice());
  EXPECT_TRUE(MatchesGolden(rig.Draw(0, 0, 0), QStringLiteral("ornament_small")));
}

TEST(Frames, DragTurnsFasterTheFartherItGoes) {
  FrameRig rig;
  OrnamentPreview& p = rig.preview;
  p.BeginDrag(1);
  p.Drag(30, 0);
  p.AdvanceFrame();
  EXPECT_NEAR(p.Spin().SpinStepY, -0.1f, 1e-6f);
  EXPECT_EQ(p.Spin().DragDeltaX, 0.0f);
  p.Drag(30, 0);
  p.AdvanceFrame();
  EXPECT_NEAR(p.Spin().SpinStepY, -0.2f, 1e-6f);
  // The right button tumbles.
  EXPECT_TRUE(p.EndDrag());
  p.BeginDrag(2);
  p.Drag(30, 0);
  p.AdvanceFrame();
  EXPECT_NEAR(p.Spin().SpinStepX, -0.1f, 1e-6f);
  EXPECT_NEAR(p.Spin().SpinStepZ, -0.1f, 1e-6f);
}

TEST(Frames, SettlingTiltLandsOnExactlyZero) {
  FrameRig rig;
  OrnamentPreview& p = rig.preview;
  // A spin started on a model tilted by less than one step: it settles back by 2.5 degrees a
  // frame about X and Z.
  p.SetOrnamentRotation({DegToRad(2.0f), 0, DegToRad(1.0f)});
  p.SpinIcon_Click(0);
  EXPECT_TRUE(p.Spin().TiltSettling);
  EXPECT_NEAR(p.Spin().SpinStepX, -DegToRad(2.5f), 1e-6f);
  EXPECT_NEAR(p.Spin().SpinStepZ, -DegToRad(2.5f), 1e-6f);
  p.AdvanceFrame();
  EXPECT_FALSE(p.Spin().TiltSettling);
  EXPECT_EQ(p.Scene().Pieces[1].Rotation.x, 0.0f);
  EXPECT_EQ(p.Scene().Pieces[1].Rotation.z, 0.0f);
}

TEST(Frames, EditorChangesDuringASpinAreRedrawnByTheFrameStep) {
  FrameRig rig;
  rig.preview.BeginDrag(1);  // the model in motion
  rig.preview.SetEditorRedrawPending();
  rig.preview.AdvanceFrame();
  EXPECT_EQ(rig.host.editorRedraws, 1);
  EXPECT_FALSE(rig.preview.Spin().EditorRedrawPending);
}

TEST(Frames, RepaintWaitsAndGivesOneRedraw) {
  FrameRig rig;
  const int before = rig.view.frames;
  rig.preview.Pic_Paint();
  rig.preview.Pic_Paint();
  EXPECT_TRUE(rig.preview.RepaintTimer().isActive());
  rig.preview.Repaint_Timer();
  EXPECT_FALSE(rig.preview.RepaintTimer().isActive());
  EXPECT_EQ(rig.view.frames, before + 1);
  rig.preview.SetStartingUp(true);
  rig.preview.Repaint_Timer();
  EXPECT_EQ(rig.view.frames, before + 1);
}

TEST(Frames, ViewCopyingOnlyTheChangesStillShowsEveryFrame) {
  // The view refreshes only the part a present reports as changed; whatever moves, clears or
  // resizes, what it shows must equal the frame presented.
  PreviewWidget widget;
  widget.resize(40, 30);
  std::unique_ptr<Device> device = Device::Create(40, 30);
  auto present = [&] {
    device->SetPresenter([&](const Image& frame) {
      widget.ShowFrameChange(frame, device->PresentChange(), device->PresentCount());
    });
    device->Present();
    const Image& back = device->BackBuffer();
    ASSERT_EQ(widget.Frame().size(), QSize(back.width, back.height));
    for (int y = 0; y < back.height; ++y)
      for (int x = 0; x < back.width; ++x)
        ASSERT_EQ(widget.Frame().pixel(x, y), back.Pixel(x, y)) << x << "," << y;
  };
  auto square = [&](float x0, float y0, float side) {
    const MeshVertex v[4] = {{x0, y0 + side, 0.5f, 0, 0, -1, 0, 0},
                             {x0 + side, y0 + side, 0.5f, 0, 0, -1, 1, 0},
                             {x0, y0, 0.5f, 0, 0, -1, 0, 1},
                             {x0 + side, y0, 0.5f, 0, 0, -1, 1, 1}};
    const std::uint16_t i[6] = {0, 1, 2, 2, 1, 3};
    device->SetRenderState(RenderState::Lighting, 0);
    device->DrawIndexedTriangles(v, 4, i, 2, nullptr, 0);
  };
  device->Clear(kClearTarget | kClearZBuffer, 0xFF102030, 1.0f);
  present();
  for (int step = 0; step < 6; ++step) {  // a square moving across the view
    device->Clear(kClearTarget | kClearZBuffer, 0xFF102030, 1.0f);
    square(-1.0f + 0.3f * static_cast<float>(step), -0.6f + 0.1f * static_cast<float>(step), 0.7f);
    present();
  }
  device->Clear(kClearTarget | kClearZBuffer, 0xFF102030, 1.0f);
  present();  // nothing drawn: the last square is gone
  device->Clear(kClearTarget | kClearZBuffer, 0xFF405060, 1.0f);
  square(0.2f, 0.2f, 0.5f);
  present();  // a new background colour
  ASSERT_TRUE(device->Reset(24, 16));
  device->Clear(kClearTarget | kClearZBuffer, 0xFF405060, 1.0f);
  square(-0.5f, -0.5f, 0.5f);
  present();  // a new size
  device = Device::Create(24, 16);  // a new device starts counting its presents again
  device->Clear(kClearTarget | kClearZBuffer, 0xFF708090, 1.0f);
  for (int k = 0; k < 3; ++k) present();
}

TEST(Frames, OwnPresentDoesNotAskForAnotherRedraw) {
  PreviewWidget widget;
  widget.resize(20, 20);
  widget.show();
  QCoreApplication::processEvents();
  int paints = 0;
  widget.OnPaint = [&] { ++paints; };
  auto device = Device::Create(20, 20);
  device->Clear(kClearTarget, 0xFF336699, 1);
  widget.ShowFrame(device->BackBuffer());
  QCoreApplication::processEvents();  // the paint our present asked for
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(widget.Frame().pixel(5, 5), 0xFF336699u);
  widget.repaint();  // a paint the system asks for
  EXPECT_EQ(paints, 1);
}

}  // namespace
}  // namespace trinkora::testing
