#pragma once
// Large ornament documents written at run time, for the benchmarks of loading them.

#include "bench_support.h"
#include "common/parallel.h"
#include "document/ornament_file.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <vector>

namespace trinkora::bench {

// Writes into folder a document of `slices` slices of width x height pictures, shown on the
// faces in turn: each slice's picture as a PNG, its texture as a JPEG of quality 90 (both at
// full size, as other programs leave them) and a 64-pixel thumbnail. Its path.
inline QString WriteLargeDocument(const QString& folder, int width, int height, int slices) {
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
    picture.save(files + QLatin1Char('/') + SlicePictureName(n), "PNG");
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
  const QString path = folder + QStringLiteral("/Heavy%1x%2x%3.orn").arg(slices).arg(width).arg(height);
  if (!WriteOrnamentFolder(files, d) || !PackOrnament(files, path)) std::abort();
  QDir(files).removeRecursively();
  return path;
}

}  // namespace trinkora::bench
