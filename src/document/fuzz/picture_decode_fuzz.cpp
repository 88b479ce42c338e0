// Picture files as the imaging kit reads them: the header probe, the completeness checks on the
// file's bytes and the decode, at full and at a reduced size. Nothing may crash, every refusal
// is the kit's error with a reason, and what decodes agrees with its probe and survives the PNG
// writer's round trip pixel for pixel.

#include "fuzz_folder.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_encoder.h"

#include <QCoreApplication>
#include <QImage>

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
