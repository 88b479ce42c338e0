#pragma once
// Large ornament documents written at run time, for the benchmarks of loading them.

#include "bench_support.h"
#include "common/parallel.h"
#include "document/ornament_file.h"
#include "platform/imaging/png_band_table.h"
#include "platform/imaging/png_encoder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <vector>

namespace trinkora::bench {

// Who writes the slices' PNGs: Qt's writer, as other programs leave them; the program's own,
// with its band table; or the program's own with the band table taken out, so readers take
// the same image data as one stream.
enum class PngWriter { Qt, Own, OwnOneStream };

inline void WriteSlicePng(const QImage& picture, const QString& path, PngWriter writer) {
  if (writer == PngWriter::Qt) {
    picture.save(path, "PNG");
    return;
  }
  QByteArray png = imaging::EncodePng(picture, 3780);
  if (writer == PngWriter::OwnOneStream) png = imaging::PngWithoutBandTable(png);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) std::abort();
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
  const char* by[] = {"", "Own", "OwnOneStream"};
  const QString path = folder + QStringLiteral("/Heavy%1x%2x%3%4.orn")
                                    .arg(slices)
                                    .arg(width)
                                    .arg(height)
                                    .arg(QLatin1String(by[static_cast<int>(writer)]));
  if (!WriteOrnamentFolder(files, d) || !PackOrnament(files, path)) std::abort();
  QDir(files).removeRecursively();
  return path;
}

}  // namespace trinkora::bench
