// What users wait for when the program starts: from the window's construction to the first
// frame of the stock ornament in the 3D view, with the real subsystems (folders, the stock
// slice's picture, texture and thumbnail files, the scene, the mesh, the layout, the window's
// first paint with the splash, the start-up timer and the frame), run as the program's main
// runs them. Runs on the offscreen platform in a fresh home folder each time.
//
// The counter process_to_first_frame_ms is the time from the start of this process (as the
// system recorded it, 10 ms steps) to the first frame of the first run: what a user waits
// from launching the program, loading of the program's libraries and Qt included.
// BM_ProcessStartToFirstFrame measures the same exactly: it starts this program again for
// each run and times from just before the start to the child's first frame.

#include "bench_support.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_controls.h"
#include "platform/desktop/qt_input_state.h"
#include "preview/preview_widget.h"
#include "trinkora_main_probe.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace trinkora {
namespace {

using bench::SilentPrompts;

// Set by BM_ProcessStartToFirstFrame in the child it starts: the monotonic clock's time, in
// nanoseconds, just before the start, and the file the child writes its figure to.
constexpr char kSpawnedAt[] = "TRINKORA_BENCH_SPAWNED_AT_NS";
constexpr char kResultFile[] = "TRINKORA_BENCH_RESULT_FILE";

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds since this process started: exact when a parent recorded the time it started this
// process, else from the system's record of the start (10 ms steps).
double ProcessAgeSeconds() {
  bool spawned = false;
  const double startedNs = qgetenv(kSpawnedAt).toDouble(&spawned);
  if (spawned) return MonotonicSeconds() - startedNs * 1e-9;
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
    const QImage& frame = Inside(window).Controls().Pic->Frame();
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
  const QString result = qEnvironmentVariable(kResultFile);
  if (!result.isEmpty()) {
    QFile file(result);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::number(gProcessToFirstFrame * 1000.0));
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The same with one run: what BM_ProcessStartToFirstFrame starts, so that each child ends
// soon after its first frame (and a profile of it is the start-up's alone).
BENCHMARK(BM_StartUpToFirstFrame)->Name("BM_FirstStart")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// Process start to the first frame, exactly: this program started again for each run, timed
// from just before the start to the child's first frame (its first run of the benchmark
// above). Reports the median and the range over the runs.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  QTemporaryDir dir;
  const QString result = dir.filePath(QStringLiteral("figure"));
  std::vector<double> figures;
  for (auto _ : state) {
    QFile::remove(result);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kResultFile), result);
    const double startedNs = MonotonicSeconds() * 1e9;
    env.insert(QString::fromLatin1(kSpawnedAt), QString::number(startedNs, 'f', 0));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^BM_FirstStart")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      state.SkipWithError("the child run failed");
      return;
    }
    QFile file(result);
    if (!file.open(QIODevice::ReadOnly)) {
      state.SkipWithError("the child wrote no figure");
      return;
    }
    figures.push_back(file.readAll().toDouble());
  }
  std::sort(figures.begin(), figures.end());
  state.counters["median_ms"] = figures[figures.size() / 2];
  state.counters["min_ms"] = figures.front();
  state.counters["max_ms"] = figures.back();
  state.counters["at_or_under_60ms"] = static_cast<double>(
      std::count_if(figures.begin(), figures.end(), [](double ms) { return ms <= 60.0; }));
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
