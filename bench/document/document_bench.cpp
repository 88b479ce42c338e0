// Saving and loading a 24-slice ornament whose slice pictures are 1000 x 1000 pixels.
//
// Save: the records into the document folder, the 24 thumbnails as bitmaps, and the folder
// packed into the .orn archive. Load: the archive unpacked into a staging folder with every
// check, the records read and validated and every picture the document uses decoded once as a
// check (StageOrnamentFile), then, as the program does once the document is in place, the 24
// thumbnails, the current slice's picture and the 24 face textures decoded for use. The
// pictures themselves are made once, before timing, as the slice table would have left them
// in the folder.

#include "document/ornament_file.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

namespace trinkora {
namespace {

constexpr int kSlices = 24;
constexpr int kSide = 1000;

struct Fixture {
  QTemporaryDir root;
  QString instance = root.path() + QStringLiteral("/Instance1");
  QString staging = root.path() + QStringLiteral("/Staging");
  QString orn = root.path() + QStringLiteral("/Tree.orn");
  OrnamentDocument document;
  std::vector<QImage> thumbs;

  Fixture() {
    QDir().mkpath(instance);
    document.SliceCount = kSlices;
    document.CurrentSlice = 1;
    document.Info.InfoName = QStringLiteral("Tree");
    document.Slices.resize(kSlices + 1);
    for (int n = 1; n <= kSlices; ++n) {
      const QImage picture = bench::PhotoLike(kSide, n);
      picture.save(instance + QLatin1Char('/') + SlicePictureName(n), "PNG");
      picture.save(instance + QLatin1Char('/') + SliceTextureName(n), "JPEG", 90);
      thumbs.push_back(picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      document.Slices[static_cast<size_t>(n)] = {kSide, kSide, 0.5f, 0.5f, 0, 1, 800,
                                                 static_cast<std::int16_t>(n % 8), 0, 0, 0, 0};
      document.Thumb2Slice.push_back(static_cast<std::int16_t>(n));
    }
    for (int k = 0; k < OrnamentFaces; ++k) document.TextureInfo[static_cast<size_t>(k)] = static_cast<std::int16_t>(k + 1);
    document.CutLineColorIndex = 0;
    std::array<TexCoord, OrnamentTexVertices> coords{};
    for (int i = 0; i < OrnamentTexVertices; ++i) coords[static_cast<size_t>(i)] = {(i % 4) * 0.25f, (i / 4) / 24.0f};
    document.TexCoords = coords;
  }

  bool Save() {
    if (!WriteOrnamentFolder(instance, document)) return false;
    for (int t = 0; t < kSlices; ++t)
      if (!WriteThumbPicture(instance, document.Thumb2Slice[static_cast<size_t>(t)], thumbs[static_cast<size_t>(t)]))
        return false;
    return PackOrnament(instance, orn);
  }

  bool Load() {
    const auto staged = StageOrnamentFile(orn, staging);
    if (!staged || !staged->document) return false;
    const auto& loaded = staged->document;
    for (std::int16_t n : loaded->Thumb2Slice)
      if (ReadPictureByContent(staging + QLatin1Char('/') + ThumbPictureName(n)).isNull()) return false;
    if (ReadPictureByContent(staging + QLatin1Char('/') + SlicePictureName(loaded->CurrentSlice)).isNull())
      return false;
    for (std::int16_t n : loaded->TextureInfo)
      if (n > 0 && ReadPictureByContent(staging + QLatin1Char('/') + SliceTextureName(n)).isNull())
        return false;
    return true;
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_SaveOrnament24Slices(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state)
    if (!f.Save()) state.SkipWithError("save failed");
  state.counters["archive_MB"] = static_cast<double>(QFileInfo(f.orn).size()) / (1 << 20);
}
BENCHMARK(BM_SaveOrnament24Slices)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LoadOrnament24Slices(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.Save()) state.SkipWithError("save failed");
  for (auto _ : state)
    if (!f.Load()) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadOrnament24Slices)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
