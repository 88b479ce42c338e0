// What users wait for when the program starts: from the window's construction to the first
// frame of the stock ornament in the 3D view, with the real subsystems (folders, the stock
// slice's picture, texture and thumbnail files, the scene, the mesh, the layout, the window's
// first paint with the splash, the start-up timer and the frame), run as the program's main
// runs them. Runs on the offscreen platform in a fresh home folder each time.
//
// The counter process_to_first_frame_ms is the time from the start of this process (as the
// system recorded it, 10 ms steps) to the first frame of the first run: what a user waits
// from launching the program, loading of the program's libraries and Qt included.

#include "mainwindow/main_window.h"
#include "bench_support.h"
#include "preview/preview_widget.h"
#include "mainwindow/window_controls.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <unistd.h>

namespace trinkora {
namespace {

using bench::SilentPrompts;

// Seconds since this process started, from the system's record of its start.
double ProcessAgeSeconds() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // Field 22 (start time in clock ticks since boot) counts from after the command's ")".
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 20) return -1;
  const double started = fields[19].toDouble() / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

double gProcessToFirstFrame = -1;
double gProcessToWindow = -1;
double gFirstRunMs = -1;

void BM_StartUpToFirstFrame(benchmark::State& state) {
  SilentPrompts prompts;
  desktop::QtInputState input;
  for (auto _ : state) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    if (gProcessToWindow < 0) gProcessToWindow = ProcessAgeSeconds();
    const auto start = std::chrono::steady_clock::now();
    TrinkoraMain window({prompts, input});
    if (!window.Form_Load({QStringLiteral("/opt/trinkora/Trinkora")})) {
      state.SkipWithError("start-up refused");
      return;
    }
    // As the program's own main: shown, then the event loop paints the window (the splash
    // over it) and runs the start-up timer, which ends with the first frame.
    window.show();
    const QImage& frame = window.Controls().Pic->Frame();
    QDeadlineTimer giveUp(10000);
    while (frame.isNull() && !giveUp.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto end = std::chrono::steady_clock::now();
    if (frame.isNull()) {
      state.SkipWithError("no frame was drawn");
      return;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    if (gProcessToFirstFrame < 0) {
      gProcessToFirstFrame = ProcessAgeSeconds();
      gFirstRunMs = seconds * 1000.0;
    }
    state.SetIterationTime(seconds);
    window.close();
  }
  state.counters["process_to_first_frame_ms"] = gProcessToFirstFrame * 1000.0;
  // Of that: up to the window's construction (libraries, Qt, the benchmark's own start), and
  // the first run's window-to-frame time, which pays every first-use cost.
  state.counters["process_to_window_ms"] = gProcessToWindow * 1000.0;
  state.counters["first_run_ms"] = gFirstRunMs;
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
