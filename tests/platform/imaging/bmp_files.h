#pragma once
// BMP files written byte by byte for the tests: every header kind, bit depth, compression,
// mask and palette the tests need, the fields as given (nothing checked).

#include <QByteArray>
#include <QtEndian>

namespace trinkora::imaging::bmp_files {

inline QByteArray Le16(int v) {
  char b[2];
  qToLittleEndian<quint16>(static_cast<quint16>(v), b);
  return {b, 2};
}
inline QByteArray Le32(qint64 v) {
  char b[4];
  qToLittleEndian<quint32>(static_cast<quint32>(v), b);
  return {b, 4};
}

struct Bmp {
  int headerSize = 40;  // 12 (OS/2), 40, 64 (OS/2 2), 108 or 124
  int width = 0, height = 0, bits = 0, compression = 0, colours = 0;
  QByteArray masks = {};    // bit fields: after a 40-byte header, else inside the header
  QByteArray palette = {};  // as stored: 3 bytes a colour in the OS/2 header, else 4
  QByteArray pixels = {};
};

inline QByteArray BmpFile(const Bmp& b) {
  QByteArray header;
  if (b.headerSize == 12) {
    header = Le32(12) + Le16(b.width) + Le16(b.height) + Le16(1) + Le16(b.bits);
  } else {
    header = Le32(b.headerSize) + Le32(b.width) + Le32(b.height) + Le16(1) + Le16(b.bits) +
             Le32(b.compression) + Le32(b.pixels.size()) + Le32(2835) + Le32(2835) +
             Le32(b.colours) + Le32(0);
    if (b.headerSize > 40) header = QByteArray(header + b.masks).leftJustified(b.headerSize, '\0');
  }
  const QByteArray after = header + (b.headerSize == 40 ? b.masks : QByteArray()) + b.palette;
  const qint64 offset = 14 + after.size();
  return "BM" + Le32(offset + b.pixels.size()) + Le32(0) + Le32(offset) + after + b.pixels;
}

}  // namespace trinkora::imaging::bmp_files
