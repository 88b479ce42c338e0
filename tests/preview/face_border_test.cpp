// A slice whose crop square reaches past its turned picture: the faces show the background
// colour there with the picture in its true place, as the zoomed view and the print cell do.

#include "common/angles.h"
#include "common/colors.h"
#include "editing/crop_square.h"
#include "editing/slice_geometry.h"
#include "preview_fakes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace trinkora::testing {
namespace {

// A 64 x 64 turned picture of four colours, none of them the background or the key.
QImage FourColourPicture() {
  QImage picture(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      picture.setPixel(x, y, y < 32 ? (x < 32 ? 0xFFC00000 : 0xFFE0C000)
                                    : (x < 32 ? 0xFF0000C0 : 0xFF8000A0));
  return picture;
}

constexpr int kView = 320;

struct Case {
  const char* name;
  int type;
  float x, y;  // the slice's offset; the square's side is 64, the picture's
  bool transparent;
  std::int32_t backColor;  // blue-green-red, light enough to tell from the picture
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FaceBorder : public ::testing::TestWithParam<Case> {};

// Draws the ornament from a preset view with every face showing slice 1.
const render3d::Image& Draw(PreviewRig& rig, const QImage& texture,
                            const std::array<float, 8>& coords, bool transparent) {
  PreviewServices& services = rig.preview;
  services.ShowSliceOnAllFaces(1);
  services.SetSliceTexture(texture, 1, transparent);
  services.ModifyOrnamentSelection(coords);
  rig.preview.SetOrnamentRotation({DegToRad(45), DegToRad(15), DegToRad(35)});
  services.UpdateScreen_Click();
  return rig.preview.Scene().d3d.D3DDevice()->BackBuffer();
}

TEST_P(FaceBorder, FacesShowTheBackgroundWithThePictureInPlace) {
  const Case c = GetParam();
  const QImage picture = FourColourPicture();
  const QRgb background = 0xFF000000u | static_cast<QRgb>(SwapRedBlue(c.backColor));
  SliceRecord slice;
  slice.Type = static_cast<std::int16_t>(c.type);
  slice.X = c.x;
  slice.Y = c.y;
  slice.Zoom = 4;
  SliceGeometry geo;
  CalculateSliceAndTriangles(slice, 16.0f, TurnedSize{64, 64}, geo);
  ASSERT_EQ(geo.CropWidth, 64);
  ASSERT_TRUE(geo.CropU < 0 || geo.CropV < 0 || geo.CropU + geo.CropUSize > 1 ||
              geo.CropV + geo.CropVSize > 1);

  // What the faces must show: the padded crop square the zoomed view and the print cell cut
  // (with a margin of one side all round, so filtering at the square's edges finds the same
  // neighbours), the square in its middle.
  PreviewRig expectedRig(kView);
  expectedRig.preview.SetTransparentMode(c.transparent);
  expectedRig.preview.SetRotateBackColor(c.backColor);
  ASSERT_TRUE(expectedRig.Start());
  SliceGeometry middle;
  ShapeTriangles(c.type, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, middle);
  const QImage padded = CutCropSquare(picture, static_cast<int>(geo.CropLeft) - 64,
                                      static_cast<int>(geo.CropTop) - 64, 3 * 64, background);
  const render3d::Image expected =
      Draw(expectedRig, padded, middle.TriangleTexCoords, c.transparent);

  // What they show: the turned picture itself with the placement's coordinates.
  PreviewRig rig(kView);
  rig.preview.SetTransparentMode(c.transparent);
  rig.preview.SetRotateBackColor(c.backColor);
  ASSERT_TRUE(rig.Start());
  const render3d::Image& frame = Draw(rig, picture, geo.TriangleTexCoords, c.transparent);

  // Alike but for filtering along the picture's edge; the picture repeated (wrapping) or moved
  // would change a large part of every face.
  const std::uint32_t back = 0xFF000000u | static_cast<std::uint32_t>(rig.preview.Scene().ModelBackColor);
  int face = 0, differ = 0, light = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    if (expected.pixels[i] == back && frame.pixels[i] == back) continue;
    ++face;
    int worst = 0;
    for (int shift : {0, 8, 16})
      worst = std::max(worst, std::abs(static_cast<int>((expected.pixels[i] >> shift) & 0xFF) -
                                       static_cast<int>((frame.pixels[i] >> shift) & 0xFF)));
    if (worst > 24) ++differ;
    const std::uint32_t p = frame.pixels[i];
    if ((p & 0xFF) > 120 && ((p >> 8) & 0xFF) > 120 && ((p >> 16) & 0xFF) > 120) ++light;
  }
  ASSERT_GT(face, 2000);
  EXPECT_LT(differ, face / 25) << differ << " of " << face;
  // The background really shows (lit; every picture colour has a channel at 0), on a good
  // part of the faces.
  EXPECT_GT(light, face / 10);
}

INSTANTIATE_TEST_SUITE_P(
    PastTheEdge, FaceBorder,
    ::testing::Values(Case{"RightHalfPastTheRightEdge", 0, 24, 0, false, 0xFFFFFF},
                      Case{"PastTheTopLeftCorner", 2, -12, -12, false, 0xFFFFFF},
                      Case{"QuarterPastTheBottomOnCream", 4, 0, 12, false, 0xD0F0FF},
                      Case{"TransparentModePastTheLeftEdge", 1, -16, 0, true, 0xFFFFFF}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trinkora::testing
