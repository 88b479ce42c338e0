#include "sheets/piece_picture.h"

#include "common/rounding.h"
#include "platform/imaging/kit_image.h"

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
// now (the caller turns it), then turned by -45 degrees and cut to its centre half.
void JoinPair(KitImage& quadrant, int side, const KitImage& upper, const KitImage& lower) {
  quadrant.NewImage(side, side);
  quadrant.PlaceImage(upper, 0, 0);
  quadrant.PlaceImage(lower, 0, RoundToInt(side / 2.0));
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

void RotateAndCrop(KitImage& image, double angle) {
  image.Rotate(angle);
  const int w = image.Width();
  const int h = image.Height();
  image.Crop(RoundToInt(w / 4.0) - 1, RoundToInt(h / 4.0) - 1, RoundToInt(w / 2.0),
             RoundToInt(h / 2.0));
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

void MakeACellPic(KitImage& piece, const FaceCells& cells, const PieceRow& row, int piecePixels,
                  bool singlePictureSheet) {
  const QSize drawn = CellDrawnSize(piecePixels);
  const int h = drawn.width();
  const int halfH = drawn.height();

  std::array<KitImage, 4> faces;  // A, B, C, D
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (cells[i] != nullptr && !cells[i]->IsEmpty()) {
      faces[i].LoadImage(*cells[i]);
      faces[i].Resample(h, halfH);
    } else {
      faces[i].NewImage(h, halfH, imaging::kWhite);
    }
  }
  KitImage& a = faces[0];
  KitImage& b = faces[1];
  KitImage& c = faces[2];
  KitImage& d = faces[3];
  KitImage quadrant;
  KitImage whiteSquare;

  // Quadrant 1, bottom left: A over C.
  TurnHalf(c);
  JoinPair(quadrant, h, a, c);
  const int q = quadrant.Width();
  piece.NewImage(2 * q, 2 * q);
  piece.PlaceImage(quadrant, 0, q);

  // Quadrant 2, top right: B over D.
  TurnHalf(d);
  JoinPair(quadrant, h, b, d);
  piece.PlaceImage(quadrant, q, 0);

  // Quadrant 3, top left: A over B, letters of A and B.
  TurnHalf(b);
  JoinPair(quadrant, h, a, b);
  int whiteSide = 0;
  int margin = 0;
  WhiteCentre(quadrant, whiteSquare, whiteSide, margin);
  AddAssemblyText(quadrant, 1, QString::fromLatin1(row.letters[0]), row.angles[0],
                  singlePictureSheet);
  AddAssemblyText(quadrant, 2, QString::fromLatin1(row.letters[1]), row.angles[1],
                  singlePictureSheet);
  piece.PlaceImage(quadrant, 0, 0);

  // Quadrant 4, bottom right: C (upright again) over D (still turned), letters of C and D.
  TurnHalf(c);
  JoinPair(quadrant, h, c, d);
  WhiteCentre(quadrant, whiteSquare, whiteSide, margin);
  AddAssemblyText(quadrant, 3, QString::fromLatin1(row.letters[2]), row.angles[2],
                  singlePictureSheet);
  AddAssemblyText(quadrant, 4, QString::fromLatin1(row.letters[3]), row.angles[3],
                  singlePictureSheet);
  piece.PlaceImage(quadrant, q, q);
}

}  // namespace trinkora::sheets
