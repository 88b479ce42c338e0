// The decode of a picture imported as a new slice (Load Picture as New Ornament, Add Pic File):
// a 48-megapixel photo (8000 x 6000, camera-like grain) as a JPEG of quality 90 and as an
// 8-bit RGB PNG (as other programs write it, one stream, no band table), decoded at the slice's
// 1000 x 750 as the import does (reduced as it is decoded), beside the floor of that decode:
//   JPEG: libjpeg decoding every block at its own reduction (1/8 here), the rows thrown away,
//         the entropy decode that no reader of one stream without restart markers can split;
//   PNG:  the image data inflated and checked, rows not unfiltered: one deflate stream, which
//         only one core can inflate.
// Neither floor goes faster on more cores: each is one stream read in order. The whole command
// through the window is timed by bench/mainwindow/slice_commands_bench (--peak ENTRY PICTURE
// prints its milliseconds and peak memory).
// Measure in a Release build:  build/release/bench/imaging/import_decode_bench

#include "bench_support.h"
#include "gui_bench_main.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <benchmark/benchmark.h>

#include <QImageWriter>
#include <QTemporaryDir>

namespace trinkora {
namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The photo in the format, written once per run; IMPORT_BENCH_PICTURES names a folder whose
// photo48.jpg and photo48.png are taken instead (real photos, or grainier ones).
QString Photo(const char* format) {
  const QString given = qEnvironmentVariable("IMPORT_BENCH_PICTURES");
  if (!given.isEmpty()) return given + QStringLiteral("/photo48.") + QLatin1String(format);
  const QString path = Folder().filePath(QStringLiteral("photo48.") + QLatin1String(format));
  if (!QFileInfo::exists(path)) {
    QImageWriter writer(path, format);
    if (QLatin1String(format) == QLatin1String("jpg")) writer.setQuality(90);
    if (!writer.write(bench::PhotoLike(8000, 6000, 48))) std::abort();
  }
  return path;
}

QSize SliceSize(QSize full) { return {1000, full.height() * 1000 / full.width()}; }

void BM_ImportDecode48MP(benchmark::State& state, const char* format) {
  const QString path = Photo(format);
  for (auto _ : state) {
    const QImage picture = imaging::DecodePictureFileScaled(path, SliceSize);
    if (picture.width() != 1000) state.SkipWithError("not decoded at the slice's size");
  }
}
BENCHMARK_CAPTURE(BM_ImportDecode48MP, jpg, "jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportDecode48MP, png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeFloor48MP(benchmark::State& state, const char* format) {
  const QString path = Photo(format);
  // A JPEG checked at 1000 pixels wide is decoded at libjpeg's eighth and its rows dropped; a
  // PNG checked is inflated with its rows left filtered.
  const int side = QLatin1String(format) == QLatin1String("jpg") ? 1000 : 0;
  for (auto _ : state) imaging::CheckPictureFile(path, side);
}
BENCHMARK_CAPTURE(BM_DecodeFloor48MP, jpg, "jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeFloor48MP, png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole decode the imports made before they read the picture reduced.
void BM_WholeDecode48MP(benchmark::State& state, const char* format) {
  const QString path = Photo(format);
  for (auto _ : state) benchmark::DoNotOptimize(imaging::DecodePictureFile(path));
}
BENCHMARK_CAPTURE(BM_WholeDecode48MP, jpg, "jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WholeDecode48MP, png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunGuiBenchmarks(argc, argv); }
