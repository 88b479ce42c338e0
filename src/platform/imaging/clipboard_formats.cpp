/*
 * Makes the JPEG and BMP that the clipboard offers for a picture file, from the rows
 * DecodePictureRows hands on rather than from the picture decoded whole. The JPEG gathers rows
 * into a band and passes each full band to a JpegRowWriter. The BMP allocates its whole file up
 * front and puts each row, as BGR, in its bottom-up place. ClipboardFormats offers the BMP only
 * when BmpBytes fits within kClipboardBmpBytes.
 */
#include "platform/imaging/clipboard_formats.h"

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace trinkora::imaging {

namespace {

// Rows gathered before each WriteRows call, so the JPEG path holds at most width × 256 × 4 bytes
// of pixels.
constexpr int kBandRows = 256;

void PutLittle(char* at, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

// 24-bit rows padded to a multiple of 4 bytes: width 5 gives 15 bytes, (15 + 3) / 4 × 4 = 16.
qint64 BmpRowBytes(int width) { return (qint64(width) * 3 + 3) / 4 * 4; }

}  // namespace

QByteArray PictureFileAsJpeg(const QString& picture, int quality) {
  const PictureInfo info = KitImage::FileInfo(picture);
  JpegRowWriter writer(info.width, info.height, quality);
  QImage band(info.width, std::min(kBandRows, info.height), QImage::Format_RGB32);
  if (band.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  const auto rowBytes = static_cast<std::size_t>(info.width) * 4;
  int filled = 0, next = 0;
  DecodePictureRows(picture, [&](int y, const QRgb* row) {
    // A reader that starts again from the top brings the rows handed on already once more.
    if (y < next) return;
    next = y + 1;
    std::memcpy(band.scanLine(filled), row, rowBytes);
    // A full band is written and then reused from its first line.
    if (++filled < band.height()) return;
    writer.WriteRows(band);
    filled = 0;
  });
  // Only the filled lines of the last partial band are copied, so the writer never sees stale
  // rows.
  if (filled > 0) writer.WriteRows(band.copy(0, 0, info.width, filled));
  return writer.Finish();
}

// 54 is the 14-byte file header plus the 40-byte info header; 4000 × 3000 gives 54 + 12000 × 3000
// = 36000054.
qint64 BmpBytes(QSize size) { return 54 + BmpRowBytes(size.width()) * size.height(); }

QByteArray PictureFileAsBmp(const QString& picture) {
  const PictureInfo info = KitImage::FileInfo(picture);
  const qint64 size = BmpBytes(QSize(info.width, info.height));
  // The header stores the size in 4 bytes.
  if (size > 0x7fffffff) throw ImagingError(QStringLiteral("The picture is too large for a BMP."));
  QByteArray bmp(static_cast<qsizetype>(size), '\0');
  char* d = bmp.data();
  d[0] = 'B', d[1] = 'M';
  PutLittle(d + 2, static_cast<quint32>(size), 4);
  PutLittle(d + 10, 54, 4);                       // where the pixels begin
  PutLittle(d + 14, 40, 4);                       // BITMAPINFOHEADER
  PutLittle(d + 18, static_cast<quint32>(info.width), 4);
  PutLittle(d + 22, static_cast<quint32>(info.height), 4);  // positive: bottom up
  PutLittle(d + 26, 1, 2);                        // planes
  PutLittle(d + 28, 24, 2);                       // bits a pixel
  PutLittle(d + 34, static_cast<quint32>(size - 54), 4);
  PutLittle(d + 38, 3780, 4);                     // 96 dots per inch, as the kit records
  PutLittle(d + 42, 3780, 4);
  const qint64 stride = BmpRowBytes(info.width);
  std::vector<bool> seen(static_cast<std::size_t>(info.height), false);
  int rows = 0;
  DecodePictureRows(picture, [&](int y, const QRgb* row) {
    // Checked before seen is indexed.
    if (y < 0 || y >= info.height) throw ImagingError(QStringLiteral("The picture is damaged or incomplete."));
    // A row handed on again is counted once, so rows reaches height only when every row has come.
    rows += seen[static_cast<std::size_t>(y)] ? 0 : 1;
    seen[static_cast<std::size_t>(y)] = true;
    // BMP rows run bottom up: picture row 0 lands on the file's last line.
    auto* out = reinterpret_cast<uchar*>(d + 54 + qint64(info.height - 1 - y) * stride);
    for (int x = 0; x < info.width; ++x, out += 3) {
      out[0] = static_cast<uchar>(qBlue(row[x]));
      out[1] = static_cast<uchar>(qGreen(row[x]));
      out[2] = static_cast<uchar>(qRed(row[x]));
    }
  });
  if (rows != info.height) throw ImagingError(QStringLiteral("The picture is damaged or incomplete."));
  return bmp;
}

std::vector<desktop::PictureFileFormat> ClipboardFormats(QSize size) {
  std::vector<desktop::PictureFileFormat> formats;
  formats.push_back({QStringLiteral("image/jpeg"), [](const QString& png) { return PictureFileAsJpeg(png); }});
  if (BmpBytes(size) <= kClipboardBmpBytes)
    formats.push_back({QStringLiteral("image/bmp"), [](const QString& png) { return PictureFileAsBmp(png); }});
  return formats;
}

}  // namespace trinkora::imaging
