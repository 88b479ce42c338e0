// A document opened by a double click (named on the command line) against the same document
// opened as the File menu's load opens it, through the real window on the offscreen platform:
//
// - BM_DoubleClicked: from the window's construction to the first frame the user sees (the
//   splash gone), the document outside the ornaments folder (so start-up keeps a copy of it
//   there); behind_splash_ms: to the first frame drawn, still under the splash;
// - BM_OpenedInPlace: the same start-up with the document already inside the ornaments folder
//   (opened where it lies, nothing copied): the start-up's floor for that document;
// - BM_FileMenuLoad: "Load Ornament..." on a started window, to the frame after the load;
// - BM_DoubleClickedBesideFileMenu: both of the first and the last in turn, the order changing
//   every time, so that both meet the same load of a shared machine: its time is the
//   double-clicked start's, file_menu_ms the load's beside it and ratio the one over the
//   other (read the medians).
//
// After each double-clicked start the copy must be complete, with the document's bytes.
// Two documents, written once per run into a temporary folder: 24 slices of 4000 x 3000
// pictures (about 460 MB) and 99 slices of 1600 x 1200 pictures. Each start runs in a fresh
// home folder; every figure is one start, repeated, so read the medians.

#include "bench_documents.h"
#include "bench_support.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_controls.h"
#include "platform/desktop/qt_input_state.h"
#include "preview/preview_widget.h"
#include "trinkora_main_probe.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <tuple>
#include <variant>

namespace trinkora {
namespace {

using Clock = std::chrono::steady_clock;

// No message may show; the open dialog answers with the document to open.
class BenchPrompts final : public bench::SilentPrompts {
 public:
  desktop::Answer MessageBox(const desktop::Message& m) override {
    qFatal("unexpected message: %s", qPrintable(m.text));
  }
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest&) override {
    return document;
  }
  QString document;
};

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

const QString& Document(int width, int height, int slices) {
  static std::map<std::tuple<int, int, int>, QString> documents;
  QString& path = documents[{width, height, slices}];
  if (path.isEmpty()) {
    const QString folder = Scratch().path() + QStringLiteral("/Downloads");
    QDir().mkpath(folder);
    path = bench::WriteLargeDocument(folder, width, height, slices);
  }
  return path;
}

QByteArray Digest(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// A fresh home folder for one start of the program.
struct Home {
  QTemporaryDir dir;
  Home() {
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/.config")).toLocal8Bit());
  }
  QString Ornaments() const { return dir.path() + QStringLiteral("/Documents/Trinkora Files/Ornaments"); }
};

// Starts the window as the program's main does, with document on its command line (none when
// empty); the seconds from the window's construction to the first frame the user sees (the
// preview's frame drawn and the splash that covers the window gone), or -1. A frame drawn while
// the splash still covers the window is not yet seen: where behindSplash is given, it gets the
// seconds to that one.
double StartToFirstFrame(std::unique_ptr<TrinkoraMain>& window, BenchPrompts& prompts,
                         desktop::QtInputState& input, const QString& document,
                         double* behindSplash = nullptr) {
  const auto start = Clock::now();
  window = std::make_unique<TrinkoraMain>(MainWindowServices{prompts, input});
  if (!window->Form_Load(QStringLiteral("/opt/trinkora/Trinkora"), QFile::encodeName(document)))
    return -1;
  window->show();
  const QImage& frame = Inside(window).Controls().Pic->Frame();
  const auto* splash = window->findChild<QWidget*>(QStringLiteral("SplashRaft"));
  QDeadlineTimer giveUp(120000);
  while (frame.isNull() && !giveUp.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (frame.isNull()) return -1;
  if (behindSplash) *behindSplash = std::chrono::duration<double>(Clock::now() - start).count();
  while (splash && splash->isVisible() && !giveUp.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (splash && splash->isVisible()) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One double-clicked start in a fresh home folder: its seconds, or the reason it failed.
std::variant<double, const char*> DoubleClickOnce(const QString& document, const QByteArray& digest,
                                                  BenchPrompts& prompts,
                                                  desktop::QtInputState& input,
                                                  double* behindSplash = nullptr) {
  Home home;
  std::unique_ptr<TrinkoraMain> window;
  const double seconds = StartToFirstFrame(window, prompts, input, document, behindSplash);
  if (seconds < 0) return "no first frame";
  // The copy is complete once the document shows.
  if (Digest(home.Ornaments() + QLatin1Char('/') + QFileInfo(document).fileName()) != digest)
    return "the copy is not the document";
  return seconds;
}

// One "Load Ornament..." of prompts.document on a window started without a document.
std::variant<double, const char*> FileMenuLoadOnce(BenchPrompts& prompts,
                                                   desktop::QtInputState& input) {
  Home home;
  std::unique_ptr<TrinkoraMain> window;
  if (StartToFirstFrame(window, prompts, input, QString()) < 0) return "no first frame";
  const auto start = Clock::now();
  window->mnuLoadOrnament_Click();  // the load, the layout and the frame
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (window->windowTitle() != QFileInfo(prompts.document).completeBaseName() + " Ornament")
    return "the document did not load";
  return seconds;
}

void BM_DoubleClicked(benchmark::State& state, int width, int height, int slices) {
  const QString& document = Document(width, height, slices);
  const QByteArray digest = Digest(document);
  BenchPrompts prompts;
  desktop::QtInputState input;
  double behindSplash = 0;
  for (auto _ : state) {
    double drawn = 0;
    const auto seconds = DoubleClickOnce(document, digest, prompts, input, &drawn);
    if (const auto* failure = std::get_if<const char*>(&seconds))
      return state.SkipWithError(*failure);
    state.SetIterationTime(std::get<double>(seconds));
    behindSplash += drawn;
  }
  state.counters["archive_MB"] = static_cast<double>(QFileInfo(document).size()) / (1 << 20);
  state.counters["behind_splash_ms"] =
      benchmark::Counter(behindSplash * 1000, benchmark::Counter::kAvgIterations);
}

void BM_OpenedInPlace(benchmark::State& state, int width, int height, int slices) {
  const QString& document = Document(width, height, slices);
  BenchPrompts prompts;
  desktop::QtInputState input;
  double behindSplash = 0;
  for (auto _ : state) {
    Home home;
    QDir().mkpath(home.Ornaments());
    const QString inside = home.Ornaments() + QLatin1Char('/') + QFileInfo(document).fileName();
    if (!QFile::copy(document, inside)) return state.SkipWithError("cannot place the document");
    std::unique_ptr<TrinkoraMain> window;
    double drawn = 0;
    const double seconds = StartToFirstFrame(window, prompts, input, inside, &drawn);
    if (seconds < 0) return state.SkipWithError("no first frame");
    state.SetIterationTime(seconds);
    behindSplash += drawn;
  }
  state.counters["behind_splash_ms"] =
      benchmark::Counter(behindSplash * 1000, benchmark::Counter::kAvgIterations);
}

void BM_FileMenuLoad(benchmark::State& state, int width, int height, int slices) {
  BenchPrompts prompts;
  prompts.document = Document(width, height, slices);
  desktop::QtInputState input;
  for (auto _ : state) {
    const auto seconds = FileMenuLoadOnce(prompts, input);
    if (const auto* failure = std::get_if<const char*>(&seconds))
      return state.SkipWithError(*failure);
    state.SetIterationTime(std::get<double>(seconds));
  }
}

void BM_DoubleClickedBesideFileMenu(benchmark::State& state, int width, int height, int slices) {
  BenchPrompts prompts;
  prompts.document = Document(width, height, slices);
  const QByteArray digest = Digest(prompts.document);
  desktop::QtInputState input;
  static bool fileMenuFirst = false;
  double doubleClicked = 0;
  double fileMenu = 0;
  for (auto _ : state) {
    fileMenuFirst = !fileMenuFirst;
    std::variant<double, const char*> menu;
    if (fileMenuFirst) menu = FileMenuLoadOnce(prompts, input);
    auto clicked = DoubleClickOnce(prompts.document, digest, prompts, input);
    if (!fileMenuFirst) menu = FileMenuLoadOnce(prompts, input);
    for (const auto* seconds : {&clicked, &menu})
      if (const auto* failure = std::get_if<const char*>(seconds))
        return state.SkipWithError(*failure);
    state.SetIterationTime(std::get<double>(clicked));
    doubleClicked += std::get<double>(clicked);
    fileMenu += std::get<double>(menu);
  }
  state.counters["file_menu_ms"] =
      benchmark::Counter(fileMenu * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = doubleClicked / fileMenu;
}

#define TRINKORA_OPEN_BENCH(name, w, h, n)                                              \
  BENCHMARK_CAPTURE(name, n##x##w##x##h, w, h, n)                                      \
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)

TRINKORA_OPEN_BENCH(BM_DoubleClicked, 4000, 3000, 24);
TRINKORA_OPEN_BENCH(BM_OpenedInPlace, 4000, 3000, 24);
TRINKORA_OPEN_BENCH(BM_FileMenuLoad, 4000, 3000, 24);
TRINKORA_OPEN_BENCH(BM_DoubleClicked, 1600, 1200, 99);
TRINKORA_OPEN_BENCH(BM_OpenedInPlace, 1600, 1200, 99);
TRINKORA_OPEN_BENCH(BM_FileMenuLoad, 1600, 1200, 99);
BENCHMARK_CAPTURE(BM_DoubleClickedBesideFileMenu, 99x1600x1200, 1600, 1200, 99)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
