// Picture files as the imaging kit reads them: the header probe, the completeness checks on the
// file's bytes and the decode, at full and at a reduced size. Nothing may crash, every refusal
// is the kit's error with a reason, and what decodes agrees with its probe and survives the PNG
// writer's round trip pixel for pixel (pixels only: the writer records no colour space). Our
// own PNG reader is held against the toolkit's decoder: what it reads (with either inflate,
// kept, reduced or only checked) the toolkit reads too, to the same pixels; what it leaves, the
// kit still judges. And what the kit decodes is held against a second decoder (stb_image) where
// both take the file: a PNG, and a BMP of 24 bits or of a full palette, must come out with the
// same pixels, so rows a decoder left unfilled or read from the wrong place are seen.

#include "fuzz_folder.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_band_table.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/png_reader.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <zlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb/stb_image.h>
#pragma clang diagnostic pop

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Pictures larger than this are only probed: a decode of the kit's full 120 megapixels is
// allowed in the program, but would make each run of the fuzzer too slow to find anything.
constexpr qint64 kMostDecodedPixels = 4'000'000;

// The toolkit's own decode of a PNG, laid over white as the kit makes pictures opaque; null
// when it refuses the file.
QImage ToolkitPng(QByteArray bytes) {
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

// Whether two pictures differ by at most `levels` in any channel (one: the painter's rounding
// of transparent pixels laid over white). Alpha is not compared: both are opaque.
bool Close(const QImage& a, const QImage& b, int levels = 1) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
          std::abs(qBlue(p) - qBlue(q)) > levels)
        return false;
    }
  return true;
}

// Whether every chunk of a PNG up to its end has its CRC right. stb_image does not look at them,
// libpng drops an ancillary chunk whose CRC is wrong (a transparent colour, say): the two
// decoders are compared only on files whose chunks are whole.
bool PngCrcsHold(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 8;
  while (at + 12 <= size) {
    const auto big32 = [data](std::size_t i) {
      return quint32(data[i]) << 24 | quint32(data[i + 1]) << 16 | quint32(data[i + 2]) << 8 |
             data[i + 3];
    };
    const quint32 length = big32(at);
    if (length > size - at - 12) return false;
    const auto crc = static_cast<quint32>(crc32(0, data + at + 4, length + 4));
    if (crc != big32(at + 8 + length)) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

// What stb_image makes of the file, laid over white as the kit makes pictures opaque; null when
// it refuses the file or the file is not of a kind both decoders read alike. A BMP of 16 or 32
// bits is left out (the two scale bit fields and read a fourth byte differently), and so is one
// whose palette has fewer colours than its pixels can name (what those show is anyone's).
QImage SecondDecoder(const std::uint8_t* data, std::size_t size) {
  const QByteArray start(reinterpret_cast<const char*>(data), static_cast<qsizetype>(std::min<std::size_t>(size, 64)));
  const bool png = start.startsWith("\x89PNG\r\n\x1a\n");
  if (png && !PngCrcsHold(data, size)) return {};
  if (!png) {
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || data[14] != 40) return {};
    const int bits = data[28] | data[29] << 8;
    const quint32 colours = data[46] | data[47] << 8 | data[48] << 16 | quint32(data[49]) << 24;
    const quint32 compression = data[30] | data[31] << 8 | data[32] << 16 | quint32(data[33]) << 24;
    if (compression != 0) return {};
    if (bits != 24 && !(bits <= 8 && (colours == 0 || colours == (1u << bits)))) return {};
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
  if (pixels == nullptr) return {};
  const QImage decoded(pixels, width, height, width * 4, QImage::Format_RGBA8888);
  QImage opaque(decoded.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter(&opaque).drawImage(0, 0, decoded);
  stbi_image_free(pixels);
  return opaque;
}

// Whether the two pictures have the same pixels, alpha aside: the kit's are opaque, and the
// round trip's picture may carry another format or colour space.
bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < p.height(); ++y) {
    const auto* lineP = reinterpret_cast<const QRgb*>(p.constScanLine(y));
    const auto* lineQ = reinterpret_cast<const QRgb*>(q.constScanLine(y));
    for (int x = 0; x < p.width(); ++x)
      if ((lineP[x] & 0xFFFFFF) != (lineQ[x] & 0xFFFFFF)) return false;
  }
  return true;
}

// Our PNG reader against the toolkit's decoder on the same bytes.
void CheckOwnPngReader(const std::uint8_t* data, std::size_t size, QSize full) {
  using namespace trinkora::imaging;
  const auto n = static_cast<std::int64_t>(size);
  QImage own;
  const bool read = ReadSimplePng(data, n, full, true, &own);
  QImage unused;
  Check(ReadSimplePng(data, n, full, false, &unused) == read);
  if (!read) return;
  const QImage toolkit =
      ToolkitPng(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  Check(!toolkit.isNull());
  Check(own.format() == QImage::Format_RGB32);
  Check(Close(own, toolkit));
  QImage reduced;
  const QSize small = ReducedSize(full, 16);
  Check(ReadSimplePng(data, n, small, true, &reduced));
  Check(reduced.size() == small);
  // A band table never changes what is read: without it, the one stream reads the same.
  const QByteArray plain = PngWithoutBandTable(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (plain.size() == static_cast<qsizetype>(size)) return;
  const auto* p = reinterpret_cast<const uchar*>(plain.constData());
  QImage ownPlain, reducedPlain;
  Check(ReadSimplePng(p, plain.size(), full, true, &ownPlain) && ownPlain == own);
  Check(ReadSimplePng(p, plain.size(), small, true, &reducedPlain) && reducedPlain == reduced);
  QImage nearest, nearestPlain;
  const bool readNearest = ReadSimplePngNearest(data, n, small, &nearest);
  Check(readNearest == ReadSimplePngNearest(p, plain.size(), small, &nearestPlain));
  Check(!readNearest || nearest == nearestPlain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trinkora;
  static int argc = 1;
  static char name[] = "picture_decode_fuzz";
  static char* argv[] = {name, nullptr};
  static const auto app = std::make_unique<QCoreApplication>(argc, argv);  // the JPEG plugin
  static const QString path = fuzz::ScratchFolder("pictures") + QStringLiteral("/input");

  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The checks on bytes in memory take anything.
  (void)imaging::JpegLooksComplete(data, static_cast<qint64>(size));
  (void)imaging::BmpLooksComplete(data, static_cast<qint64>(size));
  const auto started = imaging::ProbePictureStart(bytes);

  fuzz::WriteBytes(path, bytes);
  imaging::PictureInfo info;
  try {
    info = imaging::ProbePictureFile(path);
  } catch (const imaging::ImagingError& error) {
    Check(!error.Message().isEmpty());
    return 0;
  }
  Check(info.width > 0 && info.height > 0);
  Check(info.width <= imaging::kMaxPictureSide && info.height <= imaging::kMaxPictureSide);
  if (started) Check(*started == QSize(info.width, info.height));
  if (qint64(info.width) * info.height > kMostDecodedPixels) return 0;
  if (imaging::IsSimplePng(bytes)) CheckOwnPngReader(data, size, QSize(info.width, info.height));

  QImage picture;
  try {
    picture = imaging::DecodePictureFile(path);
  } catch (const imaging::ImagingError& error) {
    Check(!error.Message().isEmpty());
    return 0;
  }
  Check(picture.size() == QSize(info.width, info.height));
  Check(picture.format() == QImage::Format_RGB32);
  // A reduced decode comes at the size promised. (It may still refuse: a JPEG decoded at an
  // eighth of its size takes other paths through damaged data.)
  try {
    const QImage reduced = imaging::DecodePictureFile(path, 64);
    Check(reduced.size() == imaging::ReducedSize(picture.size(), 64));
  } catch (const imaging::ImagingError& error) {
    Check(!error.Message().isEmpty());
  }

  // A second decoder sees the same pixels: within two levels for a PNG (stb_image cuts 16 bits
  // to 8 where the kit rounds, and both lay alpha over white), exactly for a BMP.
  if (const QImage second = SecondDecoder(data, size); !second.isNull())
    Check(Close(picture, second, bytes.startsWith("BM") ? 0 : 2));

  QImage back;
  Check(back.loadFromData(imaging::EncodePng(picture, 3780), "PNG"));
  Check(SamePixels(back, picture));
  return 0;
}
