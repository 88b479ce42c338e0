#include "sheets/piece_picture.h"

#include "common/rounding.h"
#include "platform/imaging/kit_image.h"

#include <QImage>

namespace trinkora::sheets {

using imaging::FlipMode;
using imaging::KitImage;

namespace {

constexpr imaging::BgrColor kLabelRed = 0xFF;
constexpr imaging::BgrColor kLabelYellow = 0xC0FFFF;

void TurnHalf(KitImage& image) {
  image.Flip(FlipMode::TopBottom);
  image.Flip(FlipMode::LeftRight);
}

void Mirror(KitImage& image) { image.Flip(FlipMode::TopBottom); }

// A quadrant: the first picture in the upper half as it is, the second below it as it is
// now (the caller turns it), then turned by -45 degrees and cut to its centre half. The two
// pictures are let go before the turn, which holds the most.
void JoinPair(KitImage& quadrant, int side, KitImage upper, KitImage lower) {
  quadrant.NewImage(side, side);
  quadrant.PlaceImage(upper, 0, 0);
  quadrant.PlaceImage(lower, 0, RoundToInt(side / 2.0));
  upper = KitImage();
  lower = KitImage();
  RotateAndCrop(quadrant, -45);
}

// Quadrants 3 and 4: mirrored, then all white but a border of width M.
void WhiteCentre(KitImage& quadrant, KitImage& whiteSquare, int& whiteSide, int& margin) {
  Mirror(quadrant);
  if (whiteSide == 0) {
    const QRect square = WhiteSquare(quadrant.Width());
    whiteSide = square.width();
    margin = square.left();
  }
  whiteSquare.NewImage(whiteSide, whiteSide, imaging::kWhite);
  quadrant.PlaceImage(whiteSquare, margin, margin);
}

}  // namespace

QRect WhiteSquare(int quadrantSide) {
  const int side = RoundToInt(0.8 * quadrantSide);
  const int margin = RoundToInt((quadrantSide - side) / 2.0);
  return {margin, margin, side, side};
}

// Only the centre of the turned canvas is made (the same pixels the whole turn has there): a
// Large sheet's quadrant turned whole would hold a canvas four times the part kept.
void RotateAndCrop(KitImage& image, double angle) {
  const QSize turned = imaging::TurnedPictureSize(image.Picture().size(), angle);
  const int w = turned.width();
  const int h = turned.height();
  const QRect centre = QRect(RoundToInt(w / 4.0) - 1, RoundToInt(h / 4.0) - 1, RoundToInt(w / 2.0),
                             RoundToInt(h / 2.0))
                           .intersected(QRect(0, 0, w, h));
  image.LoadPicture(imaging::TurnedPictureWindow(image.Picture(), angle, imaging::kWhite, centre));
}

void AddAssemblyText(KitImage& image, int corner, const QString& text, int angle,
                     bool singlePictureSheet) {
  if (text.isEmpty() || singlePictureSheet) return;
  KitImage label;
  label.NewImage(200, 200, kLabelRed);
  auto& font = label.Font();
  font.name = QStringLiteral("Verdana");
  font.size = 40;
  font.background = kLabelYellow;
  font.angle = angle;
  label.SetPenColor(imaging::kBlack);
  label.WriteText(100, 100, text);
  label.Trim(1.0);
  const int w = label.Width() + 6;
  const int h = label.Height() + 6;
  label.ResizeCanvas(w, h, kLabelYellow, 3, 3);
  const int s = image.Width();
  int x = 0;
  int y = 0;
  if (corner == 1 || corner == 4) {
    x = 20;
    y = s - h - 20;
  } else if (corner == 2 || corner == 3) {
    x = s - w - 20;
    y = 20;
  }
  image.PlaceImage(label, x, y);
}

QSize CellDrawnSize(int piecePixels) {
  const int dg = RoundToInt(piecePixels * 1.415);
  const int h = RoundToInt(dg / 2.0);
  return {h, RoundToInt(h / 2.0)};
}

namespace {

// Face i of the piece at its drawn size; white paper where the face shows no slice.
KitImage DrawnFace(const FaceCells& cells, std::size_t i, QSize drawn) {
  KitImage face;
  if (cells[i] != nullptr && !cells[i]->IsEmpty()) {
    face.LoadImage(*cells[i]);
    face.Resample(drawn.width(), drawn.height());
  } else {
    face.NewImage(drawn.width(), drawn.height(), imaging::kWhite);
  }
  return face;
}

}  // namespace

// Each quadrant joins two of the faces A, B, C, D; the lower one half-turned, except C in
// quadrant 4, which is upright there.
void MakeQuadrant(KitImage& quadrant, int n, const FaceCells& cells, const PieceRow& row,
                  int piecePixels, bool singlePictureSheet) {
  static constexpr std::size_t kUpper[] = {0, 1, 0, 2};
  static constexpr std::size_t kLower[] = {2, 3, 1, 3};
  const auto k = static_cast<std::size_t>(n - 1);
  const QSize drawn = CellDrawnSize(piecePixels);
  const int h = drawn.width();
  KitImage upper = DrawnFace(cells, kUpper[k], drawn);
  KitImage lower = DrawnFace(cells, kLower[k], drawn);
  TurnHalf(lower);
  JoinPair(quadrant, h, std::move(upper), std::move(lower));
  if (n < 3) return;
  KitImage whiteSquare;
  int whiteSide = 0;
  int margin = 0;
  WhiteCentre(quadrant, whiteSquare, whiteSide, margin);
  const std::size_t first = n == 3 ? 0 : 2;  // the letters of A and B, or of C and D
  for (std::size_t i = first; i < first + 2; ++i)
    AddAssemblyText(quadrant, static_cast<int>(i) + 1, QString::fromLatin1(row.letters[i]),
                    row.angles[i], singlePictureSheet);
}

void JoinQuadrants(KitImage& piece, const std::array<KitImage, 4>& quadrants) {
  const int q = quadrants[0].Width();
  // The four quadrants cover the whole piece, so its canvas needs no paint of its own.
  piece.LoadPicture(QImage(2 * q, 2 * q, QImage::Format_RGB32));
  piece.PlaceImage(quadrants[0], 0, q);  // 1: bottom left
  piece.PlaceImage(quadrants[1], q, 0);  // 2: top right
  piece.PlaceImage(quadrants[2], 0, 0);  // 3: top left
  piece.PlaceImage(quadrants[3], q, q);  // 4: bottom right
}

void MakeACellPic(KitImage& piece, const FaceCells& cells, const PieceRow& row, int piecePixels,
                  bool singlePictureSheet) {
  std::array<KitImage, 4> quadrants;
  for (int n = 1; n <= 4; ++n)
    MakeQuadrant(quadrants[static_cast<std::size_t>(n - 1)], n, cells, row, piecePixels,
                 singlePictureSheet);
  JoinQuadrants(piece, quadrants);
}

}  // namespace trinkora::sheets
