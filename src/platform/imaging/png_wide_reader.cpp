/*
 * Recognises 16-bit PNGs by their header and reads them whole through the libpng RGBA reader,
 * giving a null picture on any failure.
 */
#include "platform/imaging/png_wide_reader.h"

#include "platform/imaging/png_any_reader.h"

#include <cstring>

namespace trinkora::imaging {

bool IsWidePng(const QByteArray& start) {
  const auto* d = reinterpret_cast<const uchar*>(start.constData());
  // Byte 24 is the header chunk's bit depth, which follows the signature, chunk length, chunk
  // type, width and height.
  return start.size() >= 33 && start.startsWith("\x89PNG\r\n\x1a\n") &&
         std::memcmp(d + 12, "IHDR", 4) == 0 && d[24] == 16;
}

QImage ReadWidePng(const uchar* data, std::int64_t size) {
  if (size < 33 || !IsWidePng(QByteArray::fromRawData(reinterpret_cast<const char*>(data), 33)))
    return {};
  QImage image;
  if (ReadAnyPngRgba(data, size, &image) != PngRead::Read) return {};
  return image;
}

}  // namespace trinkora::imaging
