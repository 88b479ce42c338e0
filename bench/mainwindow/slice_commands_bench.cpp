// The slice commands users wait for, through the real window: adding a 4000 x 3000 JPEG as a
// new slice (from the command to the new thumbnail selected and the 3D faces redrawn), and
// pasting a 4000 x 3000 clipboard picture over the current slice.
// Measure in a Release build:  build/rel/bench/mainwindow/slice_commands_bench
//
// A 48-megapixel photo (8000 x 6000 with grain, a JPEG of quality 90 and an 8-bit RGB PNG in
// one stream; IMPORT_BENCH_PICTURES names a folder whose photo48.jpg and photo48.png are taken
// instead, real photos) added through Add Pic File and File > Load Picture as New Ornament,
// from the command (the file dialog's answer) to the slice shown (the window's events after it
// handled: the views painted), beside the floor of the photo's decode at the slice's size in
// the same run (BM_DecodeFloor48MP, as bench/imaging/import_decode_bench has it: one stream,
// which more cores do not shorten). The counter ticks is how many times a 10 ms timer of the
// window's thread ran during the command: the window's events go on while the photo is
// decoded aside.
//
// The memory and time of one import of a picture of any size and kind, through the real window
// (offscreen), in a process of its own:
//   slice_commands_bench --peak ENTRY PICTURE
// ENTRY is loadpic (Load Picture as New Ornament), addpic (Add Pic File), paste (Paste Picture
// as New Ornament) or addpaste (Add Pic Paste); the paste commands read the desktop's own
// clipboard (run it under a display whose clipboard another program holds the picture on,
// e.g. `xclip -selection clipboard -t image/png -i PICTURE`). It prints the peak resident size
// (VmHWM, MB) once the window has started, after the command, and the command's milliseconds.

#include "bench_support.h"
#include "mainwindow/main_window.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/qt_clipboard.h"
#include "platform/desktop/qt_input_state.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "started_window.h"
#include "trinkora_main_probe.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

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

QTemporaryDir& PhotoFolder() {
  static QTemporaryDir folder;
  return folder;
}

// The 48-megapixel photo in format (jpg, png), written once per run unless given.
QString Photo48(const char* format) {
  const QString given = qEnvironmentVariable("IMPORT_BENCH_PICTURES");
  if (!given.isEmpty()) return given + QStringLiteral("/photo48.") + QLatin1String(format);
  const QString path = PhotoFolder().filePath(QStringLiteral("photo48.") + QLatin1String(format));
  if (!QFileInfo::exists(path)) {
    QImageWriter writer(path, format);
    if (QLatin1String(format) == QLatin1String("jpg")) writer.setQuality(90);
    if (!writer.write(bench::PhotoLike(8000, 6000, 48))) std::abort();
  }
  return path;
}

// The command run as the user runs it with the photo chosen, timed to the slice shown.
void BM_Photo48MP(benchmark::State& state, WindowCommand command, const char* format) {
  Window w;
  if (!w.Start()) {
    state.SkipWithError("start-up refused");
    return;
  }
  w.prompts.photo = Photo48(format);
  QTimer tick;
  int ticks = 0, during = 0;
  QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
  tick.start(10);
  for (auto _ : state) {
    ticks = 0;
    const int before = Inside(w.window).Slices().SliceCount;
    w.window->RunCommand(command);
    QApplication::processEvents();
    state.PauseTiming();
    during += ticks;
    const int after = Inside(w.window).Slices().SliceCount;
    if (command == WindowCommand::AddPicFile ? after != before + 1 : after != 1)
      state.SkipWithError("the photo made no slice");
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["ticks"] = benchmark::Counter(during, benchmark::Counter::kAvgIterations);
  w.window->close();
}
BENCHMARK_CAPTURE(BM_Photo48MP, AddPicFile_jpg, WindowCommand::AddPicFile, "jpg")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_Photo48MP, AddPicFile_png, WindowCommand::AddPicFile, "png")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_Photo48MP, LoadPicAsNewOrnament_jpg, WindowCommand::LoadPic, "jpg")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_Photo48MP, LoadPicAsNewOrnament_png, WindowCommand::LoadPic, "png")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_DecodeFloor48MP(benchmark::State& state, const char* format) {
  const QString path = Photo48(format);
  // A JPEG checked at 1000 pixels wide is decoded at libjpeg's eighth and its rows dropped; a
  // PNG checked is inflated with its rows left filtered.
  const int side = QLatin1String(format) == QLatin1String("jpg") ? 1000 : 0;
  for (auto _ : state) imaging::CheckPictureFile(path, side);
}
BENCHMARK_CAPTURE(BM_DecodeFloor48MP, jpg, "jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeFloor48MP, png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();

double PeakResidentMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
  return -1;
}

int PeakImport(const QString& entry, const QString& picture) {
  Window w;
  w.prompts.photo = picture;
  const bool paste = entry == QLatin1String("paste") || entry == QLatin1String("addpaste");
  desktop::QtClipboard desktopClipboard;
  MainWindowServices services{w.prompts, w.input};
  services.clipboard = paste ? static_cast<desktop::Clipboard*>(&desktopClipboard) : &w.clipboard;
  w.window = bench::StartWindowIn(w.home.path(), services);
  if (!w.window) return 1;
  QApplication::processEvents();
  const double started = PeakResidentMB();
  QElapsedTimer timer;
  timer.start();
  const int before = Inside(w.window).Strip().ThumbCount();
  if (entry == QLatin1String("loadpic")) w.window->RunCommand(WindowCommand::LoadPic);
  if (entry == QLatin1String("addpic")) w.window->RunCommand(WindowCommand::AddPicFile);
  if (entry == QLatin1String("paste")) w.window->RunCommand(WindowCommand::PastePic);
  if (entry == QLatin1String("addpaste")) w.window->RunCommand(WindowCommand::AddPicPaste);
  QApplication::processEvents();
  const qint64 ms = timer.elapsed();
  std::printf("%s started %.0f MB, peak %.0f MB, %lld ms, thumbs %d -> %d\n", qPrintable(entry),
              started, PeakResidentMB(), static_cast<long long>(ms), before,
              Inside(w.window).Strip().ThumbCount());
  w.window->close();
  return 0;
}

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--peak") {
    const trinkora::desktop::FontWarmUp fonts;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return trinkora::PeakImport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  return trinkora::bench::RunWidgetBenchmarks(argc, argv);
}
