// The Load command on documents from outside, each figure beside its reference from the same
// run: 24 slices of 1000 x 1000 pictures (reference: `unzip -q` of the same file), 24
// slices of 4000 x 3000 pictures (reference: the yardstick "unzip, then decode every picture
// once on 8 threads", and `unzip -q` alone) and 6 slices of 8000 x 6000 (48-megapixel)
// pictures (reference: `unzip -q`), and the 24 x 4000 x 3000 document with every member
// deflated, as another program may pack it (reference: `unzip -q`); and 24 x 4000 x 3000
// against 6 x 8000 x 6000 with the slices' PNGs as the program writes them, read in the bands
// their band table names, beside the same files without the table (one stream each, as
// before the table), all four in the same run. The load is the whole
// command as the window runs it, 3D preview included: staging with every check, the folder swap, the slice table, the
// strip's 24 thumbnails and the 24 face textures.
//
// cpu_ms is the processor time of all threads (and child processes) per run: what a figure
// costs whatever else the machine is running. Peak resident sizes are measured in a child process per figure (this program run again
// with --peak-load or --peak-yardstick, which reports its own VmHWM), so each starts from the
// same empty process and none counts what this one holds.
//
// The documents are written once per run into a temporary folder: each slice's picture as a
// PNG, its texture as a JPEG of quality 90 (both at full size, as other programs leave them)
// and a 64-pixel thumbnail.
//
// Three small hostile documents from the tests' fixture script: 8 thumbnails, and 8 face
// textures, each a 10000 x 12000 PNG (120 megapixels, 480 MB when held whole), and 6 face
// textures of 8192 x 8192. The load keeps
// the thumbnails at the strip's 64 pixels and the textures at 1024, reading them row by row.
//
// Two documents at the picture limits, loaded with the real slice editor (the others leave it
// out): the current slice's picture 12000 x 10000 (120 megapixels) without a thumbnail, and
// the same with its texture and transparent twin at that size too. Peak resident sizes
// (Release, --peak-load-editor): 944 and 1410 MB while the missing thumbnail was made from the
// picture read whole and the twin was kept whole; 631 and 637 MB with both read reduced; 204
// and 205 MB since the editor holds a picture over 16 megapixels reduced and writes its
// texture file from the picture's rows. A 9000 x 7500 picture (67.5 megapixels, which a turn
// of 17 degrees keeps within the limits; --peak-load-editor-turn loads it and turns it):
// 368 MB loaded and 825 MB turned with the picture and its turn held whole; 154 and 256 MB
// now (the texture file of the turn made band by band from the picture kept on disk, each
// band from the strip of the picture it shows, sampled as the whole turn samples it).
//
// The 12000 x 10000 picture of every other kind (--peak-load-editor, -copy: then Copy
// Picture's work, -cell: then the print cell from the file and the editor's cell; Release, MB):
//   kind                 load  copy  cell   while decoded whole (before)
//   8-bit RGB PNG        204   205   205    204   571   204
//   16-bit RGB PNG       205   205   205    1013  1029  1029
//   grey PNG             204   204   204    670   685   712
//   palette PNG          204   204   204    670   685   711
//   interlaced RGB PNG   239   239   239    569   570   712
//   JPEG bytes (.png)    155   155   176    571   572   571
// Every PNG is read row by row (an interlaced one in strips of its even rows), a JPEG by DCT
// scaling, rows and regions; Copy Picture writes the file's rows into a PNG for the clipboard.
//
// Every picture kind (BM_LoadKind, BM_UnzipKind, BM_DecodeFloorKind): our banded PNG, Qt's,
// a plain zlib writer's and ImageMagick's PNGs and JPEG bytes, 24 x 4000 x 3000 and 6 x 8000 x
// 6000, each load with the real editor beside `unzip -q` and the decode floor of the same
// document. For documents from anywhere (real photos), --time-load[-editor] PATH RUNS and
// --decode-floor FOLDER RUNS print each run's milliseconds.

#include "bench_documents.h"
#include "bench_support.h"
#include "common/large_blocks.h"
#include "common/parallel.h"
#include "document/ornament_file.h"
#include "editing/crop_square.h"
#include "editing/slice_editor.h"
#include "document/document_files.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/qt_clipboard.h"
#include "platform/desktop/qt_input_state.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/picture_store.h"
#include "platform/imaging/png_reader.h"
#include "preview/ornament_preview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace trinkora {
namespace {

constexpr int kSlices = 24;

using bench::QuietPrompts;

class View final : public RenderView {
 public:
  QSize ClientSize() const override { return {400, 400}; }
  QRect ScreenRect() const override { return {0, 0, 400, 400}; }
  void ShowFrame(const render3d::Image&) override {}
};

// The slice editor as the window has it, with views of the window's sizes: the triangle
// view takes the turned picture at its size, as the window's layout does.
struct RealEditor final : EditorHost, CaptionHint, EditorViews, desktop::InputState {
  void Beep() override {}
  void ShowHint(const QString&) override {}
  void EndHint() override {}
  void SetAdjustIcon(int) override {}
  void SetTriIcon(int) override {}
  void LayoutScreen(bool) override {
    if (editor) triangleView = ViewPicture(editor->RotatedPicture(), TriangleViewSize());
  }
  void ShowZoomedView(bool) override {}
  void CloseDirectionPanel() override {}
  QSize TriangleViewSize() const override { return {342, 256}; }
  bool ZoomedViewShown() const override { return false; }
  QSize ZoomedViewSize() const override { return {256, 256}; }
  void ShowZoomedPicture(const QImage&) override {}
  void ShowOutline(const std::optional<std::array<QPoint, 3>>&) override {}
  void ShowDragCursor(EditorViewId, bool) override {}
  bool KeyDown(int) const override { return false; }
  bool CtrlDown() const override { return false; }
  Qt::MouseButtons MouseButtons() const override { return {}; }
  QPoint CursorPos() const override { return {}; }
  void SetCursorPos(const QPoint&) override {}
  QObject* FocusWidget() const override { return nullptr; }

  SliceEditor* editor = nullptr;
  QImage triangleView;
  EditorState state;
};

// The document parts of the window with the real 3D preview, and the real slice editor when
// withEditor (else one that does nothing, which leaves the editor's pictures out).
struct Rig {
  QTemporaryDir root;
  AppFolders folders = MakeAppFolders(root.path() + "/data", root.path() + "/docs", 1);
  QuietPrompts prompts;
  bench::IdleHost host;
  bench::NoEditor noEditor;
  RealEditor realEditor;
  QWidget client;
  SliceTable table{QString(), prompts};
  SliceTableSource sliceSource{table};
  View view;
  desktop::SteadyClock clock;
  desktop::QtInputState input;
  OrnamentPreview ornament{OrnamentPreview::Services{host, sliceSource, prompts, clock, &input},
                           &view};
  OrnamentPreview& preview = ornament;
  std::unique_ptr<SliceEditor> sliceEditor;
  EditorServices& editor;
  SliceThumbs thumbs;
  ThumbnailStrip strip{&client, thumbs};
  SliceDocument slices{table, thumbs, editor, prompts};
  BusyState busy;
  SheetState sheet;
  DocumentFiles document{slices, preview, editor, prompts, busy, sheet};

  explicit Rig(bool withEditor = false)
      : sliceEditor(withEditor ? std::make_unique<SliceEditor>(SliceEditor::Services{
                                     table, realEditor, realEditor, preview, realEditor,
                                     realEditor, realEditor.state})
                               : nullptr),
        editor(sliceEditor ? static_cast<EditorServices&>(*sliceEditor) : noEditor) {
    realEditor.editor = sliceEditor.get();
    if (sliceEditor) {
      sliceEditor->SetDocument(document);
      sliceEditor->EditorReady = true;
    }
    for (const QString& f : {folders.DataFolder, folders.InstanceFolder, folders.OrnamentsFolder})
      QDir().mkpath(f);
    document.SetFolders(folders);
    if (!ornament.StartScene(false, 0, QString())) std::abort();
  }
  bool Load(const QString& path) { return document.LoadOrnament(path); }
};

QString WriteDocument(const QString& folder, int width, int height, int slices,
                      bench::PngWriter writer = bench::PngWriter::Qt) {
  return bench::WriteLargeDocument(folder, width, height, slices, writer);
}

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

const QString& Document(int width, int height, int slices = kSlices,
                        bench::PngWriter writer = bench::PngWriter::Qt) {
  static std::map<std::tuple<int, int, int, bench::PngWriter>, QString> documents;
  QString& path = documents[{width, height, slices, writer}];
  if (path.isEmpty()) path = WriteDocument(Scratch().path(), width, height, slices, writer);
  return path;
}

// Runs a program and waits for it; false when it failed.
bool RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Unzip(const QString& path, const QString& folder) {
  return RunChild({"unzip", "-q", "-o", path.toStdString(), "-d", folder.toStdString()});
}

// Every picture in folder decoded once, at full size, on up to 8 threads.
bool DecodeAll(const QString& folder) {
  const QStringList names = QDir(folder).entryList({"*.png", "*.jpg"}, QDir::Files);
  std::atomic<bool> ok{true};
  ParallelFor(static_cast<std::size_t>(names.size()), [&](std::size_t i) {
    try {
      imaging::DecodePictureFile(folder + QLatin1Char('/') + names[static_cast<qsizetype>(i)]);
    } catch (...) {
      ok = false;
    }
  });
  return ok;
}

// The decode floor of an unpacked document: every picture in folder checked once, at an eighth
// of its size where the reader scales (every row or block still read), all at once on up to 8
// threads.
bool DecodeFloor(const QString& folder) {
  const QStringList names = QDir(folder).entryList({"*.png", "*.jpg"}, QDir::Files);
  std::atomic<bool> ok{true};
  ParallelFor(static_cast<std::size_t>(names.size()), [&](std::size_t i) {
    try {
      const QString file = folder + QLatin1Char('/') + names[static_cast<qsizetype>(i)];
      const imaging::PictureInfo info = imaging::ProbePictureFile(file);
      imaging::CheckPictureFile(file, std::max(1, std::max(info.width, info.height) / 8));
    } catch (...) {
      ok = false;
    }
  });
  return ok;
}

QString Self() { return QCoreApplication::applicationFilePath(); }

// This process's peak resident size in MB (VmHWM: of its own memory since it started).
double PeakResidentMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
  return -1;
}

// Runs this program in one of its child modes; the peak resident size it reports, -1 on failure.
double ChildPeakMB(const char* mode, const QString& path) {
  QProcess child;
  child.start(Self(), {QString::fromLatin1(mode), path});
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return -1;
  bool ok = false;
  const double peak = child.readAllStandardOutput().trimmed().toDouble(&ok);
  return ok ? peak : -1;
}

void Report(benchmark::State& state, const QString& path) {
  state.counters["archive_MB"] = static_cast<double>(QFileInfo(path).size()) / (1 << 20);
}

// Processor time of every thread of this process (who = RUSAGE_SELF) or of its finished
// children (RUSAGE_CHILDREN), in seconds: what a figure costs whatever else the machine runs.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Sets the counter cpu_ms: processor time per iteration of this process and its children.
class CpuCounter {
 public:
  CpuCounter() : start_(Now()) {}
  void Report(benchmark::State& state) const {
    const double per = (Now() - start_) * 1000.0 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_ms"] = per;
  }

 private:
  static double Now() { return CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN); }
  double start_;
};

// `unzip -q` of the document at path: the reference of each load.
void UnzipQ(benchmark::State& state, const QString& path) {
  QTemporaryDir out;
  const CpuCounter cpu;
  for (auto _ : state)
    if (!Unzip(path, out.path())) state.SkipWithError("unzip failed");
  cpu.Report(state);
  Report(state, path);
}

// ---- 24 x 1000 x 1000

void BM_LoadCommand_24x1000x1000(benchmark::State& state) {
  const QString& path = Document(1000, 1000);
  Rig rig;
  const CpuCounter cpu;
  for (auto _ : state)
    if (!rig.Load(path)) state.SkipWithError("load failed");
  cpu.Report(state);
  Report(state, path);
}
BENCHMARK(BM_LoadCommand_24x1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_UnzipQ_24x1000x1000(benchmark::State& state) { UnzipQ(state, Document(1000, 1000)); }
BENCHMARK(BM_UnzipQ_24x1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// ---- 24 x 4000 x 3000

// The Load command on the document at path, with its processor time and its peak resident size.
// With the editor, the load's selection of the current slice gives it its picture, as in the
// window.
void LoadWithPeak(benchmark::State& state, const QString& path, bool withEditor = false) {
  Rig rig(withEditor);
  const CpuCounter cpu;
  for (auto _ : state)
    if (!rig.Load(path)) state.SkipWithError("load failed");
  cpu.Report(state);
  state.counters["peak_RSS_MB"] =
      ChildPeakMB(withEditor ? "--peak-load-editor" : "--peak-load", path);
  if (withEditor) state.counters["peak_turn17_RSS_MB"] = ChildPeakMB("--peak-load-editor-turn", path);
  Report(state, path);
}

void BM_LoadCommand_24x4000x3000(benchmark::State& state) {
  LoadWithPeak(state, Document(4000, 3000));
}
BENCHMARK(BM_LoadCommand_24x4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_Yardstick_UnzipThenDecodeOn8Threads_24x4000x3000(benchmark::State& state) {
  const QString& path = Document(4000, 3000);
  QTemporaryDir out;
  const CpuCounter cpu;
  for (auto _ : state)
    if (!Unzip(path, out.path()) || !DecodeAll(out.path())) state.SkipWithError("failed");
  cpu.Report(state);
  state.counters["peak_RSS_MB"] = ChildPeakMB("--peak-yardstick", path);
  Report(state, path);
}
BENCHMARK(BM_Yardstick_UnzipThenDecodeOn8Threads_24x4000x3000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_UnzipQ_24x4000x3000(benchmark::State& state) { UnzipQ(state, Document(4000, 3000)); }
BENCHMARK(BM_UnzipQ_24x4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// The same document as another program may pack it: every member deflated (zip -6).
const QString& DeflatedDocument(int width, int height) {
  static std::map<std::pair<int, int>, QString> documents;
  QString& path = documents[{width, height}];
  if (path.isEmpty()) {
    const QString files = Scratch().path() + QStringLiteral("/deflated-files");
    QDir().mkpath(files);
    const QString packed = Scratch().path() + QStringLiteral("/Deflated%1x%2.orn").arg(width).arg(height);
    std::vector<std::string> zip{"zip", "-q", "-j", "-6", packed.toStdString()};
    if (!Unzip(Document(width, height), files)) std::abort();
    for (const QString& name : QDir(files).entryList(QDir::Files))
      zip.push_back(QString(files + QLatin1Char('/') + name).toStdString());
    if (!RunChild(zip)) std::abort();
    QDir(files).removeRecursively();
    path = packed;
  }
  return path;
}

void BM_LoadCommand_24x4000x3000Deflated(benchmark::State& state) {
  LoadWithPeak(state, DeflatedDocument(4000, 3000));
}
BENCHMARK(BM_LoadCommand_24x4000x3000Deflated)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_UnzipQ_24x4000x3000Deflated(benchmark::State& state) {
  UnzipQ(state, DeflatedDocument(4000, 3000));
}
BENCHMARK(BM_UnzipQ_24x4000x3000Deflated)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// ---- 6 x 8000 x 6000 (48 megapixels)

void BM_LoadCommand_6x8000x6000(benchmark::State& state) {
  LoadWithPeak(state, Document(8000, 6000, 6));
}
BENCHMARK(BM_LoadCommand_6x8000x6000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_UnzipQ_6x8000x6000(benchmark::State& state) { UnzipQ(state, Document(8000, 6000, 6)); }
BENCHMARK(BM_UnzipQ_6x8000x6000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// ---- the program's own PNGs: 24 x 4000 x 3000 against 6 x 8000 x 6000, the same pixels, as
// the program writes them (with the band table: each picture's bands read on several threads)
// and the same files without the table (each picture's image data one stream, as every picture
// was read before the table). banded_reads: pictures read in bands per load.

void LoadOwn(benchmark::State& state, int width, int height, int slices, bench::PngWriter writer) {
  const QString& path = Document(width, height, slices, writer);
  const std::uint64_t before = imaging::PngBandedReads();
  LoadWithPeak(state, path);
  state.counters["banded_reads"] =
      static_cast<double>(imaging::PngBandedReads() - before) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_LoadCommand_OwnPng_24x4000x3000(benchmark::State& state) {
  LoadOwn(state, 4000, 3000, kSlices, bench::PngWriter::Own);
}
BENCHMARK(BM_LoadCommand_OwnPng_24x4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_LoadCommand_OwnPng_6x8000x6000(benchmark::State& state) {
  LoadOwn(state, 8000, 6000, 6, bench::PngWriter::Own);
}
BENCHMARK(BM_LoadCommand_OwnPng_6x8000x6000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_LoadCommand_OwnPngOneStream_24x4000x3000(benchmark::State& state) {
  LoadOwn(state, 4000, 3000, kSlices, bench::PngWriter::OwnOneStream);
}
BENCHMARK(BM_LoadCommand_OwnPngOneStream_24x4000x3000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_LoadCommand_OwnPngOneStream_6x8000x6000(benchmark::State& state) {
  LoadOwn(state, 8000, 6000, 6, bench::PngWriter::OwnOneStream);
}
BENCHMARK(BM_LoadCommand_OwnPngOneStream_6x8000x6000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

// ---- every kind of picture a document from elsewhere carries, 24 x 4000 x 3000 against
// 6 x 8000 x 6000: our banded PNG, other programs' PNGs (Qt's writer; a plain zlib writer, no
// filters and chunks of 8 KB; ImageMagick's, its own filters per row) and JPEG bytes under the
// .png name. Each load runs with the real slice editor, as in the window (the current slice's
// texture file is written from the load's one decode of its picture), beside its
// references from the same run: `unzip -q` of the same document, and the decode floor (the
// document unpacked, then DecodeFloor on it).

void BM_LoadKind(benchmark::State& state, int width, int height, int slices, bench::PngWriter writer) {
  LoadWithPeak(state, Document(width, height, slices, writer), true);
}

void BM_UnzipKind(benchmark::State& state, int width, int height, int slices, bench::PngWriter writer) {
  UnzipQ(state, Document(width, height, slices, writer));
}

void BM_DecodeFloorKind(benchmark::State& state, int width, int height, int slices,
                        bench::PngWriter writer) {
  QTemporaryDir out;
  if (!Unzip(Document(width, height, slices, writer), out.path())) state.SkipWithError("unzip failed");
  const CpuCounter cpu;
  for (auto _ : state)
    if (!DecodeFloor(out.path())) state.SkipWithError("decode failed");
  cpu.Report(state);
}

#define TRINKORA_KIND_BENCHMARKS(name, writer)                                                    \
  BENCHMARK_CAPTURE(BM_LoadKind, name##_24x4000x3000, 4000, 3000, kSlices, writer)                \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);                                  \
  BENCHMARK_CAPTURE(BM_UnzipKind, name##_24x4000x3000, 4000, 3000, kSlices, writer)               \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);                                  \
  BENCHMARK_CAPTURE(BM_DecodeFloorKind, name##_24x4000x3000, 4000, 3000, kSlices, writer)         \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);                                  \
  BENCHMARK_CAPTURE(BM_LoadKind, name##_6x8000x6000, 8000, 6000, 6, writer)                       \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);                                  \
  BENCHMARK_CAPTURE(BM_UnzipKind, name##_6x8000x6000, 8000, 6000, 6, writer)                      \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);                                  \
  BENCHMARK_CAPTURE(BM_DecodeFloorKind, name##_6x8000x6000, 8000, 6000, 6, writer)                \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3)

TRINKORA_KIND_BENCHMARKS(OwnPng, bench::PngWriter::Own);
TRINKORA_KIND_BENCHMARKS(QtPng, bench::PngWriter::Qt);
TRINKORA_KIND_BENCHMARKS(PlainZlibPng, bench::PngWriter::PlainZlib);
TRINKORA_KIND_BENCHMARKS(ImageMagickPng, bench::PngWriter::ImageMagick);
// The same ImageMagick PNGs, each with a camera's EXIF (orientation 1) in an eXIf chunk:
// the twin of ImageMagickPng.
TRINKORA_KIND_BENCHMARKS(ImageMagickExifPng, bench::PngWriter::ImageMagickExif);
TRINKORA_KIND_BENCHMARKS(JpegBytes, bench::PngWriter::JpegBytes);

// ---- hostile documents: 8 x 10000 x 12000 thumbnails, 8 x 10000 x 12000 face textures

const QString& HeavyDocument(const char* name) {
  static std::map<std::string, QString> documents;
  QString& path = documents[name];
  if (path.isEmpty()) {
    if (!RunChild({"python3", TRINKORA_HEAVY_DOCUMENTS_SCRIPT, Scratch().path().toStdString(), name}))
      std::abort();
    path = Scratch().path() + QLatin1Char('/') + QLatin1String(name);
  }
  return path;
}

void BM_LoadCommand_8Thumbnails10000x12000(benchmark::State& state) {
  LoadWithPeak(state, HeavyDocument("huge_thumbnails.orn"));
}
BENCHMARK(BM_LoadCommand_8Thumbnails10000x12000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommand_8FaceTextures10000x12000(benchmark::State& state) {
  LoadWithPeak(state, HeavyDocument("huge_face_textures.orn"));
}
BENCHMARK(BM_LoadCommand_8FaceTextures10000x12000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 6 slices whose textures are 8192 x 8192 PNGs, on all 24 faces (about 70 KB).
void BM_LoadCommand_6Textures8192x8192(benchmark::State& state) {
  LoadWithPeak(state, HeavyDocument("huge_textures.orn"));
}
BENCHMARK(BM_LoadCommand_6Textures8192x8192)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- documents at the picture limits, loaded with the real slice editor: the current slice's
// picture 12000 x 10000 (120 megapixels), and the same with its texture and transparent twin
// at that size too, as the program writes such a document itself.

void BM_LoadCommandWithEditor_Picture12000x10000(benchmark::State& state) {
  LoadWithPeak(state, HeavyDocument("limit_picture.orn"), true);
}
BENCHMARK(BM_LoadCommandWithEditor_Picture12000x10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommandWithEditor_Picture9000x7500(benchmark::State& state) {
  LoadWithPeak(state, HeavyDocument("turnable_picture.orn"), true);
}
BENCHMARK(BM_LoadCommandWithEditor_Picture9000x7500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommandWithEditor_PictureAndTexture12000x10000(benchmark::State& state) {
  LoadWithPeak(state, HeavyDocument("limit_picture_texture.orn"), true);
}
BENCHMARK(BM_LoadCommandWithEditor_PictureAndTexture12000x10000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- the same document with its 12000 x 10000 picture of every other kind: a 16-bit RGB PNG,
// grey, palette and interlaced PNGs, and JPEG bytes under the .png name (documents from
// outside carry them, and a save keeps them). Beside the load's peak, the peaks of the
// commands on the picture: Copy Picture (peak_copy_RSS_MB) and the editor's print cell
// (peak_cell_RSS_MB, the cell of the slice's square from the picture at full size).

const QString& JpegLimitDocument() {
  static const QString path = bench::WriteJpegPictureDocument(Scratch().path(), 12000, 10000);
  return path;
}

void LoadKindWithPeaks(benchmark::State& state, const QString& path) {
  LoadWithPeak(state, path, true);
  state.counters["peak_copy_RSS_MB"] = ChildPeakMB("--peak-load-editor-copy", path);
  state.counters["peak_cell_RSS_MB"] = ChildPeakMB("--peak-load-editor-cell", path);
}

void BM_LoadCommandWithEditor_Picture12000x10000Rgb8(benchmark::State& state) {
  LoadKindWithPeaks(state, HeavyDocument("limit_picture.orn"));
}
BENCHMARK(BM_LoadCommandWithEditor_Picture12000x10000Rgb8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommandWithEditor_Picture12000x10000Rgb16(benchmark::State& state) {
  LoadKindWithPeaks(state, HeavyDocument("limit_picture_wide.orn"));
}
BENCHMARK(BM_LoadCommandWithEditor_Picture12000x10000Rgb16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommandWithEditor_Picture12000x10000Grey(benchmark::State& state) {
  LoadKindWithPeaks(state, HeavyDocument("limit_picture_grey.orn"));
}
BENCHMARK(BM_LoadCommandWithEditor_Picture12000x10000Grey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommandWithEditor_Picture12000x10000Palette(benchmark::State& state) {
  LoadKindWithPeaks(state, HeavyDocument("limit_picture_palette.orn"));
}
BENCHMARK(BM_LoadCommandWithEditor_Picture12000x10000Palette)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommandWithEditor_Picture12000x10000Interlaced(benchmark::State& state) {
  LoadKindWithPeaks(state, HeavyDocument("limit_picture_interlaced.orn"));
}
BENCHMARK(BM_LoadCommandWithEditor_Picture12000x10000Interlaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadCommandWithEditor_Picture12000x10000JpegBytes(benchmark::State& state) {
  LoadKindWithPeaks(state, JpegLimitDocument());
}
BENCHMARK(BM_LoadCommandWithEditor_Picture12000x10000JpegBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  trinkora::MapLargeBlocksApart();  // as the program does at start
  // The children of the peak figures: one load, or the yardstick, then out.
  if (argc == 3 && std::strcmp(argv[1], "--peak-yardstick") == 0) {
    QCoreApplication app(argc, argv);
    QTemporaryDir out;
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (!trinkora::Unzip(path, out.path()) || !trinkora::DecodeAll(out.path())) return 1;
    std::printf("%.1f\n", trinkora::PeakResidentMB());
    return 0;
  }
  // Writes a document of the benchmarks into a folder and names it, for a profiler to run
  // --peak-load on: --write-document FOLDER WIDTH HEIGHT SLICES.
  if (argc == 6 && std::strcmp(argv[1], "--write-document") == 0) {
    QGuiApplication app(argc, argv);
    std::printf("%s\n", qPrintable(trinkora::WriteDocument(QString::fromLocal8Bit(argv[2]),
                                                            std::atoi(argv[3]), std::atoi(argv[4]),
                                                            std::atoi(argv[5]))));
    return 0;
  }
  // --write-picture-document FOLDER PICTURE: a document of one slice of that picture file's
  // bytes (any kind), for the program to open.
  if (argc == 4 && std::strcmp(argv[1], "--write-picture-document") == 0) {
    QGuiApplication app(argc, argv);
    std::printf("%s\n", qPrintable(trinkora::bench::WritePictureFileDocument(
                             QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]))));
    return 0;
  }
  QApplication app(argc, argv);
  // --peak-load-editor-turn: the load, then a turn of 17 degrees of the current slice, as a
  // rotate step makes it (the turned picture, its faces and its texture file).
  // --peak-load-editor-copy: the load, then Copy Picture's work (the full picture onto the
  // clipboard). --peak-load-editor-cell: the load, then the slice's print cell as a sheet makes
  // it from the file (drawn at 2000 x 1000) and as the editor makes it (its cell test).
  // --decode-floor FOLDER RUNS: the decode floor of an unpacked document (DecodeFloor), each
  // run's milliseconds on a line.
  if (argc == 4 && std::strcmp(argv[1], "--decode-floor") == 0) {
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int run = 0; run < std::atoi(argv[3]); ++run) {
      const auto start = std::chrono::steady_clock::now();
      if (!trinkora::DecodeFloor(folder)) return 1;
      std::printf("%.1f\n", std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - start).count());
      std::fflush(stdout);
    }
    return 0;
  }
  // --time-load[-editor] PATH RUNS: the Load command on a document from anywhere, RUNS times
  // in one window rig, each run's milliseconds on a line (a profiler or a script takes the
  // median and sets it beside its own references).
  if (argc == 4 && (std::strcmp(argv[1], "--time-load") == 0 ||
                    std::strcmp(argv[1], "--time-load-editor") == 0)) {
    trinkora::Rig rig(std::strcmp(argv[1], "--time-load-editor") == 0);
    const QString path = QString::fromLocal8Bit(argv[2]);
    for (int run = 0; run < std::atoi(argv[3]); ++run) {
      const auto start = std::chrono::steady_clock::now();
      if (!rig.Load(path)) return 1;
      std::printf("%.1f\n", std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - start).count());
      std::fflush(stdout);
    }
    return 0;
  }
  const auto mode = [&](const char* name) { return argc == 3 && std::strcmp(argv[1], name) == 0; };
  const bool turn = mode("--peak-load-editor-turn");
  const bool copy = mode("--peak-load-editor-copy"), cell = mode("--peak-load-editor-cell");
  const bool withEditor = turn || copy || cell || mode("--peak-load-editor");
  if (withEditor || (argc == 3 && std::strcmp(argv[1], "--peak-load") == 0)) {
    trinkora::Rig rig(withEditor);
    if (!rig.Load(QString::fromLocal8Bit(argv[2]))) return 1;
    if (turn) {
      trinkora::SliceRecord* slice = rig.table.Slice(rig.table.CurrentSlice);
      if (!slice) return 1;
      slice->Rot = 17;
      rig.sliceEditor->RotateSliceTexture(slice->Rot);
      rig.sliceEditor->RecalcSlice();
    }
    if (copy) {
      trinkora::desktop::QtClipboard clipboard;
      const QString file = rig.sliceEditor->ReducedPictureFile();
      if (file.isEmpty())
        clipboard.SetImage(rig.sliceEditor->FullPicture());
      else
        clipboard.SetPictureFile(trinkora::imaging::SavePictureToTemporaryPng(file));
    }
    if (cell) {
      const trinkora::SliceRecord* slice = rig.table.Slice(rig.table.CurrentSlice);
      if (!slice) return 1;
      const QImage fromFile = trinkora::PrintCellFromFile(rig.table.CurrentPictureFile, *slice,
                                                          qRgb(255, 255, 255), QSize(2000, 1000));
      rig.sliceEditor->DoTest_Click();
      if (fromFile.isNull() || rig.sliceEditor->CellPicture().isNull()) return 1;
    }
    std::printf("%.1f\n", trinkora::PeakResidentMB());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
