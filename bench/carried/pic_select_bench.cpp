// What users wait for in the picture browser: a page of 48 cells filled from a folder of
// 4000 x 3000 JPEG camera pictures, from the paint's start to its last picture drawn. The
// counter max_event_gap_ms is the longest the form's event loop waited between two passes
// during the fills: how responsive the form stays while a page fills.

#include "bench_support.h"
#include "carried/pic_select_dialog.h"
#include "platform/desktop/clipboard.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

namespace trinkora {
namespace {

constexpr int kPagePictures = 48;

class NullClipboard final : public desktop::Clipboard {
 public:
  QImage Image() const override { return {}; }
  void SetImage(const QImage&) override {}
  QString Text() const override { return {}; }
  void SetText(const QString&) override {}
};

void BM_FillPageOf48CameraJpegs(benchmark::State& state) {
  QTemporaryDir root;
  QDir(root.path()).mkpath("art/House");
  const QString first = root.filePath("art/House/photo00.jpg");
  bench::PhotoLike(1000, 7).scaled(4000, 3000).save(first, "JPEG", 90);
  for (int i = 1; i < kPagePictures; ++i)
    QFile::copy(first, root.filePath(QString("art/House/photo%1.jpg").arg(i, 2, 10, QChar('0'))));

  carried::CarriedFolders folders;
  folders.ArtFolder = root.filePath("art");
  carried::PicSelectVars vars;
  vars.PicSelectFolder = root.filePath("art/House");
  vars.PicSizeSetting = 7;  // "Small": 66 cells, so all 48 pictures are on the first page
  bench::SilentPrompts prompts;
  NullClipboard clipboard;
  carried::PicSelectDialog form(vars, folders, prompts, clipboard);
  form.ShowOpen();
  while (form.PaintsFinished() < 1) QApplication::processEvents();
  if (form.EndIndex() != kPagePictures) state.SkipWithError("the page does not hold 48 pictures");

  double maxGapMs = 0;
  for (auto _ : state) {
    const int done = form.PaintsFinished();
    const auto start = std::chrono::steady_clock::now();
    form.PaintCurrentPage();
    QElapsedTimer gap;
    gap.start();
    while (form.PaintsFinished() == done) {
      QApplication::processEvents();
      maxGapMs = std::max(maxGapMs, gap.nsecsElapsed() / 1e6);
      gap.restart();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
  }
  state.counters["max_event_gap_ms"] = maxGapMs;
}
BENCHMARK(BM_FillPageOf48CameraJpegs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
