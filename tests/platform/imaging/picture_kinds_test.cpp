// Every kind of PNG (grey, grey with alpha, palette, RGB, RGBA; 1 to 16 bits; with a
// transparent colour; interlaced or not) and JPEG (colour, grey, progressive) read row by row,
// cut to a region and reduced without being held whole: the rows and regions are the pixels of
// the whole decode, and the reduced reads are those of the same pixels stored as an 8-bit RGB
// PNG, which the kit's own reader reduces as it reads.

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_any_reader.h"
#include "picture_compare.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

namespace trinkora::imaging {
namespace {

using testing::RowsOf;

using trinkora::testing::TestPath;

struct PngKind {
  const char* name;
  int colorType;
  int depth;
  bool transparentColour;  // a tRNS chunk
  bool interlaced;
};

// A sample of channel c of pixel (x, y) at the given depth: shading with grain, so filters,
// palettes and every level of alpha are met.
int Sample(int x, int y, int c, int depth) {
  const unsigned v = unsigned(x * 37 + y * 91 + c * 53 + ((x * y) ^ (c * 7))) * 2654435761u;
  return static_cast<int>((v >> 8) % (1u << depth));
}

// Writes a PNG of the kind through libpng: width x height pixels from Sample.
void WriteKind(const QString& path, const PngKind& kind, int width, int height) {
  FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  ASSERT_NE(out, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng could not write the picture";
    return;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, kind.depth, kind.colorType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const bool palette = kind.colorType == PNG_COLOR_TYPE_PALETTE;
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  if (palette) {
    for (int i = 0; i < (1 << kind.depth); ++i) {
      colours.push_back({png_byte(Sample(i, 1, 0, 8)), png_byte(Sample(i, 2, 1, 8)),
                         png_byte(Sample(i, 3, 2, 8))});
      alphas.push_back(png_byte(i * 255 / std::max(1, (1 << kind.depth) - 1)));
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  }
  if (kind.transparentColour) {
    png_color_16 key{};
    key.gray = png_uint_16(Sample(3, 0, 0, kind.depth));
    key.red = png_uint_16(Sample(3, 0, 0, kind.depth));
    key.green = png_uint_16(Sample(3, 0, 1, kind.depth));
    key.blue = png_uint_16(Sample(3, 0, 2, kind.depth));
    png_set_tRNS(png, info, palette ? alphas.data() : nullptr, palette ? int(alphas.size()) : 0,
                 palette ? nullptr : &key);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) {
          const int v = Sample(x, y, c, kind.depth);
          const std::size_t bit = (std::size_t(x) * channels + c) * kind.depth;
          if (kind.depth == 16) {
            row[bit / 8] = png_byte(v >> 8);
            row[bit / 8 + 1] = png_byte(v);
          } else {
            row[bit / 8] |= png_byte(v << (8 - kind.depth - bit % 8));
          }
        }
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

constexpr PngKind kPngKinds[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"grey2_trns", PNG_COLOR_TYPE_GRAY, 2, true, false},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, true},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
    {"grey8_trns_interlaced", PNG_COLOR_TYPE_GRAY, 8, true, true},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
    {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    {"grey_alpha16_interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    {"palette4_trns", PNG_COLOR_TYPE_PALETTE, 4, true, false},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
    {"palette8_trns_interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true},
    {"rgb8_trns", PNG_COLOR_TYPE_RGB, 8, true, false},
    {"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
    {"rgb16_trns_interlaced", PNG_COLOR_TYPE_RGB, 16, true, true},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
};

// The same pixels as an 8-bit RGB PNG of the kit's own writer, which its reader reduces as it
// reads.
QString AsSimplePng(const QImage& picture, const QString& name) {
  KitImage kit;
  kit.LoadPicture(picture);
  const QString path = TestPath(name + QStringLiteral("_simple.png"));
  kit.SaveFile(path, SaveFormat::Png);
  return path;
}

// Rows, regions and reduced reads of a picture against its whole decode.
void ExpectReadsMatchWhole(const QString& path, const QString& name) {
  const QImage whole = DecodePictureFile(path);
  ASSERT_FALSE(whole.isNull());
  EXPECT_EQ(RowsOf(path), whole);
  const int w = whole.width(), h = whole.height();
  for (const QRect& region : {QRect(0, 0, w, h), QRect(3, 5, w / 3, h / 4), QRect(w / 2, h / 2, w / 2, h / 2),
                              QRect(w - 1, h - 1, 1, 1), QRect(17, 0, 33, h)}) {
    SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(region.x()).arg(region.y()).arg(region.width())
                     .arg(region.height()).toStdString());
    const std::optional<QImage> part = DecodePictureRegion(path, region);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(*part, whole.copy(region));
  }
  EXPECT_FALSE(DecodePictureRegion(path, QRect(w - 2, 0, 4, 2)).has_value());  // not inside
  const QString simple = AsSimplePng(whole, name);
  for (int side : {64, 41, std::max(w, h) - 1}) {
    SCOPED_TRACE(side);
    EXPECT_EQ(DecodePictureFile(path, side), DecodePictureFile(simple, side));
    EXPECT_EQ(DecodePictureFileNearest(path, side), DecodePictureFileNearest(simple, side));
  }
  EXPECT_NO_THROW(CheckPictureFile(path));
  EXPECT_NO_THROW(CheckPictureFile(path, 50));
}

TEST(PictureKinds, EveryPngKindReadByRowsRegionsAndReducedAsWhole) {
  for (const PngKind& kind : kPngKinds) {
    SCOPED_TRACE(kind.name);
    const QString name = QString::fromLatin1(kind.name);
    const QString path = TestPath(name + QStringLiteral(".png"));
    WriteKind(path, kind, 203, 117);
    ExpectReadsMatchWhole(path, name);
  }
}

// An interlaced picture is read in strips of rows, each from a fresh read of the file: with
// strips of a few rows every strip boundary falls inside the passes' rows.
TEST(PictureKinds, InterlacedPngReadInManyStripsAsWhole) {
  const PngKind kind{"rgba16_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true};
  const QString path = TestPath(QStringLiteral("strips.png"));
  WriteKind(path, kind, 61, 45);
  const QImage whole = DecodePictureFile(path);
  const std::int64_t before = PngStripBytes();
  for (int rows : {1, 3, 8, 13}) {
    SCOPED_TRACE(rows);
    SetPngStripBytes(std::int64_t(rows) * 61 * 4);
    ExpectReadsMatchWhole(path, QStringLiteral("strips"));
  }
  SetPngStripBytes(before);
}

// A region of an interlaced picture is read down to its own last row and no further, in a strip
// of its own rows: a file cut short in the last pass's rows below the region reads all the
// same (damage below a region goes unseen, as for every kind), while the whole decode refuses
// it.
TEST(PictureKinds, InterlacedPngRegionReadDownToItsOwnRows) {
  const PngKind kind{"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, false, true};
  const QString path = TestPath(QStringLiteral("cut_interlaced.png"));
  WriteKind(path, kind, 203, 400);
  const QImage whole = DecodePictureFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(file.size() * 9 / 10));  // the odd rows near the bottom are gone
  file.close();
  EXPECT_THROW(DecodePictureFile(path), ImagingError);
  for (const QRect& region : {QRect(0, 0, 203, 100), QRect(50, 40, 100, 61)}) {
    const std::optional<QImage> part = DecodePictureRegion(path, region);
    ASSERT_TRUE(part.has_value()) << region.y() << "+" << region.height();
    EXPECT_EQ(*part, whole.copy(region)) << region.y() << "+" << region.height();
  }
}

// A damaged file of another kind is refused by the row reads, the reduced reads and the check,
// as the whole decode refuses it; the region read leaves it to the caller.
TEST(PictureKinds, DamagedPngOfAnyKindRefused) {
  for (const PngKind& kind : {kPngKinds[3], kPngKinds[4], kPngKinds[15]}) {
    SCOPED_TRACE(kind.name);
    const QString path = TestPath(QStringLiteral("damaged.png"));
    WriteKind(path, kind, 203, 117);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);  // a checksum no longer holds
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_THROW(DecodePictureFile(path), ImagingError);
    EXPECT_THROW(DecodePictureFile(path, 50), ImagingError);
    EXPECT_THROW(DecodePictureFileNearest(path, 50), ImagingError);
    EXPECT_THROW(CheckPictureFile(path), ImagingError);
    EXPECT_THROW(DecodePictureRows(path, [](int, const QRgb*) {}), ImagingError);
  }
}

QImage Photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(Sample(x, y, 0, 8) / 2 + x % 128, Sample(x, y, 1, 8) / 4 + y,
                                (x * y) % 256));
  return image;
}

// JPEGs: colour in 4:2:0, progressive, grey; regions at offsets that are no multiple of the
// blocks, so the colour's smooth upsampling at a region's edge is met.
TEST(PictureKinds, JpegReadByRowsAndRegionsAsWhole) {
  const QImage photo = Photo(251, 163);
  struct Case {
    const char* name;
    QImage picture;
    bool progressive;
  } cases[] = {{"colour.jpg", photo, false},
               {"progressive.jpg", photo, true},
               {"grey.jpg", photo.convertToFormat(QImage::Format_Grayscale8), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = TestPath(QString::fromLatin1(c.name));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(c.progressive);
    ASSERT_TRUE(writer.write(c.picture));
    const QImage whole = DecodePictureFile(path);
    EXPECT_EQ(RowsOf(path), whole);
    for (const QRect& region : {QRect(0, 0, 251, 163), QRect(37, 21, 61, 45), QRect(101, 90, 150, 73),
                                QRect(250, 162, 1, 1), QRect(9, 0, 1, 163)}) {
      const std::optional<QImage> part = DecodePictureRegion(path, region);
      ASSERT_TRUE(part.has_value()) << region.x() << "," << region.y();
      EXPECT_EQ(*part, whole.copy(region)) << region.x() << "," << region.y();
    }
  }
}

TEST(PictureKinds, DamagedOrTurnedJpegRowsAsTheWholeDecode) {
  const QString path = TestPath(QStringLiteral("cut.jpg"));
  ASSERT_TRUE(Photo(251, 163).save(path, "JPEG", 85));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.resize(file.size() * 2 / 3);  // ends early
  file.close();
  EXPECT_THROW(DecodePictureFile(path), ImagingError);
  EXPECT_THROW(DecodePictureRows(path, [](int, const QRgb*) {}), ImagingError);
  // A picture turned by its orientation comes turned, as the whole decode gives it.
  const QString turned = trinkora::testing::FixturePath(QStringLiteral("imaging/exif_rotated_16x8.jpg"));
  EXPECT_EQ(RowsOf(turned), DecodePictureFile(turned));
}

// A JPEG whose orientation turns or mirrors it (every one of the eight) gives its rows and
// regions as the whole decode shows it.
TEST(PictureKinds, TurnedJpegReadByRowsAndRegionsAsWhole) {
  const QString plain = TestPath(QStringLiteral("plain.jpg"));
  ASSERT_TRUE(Photo(101, 67).save(plain, "JPEG", 90));
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    // An APP1 Exif segment of one entry, the orientation, after the start of image.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01", 18);
    tiff += char(0), tiff += char(orientation), tiff += QByteArray(2, 0), tiff += QByteArray(4, 0);
    const QByteArray exif = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    app1 += char((exif.size() + 2) >> 8), app1 += char((exif.size() + 2) & 0xff);
    const QString path = TestPath(QStringLiteral("turned%1.jpg").arg(orientation));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(2) + app1 + exif + bytes.mid(2));
    out.close();
    const QImage whole = DecodePictureFile(path);
    EXPECT_EQ(whole.size(), orientation >= 5 ? QSize(67, 101) : QSize(101, 67));
    EXPECT_EQ(RowsOf(path), whole);
    for (const QRect& region : {QRect(QPoint(0, 0), whole.size()), QRect(5, 9, 31, 17), QRect(40, 50, 20, 17)}) {
      const std::optional<QImage> part = DecodePictureRegion(path, region);
      ASSERT_TRUE(part.has_value()) << region.x() << "," << region.y();
      EXPECT_EQ(*part, whole.copy(region)) << region.x() << "," << region.y();
    }
  }
}

// A JPEG's region read scaled is that region of the picture decoded whole at the same libjpeg
// reduction, scaled to the size as the toolkit scales it: the very same pixels, at every
// reduction (the largest not below the size); a region not inside, a size above the region's, a
// turned JPEG and a PNG are left to the other reads.
TEST(PictureKinds, JpegRegionReadScaledAsTheWholeDecodeScaled) {
  const QString path = TestPath(QStringLiteral("scaled.jpg"));
  const QImage photo = Photo(640, 480).scaled(1280, 960, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ASSERT_TRUE(photo.save(path, "JPEG", 90));
  const struct {
    QRect region;
    QSize scaled;
    int reduction;
  } cases[] = {{QRect(0, 0, 1280, 960), QSize(640, 480), 2},
               {QRect(256, 128, 512, 384), QSize(200, 150), 2},
               {QRect(640, 480, 640, 480), QSize(150, 110), 4},  // to the corner
               {QRect(64, 800, 1024, 160), QSize(120, 18), 8},
               {QRect(100, 30, 300, 200), QSize(290, 190), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.region.x() << "," << c.region.y() << " " << c.scaled.width());
    const std::optional<QImage> part = DecodeJpegRegionScaled(path, c.region, c.scaled);
    ASSERT_TRUE(part.has_value());
    ASSERT_EQ(part->size(), c.scaled);
    const int d = c.reduction;
    const QImage reduced = DecodePictureFileScaled(path, [d](QSize full) { return full / d; });
    const QRect onReduced(c.region.topLeft() / d, c.region.size() / d);
    EXPECT_EQ(*part, reduced.copy(onReduced).scaled(c.scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // What it holds: the region at the reduction, not the picture.
    EXPECT_LE(JpegRegionScaledPeakPixels(1280, c.region, c.scaled),
              qint64(onReduced.width()) * onReduced.height() + qint64(c.scaled.width()) * c.scaled.height() + 1280);
  }
  // Off the picture, or wanted larger than the region: another read's.
  EXPECT_FALSE(DecodeJpegRegionScaled(path, QRect(1200, 0, 100, 100), QSize(50, 50)).has_value());
  EXPECT_FALSE(DecodeJpegRegionScaled(path, QRect(0, 0, 100, 100), QSize(200, 50)).has_value());
  const QString png = TestPath(QStringLiteral("scaled.png"));
  ASSERT_TRUE(photo.save(png, "PNG"));
  EXPECT_FALSE(DecodeJpegRegionScaled(png, QRect(0, 0, 512, 512), QSize(128, 128)).has_value());
  const QString turned = trinkora::testing::FixturePath(QStringLiteral("imaging/exif_rotated_16x8.jpg"));
  EXPECT_FALSE(DecodeJpegRegionScaled(turned, QRect(0, 0, 8, 8), QSize(4, 4)).has_value());
}

}  // namespace
}  // namespace trinkora::imaging
