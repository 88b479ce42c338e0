// A Standard sheet as the user waits for it, through the real window offscreen: a document of
// 24 slices, each its own 4000 x 3000 photo on one face, printed with "Print Standard Ornament
// Sheet via PDF...". The time runs from the OK of "Title and Author" (the dialog shown
// modally) to the PDF handed to the viewer (written and closed), as the user sees it. Beside it, on the same document files:
// SheetBuilder's own build (cells, pieces, compose, output) without the window, the reference
// the window's path is held to.
//
// The document is made at the first run (the photos added through the window's Add command,
// the faces given one slice each, turned by various angles) and kept in the temp folder, as a
// .orn, for the runs after; it is loaded through the window's own Load.
// Measure in a Release build:  build/rel/bench/mainwindow/sheet_window_bench

#include "bench_support.h"
#include "common/large_blocks.h"
#include "editing/crop_square.h"
#include "mainwindow/document/author_dialog.h"
#include "mainwindow/document/document_files.h"
#include "mainwindow/main_window.h"
#include "mainwindow/slices/slice_commands.h"
#include "platform/desktop/qt_input_state.h"
#include "platform/desktop/shell_opener.h"
#include "platform/imaging/kit_image.h"
#include "preview/ornament_preview.h"
#include "sheets/sheet_builder.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <vector>
#include <memory>

namespace trinkora {
namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The document's photos and its .orn, kept between runs: making them costs far more than a
// sheet.
QString FixtureFolder() { return QDir::tempPath() + QStringLiteral("/trinkora-sheet-window-bench"); }
QString FixtureDocument() { return FixtureFolder() + QStringLiteral("/Sheet24.orn"); }

// Opens the next photo whenever a picture is asked for; answers nothing else.
class PhotoPrompts final : public bench::SilentPrompts {
 public:
  QString photo;
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest&) override {
    return photo;
  }
  desktop::Answer MessageBox(const desktop::Message& m) override {
    if (failOnMessage) qFatal("unexpected message: %s", qPrintable(m.text));
    return desktop::Answer::OK;
  }
  bool failOnMessage = false;
};

// Notes when the sheet reaches the viewer: the PDF written and closed, and the desktop's
// answer about its viewer had. realQuery asks the desktop as the program does (xdg-mime);
// otherwise the answer is yes at once. No viewer is ever started.
class ViewerStandIn final : public desktop::ShellOpener {
 public:
  bool OpenUrl(const QUrl& url) override {
    opened = url;
    openedAt = Clock::now();
    return true;
  }
  bool StartProgram(const QString&, const QStringList&, const QString&) override { return true; }
  bool HasDefaultApplication(const QString& mimeType) override {
    if (realQuery) benchmark::DoNotOptimize(desktop::QtShellOpener().HasDefaultApplication(mimeType));
    return true;
  }
  bool realQuery = false;
  QUrl opened;
  Clock::time_point openedAt;
};

struct Window {
  QTemporaryDir home;
  PhotoPrompts prompts;
  desktop::QtInputState input;
  ViewerStandIn shell;
  std::unique_ptr<TrinkoraMain> window;
  Clock::time_point okAt;

  bool Start() {
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    MainWindowServices services{prompts, input};
    services.shell = &shell;
    window = std::make_unique<TrinkoraMain>(services);
    if (!window->Form_Load({QStringLiteral("/opt/trinkora/Trinkora")})) return false;
    window->show();
    window->StartStuff_Timer();
    window->HideSplashRaft_Timer();
    QApplication::processEvents();
    if (!QFile::exists(FixtureDocument()) && !MakeDocument()) return false;
    if (!window->Document()->LoadOrnament(FixtureDocument())) return false;
    QApplication::processEvents();
    // "Title and Author" shows modally, as in the program, and is answered with OK once it
    // is up.
    window->Document()->Titles().RunDialog = [this](AuthorDialog& dialog) {
      QTimer::singleShot(0, &dialog, [this, &dialog] {
        okAt = Clock::now();
        dialog.But(0)->click();
      });
      dialog.exec();
    };
    prompts.failOnMessage = true;
    return window->Slices().Slice(25) != nullptr;
  }

  // 24 photos added through the Add command (after the stock slice 1), slice s + 2 on face s,
  // turned and shaped in various ways; saved as the fixture document. The Add command keeps
  // pictures of at most 1000 pixels across; a document may hold larger ones (made elsewhere),
  // so each slice's picture is then put back at the camera's 4000 x 3000, its placement
  // scaled with it.
  bool MakeDocument() {
    QDir().mkpath(FixtureFolder());
    std::vector<QImage> photos;
    for (int n = 0; n < 24; ++n) {
      prompts.photo = FixtureFolder() + QStringLiteral("/photo%1.jpg").arg(n);
      photos.push_back(bench::PhotoLike(4000, 3000, n));
      imaging::KitImage photo;
      photo.LoadPicture(photos.back());
      photo.SaveFile(prompts.photo, imaging::SaveFormat::Jpeg);
      window->Commands().PicButB_Click(WindowCommand::AddPicFile);
      QFile::remove(prompts.photo);
    }
    SliceTable& slices = window->Slices();
    const int current = slices.CurrentSlice;
    for (int n = 0; n < 24; ++n) {
      const int s = n + 2;
      SliceRecord* record = slices.Slice(s);
      if (!record) return false;
      imaging::KitImage photo;
      photo.LoadPicture(photos[static_cast<std::size_t>(n)]);
      photo.SaveFile(SlicePictureFile(slices.InstanceFolder(), s), imaging::SaveFormat::Png);
      const float scale = 4000.0f / record->Width;
      record->Width = 4000;
      record->Height = 3000;
      record->X *= scale;
      record->Y *= scale;
      record->SquareSize = static_cast<std::int16_t>(record->SquareSize * scale);
      static constexpr float kTurns[] = {0, 12.5f, 90, 30, 180, -45};
      record->Rot = kTurns[n % 6];
      record->Type = static_cast<std::int16_t>(n % 8);
      slices.CurrentSlice = s;
      slices.SetCurrentFiles(s);
      if (!window->Preview().AssignFace(n, slices.CurrentTextureFile, false)) return false;
    }
    slices.CurrentSlice = current;
    slices.SetCurrentFiles(current);
    window->Sheet().TitleAuthorConfirmed = true;  // the save asks nothing
    return window->Document()->SaveOrnament(FixtureDocument());
  }

  // One Standard sheet via PDF to the viewer; false when it did not reach the viewer.
  bool Print() {
    shell.opened.clear();
    QAction* item = window->findChild<QAction*>(QStringLiteral("mnuPrintStd"));
    if (!item) return false;
    item->trigger();
    return shell.opened.isLocalFile() && QFile::exists(shell.opened.toLocalFile());
  }
};

// From the OK of "Title and Author" to the PDF handed to the viewer: with real_query 0 the
// desktop answers at once, so this is the time to the PDF written; with real_query 1 the
// desktop is asked as the program asks it (xdg-mime), so this is the time to the viewer's
// start.
void BM_PrintStandardPdfFromTheWindow(benchmark::State& state) {
  Window w;
  w.shell.realQuery = state.range(0) != 0;
  if (!w.Start()) {
    state.SkipWithError("the window or its document could not be set up");
    return;
  }
  for (auto _ : state) {
    if (!w.Print()) {
      state.SkipWithError("no sheet reached the viewer");
      break;
    }
    state.SetIterationTime(MsBetween(w.okAt, w.shell.openedAt) / 1000);
  }
  w.window->close();
}
BENCHMARK(BM_PrintStandardPdfFromTheWindow)->Arg(0)->Arg(1)->ArgName("real_query")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The reference: SheetBuilder alone over the same document's pictures and records, its cells
// made as the window's parts make them; no dialog, save, snapshot or viewer.
void BM_SheetBuildOfTheSameDocument(benchmark::State& state) {
  Window w;
  if (!w.Start()) {
    state.SkipWithError("the window or its document could not be set up");
    return;
  }
  SliceTable& slices = w.window->Slices();
  bench::QuietPrompts prompts;
  SheetState sheetState;
  sheets::SheetSettings settings{sheets::kStandardSheet, true, true, {}};
  QTemporaryDir out;
  sheets::SheetHost host{prompts, sheetState, settings};
  host.FaceSlices = [&w] {
    const auto& faces = w.window->Preview().Model().TextureInfo;
    return std::vector<std::int16_t>(faces.begin(), faces.begin() + 24);
  };
  host.CellFor = [&slices](int slice, QSize drawn) {
    const SliceRecord record = *slices.Slice(slice);
    const QString file = SlicePictureFile(slices.InstanceFolder(), slice);
    return sheets::CellJob{PrintCellPeakPixels(file, record, drawn), [file, record, drawn] {
                             imaging::KitImage cell;
                             cell.LoadPicture(PrintCellFromFile(file, record, qRgb(255, 255, 255), drawn));
                             return cell;
                           }};
  };
  host.Title = [] { return QStringLiteral("Winter Garden"); };
  host.Author = [] { return QStringLiteral("Ann Lee"); };
  host.OpenInViewer = [](const QString&, const QString&) { return true; };
  host.dataFolder = host.workFolder = host.filesFolder = out.path();
  sheets::SheetBuilder builder(std::move(host));
  for (auto _ : state)
    if (!builder.PrintOrn_Click()) state.SkipWithError("the sheet was not made");
  w.window->close();
}
BENCHMARK(BM_SheetBuildOfTheSameDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) {
  trinkora::MapLargeBlocksApart();  // as the program does at start
  return trinkora::bench::RunWidgetBenchmarks(argc, argv);
}
