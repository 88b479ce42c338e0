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

#include "bench_documents.h"
#include "bench_support.h"
#include "common/large_blocks.h"
#include "editing/crop_square.h"
#include "fake_services.h"
#include "dialogs/author_dialog.h"
#include "document/document_files.h"
#include "mainwindow/main_window.h"
#include "mainwindow/slices/slice_commands.h"
#include "photo_fixtures.h"
#include "platform/desktop/qt_input_state.h"
#include "platform/desktop/shell_opener.h"
#include "platform/imaging/kit_image.h"
#include "preview/ornament_preview.h"
#include "sheets/sheet_builder.h"
#include "sheet_references.h"
#include "started_window.h"
#include "still_preview.h"
#include "trinkora_main_probe.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstring>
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

  // The window started, no document opened.
  bool Open() {
    MainWindowServices services{prompts, input};
    services.shell = &shell;
    window = bench::StartWindowIn(home.path(), services);
    return window != nullptr;
  }

  // Opens the document at path, the fixture document (made when missing) unless another is
  // named.
  bool Start(const QString& path = QString()) {
    if (!Open()) return false;
    if (path.isEmpty() && !QFile::exists(FixtureDocument()) && !MakeDocument()) return false;
    if (!Inside(window).Document()->LoadOrnament(path.isEmpty() ? FixtureDocument() : path)) return false;
    QApplication::processEvents();
    // "Title and Author" shows modally, as in the program, and is answered with OK once it
    // is up.
    Inside(window).AuthorDialog().RunDialog = [this](AuthorDialog& dialog) {
      QTimer::singleShot(0, &dialog, [this, &dialog] {
        okAt = Clock::now();
        dialog.But(0)->click();
      });
      dialog.exec();
    };
    prompts.failOnMessage = true;
    return Inside(window).Slices().Slice(path.isEmpty() ? 25 : 1) != nullptr;
  }

  // 24 photos added through the Add command (after the stock slice 1), slice s + 2 on face s,
  // turned and shaped in various ways; saved as the fixture document. The Add command keeps
  // pictures of at most 1000 pixels across; a document may hold larger ones (made elsewhere),
  // so each slice's picture is then put back at the camera's 4000 x 3000, its placement
  // scaled with it.
  bool MakeDocument() {
    std::vector<QImage> photos;
    for (int n = 0; n < 24; ++n) photos.push_back(bench::PhotoLike(4000, 3000, n));
    return MakeDocument(
        FixtureDocument(), 24, QSize(4000, 3000), [&](int n) { return photos[std::size_t(n)]; },
        [&](int n, const QString& file) {
          imaging::KitImage photo;
          photo.LoadPicture(photos[std::size_t(n)]);
          photo.SaveFile(file, imaging::SaveFormat::Png);
          return true;
        });
  }

  // A document of count photos of size, each added through the Add command as shown (after
  // the stock slice 1), then its picture file written by writePicture at size and its
  // placement scaled to it; the 24 faces show the slices in turn (face n slice n % count + 2),
  // the slices turned and shaped in various ways. Saved at path.
  bool MakeDocument(const QString& path, int count, QSize size,
                    const std::function<QImage(int)>& shown,
                    const std::function<bool(int, const QString&)>& writePicture) {
    QDir().mkpath(FixtureFolder());
    for (int n = 0; n < count; ++n) {
      prompts.photo = FixtureFolder() + QStringLiteral("/photo%1.jpg").arg(n);
      imaging::KitImage photo;
      photo.LoadPicture(shown(n));
      photo.SaveFile(prompts.photo, imaging::SaveFormat::Jpeg);
      Inside(window).Commands().PicButB_Click(WindowCommand::AddPicFile);
      QFile::remove(prompts.photo);
    }
    SliceTable& slices = Inside(window).Slices();
    const int current = slices.CurrentSlice;
    for (int n = 0; n < count; ++n) {
      const int s = n + 2;
      SliceRecord* record = slices.Slice(s);
      if (!record || !writePicture(n, SlicePictureFile(slices.InstanceFolder(), s))) return false;
      const float scale = static_cast<float>(size.width()) / record->Width;
      record->Width = static_cast<float>(size.width());
      record->Height = static_cast<float>(size.height());
      record->X *= scale;
      record->Y *= scale;
      record->SquareSize = static_cast<std::int16_t>(record->SquareSize * scale);
      static constexpr float kTurns[] = {0, 12.5f, 90, 30, 180, -45};
      record->Rot = kTurns[n % 6];
      record->Type = static_cast<std::int16_t>(n % 8);
    }
    for (int face = 0; face < 24; ++face) {
      const int s = face % count + 2;
      slices.CurrentSlice = s;
      slices.SetCurrentFiles(s);
      if (!Inside(window).Preview().AssignFace(face, slices.CurrentTextureFile, false)) return false;
    }
    slices.CurrentSlice = current;
    slices.SetCurrentFiles(current);
    Inside(window).Sheet().TitleAuthorConfirmed = true;  // the save asks nothing
    return Inside(window).Document()->SaveOrnament(path);
  }

  // One sheet via PDF to the viewer (the Print menu's item of that name, Standard unless
  // another is named); false when it did not reach the viewer.
  bool Print(const char* itemName = "mnuPrintStd") {
    shell.opened.clear();
    QAction* item = window->findChild<QAction*>(QString::fromLatin1(itemName));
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
void SheetBuildOf(benchmark::State& state, const QString& path) {
  Window w;
  if (!w.Start(path)) {
    state.SkipWithError("the window or its document could not be set up");
    return;
  }
  SliceTable& slices = Inside(w.window).Slices();
  bench::QuietPrompts prompts;
  SheetState sheetState;
  const SheetRequest request{SheetSize::Standard, true, true, {}};
  QTemporaryDir out;
  // The faces as the window's preview shows them; no snapshot, as the builder alone is timed.
  struct WindowFaces final : testing::StillPreview {
    explicit WindowFaces(const OrnamentPreview& shown) : shown(shown) {}
    std::vector<std::int16_t> FaceSlices() const override { return shown.FaceSlices(); }
    const OrnamentPreview& shown;
  } faces(Inside(w.window).Preview());
  // The document as the sheet reaches it: the title and author the title block prints.
  QStringList documentCalls;
  testing::FakeDocumentServices document{documentCalls};
  document.title = QStringLiteral("Winter Garden");
  document.author = QStringLiteral("Ann Lee");
  sheets::SheetHost host{prompts, sheetState, faces, document};
  host.CellFor = [&slices](int slice, QSize drawn) {
    const SliceRecord record = *slices.Slice(slice);
    const QString file = SlicePictureFile(slices.InstanceFolder(), slice);
    return sheets::CellJob{PrintCellPeakPixels(file, record, drawn), [file, record, drawn] {
                             imaging::KitImage cell;
                             cell.LoadPicture(PrintCellFromFile(file, record, qRgb(255, 255, 255), drawn));
                             return cell;
                           }};
  };
  host.OpenInViewer = [](const QString&, const QString&) { return true; };
  host.dataFolder = host.workFolder = host.filesFolder = out.path();
  sheets::SheetBuilder builder(std::move(host));
  for (auto _ : state)
    if (!builder.PrintOrn_Click(request)) state.SkipWithError("the sheet was not made");
  w.window->close();
}
void BM_SheetBuildOfTheSameDocument(benchmark::State& state) { SheetBuildOf(state, QString()); }
BENCHMARK(BM_SheetBuildOfTheSameDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same Standard sheet from the window on the document with its pictures as each kind
// (bench::PictureKinds: the program's own PNGs, ImageMagick's PNGs of several filters, IDAT
// sizes and interlacing, JPEG bytes under the .png name), each run followed by the same-run
// references: ImageMagick doing the sheet's work from the same photos (im_ms) and the decodes
// the cells need on all cores (floor_ms). Counters are medians over the runs; load1 is the
// machine's load when the benchmark ended, as the machine may be shared.
double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double LoadAverage() {
  QFile load(QStringLiteral("/proc/loadavg"));
  return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).toDouble() : -1;
}

void BM_StandardSheetOfPictureKind(benchmark::State& state, const bench::PictureKind& kind) {
  {
    Window maker;  // makes the fixture document when it is missing
    if (!maker.Start()) {
      state.SkipWithError("the window or its document could not be set up");
      return;
    }
    maker.window->close();
  }
  const QString document = bench::DocumentOfKind(FixtureDocument(), kind);
  Window w;
  if (document.isEmpty() || !w.Start(document)) {
    state.SkipWithError("the document of this kind could not be made or opened");
    return;
  }
  SliceTable& slices = Inside(w.window).Slices();
  const std::vector<bench::SheetFace> faces = bench::StandardSheetFaces(
      slices.InstanceFolder(), Inside(w.window).Preview().FaceSlices(),
      [&slices](int slice) { return *slices.Slice(slice); });
  bench::ImageMagickSheet magick(faces);
  std::vector<double> sheet, im, floor;
  for (auto _ : state) {
    if (!w.Print()) {
      state.SkipWithError("no sheet reached the viewer");
      break;
    }
    sheet.push_back(MsBetween(w.okAt, w.shell.openedAt));
    state.SetIterationTime(sheet.back() / 1000);
    if (magick.Ready()) im.push_back(magick.RunMs());
    floor.push_back(bench::DecodeFloorMs(faces));
  }
  w.window->close();
  const double ms = MedianOf(sheet);
  state.counters["sheet_ms"] = ms;
  state.counters["im_ms"] = MedianOf(im);
  state.counters["floor_ms"] = MedianOf(floor);
  state.counters["x_im"] = im.empty() ? 0 : ms / MedianOf(im);
  state.counters["x_floor"] = ms / MedianOf(floor);
  state.counters["im_epdf"] = magick.PdfAsEpdf() ? 1 : 0;
  state.counters["load1"] = LoadAverage();
}

// ---- Photos as users bring them (photo_fixtures.h): documents whose slices' pictures are
// camera photos as ImageMagick's PNGs, grain, EXIF, text and colour profile included.

// The document of count photos of size, made at the first run and kept; empty when it could
// not be made.
QString PhotoDocument(int count, QSize size) {
  const QString folder = bench::PhotoFolder(FixtureFolder(), size.width(), size.height());
  const QString path = folder + QStringLiteral("/Photos%1.orn").arg(count);
  if (QFile::exists(path)) return path;
  const QStringList pngs = bench::PhotoPngs(folder, size.width(), size.height(), count);
  Window maker;
  if (pngs.isEmpty() || !maker.Open()) return {};
  const bool made = maker.MakeDocument(
      path, count, size,
      [&](int n) {
        QImageReader reader(pngs[n]);
        reader.setScaledSize(size.scaled(1000, 1000, Qt::KeepAspectRatio));
        return reader.read();
      },
      [&](int n, const QString& file) { return QFile::remove(file), QFile::copy(pngs[n], file); });
  maker.window->close();
  return made ? path : QString();
}

// One of the two photo documents as the same-run pair prints it, with its references.
struct PhotoSheet {
  explicit PhotoSheet(QString path) : document(std::move(path)) {}
  QString document;
  QTemporaryDir pictures;  // the document's pictures, for the references
  std::vector<bench::SheetFace> faces;
  std::unique_ptr<bench::ImageMagickSheet> magick;
  std::vector<double> sheet, im, floor;

  // Opens the document in w and sets up its references; false when it cannot be.
  bool Open(Window& w) {
    if (document.isEmpty() || !Inside(w.window).Document()->LoadOrnament(document)) return false;
    QApplication::processEvents();
    if (!faces.empty()) return true;
    SliceTable& slices = Inside(w.window).Slices();
    if (!UnpackOrnament(document, pictures.path())) return false;
    faces = bench::StandardSheetFaces(pictures.path(), Inside(w.window).Preview().FaceSlices(),
                                      [&slices](int slice) { return *slices.Slice(slice); });
    magick = std::make_unique<bench::ImageMagickSheet>(faces);
    return true;
  }
  // One sheet from the window, then the references; false when no sheet was made.
  bool Run(Window& w) {
    if (!Open(w) || !w.Print()) return false;
    sheet.push_back(MsBetween(w.okAt, w.shell.openedAt));
    if (magick->Ready()) im.push_back(magick->RunMs());
    floor.push_back(bench::DecodeFloorMs(faces));
    return true;
  }
};

// The Standard sheet of 6 slices of 48-megapixel photos, each on four faces, from the window,
// each run beside that of 24 slices of 12-megapixel photos of the same kind, each on one face
// (twin_ms), the two in turn in the same process, each with its same-run references: ImageMagick
// doing the sheet's work from the same pictures (im_ms, im_twin_ms) and the decodes the cells
// need on all cores (floor_ms, floor_twin_ms). Counters are medians; x_twin is the one sheet
// over the other.
void BM_PhotoSheet48BesideTwin(benchmark::State& state) {
  PhotoSheet big{PhotoDocument(6, QSize(8000, 6000))};
  PhotoSheet twin{PhotoDocument(24, QSize(4000, 3000))};
  Window w;
  if (big.document.isEmpty() || twin.document.isEmpty() || !w.Start(twin.document)) {
    state.SkipWithError("the photo documents could not be made or opened");
    return;
  }
  for (auto _ : state) {
    if (!big.Run(w) || !twin.Run(w)) {
      state.SkipWithError("no sheet reached the viewer");
      break;
    }
    state.SetIterationTime(big.sheet.back() / 1000);
  }
  w.window->close();
  state.counters["sheet_ms"] = MedianOf(big.sheet);
  state.counters["twin_ms"] = MedianOf(twin.sheet);
  state.counters["x_twin"] = MedianOf(big.sheet) / std::max(1e-9, MedianOf(twin.sheet));
  state.counters["im_ms"] = MedianOf(big.im);
  state.counters["im_twin_ms"] = MedianOf(twin.im);
  state.counters["floor_ms"] = MedianOf(big.floor);
  state.counters["floor_twin_ms"] = MedianOf(twin.floor);
  state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_PhotoSheet48BesideTwin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// ---- One session's memory: the document opened, then a Standard and a Large sheet printed.

// A line of /proc/self/status in MB (VmHWM: the highest resident size; VmRSS: the present).
double StatusMB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
  return -1;
}

// The child of BM_SessionPeak: a fresh process that opens the document through the window,
// prints the Standard sheet and then the Large one, and writes one line: the peak resident
// size after the document was open, after the Standard sheet and after the Large one (the
// session's peak), the resident size after each, and the two sheets' times from the author
// dialog's OK to the PDF written (MB and ms).
int SessionChild(const QString& document) {
  Window w;
  if (!w.Start(document)) return 1;
  const double openPeak = StatusMB("VmHWM:");
  const double openNow = StatusMB("VmRSS:");
  double peaks[2] = {};
  double now[2] = {};
  double ms[2] = {};
  const char* items[2] = {"mnuPrintStd", "mnuPrintLarge"};
  for (int i = 0; i < 2; ++i) {
    if (!w.Print(items[i])) return 1;
    ms[i] = MsBetween(w.okAt, w.shell.openedAt);
    QApplication::processEvents();
    peaks[i] = StatusMB("VmHWM:");
    now[i] = StatusMB("VmRSS:");
  }
  w.window->close();
  std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", openPeak, peaks[0], peaks[1], openNow,
              now[0], now[1], ms[0], ms[1]);
  return 0;
}

// The sessions' figures, each run this program started anew in its child mode
// (--peak-session, with args after it), so every figure starts from an empty process. Counters
// are medians over the runs: peak_MB the session's highest resident size, open_peak_MB that of
// the document open before any sheet, std_peak_MB after the Standard sheet, rest_MB what the
// process holds after the Large sheet, std_ms and large_ms the sheets' times.
void SessionPeaks(benchmark::State& state, const QStringList& args) {
  std::vector<std::vector<double>> runs;
  for (auto _ : state) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peak-session")} + args);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
      state.SkipWithError("the session child failed");
      return;
    }
    std::vector<double> figures;
    for (const QByteArray& f : child.readAllStandardOutput().trimmed().split(' '))
      figures.push_back(f.toDouble());
    if (figures.size() != 8) {
      state.SkipWithError("the session child wrote no figures");
      return;
    }
    runs.push_back(figures);
    state.SetIterationTime((figures[6] + figures[7]) / 1000);
  }
  auto median = [&runs](std::size_t k) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r[k]);
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["open_peak_MB"] = median(0);
  state.counters["std_peak_MB"] = median(1);
  state.counters["peak_MB"] = median(2);
  state.counters["rest_MB"] = median(5);
  state.counters["std_ms"] = median(6);
  state.counters["large_ms"] = median(7);
}

// The whole session in one process, as a user who opens the 24 x 12 MP document and prints
// the Standard and then the Large sheet.
void BM_SessionPeak(benchmark::State& state) {
  {
    Window w;  // makes the document when it is missing, outside the children's figures
    if (!w.Start()) {
      state.SkipWithError("the window or its document could not be set up");
      return;
    }
    w.window->close();
  }
  SessionPeaks(state, {});
}
BENCHMARK(BM_SessionPeak)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same session on a document of one slice, on every face, whose picture is 12000 x 10000
// (the picture limits) of each kind: an 8-bit RGB PNG, a 16-bit RGB PNG, grey, palette and
// interlaced PNGs (the tests' fixture script writes them), and JPEG bytes under the .png name.
QTemporaryDir& KindsFolder() {
  static QTemporaryDir dir;
  return dir;
}

QString KindDocument(const std::string& kind) {
  if (kind == "jpeg") return bench::WriteJpegPictureDocument(KindsFolder().path(), 12000, 10000);
  const std::string name = kind == "rgb8" ? "limit_picture.orn" : "limit_picture_" + kind + ".orn";
  QProcess script;
  script.start(QStringLiteral("python3"), {QStringLiteral(TRINKORA_HEAVY_DOCUMENTS_SCRIPT),
                                           KindsFolder().path(), QString::fromStdString(name)});
  if (!script.waitForFinished(-1) || script.exitCode() != 0) return {};
  return KindsFolder().path() + QLatin1Char('/') + QString::fromStdString(name);
}

void BM_SessionPeakOfPictureKind(benchmark::State& state, const std::string& kind) {
  const QString document = KindDocument(kind);
  if (document.isEmpty()) {
    state.SkipWithError("the document could not be written");
    return;
  }
  SessionPeaks(state, {document});
}
BENCHMARK_CAPTURE(BM_SessionPeakOfPictureKind, Rgb8_12000x10000, std::string("rgb8"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionPeakOfPictureKind, Rgb16_12000x10000, std::string("wide"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionPeakOfPictureKind, Grey_12000x10000, std::string("grey"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionPeakOfPictureKind, Palette_12000x10000, std::string("palette"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionPeakOfPictureKind, Interlaced_12000x10000, std::string("interlaced"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionPeakOfPictureKind, JpegBytes_12000x10000, std::string("jpeg"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The session's memory on the 24 x 12 MP document of each picture kind.
void BM_SessionPeakOfSheet24Kind(benchmark::State& state, const bench::PictureKind& kind) {
  {
    Window maker;
    if (!maker.Start()) {
      state.SkipWithError("the window or its document could not be set up");
      return;
    }
    maker.window->close();
  }
  const QString document = bench::DocumentOfKind(FixtureDocument(), kind);
  if (document.isEmpty()) {
    state.SkipWithError("the document could not be written");
    return;
  }
  SessionPeaks(state, {document});
}

// The photo document of the benchmark's argument: 6 photos of 48 megapixels or 24 of 12; empty,
// with the benchmark skipped, when it could not be made.
QString PhotoDocumentOf(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const QString document =
      PhotoDocument(count, count == 6 ? QSize(8000, 6000) : QSize(4000, 3000));
  if (document.isEmpty()) state.SkipWithError("the photo document could not be made");
  return document;
}

// SheetBuilder alone on the two photo documents: 6 x 48 and 24 x 12 megapixels.
void BM_SheetBuildOfPhotos(benchmark::State& state) {
  const QString document = PhotoDocumentOf(state);
  if (document.isEmpty()) return;
  SheetBuildOf(state, document);
}
BENCHMARK(BM_SheetBuildOfPhotos)->Arg(6)->Arg(24)->ArgName("photos")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The session's memory on the two photo documents: 6 x 48 and 24 x 12 megapixels.
void BM_SessionPeakOfPhotos(benchmark::State& state) {
  const QString document = PhotoDocumentOf(state);
  if (document.isEmpty()) return;
  SessionPeaks(state, {document});
}
BENCHMARK(BM_SessionPeakOfPhotos)->Arg(6)->Arg(24)->ArgName("photos")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

const bool kKindsRegistered = [] {
  for (const bench::PictureKind& kind : bench::PictureKinds()) {
    benchmark::RegisterBenchmark(("BM_StandardSheetOfPictureKind/" + std::string(kind.name)).c_str(),
                                 BM_StandardSheetOfPictureKind, kind)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    benchmark::RegisterBenchmark(("BM_SessionPeakOfSheet24Kind/" + std::string(kind.name)).c_str(),
                                 BM_SessionPeakOfSheet24Kind, kind)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
  }
  return true;
}();

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) {
  trinkora::MapLargeBlocksApart();  // as the program does at start
  // --peak-session [DOCUMENT]: one session on the fixture document or the one named.
  if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--peak-session") == 0) {
    const trinkora::desktop::FontWarmUp fonts;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return trinkora::SessionChild(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
  }
  return trinkora::bench::RunWidgetBenchmarks(argc, argv);
}
