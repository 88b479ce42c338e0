// The crop square's pictures: the padded cut, the zoomed view's mask and the print cell.

#include "editing/crop_square.h"
#include "editing/editor_view.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace trinkora {
namespace {

constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kYellow = qRgb(255, 255, 0), kWhite = qRgb(255, 255, 255),
               kGrey = qRgb(128, 128, 128);

// 400 x 400 grey with a 200-pixel square at (100, 100) whose quarters are red (top left),
// green (top right), blue (bottom left) and yellow (bottom right).
QImage FourColourPicture() {
  QImage picture(400, 400, QImage::Format_RGB32);
  picture.fill(kGrey);
  QPainter painter(&picture);
  painter.fillRect(100, 100, 100, 100, QColor(kRed));
  painter.fillRect(200, 100, 100, 100, QColor(kGreen));
  painter.fillRect(100, 200, 100, 100, QColor(kBlue));
  painter.fillRect(200, 200, 100, 100, QColor(kYellow));
  return picture;
}

SliceGeometry SquareAt(double left, double top, int side, int W, int H) {
  SliceGeometry geo;
  geo.CropLeft = left;
  geo.CropTop = top;
  geo.CropWidth = geo.CropHeight = side;
  geo.CropU = left / W;
  geo.CropV = top / H;
  geo.CropUSize = double(side) / W;
  geo.CropVSize = double(side) / H;
  return geo;
}

// Which colour lands near each bottom corner of the cell, and near the origin (the middle of
// the top edge, on the left half's side) for the half-square shapes.
TEST(PrintCell, EachShapeInItsStandardOrientation) {
  const QImage picture = FourColourPicture();
  const SliceGeometry geo = SquareAt(100, 100, 200, 400, 400);
  struct Case {
    int type;
    QSize size;
    QRgb bottomLeft, bottomRight, nearOrigin;
  };
  const Case cases[] = {
      {0, {400, 200}, kBlue, kBlue, kGreen},     {1, {400, 200}, kYellow, kYellow, kRed},
      {2, {400, 200}, kGreen, kGreen, kBlue},    {3, {400, 200}, kRed, kRed, kYellow},
      {4, {200, 100}, kBlue, kYellow, kBlue},    {5, {200, 100}, kRed, kBlue, kRed},
      {6, {200, 100}, kGreen, kRed, kGreen},     {7, {200, 100}, kYellow, kGreen, kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const QImage cell = BuildPrintCell(picture, geo, c.type, kWhite);
    ASSERT_EQ(cell.size(), c.size);
    EXPECT_EQ(cell.pixel(5, cell.height() - 5), c.bottomLeft);
    EXPECT_EQ(cell.pixel(cell.width() - 5, cell.height() - 5), c.bottomRight);
    if (c.type < 4) {
      EXPECT_EQ(cell.pixel(195, 5), c.nearOrigin);
      // The right half mirrors the left.
      EXPECT_EQ(cell.pixel(205, 5), c.nearOrigin);
      EXPECT_EQ(cell.pixel(395, 195), c.bottomLeft);
    }
  }
}

// A square that starts 30 pixels left of and 20 above the picture: the strips show the
// background, and the picture content keeps its place in the square.
TEST(PrintCell, SquarePastThePictureEdgeShowsBackgroundWithContentInPlace) {
  const QImage picture = FourColourPicture();
  // Square (-30, -20) side 200: picture x 0 lies at cell x 30; the red block (100..200) at
  // square x 130..230 (clipped to 200), y 120..200.
  const SliceGeometry geo = SquareAt(-30, -20, 200, 400, 400);
  const QImage cell = BuildPrintCell(picture, geo, 0, kWhite);
  ASSERT_EQ(cell.size(), QSize(400, 200));
  EXPECT_EQ(cell.pixel(29, 100), kWhite);
  EXPECT_EQ(cell.pixel(30, 100), kGrey);
  EXPECT_EQ(cell.pixel(100, 19), kWhite);
  EXPECT_EQ(cell.pixel(100, 20), kGrey);
  EXPECT_EQ(cell.pixel(129, 150), kGrey);
  EXPECT_EQ(cell.pixel(130, 150), kRed);

  // The same square as a bottom quarter: the bottom half, not shifted.
  const QImage quarter = BuildPrintCell(picture, geo, 4, kWhite);
  ASSERT_EQ(quarter.size(), QSize(200, 100));
  EXPECT_EQ(quarter.pixel(29, 50), kWhite);
  EXPECT_EQ(quarter.pixel(30, 50), kGrey);
  EXPECT_EQ(quarter.pixel(135, 50), kRed);  // square row 150

  // Reaching past both sides: the content still sits at its true offset on each side.
  const QImage wide = CutCropSquare(picture, -100, 0, 600, kWhite);
  EXPECT_EQ(wide.pixel(99, 300), kWhite);
  EXPECT_EQ(wide.pixel(100, 300), kGrey);
  EXPECT_EQ(wide.pixel(499, 300), kGrey);
  EXPECT_EQ(wide.pixel(500, 300), kWhite);
}

TEST(PrintCell, OddSideKeepsTheCentreRow) {
  const QImage picture = FourColourPicture();
  const QImage cell = BuildPrintCell(picture, SquareAt(100, 100, 151, 400, 400), 4, kWhite);
  EXPECT_EQ(cell.size(), QSize(151, 76));
}

TEST(CropSquare, UnusableSquaresAreNeverCut) {
  const QImage picture = FourColourPicture();
  EXPECT_TRUE(CutCropSquare(picture, 0, 0, 0, kWhite).isNull());
  EXPECT_TRUE(CutCropSquare(picture, 0, 0, -5, kWhite).isNull());
  EXPECT_TRUE(CutCropSquare(picture, 0, 0, 1'000'000, kWhite).isNull());
  EXPECT_TRUE(BuildPrintCell(picture, SquareAt(0, 0, 100, 400, 400), 9, kWhite).isNull());
}

// Probes in the four quarters of a 200 x 200 zoomed view: which the mask paints over.
TEST(ZoomedView, MaskLeavesOnlyTheFaceTriangle) {
  QImage picture(400, 400, QImage::Format_RGB32);
  picture.fill(kWhite);
  const SliceGeometry geo = SquareAt(100, 100, 200, 400, 400);
  struct Case {
    int type;
    bool top, right, bottom, left;
  };
  const Case cases[] = {{0, true, false, false, true},  {1, true, true, false, false},
                        {2, false, true, true, false},  {3, false, false, true, true},
                        {4, true, true, false, true},   {5, true, true, true, false},
                        {6, false, true, true, true},   {7, true, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const QImage view = ZoomedViewPicture(picture, geo, c.type, {200, 200}, kWhite);
    ASSERT_EQ(view.size(), QSize(200, 200));
    EXPECT_EQ(view.pixel(100, 30) == kEditorMaskColor, c.top);
    EXPECT_EQ(view.pixel(170, 100) == kEditorMaskColor, c.right);
    EXPECT_EQ(view.pixel(100, 170) == kEditorMaskColor, c.bottom);
    EXPECT_EQ(view.pixel(30, 100) == kEditorMaskColor, c.left);
  }
}

// The triangle view resamples a picture once per size: shown again at its size it keeps the
// resampling; a new size or another picture (even with the same pixels) is resampled.
TEST(TriangleView, ResamplesOnlyWhatChanged) {
  EditorView view;
  const QImage picture = FourColourPicture();
  view.ShowResampled(picture, {100, 100});
  const qint64 first = view.pixmap().cacheKey();
  EXPECT_EQ(view.pixmap().toImage().pixel(30, 30), kRed);
  view.ShowResampled(picture, {100, 100});
  EXPECT_EQ(view.pixmap().cacheKey(), first);

  view.ShowResampled(picture, {80, 80});
  EXPECT_EQ(view.pixmap().size(), QSize(80, 80));
  QImage repainted = picture.copy();
  repainted.fill(kBlue);
  view.ShowResampled(repainted, {80, 80});
  EXPECT_EQ(view.pixmap().toImage().pixel(30, 30), kBlue);
  view.ShowResampled(FourColourPicture(), {80, 80});
  EXPECT_EQ(view.pixmap().toImage().pixel(20, 20), kRed);
}

}  // namespace
}  // namespace trinkora
