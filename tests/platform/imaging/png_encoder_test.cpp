// The kit's PNG writer, read back two ways: by zlib and a filter undone here (so the stream's
// checksum, the chunks' CRCs and the band joins are each checked), and by Qt's own decoder.

#include "platform/imaging/png_encoder.h"

#include "platform/files/durable_file.h"
#include "test_home.h"

#include "platform/imaging/imaging_error.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <zlib.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's runtime
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace trinkora::imaging {
namespace {

// Noise over a gradient: every byte differs from its neighbours, so a misplaced row, band or
// channel shows.
QImage Noisy(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  std::uint32_t state = 12345u + static_cast<std::uint32_t>(width * 31 + height);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      line[x] = qRgb((x + (state >> 29)) & 0xFF, (y * 3 + (state >> 27)) & 0xFF, (state >> 24) & 0xFF);
    }
  }
  return picture;
}

struct Chunk {
  QByteArray type, data;
};

// The chunks of a PNG file; fails the test on a bad signature, length or CRC.
std::vector<Chunk> Chunks(const QByteArray& file) {
  std::vector<Chunk> chunks;
  EXPECT_TRUE(file.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
  qsizetype at = 8;
  while (at + 12 <= file.size()) {
    const auto length = qFromBigEndian<quint32>(file.constData() + at);
    if (at + 12 + qsizetype(length) > file.size()) break;
    const QByteArray typeAndData = file.mid(at + 4, 4 + length);
    const auto crc = qFromBigEndian<quint32>(file.constData() + at + 8 + length);
    EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                         static_cast<uInt>(typeAndData.size())))
        << typeAndData.left(4).toStdString();
    chunks.push_back({typeAndData.left(4), typeAndData.mid(4)});
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size()) << "bytes after the last whole chunk";
  return chunks;
}

// The picture the chunks describe, decoded with zlib (which checks the stream's checksum) and
// the five row filters undone here.
QImage DecodeHere(const std::vector<Chunk>& chunks) {
  EXPECT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  const QByteArray& header = chunks.front().data;
  const int w = static_cast<int>(qFromBigEndian<quint32>(header.constData()));
  const int h = static_cast<int>(qFromBigEndian<quint32>(header.constData() + 4));
  EXPECT_EQ(header.mid(8), QByteArray("\x08\x02\x00\x00\x00", 5));
  QByteArray stream;
  for (const Chunk& chunk : chunks)
    if (chunk.type == "IDAT") stream += chunk.data;
  const std::size_t rowBytes = std::size_t(w) * 3 + 1;
  std::vector<unsigned char> raw(rowBytes * std::size_t(h));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  const int result = uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(stream.constData()),
                                static_cast<uLong>(stream.size()));
  EXPECT_EQ(result, Z_OK);
  EXPECT_EQ(rawSize, raw.size());
  if (result != Z_OK) return {};
  QImage picture(w, h, QImage::Format_RGB32);
  std::vector<unsigned char> above(rowBytes - 1, 0), row(rowBytes - 1);
  for (int y = 0; y < h; ++y) {
    const unsigned char* in = raw.data() + rowBytes * std::size_t(y);
    for (std::size_t i = 0; i + 1 < rowBytes; ++i) {
      const int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
      int predicted = 0;
      switch (in[0]) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: ADD_FAILURE() << "filter " << int(in[0]); return {};
      }
      row[i] = static_cast<unsigned char>(in[1 + i] + predicted);
    }
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < w; ++x) line[x] = qRgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    std::swap(above, row);
  }
  return picture;
}

TEST(PngEncoder, EverySizeReadsBackExactlyWithItsResolution) {
  // One row and one column; odd sizes; several bands with a short last one (about a
  // megapixel of rows each); the widest picture the kit decodes, in bands of 32 rows.
  // Flat bands go to zlib and noisy ones are coded byte by byte; a picture flat at the top or
  // at the bottom joins both kinds, either kind ending the stream.
  const QSize sizes[] = {{1, 1}, {7, 5}, {1, 3000}, {3000, 1}, {1500, 1700}, {32767, 70}};
  std::vector<QImage> pictures;
  for (const QSize size : sizes) pictures.push_back(Noisy(size.width(), size.height()));
  for (const bool flatTop : {true, false}) {
    QImage half = Noisy(1500, 1700);
    for (int y = flatTop ? 0 : 850; y < (flatTop ? 850 : 1700); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(half.scanLine(y)), 1500, qRgb(200, 30, 90));
    pictures.push_back(half);
  }
  for (const QImage& picture : pictures) {
    SCOPED_TRACE(::testing::Message() << picture.width() << " x " << picture.height());
    const QByteArray file = EncodePng(picture, 3780);
    const std::vector<Chunk> chunks = Chunks(file);
    EXPECT_EQ(DecodeHere(chunks), picture);
    const QImage byQt = QImage::fromData(file, "png");
    ASSERT_FALSE(byQt.isNull());
    EXPECT_EQ(byQt.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(byQt.dotsPerMeterX(), 3780);
    EXPECT_EQ(byQt.dotsPerMeterY(), 3780);
    EXPECT_EQ(EncodePng(picture, 3780), file);  // the same picture, the same bytes
  }
}

TEST(PngEncoder, OtherFormatsAreWrittenAsTheirOpaqueColours) {
  QImage picture = Noisy(40, 30);
  const QImage rgb888 = picture.convertToFormat(QImage::Format_RGB888);
  EXPECT_EQ(EncodePng(rgb888, 3780), EncodePng(picture, 3780));
  EXPECT_THROW(EncodePng(QImage(), 3780), ImagingError);
}

TEST(PngEncoder, APhotoAndADrawingCompressNearlyAsWellAsAGeneralWriter) {
  // A photograph: smooth shading with its own fine grain in each channel; the fast file stays
  // within a fifth of the size Qt's writer makes at its default effort. A drawing: flat areas
  // and lines, which the fast writer hands to zlib's match search at its fastest level, so it
  // stays small too (coded byte by byte it would be ten times Qt's size).
  QImage photo(1200, 900, QImage::Format_RGB32);
  std::uint32_t state = 7;
  const auto grain = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 29) - 4;
  };
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb(std::clamp(x / 5 + grain(), 0, 255), std::clamp(y / 4 + grain(), 0, 255),
                                std::clamp((x + y) / 9 + grain(), 0, 255)));
  QImage drawing(1200, 900, QImage::Format_RGB32);
  drawing.fill(Qt::white);
  {
    QPainter painter(&drawing);
    for (int i = 0; i < 40; ++i) {
      painter.setPen(QColor::fromHsv(i * 9, 200, 200));
      painter.setBrush(QColor::fromHsv(i * 13 % 360, 120, 240));
      painter.drawRect(i * 29 % 1100, i * 23 % 800, 90, 70);
      painter.drawLine(0, i * 22, 1199, 899 - i * 22);
    }
  }
  for (const auto& [picture, allowance] : {std::pair{photo, 1.2}, std::pair{drawing, 2.5}}) {
    const QByteArray ours = EncodePng(picture, 3780);
    QByteArray qt;
    {
      QBuffer buffer(&qt);
      buffer.open(QIODevice::WriteOnly);
      ASSERT_TRUE(QImageWriter(&buffer, "png").write(picture));
    }
    EXPECT_LT(double(ours.size()), double(qt.size()) * allowance) << ours.size() << " against " << qt.size();
    EXPECT_EQ(QImage::fromData(ours, "png").convertToFormat(QImage::Format_RGB32), picture);
  }
}

// Fed band by band, the writer gives a file that reads back as the picture: bands of one row,
// of uneven heights, one band for all; noisy and flat bands (zlib's and the byte coder's) in
// one stream. Rows of another width, past the end or missing are refused.
TEST(PngRowWriter, BandsReadBackAsThePicture) {
  QImage picture = Noisy(301, 97);
  for (int y = 40; y < 60; ++y)
    std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), 301, qRgb(200, 30, 90));
  for (const std::vector<int>& heights : {std::vector<int>(97, 1), std::vector<int>{1, 38, 5, 50, 3},
                                         std::vector<int>{97}}) {
    SCOPED_TRACE(::testing::Message() << heights.size() << " bands");
    PngRowWriter writer(301, 97, 3780);
    int top = 0;
    for (const int rows : heights) {
      writer.WriteRows(picture.copy(0, top, 301, rows));
      top += rows;
    }
    const QByteArray file = writer.Finish();
    EXPECT_EQ(DecodeHere(Chunks(file)), picture);
    const QImage byQt = QImage::fromData(file, "png");
    EXPECT_EQ(byQt.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(byQt.dotsPerMeterX(), 3780);
  }
  PngRowWriter writer(301, 97, 3780);
  EXPECT_THROW(writer.WriteRows(picture.copy(0, 0, 300, 10)), ImagingError);
  writer.WriteRows(picture.copy(0, 0, 301, 90));
  EXPECT_THROW(writer.Finish(), ImagingError);
  EXPECT_THROW(writer.WriteRows(picture.copy(0, 0, 301, 8)), ImagingError);
  EXPECT_THROW(PngRowWriter(0, 5, 3780), ImagingError);
}

// Written into a file as it goes, the writer makes the very bytes it assembles in memory from
// the same bands, band table and all (one band: no table; a last band shorter), and the file
// takes its place only when complete: a band of another height, rows missing or a folder that
// is not there leave the old file, or none, and no temporary file.
TEST(PngRowWriter, WrittenIntoAFileAsItGoesTheSameBytesAsAssembled) {
  const QImage picture = Noisy(301, 97);
  const QString folder = trinkora::testing::TestPath(QStringLiteral("streamed"));
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/picture.png");
  for (const int bandRows : {10, 32, 97, 200}) {
    SCOPED_TRACE(bandRows);
    PngRowWriter assembled(301, 97, 3780);
    files::ReplacingFile file(path);
    PngRowWriter streamed(301, 97, 3780, file, bandRows);
    for (int top = 0; top < 97; top += bandRows) {
      const QImage band = picture.copy(0, top, 301, std::min(bandRows, 97 - top));
      assembled.WriteRows(band);
      streamed.WriteRows(band);
    }
    const QByteArray bytes = assembled.Finish();
    EXPECT_EQ(streamed.Finish(), QByteArray());
    ASSERT_TRUE(file.Commit());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
    EXPECT_EQ(bytes.contains("rsPT"), bandRows < 97);
    EXPECT_EQ(DecodeHere(Chunks(bytes)), picture);
  }
  const QByteArray good = [&] {
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
  }();
  {
    files::ReplacingFile file(path);
    PngRowWriter streamed(301, 97, 3780, file, 32);
    EXPECT_THROW(streamed.WriteRows(picture.copy(0, 0, 301, 31)), ImagingError);
    streamed.WriteRows(picture.copy(0, 0, 301, 32));
    EXPECT_THROW(streamed.Finish(), ImagingError);
  }
  {
    files::ReplacingFile file(folder + QStringLiteral("/no-such-folder/picture.png"));
    EXPECT_THROW(PngRowWriter(301, 97, 3780, file, 32), ImagingError);
  }
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), good);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("picture.png")});
}

// The bytes the heap holds for live allocations (a sanitizer's allocator keeps freed blocks
// aside for a while; they are not counted).
std::size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The bands written are kept compressed until the file is assembled: a flat picture of
// 120 megapixels in bands of 256 rows holds a few megabytes of them, not the worst case the
// compressor is given room for (some 9 MB a band, 360 MB in all).
TEST(PngRowWriter, BandsOfAFlatPictureKeepOnlyTheirCompressedBytes) {
  QImage band(12000, 256, QImage::Format_RGB32);
  band.fill(qRgb(90, 140, 200));
  PngRowWriter writer(12000, 10240, 3780);
  const std::size_t before = LiveHeapBytes();
  for (int top = 0; top < 10240; top += band.height()) writer.WriteRows(band);
  EXPECT_LT(LiveHeapBytes() - before, std::size_t(64) << 20);
  QByteArray file = writer.Finish();
  QBuffer buffer(&file);
  EXPECT_EQ(QImageReader(&buffer, "png").size(), QSize(12000, 10240));
}

// Written into a file, a grainy picture's bands are not kept at all: 30 megapixels of noise,
// some 80 MB compressed, leave the heap with less than a quarter of that while written.
TEST(PngRowWriter, WrittenIntoAFileAGrainyPicturesBandsAreNotKept) {
  const QImage band = Noisy(12000, 256);
  const QString path = trinkora::testing::TestPath(QStringLiteral("grainy.png"));
  files::ReplacingFile file(path);
  PngRowWriter writer(12000, 2560, 3780, file, 256);
  const std::size_t before = LiveHeapBytes();
  std::size_t most = 0;
  for (int top = 0; top < 2560; top += band.height()) {
    writer.WriteRows(band);
    most = std::max(most, LiveHeapBytes() - before);
  }
  writer.Finish();
  ASSERT_TRUE(file.Commit());
  EXPECT_GT(file.Size(), qint64(60) << 20);
  EXPECT_LT(most, std::size_t(20) << 20);
  EXPECT_EQ(QImageReader(path, "png").size(), QSize(12000, 2560));
}

}  // namespace
}  // namespace trinkora::imaging
