// The Save and Load commands as the user waits for them, on a 24-slice ornament whose slice
// pictures are 1000 x 1000 pixels: everything DocumentFiles does besides the 3D view (which
// has its own benchmark) — clean-up, records, 24 bitmap thumbnails and the archive for a save;
// staging, checks (the records, and every slice picture, thumbnail and texture decoded), the
// folder swap, the slice table, 24 thumbnails in the strip and the current slice's selection
// for a load.

#include "document/document_files.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "bench_support.h"
#include "../../tests/support/still_preview.h"
#include "services/editor_services.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace trinkora {
namespace {

constexpr int kSlices = 24;
constexpr int kSide = 1000;

using bench::QuietPrompts;

// The 3D view is not part of this measurement: the tests' preview without a view stands in.
using NoPreview = testing::StillPreview;

// Nor is the slice editor's picture turn (the editor has its own benchmark).
using bench::NoEditor;

struct Rig {
  QTemporaryDir root;
  AppFolders folders = MakeAppFolders(root.path() + "/data", root.path() + "/docs", 1);
  QuietPrompts prompts;
  NoPreview preview;
  NoEditor editor;
  QWidget client;
  SliceTable table{QString(), prompts};
  SliceThumbs thumbs;
  ThumbnailStrip strip{&client, thumbs};
  SliceDocument slices{table, thumbs, editor, prompts};
  BusyState busy;
  SheetState sheet;
  DocumentFiles document{slices, preview, editor, prompts, busy, sheet};
  QString path;

  Rig() {
    for (const QString& f : {folders.DataFolder, folders.InstanceFolder, folders.OrnamentsFolder})
      QDir().mkpath(f);
    document.SetFolders(folders);
    for (int n = 0; n < kSlices; ++n) {
      const QString picture = root.path() + QStringLiteral("/p%1.png").arg(n);
      bench::PhotoLike(kSide, n).save(picture, "PNG");
      slices.AddASlice(picture, false, 0);
    }
    slices.SetCurrentSlice(1);
    table.SetCurrentFiles(1);
    path = folders.OrnamentsFolder + "/Tree.orn";
    if (!document.SaveOrnament(path)) std::abort();
  }
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void BM_SaveCommand24Slices(benchmark::State& state) {
  Rig& rig = TheRig();
  for (auto _ : state)
    if (!rig.document.SaveOrnament(rig.path)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveCommand24Slices)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LoadCommand24Slices(benchmark::State& state) {
  Rig& rig = TheRig();
  for (auto _ : state)
    if (!rig.document.LoadOrnament(rig.path)) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadCommand24Slices)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
