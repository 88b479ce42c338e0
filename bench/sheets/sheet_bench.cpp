// A sheet build per size, from the command to the PDF file: 24 faces, each with its own slice
// whose print cell is a 1000 x 1000 photo-like picture. The builder's callers (cells ready,
// snapshot, viewer) cost nothing here, so the figure is the sheet's own work.
//
// The Large build runs first and reports its peak memory above the resting size. The last
// benchmark times ImageMagick's montage composing six Standard piece pictures into one page,
// as an outside reference on the same machine in the same run.

#include "bench_support.h"
#include "gui_bench_main.h"
#include "common/large_blocks.h"
#include "fake_services.h"
#include "platform/imaging/kit_image.h"
#include "sheet_preview.h"
#include "sheets/piece_picture.h"
#include "sheets/sheet_builder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace trinkora::sheets {
namespace {

// Resident size now, in MB.
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The highest resident size so far, in MB.
double PeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Rig {
  Rig() {
    for (int s = 1; s <= 24; ++s) cells[static_cast<std::size_t>(s)].LoadPicture(bench::PhotoLike(1000, s));
    restingMB = ResidentMB();
    document.title = QStringLiteral("Winter Garden");
    document.author = QStringLiteral("Ann Lee");
    SheetHost host{prompts, state, preview, document};
    host.CellFor = [this](int slice, QSize) {
      return CellJob{1'000'000, [this, slice] { return cells[static_cast<std::size_t>(slice)]; }};
    };
    host.OpenInViewer = [](const QString&, const QString&) { return true; };
    host.dataFolder = folder.path();
    host.workFolder = folder.path();
    host.filesFolder = folder.path();
    builder = std::make_unique<SheetBuilder>(std::move(host));
  }
  void Print(SheetSize size) { builder->PrintOrn_Click({size, true, true, {}}); }

  QTemporaryDir folder;
  bench::SilentPrompts prompts;
  bench::EveryFaceItsOwnSlice preview;
  // The document as the sheet reaches it: the title and author the title block prints.
  QStringList documentCalls;
  trinkora::testing::FakeDocumentServices document{documentCalls};
  SheetState state;
  std::array<imaging::KitImage, 25> cells;
  double restingMB = 0;
  std::unique_ptr<SheetBuilder> builder;
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void BM_SheetToPdf(benchmark::State& state) {
  Rig& rig = TheRig();
  const auto size = static_cast<SheetSize>(state.range(0));
  for (auto _ : state) rig.Print(size);
  state.counters["pdf_KB"] = static_cast<double>(QFile(rig.folder.path() + "/Ornament.pdf").size()) / 1024;
  if (size == SheetSize::Large) state.counters["peak_MB_above_rest"] = PeakMB() - rig.restingMB;
}
// Large first, so that its peak memory is its own.
BENCHMARK(BM_SheetToPdf)->Arg(int(SheetSize::Large))->Arg(int(SheetSize::Medium))->Arg(int(SheetSize::Standard))
    ->ArgName("size")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ImageMagick's montage composing the six Standard pieces (BMP files, no decoding cost to
// speak of) into one JPEG page.
void BM_MontageReference(benchmark::State& state) {
  Rig& rig = TheRig();
  QStringList arguments;
  for (std::size_t n = 0; n < 6; ++n) {
    imaging::KitImage piece;
    const PieceRow& row = kPieceTable[n];
    FaceCells faces{};
    for (std::size_t i = 0; i < 4; ++i)
      faces[i] = &rig.cells[static_cast<std::size_t>(row.faces[i] + 1)];
    MakeACellPic(piece, faces, row, 1050, false);
    const QString file = rig.folder.path() + QStringLiteral("/piece%1.bmp").arg(n + 1);
    piece.SaveFile(file, imaging::SaveFormat::Bmp);
    arguments << file;
  }
  arguments << "-tile" << "2x3" << "-geometry" << "+0+0" << "-quality" << "90"
            << rig.folder.path() + "/montage.jpg";
  if (QStandardPaths::findExecutable("montage").isEmpty()) {
    state.SkipWithError("montage (imagemagick) is not installed");
    return;
  }
  for (auto _ : state) {
    QProcess montage;
    montage.start("montage", arguments);
    if (!montage.waitForFinished(60000) || montage.exitCode() != 0) {
      state.SkipWithError("montage failed");
      return;
    }
  }
}
BENCHMARK(BM_MontageReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace trinkora::sheets

int main(int argc, char** argv) {
  trinkora::MapLargeBlocksApart();  // as the program does at start
  return trinkora::bench::RunGuiBenchmarks(argc, argv);
}
