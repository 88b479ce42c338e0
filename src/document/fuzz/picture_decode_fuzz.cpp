// Picture files as the imaging kit reads them: the header probe, the completeness checks on the
// file's bytes and the decode, at full and at a reduced size. Nothing may crash, every refusal
// is the kit's error with a reason, and what decodes agrees with its probe and survives the PNG
// writer's round trip pixel for pixel. Our own PNG reader is held against the toolkit's
// decoder: what it reads (with either inflate, kept, reduced or only checked) the toolkit reads
// too, to the same pixels; what it leaves, the kit still judges.

#include "fuzz_folder.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/png_reader.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <memory>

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

// Whether two pictures differ by at most one level in any channel (the painter's rounding of
// transparent pixels laid over white).
bool Close(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
          std::abs(qBlue(p) - qBlue(q)) > 1)
        return false;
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

  QImage back;
  Check(back.loadFromData(imaging::EncodePng(picture, 3780), "PNG"));
  Check(back.convertToFormat(QImage::Format_RGB32) == picture);
  return 0;
}
