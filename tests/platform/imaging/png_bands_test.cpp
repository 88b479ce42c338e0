// The band table of the PNGs the kit writes (png_band_table.h): our reader inflates the bands
// on several threads and reads them bit for bit as they were written, other readers (Qt's,
// ImageMagick's) skip the private chunk and read the same pixels, and any table that does not
// fit its file in every point sends the reader to the one stream, which reads the picture or
// refuses it as it would without the table.

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_band_table.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/png_reader.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace trinkora::imaging {
namespace {

using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;

// Shading with grain, a flat stretch (which the writer hands to zlib's match search) and a
// drawn stripe: every band differs from its neighbours, so a misplaced row or band shows.
QImage Photo(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  std::uint32_t state = 99;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 29);
      line[x] = y > height / 2 && y < height * 2 / 3 ? qRgb(40, 200, 90)
                : x % 97 < 3                          ? qRgb(250, 250, 250)
                    : qRgb((x / 3 + grain) & 255, (y / 2 + grain) & 255, (x + y + grain) & 255);
    }
  }
  return picture;
}

struct Chunk {
  QByteArray type, body;
};

std::vector<Chunk> Chunks(const QByteArray& file) {
  std::vector<Chunk> chunks;
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const auto length = qFromBigEndian<quint32>(file.constData() + at);
    chunks.push_back({file.mid(at + 4, 4), file.mid(at + 8, length)});
    at += 12 + qsizetype(length);
  }
  return chunks;
}

QByteArray Join(const std::vector<Chunk>& chunks) {
  QByteArray file("\x89PNG\r\n\x1a\n", 8);
  for (const Chunk& chunk : chunks) {
    const QByteArray typed = chunk.type + chunk.body;
    char length[4], crc[4];
    qToBigEndian<quint32>(static_cast<quint32>(chunk.body.size()), length);
    qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                                      static_cast<uInt>(typed.size()))),
                          crc);
    file += QByteArray(length, 4) + typed + QByteArray(crc, 4);
  }
  return file;
}

std::vector<PngBand> TableOf(const QByteArray& file, int height) {
  for (const Chunk& chunk : Chunks(file))
    if (chunk.type == kPngBandTableType)
      return ParsePngBandTable(reinterpret_cast<const uchar*>(chunk.body.constData()),
                               static_cast<std::size_t>(chunk.body.size()), height);
  return {};
}

// The file with its band table's body replaced (dropped when body is null).
QByteArray WithTable(const QByteArray& file, const std::optional<QByteArray>& body) {
  if (!body) return PngWithoutBandTable(file);
  std::vector<Chunk> chunks = Chunks(file);
  for (Chunk& chunk : chunks)
    if (chunk.type == kPngBandTableType) chunk.body = *body;
  return Join(chunks);
}

struct OwnResult {
  bool read = false;
  bool banded = false;  // read in the table's bands
  QImage picture;
};

OwnResult OwnRead(const QByteArray& file, QSize target, bool keep = true) {
  const std::uint64_t before = PngBandedReads();
  OwnResult result;
  result.read = ReadSimplePng(reinterpret_cast<const uchar*>(file.constData()), file.size(), target,
                              keep, &result.picture);
  result.banded = PngBandedReads() != before;
  return result;
}

// The picture's pixels as ImageMagick reads the file: its RGB bytes, row after row.
QByteArray MagickRgb(const QString& path) {
  QProcess convert;
  convert.start(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"),
                                            QStringLiteral("rgb:-")});
  if (!convert.waitForFinished(60000) || convert.exitCode() != 0) return {};
  return convert.readAllStandardOutput();
}

QByteArray RgbOf(const QImage& picture) {
  QByteArray rgb;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      rgb += char(qRed(p));
      rgb += char(qGreen(p));
      rgb += char(qBlue(p));
    }
  return rgb;
}

TEST(PngBands, OurPicturesReadInBandsBitExactByUsByQtAndByImageMagick) {
  // Bands of hundreds of rows, bands of 32 rows of a wide picture (as wide as ImageMagick's
  // policy lets it read), and a picture of one band (no table).
  for (const QSize size : {QSize(1500, 1700), QSize(16000, 200), QSize(300, 200)}) {
    SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
    const QImage picture = Photo(size.width(), size.height());
    const QByteArray file = EncodePng(picture, 3780);
    const std::vector<PngBand> table = TableOf(file, size.height());
    const bool hasTable = size.height() > std::max(1, (1 << 19) / size.width());
    EXPECT_EQ(table.size() >= 2, hasTable);

    const OwnResult whole = OwnRead(file, size);
    ASSERT_TRUE(whole.read);
    EXPECT_EQ(whole.banded, hasTable);
    EXPECT_EQ(whole.picture, picture);
    EXPECT_EQ(OwnRead(file, size, false).banded, hasTable);  // only checked
    // Reduced while read: the rows go to the averaging in order, as from the one stream.
    const QSize small(size.width() / 7 + 1, size.height() / 7 + 1);
    const OwnResult reduced = OwnRead(file, small);
    ASSERT_TRUE(reduced.read);
    EXPECT_EQ(reduced.banded, hasTable);
    EXPECT_EQ(reduced.picture, OwnRead(WithTable(file, std::nullopt), small).picture);
    QImage nearest, nearestOneStream;
    const QByteArray plain = WithTable(file, std::nullopt);
    ASSERT_TRUE(ReadSimplePngNearest(reinterpret_cast<const uchar*>(file.constData()), file.size(),
                                     small, &nearest));
    ASSERT_TRUE(ReadSimplePngNearest(reinterpret_cast<const uchar*>(plain.constData()),
                                     plain.size(), small, &nearestOneStream));
    EXPECT_EQ(nearest, nearestOneStream);

    EXPECT_EQ(QImage::fromData(file, "png").convertToFormat(QImage::Format_RGB32), picture);
    const QString path = WriteFile(TestPath(QStringLiteral("banded.png")), file);
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
      GTEST_SKIP() << "ImageMagick is not installed (scripts/setup.sh installs it)";
    EXPECT_TRUE(MagickRgb(path) == RgbOf(picture));
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-regard-warnings"), path});
    ASSERT_TRUE(identify.waitForFinished(60000));
    EXPECT_EQ(identify.exitCode(), 0) << identify.readAllStandardError().toStdString();
  }
}

// The table lies between the header and the image data, past the first bytes the toolkit's
// probe reads to find a size: a part of such a file, and the file reduced pixel for pixel, are
// still read by our reader from its header alone, not by decoding the picture whole.
TEST(PngBands, APartOrAReductionOfOurBandedPictureIsReadByOurReader) {
  const QImage picture = Photo(1200, 1600);
  const QByteArray file = EncodePng(picture, 3780);
  ASSERT_GE(TableOf(file, picture.height()).size(), 2u);
  const QString path = WriteFile(TestPath(QStringLiteral("banded-part.png")), file);
  const QRect region(130, 700, 300, 250);
  const std::optional<QImage> part = DecodePictureRegion(path, region);
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(*part, picture.copy(region));
  const std::uint64_t before = PngBandedReads();
  const QImage nearest = DecodePictureFileNearest(path, 400);
  EXPECT_NE(PngBandedReads(), before);
  QImage ownNearest;
  ASSERT_TRUE(ReadSimplePngNearest(reinterpret_cast<const uchar*>(file.constData()), file.size(),
                                   nearest.size(), &ownNearest));
  EXPECT_EQ(nearest, ownNearest);
}

// The table's body from its bands, changed by alter.
QByteArray AlteredTable(const std::vector<PngBand>& table,
                        const std::function<void(std::vector<PngBand>&)>& alter) {
  std::vector<PngBand> bands = table;
  alter(bands);
  return PngBandTableBody(bands);
}

TEST(PngBands, ATableThatDoesNotFitItsFileSendsTheReaderToTheOneStream) {
  const QImage picture = Photo(1000, 2200);
  const QByteArray file = EncodePng(picture, 3780);
  const std::vector<PngBand> table = TableOf(file, picture.height());
  ASSERT_GE(table.size(), 4u);
  const auto beyond = static_cast<std::uint32_t>(file.size());
  const struct {
    const char* what;
    std::optional<QByteArray> body;
  } cases[] = {
      {"no table", std::nullopt},
      {"an empty table", QByteArray()},
      {"an unknown method", QByteArray(1, '\x01') + PngBandTableBody(table).mid(1)},
      {"a cut entry", PngBandTableBody(table).chopped(3)},
      {"one band", AlteredTable(table, [](auto& b) { b.resize(1); })},
      {"a band named twice", AlteredTable(table, [](auto& b) { b.insert(b.begin() + 2, b[2]); })},
      {"an offset one byte late", AlteredTable(table, [](auto& b) { ++b[2].offset; })},
      {"an offset one byte early", AlteredTable(table, [](auto& b) { --b[2].offset; })},
      {"a row one late", AlteredTable(table, [](auto& b) { ++b[2].row; })},
      {"a row one early", AlteredTable(table, [](auto& b) { --b[2].row; })},
      {"rows not increasing", AlteredTable(table, [](auto& b) { b[2].row = b[1].row; })},
      {"offsets not increasing", AlteredTable(table, [](auto& b) { std::swap(b[1], b[2]); })},
      {"an offset beyond the data", AlteredTable(table, [&](auto& b) { b.back().offset = beyond; })},
      {"an offset at the end", AlteredTable(table, [](auto& b) { b.back().offset = 0xFFFFFFFF; })},
      {"a row beyond the picture", AlteredTable(table, [](auto& b) { b.back().row = 2200; })},
      {"a first band after the header", AlteredTable(table, [](auto& b) { b[0].offset = 3; })},
      {"a first band below row 0", AlteredTable(table, [](auto& b) { b[0].row = 1; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OwnResult result = OwnRead(WithTable(file, c.body), picture.size());
    ASSERT_TRUE(result.read);
    EXPECT_FALSE(result.banded);
    EXPECT_EQ(result.picture, picture);
  }
  // A table after the image data, or a second one, is not used either.
  std::vector<Chunk> chunks = Chunks(file);
  const auto at = std::find_if(chunks.begin(), chunks.end(),
                               [](const Chunk& c) { return c.type == kPngBandTableType; });
  ASSERT_NE(at, chunks.end());
  std::vector<Chunk> twice = chunks;
  twice.insert(twice.begin() + (at - chunks.begin()), *at);
  std::vector<Chunk> after = chunks;
  after.insert(after.end() - 1, *at);
  after.erase(after.begin() + (at - chunks.begin()));
  for (const auto& moved : {twice, after}) {
    const OwnResult result = OwnRead(Join(moved), picture.size());
    ASSERT_TRUE(result.read);
    EXPECT_FALSE(result.banded);
    EXPECT_EQ(result.picture, picture);
  }
}

TEST(PngBands, DamageInABandIsRefusedAsWithoutTheTable) {
  const QImage picture = Photo(1200, 1000);
  const QByteArray file = EncodePng(picture, 3780);
  std::vector<Chunk> chunks = Chunks(file);
  std::vector<std::size_t> data;
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].type == "IDAT") data.push_back(i);
  ASSERT_GE(data.size(), 4u);
  // A byte of the third band, the stream's checksum, a band cut short (its chunk CRC mended
  // each time, so only the stream is wrong).
  const std::function<void(std::vector<Chunk>&)> damages[] = {
      [&](auto& c) { c[data[2]].body[c[data[2]].body.size() / 2] ^= 0x10; },
      [&](auto& c) { c[data.back()].body[3] ^= 0x01; },
      [&](auto& c) { c[data[1]].body.chop(5); },
  };
  for (const auto& damage : damages) {
    std::vector<Chunk> damaged = chunks;
    damage(damaged);
    const QByteArray bad = Join(damaged);
    EXPECT_FALSE(OwnRead(bad, picture.size()).read);
    EXPECT_FALSE(OwnRead(bad, picture.size(), false).read);
    EXPECT_FALSE(OwnRead(WithTable(bad, std::nullopt), picture.size()).read);
  }
}

// A PNG of RGB rows (RGBA with alpha, its alpha a gradient) deflated by zlib with a flush of
// the given kind before each band of bandRows rows, whose first row is filtered with
// firstFilter and every other with Up, and the table naming the flushes.
QByteArray ZlibBanded(const QImage& picture, int bandRows, int flush, int firstFilter,
                      bool alpha = false) {
  const int w = picture.width(), h = picture.height(), channels = alpha ? 4 : 3;
  std::vector<PngBand> table;
  QByteArray stream;
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 6), Z_OK);
  std::vector<uchar> above(std::size_t(w) * channels), row(above.size()), filtered(above.size() + 1);
  const auto put = [&](const uchar* data, std::size_t size, int mode) {
    z.next_in = const_cast<uchar*>(data);
    z.avail_in = static_cast<uInt>(size);
    do {
      uchar out[65536];
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, mode);
      stream.append(reinterpret_cast<const char*>(out), qsizetype(sizeof out - z.avail_out));
    } while (z.avail_out == 0);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = picture.pixel(x, y);
      uchar* pixel = row.data() + std::size_t(x) * channels;
      pixel[0] = uchar(qRed(p)), pixel[1] = uchar(qGreen(p)), pixel[2] = uchar(qBlue(p));
      if (alpha) pixel[3] = uchar(x + y);
    }
    const bool first = y % bandRows == 0;
    if (first && y > 0) put(nullptr, 0, flush);
    if (first) table.push_back({static_cast<std::uint32_t>(stream.size() + (y == 0 ? 2 : 0)),
                                static_cast<std::uint32_t>(y)});
    filtered[0] = uchar(first ? firstFilter : 2);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int left = i >= std::size_t(channels) ? row[i - channels] : 0, up = y > 0 ? above[i] : 0;
      const int predicted = filtered[0] == 1 ? left : filtered[0] == 2 ? up : filtered[0] == 3 ? (left + up) / 2 : 0;
      filtered[i + 1] = uchar(row[i] - predicted);
    }
    put(filtered.data(), filtered.size(), Z_NO_FLUSH);
    above = row;
  }
  put(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  char header[13] = {};
  qToBigEndian<quint32>(static_cast<quint32>(w), header);
  qToBigEndian<quint32>(static_cast<quint32>(h), header + 4);
  header[8] = 8, header[9] = char(alpha ? 6 : 2);
  return Join({{"IHDR", QByteArray(header, 13)},
               {kPngBandTableType, PngBandTableBody(table)},
               {"IDAT", stream.left(stream.size() / 3)},
               {"IDAT", stream.mid(stream.size() / 3)},
               {"IEND", {}}});
}

// The file with one byte of its image data's zlib stream (header included) set to value, and
// its image data in two chunks, the second from byte split of the stream on.
QByteArray WithStreamByte(const QByteArray& file, qsizetype at, char value, qsizetype split) {
  QByteArray stream;
  std::vector<Chunk> chunks;
  for (const Chunk& chunk : Chunks(file)) {
    if (chunk.type != "IDAT") chunks.push_back(chunk);
    else stream += chunk.body;
  }
  stream[at] = value;
  const auto end = std::find_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.type == "IEND"; });
  chunks.insert(chunks.insert(end, {"IDAT", stream.mid(split)}), {"IDAT", stream.left(split)});
  return Join(chunks);
}

TEST(PngBands, AnInflateErrorAfterABandsRowsIsDamageNotTheBandsEnd) {
  // 16 x 436 in seven bands of 63 rows, by zlib's full flushes and by our row writer: each band
  // but the last closed by an empty stored block (00 00 ff ff). One of them is given a length
  // of 1 against its complement (01 00 ff ff): every row still inflates, only the block after
  // them is broken. With the image data's chunk ending just before that block's length, the
  // inflate of the band has made its rows before it meets the broken length.
  const QImage picture = Photo(16, 436);
  PngRowWriter rowWriter(16, 436, 3780);
  for (int top = 0; top < 436; top += 63) rowWriter.WriteRows(picture.copy(0, top, 16, std::min(63, 436 - top)));
  for (const QByteArray& good : {ZlibBanded(picture, 63, Z_FULL_FLUSH, 1), rowWriter.Finish()}) {
    const std::vector<PngBand> table = TableOf(good, picture.height());
    ASSERT_EQ(table.size(), 7u);
    for (std::size_t band = 1; band < table.size(); ++band) {
      SCOPED_TRACE(::testing::Message() << "the stored block before band " << band);
      const qsizetype closing = table[band].offset - 4;
      const QByteArray sound = WithStreamByte(good, closing, 0x00, closing - 1);
      const OwnResult soundRead = OwnRead(sound, picture.size());
      ASSERT_TRUE(soundRead.read && soundRead.banded);  // the block's length was 0
      EXPECT_EQ(soundRead.picture, picture);
      const QByteArray bad = WithStreamByte(good, closing, 0x01, closing - 1);
      EXPECT_FALSE(OwnRead(bad, picture.size()).read);
      EXPECT_FALSE(OwnRead(bad, picture.size(), false).read);
      EXPECT_FALSE(OwnRead(WithTable(bad, std::nullopt), picture.size()).read);
      EXPECT_TRUE(QImage::fromData(bad, "png").isNull());
      const QString path = WriteFile(TestPath("broken_stored_block.png"), bad);
      EXPECT_THROW((void)DecodePictureFile(path), ImagingError);
    }
  }
}

TEST(PngBands, BandsOfAnotherWriterAreTakenOnlyWhereEachStandsAlone) {
  // Repeats a match search finds across rows, so a band flushed without emptying the window
  // reaches back into the band before. Image data split across chunks at other places than
  // the bands.
  QImage picture = Photo(500, 400);
  for (int y = 2; y < picture.height(); ++y)
    std::copy_n(reinterpret_cast<const QRgb*>(picture.constScanLine(y % 2)), picture.width(),
                reinterpret_cast<QRgb*>(picture.scanLine(y)));
  const struct {
    const char* what;
    int flush, firstFilter;
    bool alpha, banded;
  } cases[] = {
      {"full flushes, first rows Sub", Z_FULL_FLUSH, 1, false, true},
      {"full flushes, first rows None", Z_FULL_FLUSH, 0, false, true},
      {"RGBA, full flushes, first rows Sub", Z_FULL_FLUSH, 1, true, true},
      {"full flushes, first rows Up", Z_FULL_FLUSH, 2, false, false},
      {"full flushes, first rows Average", Z_FULL_FLUSH, 3, false, false},
      {"sync flushes: matches reach back", Z_SYNC_FLUSH, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray file = ZlibBanded(picture, 37, c.flush, c.firstFilter, c.alpha);
    const OwnResult result = OwnRead(file, picture.size());
    ASSERT_TRUE(result.read);
    EXPECT_EQ(result.banded, c.banded);
    const OwnResult oneStream = OwnRead(WithTable(file, std::nullopt), picture.size());
    ASSERT_TRUE(oneStream.read);
    EXPECT_EQ(result.picture, oneStream.picture);
    if (!c.alpha) {
      EXPECT_EQ(result.picture, picture);
      EXPECT_EQ(QImage::fromData(file, "png").convertToFormat(QImage::Format_RGB32), picture);
    }
  }
}

}  // namespace
}  // namespace trinkora::imaging
