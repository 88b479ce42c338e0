// Our own reader of 8-bit RGB and RGBA PNGs: what it reads agrees with the toolkit's decoder
// pixel for pixel (every row filter, image data in chunks of any size), it reduces while it reads, and it leaves
// every file that is not plainly sound and of its kind to the toolkit's decoder, so a damaged
// picture is refused as before.

#include "kit_test_pictures.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_any_reader.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/png_reader.h"
#include "picture_compare.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace trinkora::imaging {
namespace {

using testing::LargestDifference;

using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;

// The highest resident size of this process so far.
long PeakResidentKB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

QByteArray Big32(quint32 v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(b, 4);
}

QByteArray Chunk(const char* type, const QByteArray& body) {
  const QByteArray typed = QByteArray(type, 4) + body;
  const auto crc = static_cast<quint32>(
      crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size())));
  return Big32(static_cast<quint32>(body.size())) + typed + Big32(crc);
}

int PaethOf(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The rows of picture (RGB, or RGBA with its alpha) each filtered with filter y % 5, so every
// filter of the format is met, and deflated; extra chunks go in before the image data, which
// lies in chunks of chunkBytes. alter, when given, changes the zlib stream first.
QByteArray FilteredPng(const QImage& picture, bool alpha, const QByteArray& before = {},
                       qsizetype chunkBytes = 100,
                       const std::function<QByteArray(QByteArray)>& alter = {}) {
  const int channels = alpha ? 4 : 3, width = picture.width(), stride = width * channels;
  QByteArray raw;
  QByteArray previous(stride, '\0');
  for (int y = 0; y < picture.height(); ++y) {
    QByteArray row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      const QRgb c = picture.pixel(x, y);
      const int v[4] = {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
      for (int k = 0; k < channels; ++k) row[x * channels + k] = char(v[k]);
    }
    const int filter = y % 5;
    raw.append(char(filter));
    for (int i = 0; i < stride; ++i) {
      const int a = i >= channels ? uchar(row[i - channels]) : 0, b = y > 0 ? uchar(previous[i]) : 0;
      const int c = i >= channels && y > 0 ? uchar(previous[i - channels]) : 0;
      const int predictor[5] = {0, a, b, (a + b) / 2, PaethOf(a, b, c)};
      raw.append(char(uchar(row[i]) - predictor[filter]));
    }
    previous = row;
  }
  QByteArray data = qCompress(raw).mid(4);  // qCompress puts the length before zlib's stream
  if (alter) data = alter(data);
  const QByteArray header = Big32(quint32(width)) + Big32(quint32(picture.height())) +
                            QByteArray("\x08", 1) + char(alpha ? 6 : 2) + QByteArray(3, '\0');
  // The data split over chunks, as writers do in pieces of their choosing.
  QByteArray idat;
  for (qsizetype at = 0; at < data.size(); at += chunkBytes)
    idat += Chunk("IDAT", data.mid(at, chunkBytes));
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + before + idat +
         Chunk("IEND", {});
}

// Shading with grain and, for RGBA, every level of alpha.
QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  unsigned seed = 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      image.setPixel(x, y, qRgba((x * 7 + int(seed >> 29)) & 255, (y * 5) & 255,
                                 (x * y + int(seed >> 27)) & 255, (x * 3 + y) & 255));
    }
  return image;
}

// What the toolkit's decoder makes of the file, laid over white as the kit does.
QImage ToolkitRead(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  QImage image;
  if (!reader.read(&image)) return {};
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter(&opaque).drawImage(0, 0, image);
  return opaque;
}

std::optional<QImage> OwnRead(const QByteArray& bytes, QSize target, bool keep = true) {
  QImage image;
  if (!ReadSimplePng(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), target, keep,
                     &image))
    return std::nullopt;
  return image;
}

TEST(PngReader, ReadsEveryFilterAsTheToolkitDoes) {
  for (const QSize size : {QSize(1, 1), QSize(1, 7), QSize(37, 23), QSize(300, 260)}) {
    for (const bool alpha : {false, true}) {
      SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " alpha " << alpha);
      const QImage pattern = Pattern(size.width(), size.height());
      const QByteArray png = FilteredPng(pattern, alpha);
      const QImage reference = ToolkitRead(png);
      ASSERT_EQ(reference.size(), size);
      const auto own = OwnRead(png, size);
      ASSERT_TRUE(own.has_value());
      EXPECT_EQ(own->format(), QImage::Format_RGB32);
      if (!alpha) EXPECT_EQ(*own, reference);
      else EXPECT_LE(LargestDifference(*own, reference), 1);  // the painter's rounding
      EXPECT_TRUE(OwnRead(png, size, false).has_value());  // checked only
    }
  }
}

TEST(PngReader, ReducesWhileItReadsToTheSizeAsked) {
  QImage picture(1203, 901, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QPainter(&picture).fillRect(601, 0, 602, 901, QColor(0, 0, 255));
  const QByteArray png = FilteredPng(picture, false);
  // A smooth picture comes out as the toolkit's full decode smoothly scaled does, nearly.
  QImage shading(1203, 901, QImage::Format_ARGB32);
  for (int y = 0; y < shading.height(); ++y)
    for (int x = 0; x < shading.width(); ++x) shading.setPixel(x, y, qRgb(x / 5, y / 4, (x + y) / 9));
  const QByteArray smooth = FilteredPng(shading, false);
  const QImage reference = ToolkitRead(smooth).scaled(100, 75, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
  EXPECT_EQ(SimplePngBlockFactor({1203, 901}, {100, 75}), 12);
  EXPECT_EQ(SimplePngBlockFactor({1203, 901}, {1000, 750}), 1);
  for (const QSize target : {QSize(100, 75), QSize(1000, 750), QSize(1, 1)}) {
    const auto own = OwnRead(png, target);
    ASSERT_TRUE(own.has_value());
    ASSERT_EQ(own->size(), target);
    if (target.width() > 1) {
      EXPECT_EQ(own->pixel(2, target.height() / 2), qRgb(255, 0, 0));
      EXPECT_EQ(own->pixel(target.width() - 3, target.height() / 2), qRgb(0, 0, 255));
    }
    if (target == QSize(100, 75)) {
      const auto reduced = OwnRead(smooth, target);
      ASSERT_TRUE(reduced.has_value());
      EXPECT_LE(LargestDifference(*reduced, reference), 4);
    }
  }
}

// The mean of each block of factor x factor pixels of picture (smaller at the right and bottom
// edges), rounded to nearest.
QImage BlockMeans(const QImage& picture, int factor) {
  QImage means((picture.width() + factor - 1) / factor, (picture.height() + factor - 1) / factor,
               QImage::Format_RGB32);
  for (int by = 0; by < means.height(); ++by)
    for (int bx = 0; bx < means.width(); ++bx) {
      long r = 0, g = 0, b = 0, n = 0;
      for (int y = by * factor; y < std::min(picture.height(), (by + 1) * factor); ++y)
        for (int x = bx * factor; x < std::min(picture.width(), (bx + 1) * factor); ++x, ++n) {
          const QRgb p = picture.pixel(x, y);
          r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
      means.setPixel(bx, by, qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
  return means;
}

// A reduced read averages the blocks of the picture as it is laid over white, the smaller
// blocks at the right and bottom edges too, and then scales the means to the size asked.
TEST(PngReader, AveragesEachBlockAndTheEdgesSmallerOnes) {
  const QSize target(10, 6);
  for (const QSize size : {QSize(100, 60), QSize(103, 67), QSize(119, 60)}) {
    ASSERT_EQ(SimplePngBlockFactor(size, target), 10);
    for (const bool alpha : {false, true}) {
      SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " alpha " << alpha);
      const QByteArray png = FilteredPng(Pattern(size.width(), size.height()), alpha);
      const QImage expected = BlockMeans(ToolkitRead(png), 10).scaled(
          target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const auto own = OwnRead(png, target);
      ASSERT_TRUE(own.has_value());
      // Laid over white the toolkit's painter may round a channel the other way.
      EXPECT_LE(LargestDifference(*own, expected), alpha ? 1 : 0);
    }
  }
}

// Changes a copy of a sound file; at is found in it.
QByteArray Changed(const QByteArray& png, const std::function<void(QByteArray&)>& change) {
  QByteArray copy = png;
  change(copy);
  return copy;
}

TEST(PngReader, LeavesEveryDoubtfulFileToTheToolkitWhichJudgesItAsBefore) {
  const QImage picture = Pattern(40, 30);
  const QByteArray sound = FilteredPng(picture, false);
  const qsizetype data = sound.indexOf("IDAT") + 4;
  const QByteArray extraZlib = [&]() -> QByteArray {  // a second zlib stream after the first, in the image data
    QByteArray p = FilteredPng(picture, false);
    const qsizetype end = p.indexOf("IEND") - 4;
    return p.left(end) + Chunk("IDAT", qCompress(QByteArray(10, 'x')).mid(4)) + p.mid(end);
  }();
  // Rows of four RGB pixels, the row bad with the unknown filter 5.
  const auto badFilterPng = [](int bad) -> QByteArray {
    QByteArray rows;
    for (int y = 0; y < 4; ++y) rows += char(y == bad ? 5 : 0) + QByteArray(12, '\x10');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           Chunk("IHDR", Big32(4) + Big32(4) + QByteArray("\x08\x02\0\0\0", 5)) +
           Chunk("IDAT", qCompress(rows).mid(4)) + Chunk("IEND", {});
  };
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"image data flipped", Changed(sound, [&](QByteArray& b) { b[data + 30] = char(b[data + 30] ^ 0x40); })},
      {"CRC of the header wrong", Changed(sound, [](QByteArray& b) { b[29] = char(b[29] ^ 1); })},
      {"CRC of an ancillary chunk wrong",
       Changed(FilteredPng(picture, false, Chunk("tEXt", "Title\0x")), [](QByteArray& b) {
         const qsizetype at = b.indexOf("tEXt") + 4 + 7;
         b[at] = char(b[at] ^ 1);
       })},
      {"no IEND", sound.left(sound.size() - 12)},
      {"cut in the image data", sound.left(data + 40)},
      {"data left after the stream", extraZlib},
      {"a transparent colour", FilteredPng(picture, false, Chunk("tRNS", QByteArray(6, '\0')))},
      {"an unknown critical chunk", FilteredPng(picture, false, Chunk("ZZZZ", "x"))},
      {"a palette in a colour picture", FilteredPng(picture, false, Chunk("PLTE", QByteArray(3, '\0')))},
      {"an unknown row filter", badFilterPng(0)},
      {"an unknown row filter in the last row", badFilterPng(3)},
      {"a grey picture", [&]() -> QByteArray {
         QByteArray bytes;
         QBuffer b(&bytes);
         b.open(QIODevice::WriteOnly);
         picture.convertToFormat(QImage::Format_Grayscale8).save(&b, "PNG");
         return bytes;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(OwnRead(c.bytes, {40, 30}).has_value());
    // A check that keeps nothing skips undoing the filters, but not the filters' check.
    EXPECT_FALSE(OwnRead(c.bytes, {40, 30}, false).has_value());
    // Through the kit, the verdict is the toolkit's own.
    const QString path = WriteFile(TestPath("doubtful.png"), c.bytes);
    const bool toolkitReads = !ToolkitRead(c.bytes).isNull();
    bool kitReads = true;
    try {
      CheckPictureFile(path, 8);
      DecodePictureFile(path);
    } catch (const ImagingError&) {
      kitReads = false;
    }
    EXPECT_EQ(kitReads, toolkitReads);
  }
}

// EXIF as a camera writes it, of either byte order: make, the orientation, then maker notes.
QByteArray CameraExif(int orientation, bool bigEndian) {
  const auto u16 = [bigEndian](int v) -> QByteArray {
    return bigEndian ? QByteArray{char(v >> 8), char(v)} : QByteArray{char(v), char(v >> 8)};
  };
  const auto u32 = [&](quint32 v) -> QByteArray {
    return bigEndian ? u16(int(v >> 16)) + u16(int(v & 0xffff)) : u16(int(v & 0xffff)) + u16(int(v >> 16));
  };
  const QByteArray make("Test Camera", 12), notes(300, '\x5a');
  QByteArray tiff = QByteArray(bigEndian ? "MM" : "II", 2) + u16(42) + u32(8) + u16(3);
  const quint32 data = 8 + 2 + 3 * 12 + 4;
  tiff += u16(0x010F) + u16(2) + u32(quint32(make.size())) + u32(data);
  tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
  tiff += u16(0x927C) + u16(7) + u32(quint32(notes.size())) + u32(data + quint32(make.size()));
  return tiff + u32(0) + make + notes;
}

// A camera's photo converted to PNG keeps the camera's EXIF as an eXIf chunk. The toolkit's
// decoder does not turn a PNG by its orientation, and nothing here does: such a PNG, of any
// orientation, is read by our reader, and every path gives its twin's pixels without the
// chunk, which are the toolkit's own.
TEST(PngReader, ACameraPhotosPngWithItsExifIsReadByUsUnturned) {
  // The fixtures, as ImageMagick leaves a camera's photo: upright, and turned 90 degrees.
  for (const char* name : {"imaging/exif_camera_16x8.png", "imaging/exif_rotated_16x8.png"}) {
    SCOPED_TRACE(name);
    const QString path = trinkora::testing::FixturePath(QString::fromLatin1(name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto own = OwnRead(bytes, {16, 8});
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->pixel(0, 7), qRgb(255, 0, 0));
    EXPECT_EQ(own->pixel(15, 0), qRgb(0, 0, 255));
    EXPECT_EQ(*own, ToolkitRead(bytes));
    EXPECT_EQ(DecodePictureFile(path), *own);
    const PictureInfo info = ProbePictureFile(path);
    EXPECT_EQ(QSize(info.width, info.height), QSize(16, 8));
  }
  // A photo of three bands in our own PNG, with the EXIF at every turn and in both byte
  // orders: read in its bands, whole, by rows, reduced and in part, as its twin is.
  const QImage photo = Pattern(1200, 900).convertToFormat(QImage::Format_RGB32);
  const QByteArray twin = EncodePng(photo, 3780);
  const QString twinPath = WriteFile(TestPath("twin.png"), twin);
  const QImage twinReduced = DecodePictureFile(twinPath, 300);
  const QRect part(100, 200, 300, 100);
  for (const int orientation : {1, 3, 6, 8}) {
    for (const bool bigEndian : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "orientation " << orientation << " big-endian " << bigEndian);
      const QByteArray png = twin.left(33) + Chunk("eXIf", CameraExif(orientation, bigEndian)) + twin.mid(33);
      const QString path = WriteFile(TestPath("camera.png"), png);
      const std::uint64_t banded = PngBandedReads();
      EXPECT_EQ(DecodePictureFile(path), photo);
      EXPECT_EQ(PngBandedReads(), banded + 1);  // by our reader, in its bands
      QImage rows(photo.size(), QImage::Format_RGB32);
      DecodePictureRows(path, [&](int y, const QRgb* row) {
        std::copy_n(row, rows.width(), reinterpret_cast<QRgb*>(rows.scanLine(y)));
      });
      EXPECT_EQ(rows, photo);
      EXPECT_EQ(DecodePictureFile(path, 300), twinReduced);
      EXPECT_EQ(DecodePictureRegion(path, part), photo.copy(part));
      // libpng's reader, which takes every other kind of PNG, ignores it likewise.
      QImage any;
      EXPECT_EQ(ReadAnyPng(reinterpret_cast<const uchar*>(png.constData()), png.size(), photo.size(),
                           true, &any),
                PngRead::Read);
      EXPECT_EQ(any, photo);
    }
  }
}

// A 40 x 30 RGB PNG whose rows are grey levels of 7 * y, with the zlib stream's own checksum
// (its last four bytes) wrong and the chunk's CRC made to fit.
QByteArray WrongChecksumPng() {
  QByteArray raw;
  for (int y = 0; y < 30; ++y) raw += char(0) + QByteArray(120, char(y * 7));
  QByteArray data = qCompress(raw).mid(4);
  data[data.size() - 1] = char(data[data.size() - 1] ^ 0x5a);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) +
         Chunk("IHDR", Big32(40) + Big32(30) + QByteArray("\x08\x02\0\0\0", 5)) +
         Chunk("IDAT", data) + Chunk("IEND", {});
}

TEST(PngReader, AWrongChecksumOfTheImageDataIsLeftToTheToolkit) {
  const QByteArray png = WrongChecksumPng();
  const QImage toolkit = ToolkitRead(png);
  EXPECT_FALSE(OwnRead(png, {40, 30}).has_value());
  // The toolkit refuses this one (its decoder meets the checksum while it makes the last row),
  // and so does the kit.
  EXPECT_TRUE(toolkit.isNull());
  const QString path = WriteFile(TestPath("wrong-checksum.png"), png);
  EXPECT_THROW(DecodePictureFile(path), ImagingError);
  EXPECT_THROW(CheckPictureFile(path, 8), ImagingError);
}


// A region is read as the whole picture holds it, with either kind of PNG; the reading stops
// below it, so damage further down is not met; a region not inside the picture is refused.
TEST(PngReader, ReadsARegionAsTheWholePictureHoldsItAndStopsBelowIt) {
  const QImage pattern = Pattern(300, 260);
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "alpha " << alpha);
    const QByteArray png = FilteredPng(pattern, alpha);
    const auto whole = OwnRead(png, pattern.size());
    ASSERT_TRUE(whole.has_value());
    for (const QRect region : {QRect(0, 0, 300, 260), QRect(17, 33, 101, 57), QRect(299, 259, 1, 1),
                               QRect(0, 0, 300, 1)}) {
      QImage part;
      ASSERT_TRUE(ReadSimplePngRegion(reinterpret_cast<const uchar*>(png.constData()), png.size(),
                                      region, &part));
      EXPECT_EQ(part, whole->copy(region));
    }
    QImage part;
    for (const QRect outside : {QRect(250, 200, 51, 10), QRect(-1, 0, 5, 5), QRect()})
      EXPECT_FALSE(ReadSimplePngRegion(reinterpret_cast<const uchar*>(png.constData()), png.size(),
                                       outside, &part));
  }
  // The image data's checksum wrong: the whole picture is refused, its top rows still read.
  const QByteArray damaged = WrongChecksumPng();
  EXPECT_FALSE(OwnRead(damaged, {40, 30}).has_value());
  QImage top;
  ASSERT_TRUE(ReadSimplePngRegion(reinterpret_cast<const uchar*>(damaged.constData()),
                                  damaged.size(), QRect(0, 0, 40, 2), &top));
  EXPECT_EQ(top.pixel(5, 1), qRgb(7, 7, 7));
}

// A region read scaled is the region's own picture read scaled: its blocks counted from its
// corner, averaged and then scaled the rest of the way; the reading stops below it, so damage
// further down is not met; a region not inside the picture, or a target larger than it, is
// refused.
TEST(PngReader, ReadsARegionScaledAsItsOwnPictureReducedAndStopsBelowIt) {
  const QImage pattern = Pattern(300, 260);
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "alpha " << alpha);
    const QByteArray png = FilteredPng(pattern, alpha);
    const struct {
      QRect region;
      QSize target;
    } cases[] = {{QRect(0, 0, 300, 260), QSize(100, 86)}, {QRect(17, 33, 101, 57), QSize(33, 19)},
                 {QRect(40, 8, 120, 90), QSize(29, 22)},  {QRect(0, 200, 300, 60), QSize(150, 30)},
                 {QRect(5, 5, 64, 64), QSize(64, 64)}};
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.region.x() << "," << c.region.y() << " "
                                        << c.region.width() << "x" << c.region.height());
      QImage part;
      ASSERT_TRUE(ReadSimplePngRegionScaled(reinterpret_cast<const uchar*>(png.constData()),
                                            png.size(), c.region, c.target, &part));
      const auto own = OwnRead(FilteredPng(pattern.copy(c.region), alpha), c.target);
      ASSERT_TRUE(own.has_value());
      EXPECT_EQ(part, *own);
    }
    QImage part;
    for (const QRect outside : {QRect(250, 200, 51, 10), QRect(-1, 0, 5, 5), QRect()})
      EXPECT_FALSE(ReadSimplePngRegionScaled(reinterpret_cast<const uchar*>(png.constData()),
                                             png.size(), outside, {2, 2}, &part));
    EXPECT_FALSE(ReadSimplePngRegionScaled(reinterpret_cast<const uchar*>(png.constData()),
                                           png.size(), QRect(0, 0, 10, 10), {11, 10}, &part));
  }
  const QByteArray damaged = WrongChecksumPng();
  QImage top;
  ASSERT_TRUE(ReadSimplePngRegionScaled(reinterpret_cast<const uchar*>(damaged.constData()),
                                        damaged.size(), QRect(0, 0, 40, 4), {20, 2}, &top));
  // Rows 0 and 1 are 0 and 7, rows 2 and 3 are 14 and 21.
  EXPECT_EQ(top.pixel(5, 0), qRgb(4, 4, 4));
  EXPECT_EQ(top.pixel(5, 1), qRgb(18, 18, 18));
}

// A region read holds the picture limits itself: a picture past them is refused from its header
// before any row is allocated, even when its caller did not probe it first; one at the limit
// is read.
TEST(PngReader, ARegionOfAPictureBeyondTheLimitsIsRefusedAtOnce) {
  struct Case {
    const char* what;
    QSize size;
    bool read;
  } cases[] = {
      {"the longest side", {kMaxPictureSide, 1}, true},
      {"one pixel wider", {kMaxPictureSide + 1, 1}, false},
      {"one pixel higher", {1, kMaxPictureSide + 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage picture(c.size, QImage::Format_ARGB32);
    picture.fill(qRgb(30, 60, 90));
    const QString path = WriteFile(TestPath("region.png"), FilteredPng(picture, false));
    const std::optional<QImage> part = DecodePictureRegion(path, QRect(0, 0, 1, 1));
    ASSERT_EQ(part.has_value(), c.read);
    if (c.read) {
      EXPECT_EQ(part->pixel(0, 0), qRgb(30, 60, 90));
    }
  }
  // A header claiming 2,000,000,000 × 1 pixels over a token of data: nothing is sized from it.
  const QByteArray header = Big32(2'000'000'000) + Big32(1) + QByteArray("\x08\x02\0\0\0", 5);
  const QByteArray claim = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
                           Chunk("IDAT", qCompress(QByteArray(16, '\0')).mid(4)) +
                           Chunk("IEND", {});
  const QString path = WriteFile(TestPath("claim.png"), claim);
  const long peakBefore = PeakResidentKB();
  EXPECT_FALSE(DecodePictureRegion(path, QRect(0, 0, 1, 1)).has_value());
  // A row of the claimed width alone would be 6 GB.
  EXPECT_LT(PeakResidentKB() - peakBefore, 64 * 1024);
}

// The image data streams through the inflate in batches of rows, from chunks of any size (down
// to two bytes, the stream's header in the first; small ones are joined before the inflate
// gets them, larger ones given as they lie, so the inflate holds bits and output between
// calls); it must end exactly at the checksum, and damage anywhere is found.
TEST(PngReader, StreamsImageDataInChunksOfAnySizeAndFindsWhatIsWrongWithIt) {
  // Many batches of rows; smooth, so that its data in chunks of two bytes stays a modest file.
  QImage picture(160, 1500, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(x, (y / 6) & 255, ((x + y) / 7) & 255));
  const QImage reference = ToolkitRead(FilteredPng(picture, false));
  ASSERT_FALSE(reference.isNull());
  for (const qsizetype chunk :
       {qsizetype(2), qsizetype(7), qsizetype(4096), qsizetype(8192), qsizetype(1) << 30}) {
    SCOPED_TRACE(chunk);
    const QByteArray png = FilteredPng(picture, false, {}, chunk);
    const auto own = OwnRead(png, picture.size());
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(*own, reference);
    EXPECT_TRUE(OwnRead(png, picture.size(), false).has_value());
  }
  // The zlib stream altered, each time with the chunks' CRCs made to fit.
  const auto beforeChecksum = [](QByteArray extra) {
    return [extra](QByteArray z) { return z.insert(z.size() - 4, extra); };
  };
  struct Case {
    const char* what;
    std::function<QByteArray(QByteArray)> alter;
  } cases[] = {
      {"a byte after the stream", beforeChecksum(QByteArray(1, '\0'))},
      {"bytes after the stream", beforeChecksum(QByteArray(9, 'x'))},
      {"the stream cut short", [](QByteArray z) { return z.remove(z.size() / 2, 40); }},
      {"a byte of the stream flipped", [](QByteArray z) {
         z[z.size() / 3] = char(z[z.size() / 3] ^ 0x21);
         return z;
       }},
      {"the checksum wrong", [](QByteArray z) {
         z[z.size() - 2] = char(z[z.size() - 2] ^ 1);
         return z;
       }},
      {"no checksum", [](QByteArray z) { return z.left(z.size() - 4); }},
  };
  for (const Case& c : cases) {
    for (const qsizetype chunk : {qsizetype(2), qsizetype(8192)}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", chunks of " << chunk);
      const QByteArray png = FilteredPng(picture, false, {}, chunk, c.alter);
      EXPECT_FALSE(OwnRead(png, picture.size()).has_value());
      EXPECT_FALSE(OwnRead(png, picture.size(), false).has_value());
    }
  }
}

// A file whose image data is one large chunk, as some writers leave it, is given back as it is
// read (its checksum taken, its data inflated), a megabyte or so at a time, never held whole
// until the read ends: several read at once would otherwise hold their files.
TEST(PngReader, GivesALargeChunksPagesBackAsItGoes) {
  const QImage picture = Pattern(1200, 1000);  // grain: some 2.5 MB of image data
  const QByteArray png = FilteredPng(picture, false, {}, qsizetype(1) << 30);
  ASSERT_GT(png.size(), 2 << 20);
  const auto* data = reinterpret_cast<const uchar*>(png.constData());
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    std::vector<std::int64_t> given;
    const BytesDone done = [&](const uchar* before) { given.push_back(before - data); };
    QImage image;
    ASSERT_TRUE(ReadSimplePng(data, png.size(), picture.size(), keep, &image, done));
    std::int64_t last = 0, widest = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (given[i] < last) last = 0;  // the data's pass starts from the file's start again
      widest = std::max(widest, given[i] - last);
      last = given[i];
    }
    EXPECT_LE(widest, (1 << 20) + 4096);
  }
}

// A picture of more than 16 MB of rows has them unfiltered on a thread beside the inflate: every
// row arrives once and in order, damage found on either side refuses the picture, a region read
// stops once its rows are in (damage further down unseen, as in turn), and what a receiver of
// the rows raises reaches the caller.
TEST(PngReader, ALargePictureIsUnfilteredBesideTheInflateAsInTurn) {
  QImage picture(2400, 2400, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(x * 7 + y, (y * 5) & 255, (x ^ y) & 255);
  }
  const QByteArray png = FilteredPng(picture, false, {}, 1 << 16);
  const QImage reference = ToolkitRead(png);
  ASSERT_EQ(reference.size(), picture.size());
  const auto own = OwnRead(png, picture.size());
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(*own, reference);
  const auto flipped = [](double at) {
    return [at](QByteArray z) {
      const auto i = static_cast<qsizetype>(double(z.size()) * at);
      z[i] = char(z[i] ^ 0x21);
      return z;
    };
  };
  struct Case {
    const char* what;
    std::function<QByteArray(QByteArray)> alter;
  } cases[] = {
      {"a byte of the stream flipped near its end", flipped(0.9)},
      {"the stream cut short", [](QByteArray z) { return z.remove(z.size() / 2, 40); }},
      {"the checksum wrong", [](QByteArray z) {
         z[z.size() - 2] = char(z[z.size() - 2] ^ 1);
         return z;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(OwnRead(FilteredPng(picture, false, {}, 1 << 16, c.alter), picture.size()).has_value());
  }
  // Damage near the end: the top rows are read all the same.
  const QByteArray damaged = FilteredPng(picture, false, {}, 1 << 16, flipped(0.9));
  QImage top;
  ASSERT_TRUE(ReadSimplePngRegion(reinterpret_cast<const uchar*>(damaged.constData()),
                                  damaged.size(), QRect(0, 0, 2400, 40), &top));
  EXPECT_EQ(top, reference.copy(0, 0, 2400, 40));
  // The rows handed on in order; a receiver's exception comes through.
  const QString path = WriteFile(TestPath("large-rows.png"), png);
  int expected = 0;
  bool inOrder = true;
  DecodePictureRows(path, [&](int y, const QRgb* row) {
    inOrder = inOrder && y == expected++ &&
              std::equal(row, row + 2400, reinterpret_cast<const QRgb*>(reference.scanLine(y)));
  });
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, 2400);
  EXPECT_THROW(DecodePictureRows(path,
                                 [](int y, const QRgb*) {
                                   if (y == 1000) throw std::runtime_error("stop");
                                 }),
               std::runtime_error);
}

}  // namespace
}  // namespace trinkora::imaging
