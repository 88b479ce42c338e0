// Symbol thumbnails from .ARR library records: the fixtures made by
// tests/fixtures/carried/make_arr_fixtures.py, cut-short copies of them, and small libraries
// built here for the odd cases.
#include "carried/lib_thumb.h"

#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cmath>

namespace trinkora::carried {
namespace {

QByteArray Fixture(const char* name) {
  QFile f(QStringLiteral(TRINKORA_SOURCE_DIR "/tests/fixtures/carried/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

LibThumb Read(QByteArray bytes, const QString& name, std::int32_t start = 2) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadLibThumb(buffer, name, start);
}

void ExpectLine(const QLineF& line, QPointF a, QPointF b) {
  EXPECT_NEAR(line.x1(), a.x(), 1e-4);
  EXPECT_NEAR(line.y1(), a.y(), 1e-4);
  EXPECT_NEAR(line.x2(), b.x(), 1e-4);
  EXPECT_NEAR(line.y2(), b.y(), 1e-4);
}

TEST(MbfSingleToFloat, DecodesThePublishedFormat) {
  struct Case { std::uint8_t b0, b1, b2, b3; float value; };
  const Case cases[] = {{0x00, 0x00, 0x00, 0x81, 1.0f},  {0x00, 0x00, 0x80, 0x81, -1.0f},
                        {0x00, 0x00, 0x00, 0x80, 0.5f},  {0x00, 0x00, 0x20, 0x84, 10.0f},
                        {0xFF, 0xFF, 0xFF, 0x00, 0.0f},  {0x00, 0x00, 0x00, 0x01, 0.0f},
                        {0x00, 0x00, 0x40, 0x82, 3.0f},  {0x00, 0x00, 0xC0, 0x7F, -0.375f}};
  for (const auto& c : cases)
    EXPECT_EQ(MbfSingleToFloat(c.b3, c.b2, c.b1, c.b0), c.value) << int(c.b3) << " " << int(c.b2);
  EXPECT_TRUE(std::isfinite(MbfSingleToFloat(0xFF, 0x7F, 0xFF, 0xFF)));
}

// The 10 x 5 rectangle: k = 8.6, ox = 4, oy = 25.5; Y = 5 at y 25.5 and Y = 0 at y 68.5.
TEST(LibThumb, BothNumberFormatsDrawTheFittedRectangle) {
  for (const char* name : {"rect_ieee.arr", "rect_mbf.arr"}) {
    SCOPED_TRACE(name);
    const LibThumb thumb = Read(Fixture(name), QStringLiteral("C:\\LIB\\CHAIR.ARR"));
    EXPECT_TRUE(thumb.error.isEmpty()) << thumb.error.toStdString();
    ASSERT_EQ(thumb.lines.size(), 4u);  // the pairs after line 4 are ignored
    ExpectLine(thumb.lines[0], {4, 68.5}, {90, 68.5});
    ExpectLine(thumb.lines[1], {90, 68.5}, {90, 25.5});
    ExpectLine(thumb.lines[2], {90, 25.5}, {4, 25.5});
    ExpectLine(thumb.lines[3], {4, 25.5}, {4, 68.5});
  }
}

TEST(LibThumb, TheTrailerChoosesTheFormat) {
  // Read in the other format the point count of 4 becomes 0 and the records after it are
  // taken for headers: nothing is drawn, whichever way the trailer is flipped.
  QByteArray ieeeAsMbf = Fixture("rect_ieee.arr");
  qToLittleEndian<std::int16_t>(0, ieeeAsMbf.data() + ieeeAsMbf.size() - 2);
  QByteArray mbfAsIeee = Fixture("rect_mbf.arr");
  qToLittleEndian<std::int16_t>(501, mbfAsIeee.data() + mbfAsIeee.size() - 2);
  for (const QByteArray& bytes : {ieeeAsMbf, mbfAsIeee}) {
    const LibThumb thumb = Read(bytes, QStringLiteral("ROOROO"));
    EXPECT_TRUE(thumb.nameMatched);
    EXPECT_TRUE(thumb.lines.empty());
  }
}

TEST(LibThumb, TheItemNameMustMatchUnlessItIsRooroo) {
  const QByteArray bytes = Fixture("rect_ieee.arr");
  struct Case { const char* name; bool drawn; };
  const Case cases[] = {{"CHAIR", true}, {"chair", true}, {"/lib/Chair.arr", true},
                        {"ROOROO", true}, {"TABLE", false}, {"rooroo", false}, {"CHAIRS", false}};
  for (const auto& c : cases) {
    const LibThumb thumb = Read(bytes, QString::fromLatin1(c.name));
    EXPECT_EQ(thumb.nameMatched, c.drawn) << c.name;
    EXPECT_EQ(thumb.lines.size(), c.drawn ? 4u : 0u) << c.name;
  }
  // Whatever stands at another record is drawn for ROOROO only if the records after it hold up.
  EXPECT_FALSE(Read(bytes, QStringLiteral("ROOROO"), 12).error.isEmpty());
}

TEST(LibThumb, CutShortCopiesGiveAnErrorNotAReadPastTheEnd) {
  const QByteArray whole = Fixture("rect_ieee.arr");
  // The item's last header is record 25, so every copy shorter than 25 records must fail.
  for (int length = 0; length < 25 * kLibRecordLength; ++length) {
    const LibThumb thumb = Read(whole.left(length), QStringLiteral("ROOROO"));
    EXPECT_FALSE(thumb.error.isEmpty()) << length;
    EXPECT_TRUE(thumb.lines.empty()) << length;
  }
  for (int start : {-1, 0, 27, 1 << 30})
    EXPECT_FALSE(Read(whole, QStringLiteral("ROOROO"), start).error.isEmpty()) << start;
}

// A part record at the end (a copy cut or padded in transfer) leaves the last whole record as
// the trailer: the item draws as before, whatever the size of the part.
TEST(LibThumb, APartRecordAtTheEndLeavesTheLastWholeRecordTheTrailer) {
  for (const char* name : {"rect_ieee.arr", "rect_mbf.arr"}) {
    const QByteArray whole = Fixture(name);
    ASSERT_EQ(whole.size() % kLibRecordLength, 0);
    for (int extra = 1; extra < kLibRecordLength; ++extra) {
      SCOPED_TRACE(std::string(name) + " + " + std::to_string(extra) + " bytes");
      const LibThumb thumb = Read(whole + QByteArray(extra, '\x55'), QStringLiteral("CHAIR"));
      EXPECT_TRUE(thumb.error.isEmpty()) << thumb.error.toStdString();
      ASSERT_EQ(thumb.lines.size(), 4u);
      ExpectLine(thumb.lines[0], {4, 68.5}, {90, 68.5});
    }
  }
  // Two whole records and half of a third: the trailer is record 2, read in full.
  const LibThumb thumb = Read(Fixture("rect_ieee.arr").left(30), QStringLiteral("ROOROO"), 1);
  EXPECT_NE(thumb.error, "library file shorter than one record");
}

// A library of one IEEE item at record 1, built for the cases the fixture does not cover.
class LibraryBuilder {
 public:
  LibraryBuilder& Name(const char* n) { return Add(QByteArray(n).leftJustified(12, ' ', true)); }
  LibraryBuilder& Skip(int n) {
    for (int i = 0; i < n; ++i) Words({});
    return *this;
  }
  LibraryBuilder& Numbers(float x, float y, float z) {
    QByteArray r(12, 0);
    qToLittleEndian(x, r.data());
    qToLittleEndian(y, r.data() + 4);
    qToLittleEndian(z, r.data() + 8);
    return Add(r);
  }
  LibraryBuilder& Words(std::initializer_list<std::int16_t> w) {
    QByteArray r(12, 0);
    int i = 0;
    for (auto v : w) qToLittleEndian(v, r.data() + 2 * i++);
    return Add(r);
  }
  // Name, eight unread records, the points, an empty section, the lines, three empty
  // sections and the IEEE trailer.
  static QByteArray Item(const std::vector<std::array<float, 3>>& points,
                         const std::vector<std::int16_t>& pairs, std::int16_t lineCount) {
    LibraryBuilder b;
    b.Name("ITEM").Skip(8).Numbers(static_cast<float>(points.size()), 0, 0);
    for (const auto& p : points) b.Numbers(p[0], p[1], p[2]);
    b.Words({0, 0});
    const auto records = static_cast<std::int16_t>((pairs.size() + 5) / 6);
    b.Words({lineCount, records});
    for (std::size_t i = 0; i < pairs.size(); i += 6) {
      QByteArray r(12, 0);
      for (std::size_t k = 0; k < 6 && i + k < pairs.size(); ++k)
        qToLittleEndian(pairs[i + k], r.data() + 2 * k);
      b.Add(r);
    }
    b.Words({0, 0}).Words({0, 0}).Words({0, 0}).Words({0, 0, 0, 0, 0, 501});
    return b.bytes;
  }
  QByteArray bytes;

 private:
  LibraryBuilder& Add(const QByteArray& r) {
    bytes += r;
    return *this;
  }
};

TEST(LibThumb, TheOriginStaysInsideTheFit) {
  // Points from X 10 to 20: W = 20, so they are drawn from x 47 to x 90.
  const QByteArray bytes = LibraryBuilder::Item({{10, 0, 0}, {20, 0, 0}, {20, 1, 0}}, {1, 2}, 1);
  const LibThumb thumb = Read(bytes, QStringLiteral("ITEM"), 1);
  ASSERT_EQ(thumb.lines.size(), 1u);
  EXPECT_NEAR(thumb.lines[0].x1(), 47, 1e-4);
  EXPECT_NEAR(thumb.lines[0].x2(), 90, 1e-4);
}

TEST(LibThumb, OddItemsDrawWhatIsSoundAndNothingElse) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::size_t lines;
    bool error;
  };
  const std::vector<std::array<float, 3>> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
  QByteArray hugeCount = LibraryBuilder::Item(square, {1, 2}, 1);
  qToLittleEndian(30000.0f, hugeCount.data() + 9 * 12);
  QByteArray negativeCount = LibraryBuilder::Item(square, {1, 2}, 1);
  qToLittleEndian(-1.0f, negativeCount.data() + 9 * 12);
  QByteArray nanPoint = LibraryBuilder::Item(square, {1, 2}, 1);
  qToLittleEndian(std::nanf(""), nanPoint.data() + 11 * 12);
  const Case cases[] = {
      {"single point at the origin: no extent", LibraryBuilder::Item({{0, 0, 0}}, {1, 1}, 1), 0, false},
      {"no points at all", LibraryBuilder::Item({}, {1, 2}, 1), 0, false},
      {"point numbers outside the table are skipped",
       LibraryBuilder::Item(square, {1, 2, 0, 1, 3, 4, -1, 2, 2, 3}, 5), 2, false},
      {"fewer lines than pairs", LibraryBuilder::Item(square, {1, 2, 2, 3, 3, 1}, 2), 2, false},
      {"more lines than pairs", LibraryBuilder::Item(square, {1, 2}, 3), 1, false},
      {"negative line count", LibraryBuilder::Item(square, {1, 2}, -3), 0, true},
      {"line count over the table limit", LibraryBuilder::Item(square, {1, 2}, 28001), 0, true},
      {"point count over the table limit", hugeCount, 0, true},
      {"negative point count", negativeCount, 0, true},
      {"a point that is not a number", nanPoint, 0, true},
      {"huge coordinates", LibraryBuilder::Item({{-3e38f, 0, 0}, {3e38f, 0, 0}}, {1, 2}, 1), 0, true},
  };
  for (const auto& c : cases) {
    const LibThumb thumb = Read(c.bytes, QStringLiteral("ITEM"), 1);
    EXPECT_EQ(thumb.lines.size(), c.lines) << c.name;
    EXPECT_EQ(!thumb.error.isEmpty(), c.error) << c.name;
  }
}

TEST(LibThumb, DrawsInBlackOverThePicture) {
  QImage image(kLibThumbSize, kLibThumbSize, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  QFile file(QStringLiteral(TRINKORA_SOURCE_DIR "/tests/fixtures/carried/rect_mbf.arr"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  {
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 1));
    DrawLibThumb(painter, file, QStringLiteral("CHAIR"), 2);
  }
  // An aliased one-pixel line lands on one of the two pixels its half-pixel position touches.
  const auto blackNear = [&](int x, int y) {
    for (int dx = -1; dx <= 0; ++dx)
      for (int dy = -1; dy <= 0; ++dy)
        if (image.pixelColor(x + dx, y + dy) == QColor(Qt::black)) return true;
    return false;
  };
  EXPECT_TRUE(blackNear(47, 69));  // bottom edge
  EXPECT_TRUE(blackNear(5, 47));   // left edge
  EXPECT_EQ(image.pixelColor(47, 47), QColor(Qt::yellow));  // not cleared
  EXPECT_EQ(image.pixelColor(47, 10), QColor(Qt::yellow));
}

TEST(LibThumb, DrawsFromALibraryOpenedByNumber) {
  testing::ScriptedPrompts prompts;
  FileTable files(prompts);
  files.OpenFileAs(3, QStringLiteral(TRINKORA_SOURCE_DIR "/tests/fixtures/carried/rect_ieee.arr"),
                   QStringLiteral("FLibrary"), kLibRecordLength);
  QImage image(kLibThumbSize, kLibThumbSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  EXPECT_EQ(DrawLibThumb(painter, files, 3, QStringLiteral("CHAIR"), 2).lines.size(), 4u);
  EXPECT_FALSE(DrawLibThumb(painter, files, 4, QStringLiteral("CHAIR"), 2).error.isEmpty());
}

}  // namespace
}  // namespace trinkora::carried
