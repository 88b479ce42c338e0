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
using testing::Near;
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

TEST(TitleBlock, TitleShrinksInStepsOfFiveToHalfItsSizeThenAPixelAtATime) {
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
      // Never fits: in steps of 5 to half the base size, then a pixel at a time down to the
      // smallest size that can be read on paper (25 pixels, 6 points), and no further.
      {"Huge", 2, [](int, const QString&) { return 9999; },
       {90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32,
        31, 30, 29, 28, 27, 26, 25}},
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

  // An author that never fits goes on as a title does: a pixel at a time below half the base
  // size, down to the smallest size that can be read on paper, and no further.
  FakeMeasurer never{[](int, const QString& t) { return t.startsWith("by") ? 9999 : 100; }, {}, {}};
  piece = Piece();
  AddTitleBlock(piece, 1, {"T", "Ann", TestPath("Pic3D.bmp"), {}, {}, never.Get()});
  std::vector<int> sizes = Sizes(never, true);
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  EXPECT_EQ(sizes, std::vector<int>({48, 55, 50, 45, 40, 35, 30, 29, 28, 27, 26, 25}));
}

// The author line fits as the title does: smaller, then broken onto two lines with "by" at the
// start of the first, and cut only below the smallest readable size.
TEST(TitleBlock, ALongAuthorBreaksOntoTwoLinesAndIsCutOnlyBelowReadableSize) {
  const QString ellipsis(QChar(0x2026));
  struct Case {
    QString author;
    TitleLines expected;
  } cases[] = {
      {"Ann Lee", {48, {"by  Ann Lee "}}},
      // 51 letters fit one line of 421 only below size 17; two lines of 29 and 23 fit at 29.
      {"The Montgomery-Hernandez Family of Springfield",
       {29, {"by  The Montgomery-Hernandez ", " Family of Springfield "}}},
      // Too long for two lines even at 25: the words that fit on the first, the rest cut.
      {QString("Merry ").repeated(20).trimmed(),
       {25, {"by  Merry Merry Merry Merry ", " Merry Merry Merry Merry Merry" + ellipsis + " "}}},
      // One word has nowhere to break: cut at the smallest readable size.
      {QString(10000, QLatin1Char('W')), {25, {"by  " + QString(27, QLatin1Char('W')) + ellipsis + " "}}},
  };
  for (const Case& c : cases) {
    // Each letter is half the size wide and 30 high. The room below the snapshot (half 526)
    // is 421 wide and 79 high.
    const TextMeasurer measure = [](const KitImage& image, const QString& text) {
      const int size = static_cast<int>(std::lround(image.Font().size * 96 / 72));
      return QSize(static_cast<int>(text.size()) * size / 2, 30);
    };
    KitImage piece = Piece();
    const TitleLines fitted = FitAuthorLines(piece, 1, {"T", c.author, {}, {}, {}, measure});
    EXPECT_EQ(fitted.size, c.expected.size) << c.author.left(20).toStdString();
    EXPECT_EQ(fitted.lines, c.expected.lines) << c.author.left(20).toStdString();
    EXPECT_EQ(piece.Font().style, 4);
  }
}

// Authors a user writes print whole with the program's own face, large enough to read on
// paper, on every sheet size, beside a title that needs two lines.
TEST(TitleBlock, RealisticAuthorsPrintWholeOnEverySize) {
  const QString title = "Happy Holidays to Grandma Eleanor and Grandpa Theodore from the Whitfield Family";
  const QString authors[] = {
      "The Montgomery-Hernandez Family of Springfield",
      "Bartholomew and Guinevere Fitzgerald-Montgomery",
      "Grandma Rose, Grandpa Joe, Aunt Sue and the Kids",
  };
  for (const int code : {1, 2, 3}) {
    for (const QString& author : authors) {
      KitImage piece = Piece(526 * (code + 1));
      const TitleLines fitted = FitAuthorLines(piece, code, {title, author, {}, {}, {}, {}});
      const std::string what = std::to_string(code) + " " + author.left(20).toStdString();
      ASSERT_FALSE(fitted.lines.isEmpty()) << what;
      EXPECT_TRUE(fitted.lines.first().startsWith("by  ")) << what;
      QStringList lines;
      for (const QString& line : fitted.lines) lines << line.trimmed();
      lines.first().remove(0, 2);  // "by"
      const bool hyphen = lines.size() == 2 && lines[0].endsWith('-');
      const QString whole = lines.join(hyphen ? QString() : QStringLiteral(" ")).trimmed();
      EXPECT_EQ(whole.toStdString(), author.toStdString()) << what;
      EXPECT_GE(fitted.size, 25) << what;
      EXPECT_LE(fitted.lines.size(), 2) << what;
    }
  }
}

TEST(TitleBlock, ALongTitleBreaksOntoTwoLinesAndIsCutOnlyBelowReadableSize) {
  const QString ellipsis(QChar(0x2026));
  struct Case {
    QString title;
    int height;  // of a line
    TitleLines expected;
  } cases[] = {
      // 57 letters fit one line of 421 only below size 15; two balanced lines of 29 letters
      // fit at 29.
      {"Merry Christmas Grandma and Grandpa from all of us 2024", 30,
       {29, {" Merry Christmas Grandma and ", " Grandpa from all of us 2024 "}}},
      // One word has nowhere to break: one line, cut at the smallest readable size, where 33
      // letters fit (33 x 25 / 2 = 412).
      {QString(10000, QLatin1Char('W')), 30, {25, {" " + QString(30, QLatin1Char('W')) + ellipsis + " "}}},
      // Too long for two lines even at 25: the words that fit on the first, the rest cut.
      {QString("Merry ").repeated(20).trimmed(), 30,
       {25, {" Merry Merry Merry Merry Merry ", " Merry Merry Merry Merry Merry" + ellipsis + " "}}},
      // Lines too high for two in the room: one line, cut.
      {"Merry Christmas Grandma and Grandpa from all of us 2024", 50,
       {25, {" Merry Christmas Grandma and Gr" + ellipsis + " "}}},
  };
  for (const Case& c : cases) {
    // Each letter is half the size wide. The room above the snapshot (half 526) is 421 wide
    // and 79 high: two lines of 30 fit it, two of 50 do not.
    const TextMeasurer measure = [height = c.height](const KitImage& image, const QString& text) {
      const int size = static_cast<int>(std::lround(image.Font().size * 96 / 72));
      return QSize(static_cast<int>(text.size()) * size / 2, height);
    };
    KitImage piece = Piece();
    const TitleLines fitted = FitTitleLines(piece, 1, {c.title, "Ann", {}, {}, {}, measure});
    EXPECT_EQ(fitted.size, c.expected.size) << c.title.left(20).toStdString();
    EXPECT_EQ(fitted.lines, c.expected.lines) << c.title.left(20).toStdString();
  }
}

// Titles a user writes, up to 80 characters, print whole with the program's own face, large
// enough to read on paper, on every sheet size.
TEST(TitleBlock, RealisticTitlesUpToEightyCharactersPrintWholeOnEverySize) {
  const QString titles[] = {
      "Merry Christmas Grandma and Grandpa from all of us 2024",
      "A Very Merry Christmas to All of Our Friends and Family",
      "Happy Holidays to the Whole Fitzgerald-Montgomery Family from Bartholomew, 2024",
      "Merry Christmas and a Happy New Year to Grandma Rose and Grandpa Joe, Love 2024!",
      "Our First Christmas Together in Our New Home on Maple Street, December 2024 xo",
      "Baby's First Christmas - Olivia Grace Thompson - Born September 14, 2024 - Ohio",
  };
  for (const int code : {1, 2, 3}) {
    for (const QString& title : titles) {
      ASSERT_LE(title.size(), 80);
      KitImage piece = Piece(526 * (code + 1));
      const TitleLines fitted = FitTitleLines(piece, code, {title, "Ann", {}, {}, {}, {}});
      const std::string what = std::to_string(code) + " " + title.left(20).toStdString();
      // A line broken after a hyphen inside a word joins the next without a blank.
      QStringList lines;
      for (const QString& line : fitted.lines) lines << line.trimmed();
      const bool hyphen = lines.size() == 2 && lines[0].endsWith('-') && !lines[0].endsWith(" -");
      const QString whole = lines.join(hyphen ? QString() : QStringLiteral(" "));
      EXPECT_EQ(whole.toStdString(), title.toStdString()) << what;
      EXPECT_GE(fitted.size, 25) << what;
      EXPECT_LE(fitted.lines.size(), 2) << what;
    }
  }
}

// A title that needs two lines changes nothing of the rest of the block. (Qt draws large
// glyphs a shade apart depending on what it drew before, so the pixels are compared with the
// sheet tests' tolerance, and a few edge pixels may differ more.)
TEST(TitleBlock, ALongTitleLeavesTheAuthorLineAsItWas) {
  const QString longTitle = "Merry Christmas Grandma and Grandpa from all of us 2024";
  for (const int code : {1, 2, 3}) {
    const int side = 526 * (code + 1);
    KitImage shortOne = Piece(side), longOne = Piece(side);
    AddTitleBlock(shortOne, code, {"Joy", "Gwyneth Quayle", TestPath("Pic3D.bmp"), {}, {}, {}});
    AddTitleBlock(longOne, code, {longTitle, "Gwyneth Quayle", TestPath("Pic3D.bmp"), {}, {}, {}});
    const int snapshotTop = RoundToInt(side / 2 * 0.25);
    const QRect below(0, snapshotTop, side, side - snapshotTop);
    EXPECT_FALSE(BoxOf(shortOne, imaging::kBlack, below).isEmpty()) << code;
    EXPECT_EQ(BoxOf(longOne, imaging::kBlack, below), BoxOf(shortOne, imaging::kBlack, below)) << code;
    int apart = 0;
    for (int y = below.top(); y <= below.bottom(); ++y)
      for (int x = below.left(); x <= below.right(); ++x)
        apart += !Near(longOne.Pixel(x, y), shortOne.Pixel(x, y)) ? 1 : 0;
    const QRect ink = BoxOf(shortOne, imaging::kBlack, below);
    EXPECT_LE(apart, ink.width() * ink.height() / 500) << code;
  }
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
      {"Merry Christmas Grandma and Grandpa from all of us 2024", "The Quigley-Jones Family"},
      {"Happy Holidays to the Whole Fitzgerald-Montgomery Family from Bartholomew, 2024", "Gwyn"},
      {"Happy Holidays to Grandma Eleanor and Grandpa Theodore from the Whitfield Family",
       "The Montgomery-Hernandez Family of Springfield"},
      {QString("Joyful gingerly jumpy quips ").repeated(300), "Ann"},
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
      // Readable, never a hairline: title and author at least a capital of 6 points on paper
      // (25 pixels at 300 to the inch; its capitals are 17 high).
      EXPECT_GE(title.height(), 17) << what;
      EXPECT_GE(author.height(), 17) << what;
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
