#include "sheets/title_blocks.h"

#include "sheets/piece_picture.h"

#include "common/rounding.h"
#include "platform/desktop/fonts.h"
#include "platform/imaging/kit_image.h"
#include "sheet_test_pictures.h"
#include "test_home.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace trinkora::sheets {
namespace {

using imaging::KitImage;
using testing::BoxOf;
using trinkora::testing::TestPath;

constexpr imaging::BgrColor kRed = 0x0000FF, kBlue = 0xFF0000;

// A measurer that records each (size, text) asked and answers from a width per size.
struct FakeMeasurer {
  std::function<int(int size, const QString& text)> width;
  std::vector<std::pair<int, QString>> calls;
  std::vector<int> styles;
  TextMeasurer Get() {
    return [this](const KitImage& image, const QString& text) {
      // The block asks for pixel sizes; the kit's font size is points at 96 dots per inch.
      const int size = static_cast<int>(std::lround(image.Font().size * 96 / 72));
      calls.emplace_back(size, text);
      styles.push_back(image.Font().style);
      return QSize(width(size, text), 30);
    };
  }
};

std::vector<int> Sizes(const FakeMeasurer& m, bool author) {
  std::vector<int> sizes;
  for (const auto& [size, text] : m.calls)
    if (text.startsWith("by") == author) sizes.push_back(size);
  return sizes;
}

KitImage Piece(int side = 1052) {
  KitImage piece;
  piece.NewImage(side, side, imaging::kWhite);
  return piece;
}

TEST(TitleBlock, CalligraphicFaceIsInstalled) {
  // The title falls back silently to another face when this one is missing.
  const QFontInfo face{QFont(QString::fromLatin1(desktop::kChanceryFamily))};
  EXPECT_TRUE(face.family().startsWith(QStringLiteral("Z003")))
      << "fonts-urw-base35 is missing (run scripts/setup.sh); got " << face.family().toStdString();
}

TEST(TitleBlock, TitleShrinksInStepsOfFiveDownToFour) {
  struct Case {
    QString title;
    int code;
    std::function<int(int, const QString&)> width;
    std::vector<int> expected;
  } cases[] = {
      // An empty title measures as "ii" and fits at the base size.
      {"", 1, [](int, const QString&) { return 10; }, {60}},
      {"Fits", 3, [](int, const QString&) { return 100; }, {120}},
      // Wider than 0.8 x 526 = 420.8 above size 40.
      {"Long", 1, [](int size, const QString&) { return size > 40 ? 500 : 400; }, {60, 55, 50, 45, 40}},
      // Never fits: down to half the base size, which stays readable, and no further.
      {"Huge", 2, [](int, const QString&) { return 9999; }, {90, 85, 80, 75, 70, 65, 60, 55, 50, 45}},
  };
  for (const Case& c : cases) {
    FakeMeasurer m{c.width, {}, {}};
    KitImage piece = Piece();
    AddTitleBlock(piece, c.code, {c.title, "Ann", TestPath("Pic3D.bmp"), {}, {}, m.Get()});
    std::vector<int> sizes = Sizes(m, false);
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    EXPECT_EQ(sizes, c.expected) << c.title.toStdString();
    EXPECT_EQ(m.calls.front().second, NoSpace(" " + c.title + " "));
  }
}

TEST(TitleBlock, AuthorStartsAtFourFifthsThenBaseLessFive) {
  FakeMeasurer fits{[](int, const QString&) { return 100; }, {}, {}};
  KitImage piece = Piece();
  AddTitleBlock(piece, 1, {"T", "Ann Lee", TestPath("Pic3D.bmp"), {}, {}, fits.Get()});
  EXPECT_EQ(Sizes(fits, true), std::vector<int>({48}));
  EXPECT_EQ(fits.calls.back().second, "byiiAnniLeei");
  EXPECT_EQ(fits.styles, std::vector<int>({0, 4}));
  EXPECT_EQ(piece.Font().style, 4);
  // The next sheet's title on the same image is plain again.
  FakeMeasurer again{[](int, const QString&) { return 100; }, {}, {}};
  AddTitleBlock(piece, 1, {"T", "Ann", TestPath("Pic3D.bmp"), {}, {}, again.Get()});
  EXPECT_EQ(again.styles, std::vector<int>({0, 4}));

  FakeMeasurer wide{[](int size, const QString& t) { return t.startsWith("by") && size > 40 ? 500 : 100; }, {}, {}};
  piece = Piece();
  AddTitleBlock(piece, 1, {"T", "A very long author name", TestPath("Pic3D.bmp"), {}, {}, wide.Get()});
  EXPECT_EQ(Sizes(wide, true), std::vector<int>({48, 55, 50, 45, 40}));

  // An author that never fits stops at half the base size too.
  FakeMeasurer never{[](int, const QString& t) { return t.startsWith("by") ? 9999 : 100; }, {}, {}};
  piece = Piece();
  AddTitleBlock(piece, 1, {"T", "Ann", TestPath("Pic3D.bmp"), {}, {}, never.Get()});
  std::vector<int> sizes = Sizes(never, true);
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  EXPECT_EQ(sizes, std::vector<int>({48, 55, 50, 45, 40, 35, 30}));
}

TEST(TitleBlock, TooLongATitleKeepsItsMinimumSizeAndEndsInAnEllipsis) {
  // Each letter is half the size wide: 10,000 letters never fit 0.8 of the quadrant.
  FakeMeasurer m{[](int size, const QString& text) { return static_cast<int>(text.size()) * size / 2; },
                 {}, {}};
  KitImage piece = Piece();
  const QString title = QString(10000, QLatin1Char('W'));
  AddTitleBlock(piece, 1, {title, "Ann", TestPath("Pic3D.bmp"), {}, {}, m.Get()});
  // The last title measurement is the line that was written.
  const auto written = std::find_if(m.calls.rbegin(), m.calls.rend(),
                                    [](const auto& call) { return !call.second.startsWith("by"); });
  ASSERT_NE(written, m.calls.rend());
  EXPECT_EQ(written->first, 30);
  // At size 30 a letter is 15 wide: 421 / 15 = 28 letters, "i" + 25 W + ellipsis + "i".
  EXPECT_EQ(written->second, "i" + QString(25, QLatin1Char('W')) + QChar(0x2026) + "i");
}

// The ink of the title and author lines stays inside the white square that the piece leaves
// in its top left quadrant, on every sheet size, the title above the snapshot and the author
// below it.
TEST(TitleBlock, InkStaysInsideTheWhiteSquareOnEverySize) {
  const struct Size { int code, piece; } sizes[] = {{1, 1052}, {2, 1576}, {3, 2102}};
  const struct Words { QString title, author; } words[] = {
      {"Jolly Yuletide Bells", "Gwyneth Quayle"},
      {"HOLLY", "Al"},
      {"gjpqy", "Jg"},
      {"A Very Merry Christmas to All of Our Friends and Family", "Bartholomew Montgomery-Fitzgerald"},
      {QString(10000, QLatin1Char('M')), QString(3000, QLatin1Char('y'))},
  };
  for (const Size& size : sizes) {
    for (const Words& w : words) {
      KitImage piece = Piece(size.piece);
      AddTitleBlock(piece, size.code, {w.title, w.author, TestPath("Pic3D.bmp"), {}, {}, {}});
      const int half = size.piece / 2;
      const QRect white = WhiteSquare(half);
      const int snapshotTop = RoundToInt(half * 0.25);
      const int snapshotBottom = snapshotTop + RoundToInt(half * 0.5);
      const std::string what = std::to_string(size.code) + " " + w.title.left(20).toStdString();
      const QRect ink = BoxOf(piece, imaging::kBlack);
      EXPECT_TRUE(white.contains(ink)) << what;
      const QRect title = BoxOf(piece, imaging::kBlack, QRect(0, 0, half, snapshotTop));
      const QRect author = BoxOf(piece, imaging::kBlack, QRect(0, snapshotBottom, half, half));
      EXPECT_EQ(title | author, ink) << what << ": no ink beside the snapshot";
      // Readable, never a hairline: at least a quarter of the base size high (60, 90, 120).
      const int base = 30 * (size.code + 1);
      EXPECT_GE(title.height(), base / 4) << what;
      EXPECT_GE(author.height(), base / 4) << what;
    }
  }
}

TEST(TitleBlock, TitleIsWrittenInInkAboveTheSnapshot) {
  KitImage piece = Piece();
  AddTitleBlock(piece, 1, {"Winter", "Ann", TestPath("Pic3D.bmp"), {}, {}, {}});
  const QRect ink = BoxOf(piece, imaging::kBlack, QRect(0, 0, 526, 526));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_LT(ink.top(), 132);     // the title above the snapshot square
  EXPECT_GT(ink.bottom(), 400);  // the author line at 0.78 of the quadrant
  EXPECT_TRUE(BoxOf(piece, imaging::kBlack, QRect(526, 0, 526, 1052)).isEmpty());
}

TEST(TitleBlock, SnapshotIsTrimmedSquaredAndPlacedInTheQuadrantsMiddle) {
  QDir().mkpath(TestPath("work"));
  const QString bmp = TestPath("work/Pic3D.bmp");
  auto snapshot = [](const QString& file) {
    KitImage shot;
    shot.NewImage(640, 480, imaging::kWhite);
    shot.SetPenColor(kRed);
    shot.FillRectangle(QPoint(100, 100), QPoint(300, 200));  // 200 x 100 model
    shot.SaveFile(file, imaging::SaveFormat::Bmp);
    return true;
  };
  KitImage piece = Piece();
  const QString prefix = TestPath("publish/orn");
  // The snapshot's folder is made when missing (a fresh start has no work folder yet).
  QDir(TestPath("work")).removeRecursively();
  QDir().mkpath(TestPath("publish"));
  AddTitleBlock(piece, 1, {"", "", bmp, prefix, snapshot, {}});
  // half 526: the square of 263 at 132, the model 263 wide and half as high in its middle.
  const QRect red = BoxOf(piece, kRed);
  EXPECT_NEAR(red.left(), 132, 1);
  EXPECT_NEAR(red.width(), 263, 2);
  EXPECT_NEAR(red.top(), 132 + 66, 2);
  EXPECT_NEAR(red.height(), 132, 2);
  EXPECT_FALSE(QFileInfo::exists(bmp));
  KitImage published;
  published.LoadFile(prefix + "O.png");
  EXPECT_EQ(published.Width(), 200);
  EXPECT_EQ(published.Height(), 100);
}

TEST(TitleBlock, NoSnapshotLeavesWhitePaper) {
  const auto blank = [](const QString& file) {
    KitImage shot;
    shot.NewImage(64, 48, imaging::kWhite);  // trims to nothing
    shot.SaveFile(file, imaging::SaveFormat::Bmp);
    return true;
  };
  for (const SnapshotWriter& writer :
       {SnapshotWriter{}, SnapshotWriter([](const QString&) { return false; }), SnapshotWriter(blank)}) {
    KitImage piece = Piece();
    piece.SetPenColor(kBlue);
    piece.FillRectangle(QPoint(0, 0), QPoint(526, 526));
    AddTitleBlock(piece, 1, {"", "", TestPath("Pic3D.bmp"), TestPath("p"), writer, {}});
    EXPECT_EQ(BoxOf(piece, imaging::kWhite, QRect(100, 100, 300, 300)), QRect(132, 132, 263, 263));
    EXPECT_FALSE(QFileInfo::exists(TestPath("Pic3D.bmp")));
  }
}

TEST(QRBlock, SizeAndPlaceByCode) {
  QImage qr(305, 299, QImage::Format_RGB32);
  qr.fill(Qt::blue);
  struct Case { int code, side, at; } cases[] = {{1, 316, 631}, {2, 210, 686}, {3, 158, 710}};
  for (const Case& c : cases) {
    KitImage piece = Piece();
    AddQRBlock(piece, c.code, qr);
    EXPECT_EQ(BoxOf(piece, kBlue), QRect(c.at, c.at, c.side, c.side)) << c.code;
  }
  KitImage piece = Piece();
  AddQRBlock(piece, 9, qr);
  EXPECT_TRUE(BoxOf(piece, kBlue).isEmpty());
}

TEST(QRBlock, StoredPictureIsThereAtItsSize) {
  EXPECT_EQ(QRPicture().size(), QSize(305, 299));
}

}  // namespace
}  // namespace trinkora::sheets
