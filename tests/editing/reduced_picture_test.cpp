// A picture larger than the editor's budget is held reduced; what the editor writes and makes
// at full size from it (the texture file, the print cell) and the placement it computes must
// be those of the whole picture. Each case runs the same slice through an editor with the
// default budget (the picture held whole) and one with a budget far below the picture.

#include "editing/crop_square.h"
#include "editor_fakes.h"
#include "sub_pixel_steps.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trinkora {
namespace {

using testing::EditorRig;

constexpr qint64 kLowBudget = 90'000;

// A picture with detail in every part, so a misplaced or resampled pixel shows.
QImage Detailed(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * x / 13 + y) % 256, (x ^ y) % 256));
  return picture;
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int MaxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int most = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      most = std::max({most, std::abs(qRed(p[col]) - qRed(q[col])),
                       std::abs(qGreen(p[col]) - qGreen(q[col])),
                       std::abs(qBlue(p[col]) - qBlue(q[col]))});
  }
  return most;
}

// Two editors on the same 900 x 700 picture: whole, and reduced to kLowBudget pixels.
struct Pair {
  EditorRig whole, reduced;
  explicit Pair(bool transparent = false) {
    for (EditorRig* rig : {&whole, &reduced}) {
      rig->editor.SetTransparentMode(transparent);
      Detailed(900, 700).save(rig->table.CurrentPictureFile, "PNG");
      rig->state.RotateBackColor = 0x3060C0;
    }
    reduced.editor.PicturePixelBudget = kLowBudget;
    whole.editor.LoadCurrentPicture(false);
    reduced.editor.LoadCurrentPicture(false);
  }
  void Place(float x, float y, float rot, float zoom, std::int16_t type) {
    for (EditorRig* rig : {&whole, &reduced}) {
      rig->Slice().Type = type;
      rig->Place(x, y, rot, zoom);
      float angle = rig->Slice().Rot;
      rig->editor.RotateSliceTexture(angle);
      rig->editor.RecalcSlice();
    }
  }
};

TEST(ReducedPicture, IsHeldReducedWithItsFullSize) {
  Pair p;
  EXPECT_FALSE(p.whole.editor.PictureReduced());
  EXPECT_TRUE(p.reduced.editor.PictureReduced());
  EXPECT_LE(qint64(p.reduced.editor.ImgX_Base.width()) * p.reduced.editor.ImgX_Base.height(),
            kLowBudget);
  EXPECT_EQ(p.reduced.editor.FullPictureSize, QSize(900, 700));
  EXPECT_FLOAT_EQ(p.reduced.Slice().Width, 900);
  EXPECT_FLOAT_EQ(p.reduced.Slice().Height, 700);
  EXPECT_FLOAT_EQ(p.reduced.editor.CropUnit, p.whole.editor.CropUnit);
}

// The default budget: a camera photo of 16 megapixels is held whole, a picture of more is
// held reduced to 16 megapixels.
TEST(ReducedPicture, TheDefaultBudgetIsSixteenMegapixels) {
  const struct {
    QSize size;
    bool reduced;
  } cases[] = {{{4000, 4000}, false}, {{4001, 4000}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width());
    EditorRig rig(c.size.width(), c.size.height());
    EXPECT_EQ(rig.editor.PictureReduced(), c.reduced);
    EXPECT_EQ(rig.editor.FullPictureSize, c.size);
    EXPECT_LE(qint64(rig.editor.ImgX_Base.width()) * rig.editor.ImgX_Base.height(), 16'000'000);
  }
}

// Placements, turns, texture files and print cells: a table of placements, one square
// reaching past the picture's edge, turned and unturned, halves and quarters.
TEST(ReducedPicture, PlacesWritesAndCutsAsTheWholePicture) {
  struct Case {
    float x, y, rot, zoom;
    std::int16_t type;
  } cases[] = {{0, 0, 0, 1, 0}, {-300, 120, 17, 1.5f, 1}, {80, -40, 17, 2, 5},
               {20, 10, -33.5f, 1, 7}, {0, 0, 90, 1, 2}};
  for (const Case& c : cases) {
    Pair p(true);
    p.Place(c.x, c.y, c.rot, c.zoom, c.type);
    const SliceGeometry& a = p.whole.editor.Geometry;
    const SliceGeometry& b = p.reduced.editor.Geometry;
    EXPECT_EQ(p.reduced.Slice().Rot, p.whole.Slice().Rot) << c.rot;
    EXPECT_DOUBLE_EQ(b.CropLeft, a.CropLeft) << c.rot;
    EXPECT_DOUBLE_EQ(b.CropTop, a.CropTop) << c.rot;
    EXPECT_EQ(b.CropWidth, a.CropWidth) << c.rot;
    EXPECT_EQ(b.TriangleTexCoords, a.TriangleTexCoords) << c.rot;
    EXPECT_EQ(p.reduced.editor.TurnedFullSize(), p.whole.editor.ImgX_Rotate.size()) << c.rot;

    // The texture file at full size, as the whole turn writes it.
    const QImage wholeTexture(p.whole.table.CurrentTextureFile);
    const QImage reducedTexture(p.reduced.table.CurrentTextureFile);
    EXPECT_EQ(reducedTexture.size(), p.whole.editor.ImgX_Rotate.size()) << c.rot;
    const int textureDifference = MaxDifference(reducedTexture, wholeTexture);
    EXPECT_GE(textureDifference, 0) << c.rot;
    EXPECT_LE(textureDifference, 1) << c.rot;

    // The transparent twin at full size, the whole turn's pixels.
    const int twinDifference = MaxDifference(QImage(p.reduced.table.CurrentTexturePNG),
                                             QImage(p.whole.table.CurrentTexturePNG));
    EXPECT_EQ(twinDifference, 0) << c.rot;

    // The print cell, made from the file at full size.
    p.whole.editor.DoTest_Click();
    p.reduced.editor.DoTest_Click();
    ASSERT_FALSE(p.whole.editor.ImgX_Cell.isNull()) << c.rot;
    // Unturned and quarter-turned cells are the whole picture's, pixel for pixel; a turned
    // square's cell, made from the part of the picture under it, is sampled within the
    // painter's rounding step of where the whole turn samples it.
    if (std::fmod(c.rot, 90.0f) == 0) {
      EXPECT_EQ(MaxDifference(p.reduced.editor.ImgX_Cell, p.whole.editor.ImgX_Cell), 0) << c.rot;
    } else {
      EXPECT_LE(testing::BeyondSubPixelSteps(p.reduced.editor.ImgX_Cell, p.whole.editor.ImgX_Cell), 1)
          << c.rot;
    }
  }
}

// The faces and the views take the reduced turn, in the same proportions as the whole one.
TEST(ReducedPicture, FacesTakeTheReducedTurn) {
  Pair p;
  p.Place(10, 10, 17, 1, 0);
  const QSize full = p.whole.editor.ImgX_Rotate.size();
  const QSize reduced = p.reduced.preview.texture.size();
  EXPECT_LT(reduced.width(), full.width());
  EXPECT_NEAR(double(reduced.width()) / reduced.height(), double(full.width()) / full.height(), 0.01);
  // The full picture is still there for a copy, and the copy takes it from the file the
  // reduced one was read from; a picture held whole is copied from memory.
  EXPECT_EQ(MaxDifference(p.reduced.editor.FullPicture(), p.whole.editor.FullPicture()), 0);
  EXPECT_EQ(p.reduced.editor.ReducedPictureFile(), p.reduced.table.CurrentPictureFile);
  EXPECT_TRUE(p.whole.editor.ReducedPictureFile().isEmpty());
}

}  // namespace
}  // namespace trinkora
