// The PNG writer on pictures made from the input: the first four bytes give the size (up to
// 800 × 800, so pictures of two bands, coded on two threads, come up), the rest are
// the pixels, repeated to fill it. Whatever the pixels, the file must decode to them exactly,
// by the toolkit's decoder and by our reader, which reads a picture of two bands or more in
// the bands of its band table.

#include "platform/imaging/png_encoder.h"
#include "platform/imaging/png_reader.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trinkora;
  static int argc = 1;
  static char name[] = "png_round_trip_fuzz";
  static char* argv[] = {name, nullptr};
  static const auto app = std::make_unique<QCoreApplication>(argc, argv);
  if (size < 5) return 0;
  const int width = 1 + ((data[0] | data[1] << 8) % 800);
  const int height = 1 + ((data[2] | data[3] << 8) % 800);
  const std::uint8_t* pixels = data + 4;
  const std::size_t count = size - 4;

  QImage picture(width, height, QImage::Format_RGB32);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      std::uint8_t rgb[3];
      for (std::uint8_t& c : rgb) {
        c = pixels[at];
        at = at + 1 == count ? 0 : at + 1;
      }
      line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
  }
  const QByteArray png = imaging::EncodePng(picture, 3780);
  QImage back;
  if (!back.loadFromData(png, "PNG")) std::abort();
  if (back.convertToFormat(QImage::Format_RGB32) != picture) std::abort();
  const std::uint64_t banded = imaging::PngBandedReads();
  QImage own;
  if (!imaging::ReadSimplePng(reinterpret_cast<const uchar*>(png.constData()), png.size(),
                              picture.size(), true, &own) ||
      own != picture)
    std::abort();
  // The writer's bands hold about half a megapixel of rows each.
  const bool twoBands = height > std::max(1, (1 << 19) / width);
  if ((imaging::PngBandedReads() != banded) != twoBands) std::abort();
  return 0;
}
