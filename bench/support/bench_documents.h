#pragma once
// Large ornament documents written at run time, for the benchmarks of loading them.

#include "bench_support.h"
#include "common/parallel.h"
#include "document/ornament_file.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/png_band_table.h"
#include "platform/imaging/png_encoder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <zlib.h>

namespace trinkora::bench {

// Who writes the slices' PNGs: Qt's writer, as other programs leave them; the program's own,
// with its band table; or the program's own with the band table taken out, so readers take
// the same image data as one stream. Other programs' choices beside Qt's: a plain writer over
// zlib (no row filters, image data in chunks of 8 KB), ImageMagick's `convert` (its own choice
// of filters per row, one large chunk), and JPEG bytes under the .png name; and ImageMagick's
// PNG carrying a camera's EXIF in an eXIf chunk, as `convert` leaves a camera photo's PNG.
enum class PngWriter { Qt, Own, OwnOneStream, PlainZlib, ImageMagick, JpegBytes, ImageMagickExif };

inline void WriteBytesOrAbort(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

// An 8-bit RGB PNG whose every row has the filter None, deflated by zlib at level 6, the image
// data in chunks of 8 KB.
inline QByteArray PlainZlibPng(const QImage& picture) {
  const auto chunk = [](const char* type, const QByteArray& body) {
    QByteArray out;
    const quint32 size = static_cast<quint32>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += char(size >> shift);
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                                static_cast<uInt>(typed.size())));
    for (int shift = 24; shift >= 0; shift -= 8) out += char(crc >> shift);
    return out;
  };
  QByteArray raw;
  raw.reserve(qsizetype(picture.height()) * (3 * picture.width() + 1));
  for (int y = 0; y < picture.height(); ++y) {
    raw += '\0';
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      raw += char(qRed(line[x])), raw += char(qGreen(line[x])), raw += char(qBlue(line[x]));
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  QByteArray data(static_cast<qsizetype>(size), '\0');
  if (compress2(reinterpret_cast<Bytef*>(data.data()), &size,
                reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()), 6) != Z_OK)
    std::abort();
  data.truncate(static_cast<qsizetype>(size));
  QByteArray header;
  for (const quint32 v : {quint32(picture.width()), quint32(picture.height())})
    for (int shift = 24; shift >= 0; shift -= 8) header += char(v >> shift);
  header += QByteArray("\x08\x02\x00\x00\x00", 5);
  QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
  for (qsizetype at = 0; at < data.size(); at += 8192) png += chunk("IDAT", data.mid(at, 8192));
  return png + chunk("IEND", {});
}

// A PNG chunk: length, type, body, checksum.
inline QByteArray PngChunk(const char* type, const QByteArray& body) {
  QByteArray out;
  const quint32 size = static_cast<quint32>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) out += char(size >> shift);
  const QByteArray typed = QByteArray(type, 4) + body;
  out += typed;
  const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                              static_cast<uInt>(typed.size())));
  for (int shift = 24; shift >= 0; shift -= 8) out += char(crc >> shift);
  return out;
}

// EXIF as a camera writes it (big-endian TIFF): make, model, software, date, the orientation
// and about 24 KB of maker notes, the bulk of a real camera's block.
inline QByteArray CameraExif(int orientation) {
  const auto u16 = [](QByteArray& out, int v) { out += char(v >> 8), out += char(v & 0xff); };
  const auto u32 = [](QByteArray& out, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char(v >> shift);
  };
  struct Entry {
    int tag, type;
    QByteArray value;  // ASCII (type 2) or UNDEFINED (type 7) bytes; SHORT (3) inline
  };
  QByteArray notes(24 * 1024, '\0');
  for (qsizetype i = 0; i < notes.size(); ++i) notes[i] = char((i * 2654435761u) >> 13);
  const std::vector<Entry> entries = {
      {0x010F, 2, QByteArray("Trinkora Bench Camera", 22)},
      {0x0110, 2, QByteArray("TB-12", 6)},
      {0x0112, 3, {}},
      {0x0131, 2, QByteArray("Firmware 1.02", 14)},
      {0x0132, 2, QByteArray("2026:12:14 09:30:00", 20)},
      {0x927C, 7, notes},
  };
  QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8), data;
  const quint32 dataAt = 8 + 2 + 12 * static_cast<quint32>(entries.size()) + 4;
  u16(tiff, static_cast<int>(entries.size()));
  for (const Entry& e : entries) {
    u16(tiff, e.tag);
    u16(tiff, e.type);
    if (e.type == 3) {
      u32(tiff, 1);
      u16(tiff, orientation);
      u16(tiff, 0);
      continue;
    }
    u32(tiff, static_cast<quint32>(e.value.size()));
    if (e.value.size() <= 4) {
      tiff += e.value + QByteArray(4 - e.value.size(), '\0');
      continue;
    }
    u32(tiff, dataAt + static_cast<quint32>(data.size()));
    data += e.value;
    if (data.size() % 2) data += '\0';
  }
  u32(tiff, 0);  // no next IFD
  return tiff + data;
}

// The PNG with an eXIf chunk of exif right behind its header, as ImageMagick places it.
inline QByteArray PngWithExif(const QByteArray& png, const QByteArray& exif) {
  constexpr qsizetype kAfterHeader = 8 + 25;
  return png.left(kAfterHeader) + PngChunk("eXIf", exif) + png.mid(kAfterHeader);
}

// Puts a camera's EXIF (orientation 1) into the PNG file at path.
inline bool AddCameraExif(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  const QByteArray png = PngWithExif(file.readAll(), CameraExif(1));
  return file.seek(0) && file.write(png) == png.size();
}

inline void WriteSlicePng(const QImage& picture, const QString& path, PngWriter writer) {
  switch (writer) {
    case PngWriter::Qt: picture.save(path, "PNG"); return;
    case PngWriter::PlainZlib: WriteBytesOrAbort(path, PlainZlibPng(picture)); return;
    case PngWriter::JpegBytes: picture.save(path, "JPEG", 90); return;
    case PngWriter::ImageMagick:
    case PngWriter::ImageMagickExif: {
      const QString ppm = path + QStringLiteral(".ppm");
      if (!picture.save(ppm, "PPM") ||
          QProcess::execute(QStringLiteral("convert"), {ppm, QStringLiteral("png:") + path}) != 0)
        std::abort();
      QFile::remove(ppm);
      if (writer == PngWriter::ImageMagickExif && !AddCameraExif(path)) std::abort();
      return;
    }
    case PngWriter::Own:
    case PngWriter::OwnOneStream: break;
  }
  QByteArray png = imaging::EncodePng(picture, 3780);
  if (writer == PngWriter::OwnOneStream) png = imaging::PngWithoutBandTable(png);
  WriteBytesOrAbort(path, png);
}

// Writes into folder a document of `slices` slices of width x height pictures, shown on the
// faces in turn: each slice's picture as a PNG (by writer), its texture as a JPEG of quality
// 90 (both at full size, as other programs leave them) and a 64-pixel thumbnail. Its path.
inline QString WriteLargeDocument(const QString& folder, int width, int height, int slices,
                                  PngWriter writer = PngWriter::Qt) {
  const QString files = folder + QStringLiteral("/files");
  QDir().mkpath(files);
  OrnamentDocument d;
  d.SliceCount = static_cast<std::int16_t>(slices);
  d.CurrentSlice = 1;
  d.Info.InfoName = QStringLiteral("Heavy");
  d.Slices.resize(static_cast<std::size_t>(slices) + 1);
  std::vector<QImage> thumbs(static_cast<std::size_t>(slices));
  ParallelFor(static_cast<std::size_t>(slices), [&](std::size_t i) {
    const int n = static_cast<int>(i) + 1;
    const QImage picture = PhotoLike(width, height, n);
    WriteSlicePng(picture, files + QLatin1Char('/') + SlicePictureName(n), writer);
    picture.save(files + QLatin1Char('/') + SliceTextureName(n), "JPEG", 90);
    thumbs[i] = picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  });
  for (int n = 1; n <= slices; ++n) {
    d.Slices[static_cast<std::size_t>(n)] = {static_cast<float>(width), static_cast<float>(height),
                                             0.5f, 0.5f, 0, 1, 800, 0, 0, 0, 0, 0};
    d.Thumb2Slice.push_back(static_cast<std::int16_t>(n));
    WriteThumbPicture(files, n, thumbs[static_cast<std::size_t>(n - 1)]);
  }
  for (int k = 0; k < OrnamentFaces; ++k)
    d.TextureInfo[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k % slices + 1);
  d.CutLineColorIndex = 0;
  const char* by[] = {"", "Own", "OwnOneStream", "PlainZlib", "ImageMagick", "JpegBytes", "ImageMagickExif"};
  const QString path = folder + QStringLiteral("/Heavy%1x%2x%3%4.orn")
                                    .arg(slices)
                                    .arg(width)
                                    .arg(height)
                                    .arg(QLatin1String(by[static_cast<int>(writer)]));
  if (!WriteOrnamentFolder(files, d) || !PackOrnament(files, path)) std::abort();
  QDir(files).removeRecursively();
  return path;
}

// Writes into folder a document of one slice whose picture is one colour, width x height, as
// JPEG bytes under the .png name (documents from outside carry them, and a save keeps them),
// shown on every face, with a small texture and thumbnail; the picture is written band by band,
// never held whole. Its path.
inline QString WriteJpegPictureDocument(const QString& folder, int width, int height) {
  const QString files = folder + QStringLiteral("/jpeg-picture-files");
  QDir().mkpath(files);
  imaging::JpegRowWriter writer(width, height, 90);
  QImage band(width, std::min(height, 500), QImage::Format_RGB32);
  band.fill(qRgb(90, 140, 200));
  for (int top = 0; top < height; top += band.height())
    writer.WriteRows(band.height() <= height - top ? band : band.copy(0, 0, width, height - top));
  const QByteArray bytes = writer.Finish();
  QFile picture(files + QLatin1Char('/') + SlicePictureName(1));
  if (!picture.open(QIODevice::WriteOnly) || picture.write(bytes) != bytes.size()) std::abort();
  picture.close();
  QImage small(64, 64, QImage::Format_RGB32);
  small.fill(qRgb(90, 140, 200));
  small.save(files + QLatin1Char('/') + SliceTextureName(1), "JPEG", 90);
  OrnamentDocument d;
  d.SliceCount = 1;
  d.CurrentSlice = 1;
  d.Info.InfoName = QStringLiteral("Heavy");
  d.Slices.resize(2);
  d.Slices[1] = {static_cast<float>(width), static_cast<float>(height), 0.5f, 0.5f, 0, 1, 800, 0, 0, 0, 0, 0};
  d.Thumb2Slice.push_back(1);
  WriteThumbPicture(files, 1, small);
  for (int k = 0; k < OrnamentFaces; ++k) d.TextureInfo[static_cast<std::size_t>(k)] = 1;
  d.CutLineColorIndex = 0;
  const QString path = folder + QStringLiteral("/JpegPicture%1x%2.orn").arg(width).arg(height);
  if (!WriteOrnamentFolder(files, d) || !PackOrnament(files, path)) std::abort();
  QDir(files).removeRecursively();
  return path;
}

// Writes into folder a document of one slice whose picture and texture are the bytes of the
// picture file (of any kind, under the slices' names), shown on every face, with a small
// thumbnail: a document from outside whose pictures are of that kind at their full size. Its
// path.
inline QString WritePictureFileDocument(const QString& folder, const QString& pictureFile) {
  const QString files = folder + QStringLiteral("/picture-file-files");
  QDir().mkpath(files);
  QImageReader::setAllocationLimit(0);  // a tool run: the thumbnail from the whole picture
  QImageReader reader(pictureFile);
  const QSize size = reader.size();
  reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio));
  const QImage header = reader.read();
  for (const QString& name : {SlicePictureName(1), SliceTextureName(1)})
    if (!QFile::copy(pictureFile, files + QLatin1Char('/') + name)) std::abort();
  OrnamentDocument d;
  d.SliceCount = 1;
  d.CurrentSlice = 1;
  d.Info.InfoName = QStringLiteral("Kind");
  d.Slices.resize(2);
  d.Slices[1] = {static_cast<float>(size.width()), static_cast<float>(size.height()), 0.5f, 0.5f, 0, 1,
                 800, 0, 0, 0, 0, 0};
  d.Thumb2Slice.push_back(1);
  WriteThumbPicture(files, 1, header);
  for (int k = 0; k < OrnamentFaces; ++k) d.TextureInfo[static_cast<std::size_t>(k)] = 1;
  d.CutLineColorIndex = 0;
  const QString path = folder + QLatin1Char('/') + QFileInfo(pictureFile).completeBaseName() +
                       QStringLiteral(".orn");
  if (!WriteOrnamentFolder(files, d) || !PackOrnament(files, path)) std::abort();
  QDir(files).removeRecursively();
  return path;
}

}  // namespace trinkora::bench
