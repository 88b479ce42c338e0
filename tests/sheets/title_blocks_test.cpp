#include "sheets/title_blocks.h"

#include "platform/desktop/fonts.h"
#include "platform/imaging/kit_image.h"
#include "sheet_test_pictures.h"
#include "test_home.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>

#include <gtest/gtest.h>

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
      const int size = static_cast<int>(image.Font().size);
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
      // Never fits: down to 4 and written there.
      {"Huge", 2, [](int, const QString&) { return 9999; },
       {90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 4}},
  };
  for (const Case& c : cases) {
    FakeMeasurer m{c.width, {}, {}};
    KitImage piece = Piece();
    AddTitleBlock(piece, c.code, {c.title, "Ann", TestPath("Pic3D.bmp"), {}, {}, m.Get()});
    EXPECT_EQ(Sizes(m, false), c.expected) << c.title.toStdString();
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
