/*
 * Builds the band table chunk's body from bands, parses and checks such a body against a picture's
 * height, and copies a PNG with every band table chunk dropped.
 */
#include "platform/imaging/png_band_table.h"

namespace trinkora::imaging {

namespace {

constexpr unsigned char kMethod = 0;
constexpr std::size_t kBandBytes = 8;

}  // namespace

QByteArray PngBandTableBody(const std::vector<PngBand>& bands) {
  QByteArray body;
  body.reserve(static_cast<qsizetype>(1 + bands.size() * kBandBytes));
  body.append(static_cast<char>(kMethod));
  for (const PngBand& band : bands) {
    AppendPngNumber(body, band.offset);
    AppendPngNumber(body, band.row);
  }
  return body;
}

std::vector<PngBand> ParsePngBandTable(const unsigned char* body, std::size_t size, int height) {
  // The body needs the method byte plus at least two 8-byte bands, with nothing left over: 17
  // bytes give two bands, 21 bytes are refused.
  if (size < 1 + 2 * kBandBytes || (size - 1) % kBandBytes != 0 || body[0] != kMethod) return {};
  std::vector<PngBand> bands((size - 1) / kBandBytes);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const unsigned char* p = body + 1 + i * kBandBytes;
    bands[i] = {PngNumber(p), PngNumber(p + 4)};
    if (bands[i].row >= static_cast<std::uint32_t>(height)) return {};
    if (i == 0 ? bands[i].offset != 2 || bands[i].row != 0
               : bands[i].offset <= bands[i - 1].offset || bands[i].row <= bands[i - 1].row)
      return {};
  }
  return bands;
}

QByteArray PngWithoutBandTable(const QByteArray& png) {
  QByteArray out = png.left(8);
  qsizetype at = 8;
  // Each chunk is a 4-byte length, 4-byte type, body and 4-byte CRC, so it takes length + 12
  // bytes.
  while (at + 12 <= png.size()) {
    const qsizetype length = PngNumber(reinterpret_cast<const unsigned char*>(png.constData() + at));
    if (length > png.size() - at - 12) break;
    if (png.mid(at + 4, 4) != kPngBandTableType) out += png.mid(at, length + 12);
    at += length + 12;
  }
  out += png.mid(at);
  return out;
}

}  // namespace trinkora::imaging
