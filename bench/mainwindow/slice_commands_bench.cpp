// The slice commands users wait for, through the real window: adding a 4000 x 3000 JPEG as a
// new slice (from the command to the new thumbnail selected and the 3D faces redrawn), and
// pasting a 4000 x 3000 clipboard picture over the current slice.
// Measure in a Release build:  build/rel/bench/mainwindow/slice_commands_bench

#include "bench_support.h"
#include "mainwindow/main_window.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/qt_input_state.h"
#include "platform/imaging/kit_image.h"
#include "started_window.h"
#include "trinkora_main_probe.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace trinkora {
namespace {

// Opens the photo whenever a picture is asked for.
class PhotoPrompts final : public bench::SilentPrompts {
 public:
  QString photo;
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest&) override {
    return photo;
  }
};

class BenchClipboard final : public desktop::Clipboard {
 public:
  QImage image;
  QImage Image() const override { return image; }
  void SetImage(const QImage& picture) override { image = picture; }
  QString Text() const override { return {}; }
  void SetText(const QString&) override {}
};

struct Window {
  QTemporaryDir home;
  PhotoPrompts prompts;
  desktop::QtInputState input;
  BenchClipboard clipboard;
  std::unique_ptr<TrinkoraMain> window;

  bool Start() {
    const QImage photo = bench::PhotoLike(4000, 3000, 7);
    prompts.photo = home.filePath(QStringLiteral("camera.jpg"));
    clipboard.image = bench::PhotoLike(4000, 3000, 8);
    imaging::KitImage image;
    image.LoadPicture(photo);
    image.SaveFile(prompts.photo, imaging::SaveFormat::Jpeg);
    MainWindowServices services{prompts, input};
    services.clipboard = &clipboard;
    window = bench::StartWindowIn(home.path(), services);
    return window != nullptr;
  }
};

void BM_AddSliceFromJpeg4000x3000(benchmark::State& state) {
  Window w;
  if (!w.Start()) {
    state.SkipWithError("start-up refused");
    return;
  }
  for (auto _ : state) {
    const int before = Inside(w.window).Strip().ThumbCount();
    Inside(w.window).Commands().PicButB_Click(WindowCommand::AddPicFile);
    if (Inside(w.window).Strip().ThumbCount() != before + 1)
      state.SkipWithError("no slice was added");
  }
  w.window->close();
}
// Well under the 99-slice limit.
BENCHMARK(BM_AddSliceFromJpeg4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_PasteClipboard4000x3000OverTheSlice(benchmark::State& state) {
  Window w;
  if (!w.Start()) {
    state.SkipWithError("start-up refused");
    return;
  }
  for (auto _ : state) Inside(w.window).Commands().PicButB_Click(WindowCommand::PasteOver);
  w.window->close();
}
BENCHMARK(BM_PasteClipboard4000x3000OverTheSlice)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
