#include "sheets/piece_picture.h"

#include "sheet_test_pictures.h"
#include "sub_pixel_steps.h"

#include "common/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trinkora::sheets {
namespace {

using imaging::BgrColor;
using imaging::KitImage;
using testing::BoxOf;
using testing::Near;
using testing::SolidCell;

constexpr BgrColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kCyan = 0xFFFF00;
constexpr BgrColor kLabel = 0xC0FFFF;

struct Built {
  KitImage piece;
  int q = 0;
};

Built Build(const PieceRow& row, bool single, std::array<bool, 4> present = {true, true, true, true}) {
  static const std::array<KitImage, 4> cells = {SolidCell(kRed), SolidCell(kGreen),
                                                SolidCell(kBlue), SolidCell(kCyan)};
  FaceCells faces{};
  for (std::size_t i = 0; i < 4; ++i) faces[i] = present[i] ? &cells[i] : nullptr;
  Built b;
  MakeACellPic(b.piece, faces, row, 1050, single);
  b.q = b.piece.Width() / 2;
  return b;
}

TEST(PiecePicture, StandardPieceSizeFollowsTheTurnedQuadrant) {
  // 1050 -> diagonal 1486 -> 743 square, turned to 1051, centre half 526.
  const Built b = Build(kPieceTable[0], false);
  EXPECT_EQ(b.piece.Width(), 1052);
  EXPECT_EQ(b.piece.Height(), 1052);
}

TEST(PiecePicture, EachQuadrantShowsItsTwoFacesOnEitherSideOfTheDiagonal) {
  const Built b = Build(kPieceTable[0], true);
  const int q = b.q;
  auto at = [&](int qx, int qy, double fx, double fy) {
    return b.piece.Pixel(qx * q + static_cast<int>(fx * q), qy * q + static_cast<int>(fy * q));
  };
  struct Case {
    int qx, qy;
    double fx, fy;
    BgrColor color;
    const char* what;
  } cases[] = {
      {0, 1, 0.2, 0.2, kRed, "quadrant 1, upper left: A"},
      {0, 1, 0.8, 0.8, kBlue, "quadrant 1, lower right: C"},
      {1, 0, 0.2, 0.2, kGreen, "quadrant 2, upper left: B"},
      {1, 0, 0.8, 0.8, kCyan, "quadrant 2, lower right: D"},
      {0, 0, 0.04, 0.9, kRed, "quadrant 3 border, lower left: A"},
      {0, 0, 0.9, 0.04, kGreen, "quadrant 3 border, upper right: B"},
      {0, 0, 0.5, 0.5, imaging::kWhite, "quadrant 3 centre: white"},
      {1, 1, 0.04, 0.9, kBlue, "quadrant 4 border, lower left: C"},
      {1, 1, 0.9, 0.04, kCyan, "quadrant 4 border, upper right: D"},
      {1, 1, 0.3, 0.7, imaging::kWhite, "quadrant 4 centre: white"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Near(at(c.qx, c.qy, c.fx, c.fy), c.color)) << c.what;
  // The white centre is 0.8 of the quadrant (421 of 526), leaving a border of 52 pixels.
  EXPECT_TRUE(Near(b.piece.Pixel(q / 2, q - 10), kRed));
  EXPECT_TRUE(Near(b.piece.Pixel(q / 2, 45), kGreen));
  EXPECT_TRUE(Near(b.piece.Pixel(q / 2, 55), imaging::kWhite));
  EXPECT_TRUE(Near(b.piece.Pixel(q / 2, q - 60), imaging::kWhite));
}

TEST(PiecePicture, AFaceWithoutACellIsWhitePaper) {
  const Built b = Build(kPieceTable[0], true, {true, true, false, true});
  EXPECT_TRUE(Near(b.piece.Pixel(b.q / 5, b.q + b.q / 5), kRed));
  EXPECT_TRUE(Near(b.piece.Pixel(b.q * 4 / 5, b.q + b.q * 4 / 5), imaging::kWhite));
}

TEST(PiecePicture, LettersSitInTheirCornersTurnedWithTheirBoxes) {
  // Piece 3: "B" at 90 on A (quadrant 3, bottom left), "D" at 0 on D (quadrant 4, bottom left).
  const Built b = Build(kPieceTable[2], false);
  const int q = b.q;
  const QRect b90 = BoxOf(b.piece, kLabel, QRect(0, 0, q, q));
  const QRect d0 = BoxOf(b.piece, kLabel, QRect(q, q, q, q));
  ASSERT_FALSE(b90.isEmpty());
  ASSERT_FALSE(d0.isEmpty());
  EXPECT_EQ(b90.left(), 20);
  EXPECT_EQ(b90.bottom(), q - 21);
  EXPECT_EQ(d0.left(), q + 20);
  EXPECT_EQ(d0.bottom(), 2 * q - 21);
  // A letter box is taller than wide; turned a quarter it lies on its side.
  EXPECT_GT(d0.height(), d0.width());
  EXPECT_GT(b90.width(), b90.height());
  // No label in the other corners.
  EXPECT_TRUE(BoxOf(b.piece, kLabel, QRect(q / 2, 0, q / 2, q / 2)).isEmpty());
  EXPECT_TRUE(BoxOf(b.piece, kLabel, QRect(0, q, q, q)).isEmpty());
  EXPECT_TRUE(BoxOf(b.piece, kLabel, QRect(q, 0, q, q)).isEmpty());
}

TEST(PiecePicture, LetterOnTheTopRightCorner) {
  // Piece 5: "A" at 180 on B (quadrant 3, top right), "C" at 270 on D (quadrant 4, bottom left).
  const Built b = Build(kPieceTable[4], false);
  const int q = b.q;
  const QRect a180 = BoxOf(b.piece, kLabel, QRect(0, 0, q, q));
  EXPECT_EQ(a180.right(), q - 21);
  EXPECT_EQ(a180.top(), 20);
  EXPECT_GT(a180.height(), a180.width());
  const QRect c270 = BoxOf(b.piece, kLabel, QRect(q, q, q, q));
  EXPECT_EQ(c270.left(), q + 20);
  EXPECT_GT(c270.width(), c270.height());
}

// The dark pixels of each row of box: their count and their span (last - first + 1).
std::vector<std::pair<int, int>> InkRows(const KitImage& image, QRect box) {
  std::vector<std::pair<int, int>> rows;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    int count = 0, first = -1, last = -1;
    for (int x = box.left(); x <= box.right(); ++x) {
      if (!Near(image.Pixel(x, y), 0, 100)) continue;
      ++count;
      if (first < 0) first = x;
      last = x;
    }
    if (count > 0) rows.emplace_back(count, last - first + 1);
  }
  return rows;
}

TEST(PiecePicture, LettersReadUprightFromTheEdgeTheyLabel) {
  // Piece 3: "B" at 90 by the left edge turns clockwise, its top towards the piece: the
  // straight stem lies along the top of the box, the bows hang below.
  const Built b3 = Build(kPieceTable[2], false);
  const auto bRows = InkRows(b3.piece, BoxOf(b3.piece, kLabel, QRect(0, 0, b3.q, b3.q)));
  ASSERT_GT(bRows.size(), 10u);
  EXPECT_GT(bRows.front().first, 2 * bRows.back().first);
  // Piece 5: "A" at 180 by the top edge is upside down: the feet at the top, the apex below.
  const Built b5 = Build(kPieceTable[4], false);
  const auto aRows = InkRows(b5.piece, BoxOf(b5.piece, kLabel, QRect(0, 0, b5.q, b5.q)));
  ASSERT_GT(aRows.size(), 10u);
  EXPECT_GT(aRows.front().second, 2 * aRows.back().second);
}

TEST(PiecePicture, SinglePictureSheetHasNoLetters) {
  for (const PieceRow& row : kPieceTable) {
    const Built b = Build(row, true);
    EXPECT_TRUE(BoxOf(b.piece, kLabel).isEmpty());
  }
}

TEST(PiecePicture, RotateAndCropKeepsTheCentreHalf) {
  KitImage img;
  img.NewImage(743, 743, kRed);
  RotateAndCrop(img, -45);
  EXPECT_EQ(img.Width(), 526);
  EXPECT_EQ(img.Height(), 526);
  img.NewImage(400, 200, kRed);
  RotateAndCrop(img, 0);
  EXPECT_EQ(img.Width(), 200);
  EXPECT_EQ(img.Height(), 100);
}

// Only the centre is turned, yet every pixel is the whole turn's there (within the painter's
// rounding step of where it samples, quarter turns pixel for pixel): detailed pixels at the
// quadrants' own angle and sizes (a Standard and a Large one), and at other angles.
TEST(PiecePicture, RotateAndCropGivesTheCentreOfTheWholeTurn) {
  const struct {
    int width, height;
    double angle;
  } cases[] = {{743, 743, -45}, {1486, 1486, -45}, {400, 300, 12.5}, {301, 500, 90}, {64, 64, 180}};
  for (const auto& c : cases) {
    QImage detail(c.width, c.height, QImage::Format_RGB32);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        detail.setPixel(x, y, (x + y) % 9 < 2 ? qRgb(x * 37 & 255, y * 101 & 255, 40) : qRgb(200, 30, 30));
    KitImage picture;
    picture.LoadPicture(detail);
    KitImage whole;
    whole.LoadPicture(detail);
    whole.Rotate(c.angle);
    whole.Crop(RoundToInt(whole.Width() / 4.0) - 1, RoundToInt(whole.Height() / 4.0) - 1,
               RoundToInt(whole.Width() / 2.0), RoundToInt(whole.Height() / 2.0));
    RotateAndCrop(picture, c.angle);
    if (std::fmod(c.angle, 90.0) == 0) {
      EXPECT_EQ(picture.Picture(), whole.Picture()) << c.width << " x " << c.height << " at " << c.angle;
    } else {
      EXPECT_LE(trinkora::testing::BeyondSubPixelSteps(picture.Picture(), whole.Picture()), 1)
          << c.width << " x " << c.height << " at " << c.angle;
    }
  }
}

TEST(SheetTables, CutLineColoursAndSizes) {
  const std::pair<int, BgrColor> colours[] = {{0, 0x0},       {1, 0xFFFFFF}, {2, 0xFFFF},
                                              {3, 0x808080}, {4, 0xFF},     {5, 0xC000C0},
                                              {6, 0x0},      {-1, 0x0}};
  for (auto [index, colour] : colours) EXPECT_EQ(CutLineColor(index), colour) << index;
  EXPECT_EQ(GeometryFor(SheetSize::Standard).piecePixels, 1050);
  EXPECT_EQ(GeometryFor(SheetSize::Medium).piecePixels, 1575);
  EXPECT_EQ(GeometryFor(SheetSize::Large).piecePixels, 2100);
  EXPECT_EQ(GeometryFor(static_cast<SheetSize>(7)).piecePixels, 2100);
  EXPECT_EQ(GeometryFor(static_cast<SheetSize>(-3)).pdfPages, 6);
}

}  // namespace
}  // namespace trinkora::sheets
