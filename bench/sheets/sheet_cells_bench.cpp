// Sheets of a document of 24 photos, each its own slice, from the picture files to the PDF:
// the cells made from the slices' pictures and records on all cores, each picture decoded no
// larger than its cell is drawn needs (the program's path, with its allocator setting),
// beside what gathering the cells by selecting each slice cost (decode, turn of the whole
// photo, cell, texture file written; one slice after another) and beside ImageMagick making
// the same page: montage of the six pieces, then convert to PDF. All in one run.
//
// Arguments of the sheet benchmarks: megapixels of each photo (12 or 1) and the sheet size.
// peak_MB is the highest resident size of the process during the benchmark's own runs.

#include "bench_support.h"
#include "gui_bench_main.h"
#include "common/large_blocks.h"
#include "fake_services.h"
#include "editing/crop_square.h"
#include "platform/imaging/bgr_color.h"
#include "platform/imaging/kit_image.h"
#include "sheets/piece_picture.h"
#include "sheet_preview.h"
#include "sheets/sheet_builder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace trinkora::sheets {
namespace {

constexpr QRgb kBackground = qRgb(255, 255, 255);

// Starts the peak resident size anew from the present size (Linux: clear_refs 5).
void ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The highest resident size since the last ResetPeak, in MB (VmHWM).
double PeakMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// 24 slices of w x h photos written as Picture<n>.png, each placed differently: every shape,
// turns of 0, 90 and odd angles, a little off the centre.
struct Document {
  // The pictures are kept in the temp folder between runs: making them costs more than the
  // sheet, and their memory would hide the sheet's peak.
  Document(int w, int h)
      : folder(QDir::tempPath() + QStringLiteral("/trinkora-sheet-bench-%1x%2").arg(w).arg(h)) {
    QDir().mkpath(folder);
    for (int s = 1; s <= 24; ++s) {
      if (!QFile::exists(Picture(s))) {
        imaging::KitImage photo;
        photo.LoadPicture(bench::PhotoLike(w, h, s));
        photo.SaveFile(Picture(s), imaging::SaveFormat::Png);
      }
      SliceRecord& r = records[static_cast<std::size_t>(s)];
      r.Width = static_cast<float>(w);
      r.Height = static_cast<float>(h);
      static constexpr float kTurns[] = {0, 12.5f, 90, 30, 180, -45};
      r.Rot = kTurns[s % 6];
      r.Type = static_cast<std::int16_t>(s % 8);
      r.Zoom = 1.0f + 0.05f * static_cast<float>(s % 5);
      r.X = static_cast<float>((s % 3) - 1) * w / 40.0f;
      r.Y = static_cast<float>((s % 4) - 2) * h / 50.0f;
    }
  }
  QString Picture(int s) const { return folder + QStringLiteral("/Picture%1.png").arg(s); }
  QString folder;
  std::array<SliceRecord, 25> records{};
};

Document& DocumentOf(int megapixels) {
  static std::map<int, std::unique_ptr<Document>> documents;
  auto& document = documents[megapixels];
  if (!document)
    document = megapixels >= 12 ? std::make_unique<Document>(4000, 3000)
                                : std::make_unique<Document>(1155, 866);
  return *document;
}

// A builder whose cells come from the document's files as the program makes them.
struct Rig {
  explicit Rig(Document& document) {
    openDocument.title = QStringLiteral("Winter Garden");
    openDocument.author = QStringLiteral("Ann Lee");
    SheetHost host{prompts, state, preview, openDocument};
    host.CellFor = [&document](int slice, QSize drawn) {
      const SliceRecord record = document.records[static_cast<std::size_t>(slice)];
      const QString file = document.Picture(slice);
      return CellJob{PrintCellPeakPixels(file, record, drawn), [file, record, drawn] {
                       imaging::KitImage cell;
                       cell.LoadPicture(PrintCellFromFile(file, record, kBackground, drawn));
                       return cell;
                     }};
    };
    host.OpenInViewer = [](const QString&, const QString&) { return true; };
    host.dataFolder = out.path();
    host.workFolder = out.path();
    host.filesFolder = out.path();
    builder = std::make_unique<SheetBuilder>(std::move(host));
  }
  bool Print(SheetSize size) { return builder->PrintOrn_Click({size, true, true, {}}); }
  QTemporaryDir out;
  bench::QuietPrompts prompts;
  bench::EveryFaceItsOwnSlice preview;
  // The document as the sheet reaches it: the title and author the title block prints.
  QStringList documentCalls;
  trinkora::testing::FakeDocumentServices openDocument{documentCalls};
  SheetState state;
  std::unique_ptr<SheetBuilder> builder;
};

void BM_SheetPdf(benchmark::State& state) {
  Document& document = DocumentOf(static_cast<int>(state.range(0)));
  Rig rig(document);
  const auto size = static_cast<SheetSize>(state.range(1));
  ResetPeak();
  const double resting = PeakMB();
  for (auto _ : state)
    if (!rig.Print(size)) state.SkipWithError("the sheet was not made");
  state.counters["pdf_KB"] = static_cast<double>(QFile(rig.out.path() + "/Ornament.pdf").size()) / 1024;
  state.counters["peak_MB"] = PeakMB();
  state.counters["resting_MB"] = resting;
}
BENCHMARK(BM_SheetPdf)
    ->Args({12, int(SheetSize::Standard)})->Args({12, int(SheetSize::Medium)})
    ->Args({12, int(SheetSize::Large)})->Args({1, int(SheetSize::Standard)})
    ->ArgNames({"MP", "size"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// What gathering the cells by selecting each slice did, one slice after the other: the whole
// photo decoded and turned, the cell cut, the turned photo written as Texture<n>.jpg.
void BM_CellsBySelection(benchmark::State& state) {
  Document& document = DocumentOf(static_cast<int>(state.range(0)));
  QTemporaryDir textures;
  ResetPeak();
  for (auto _ : state) {
    for (int s = 1; s <= 24; ++s) {
      const SliceRecord& record = document.records[static_cast<std::size_t>(s)];
      imaging::KitImage picture;
      picture.LoadFile(document.Picture(s));
      const QImage turned = TurnPicture(picture.Picture(), record.Rot, kBackground);
      SliceRecord placed = record;
      SliceGeometry geo;
      CalculateSliceAndTriangles(placed, record.Width * 0.15f, {turned.width(), turned.height()}, geo);
      benchmark::DoNotOptimize(BuildPrintCell(turned, geo, record.Type, kBackground));
      imaging::KitImage texture;
      texture.LoadPicture(turned);
      texture.SaveFile(textures.path() + QStringLiteral("/Texture%1.jpg").arg(s),
                       imaging::SaveFormat::Jpeg);
    }
  }
  state.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_CellsBySelection)->Arg(12)->Arg(1)->ArgName("MP")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(2);

// ImageMagick: the six Standard pieces of this document (BMP files) composed into one JPEG
// page by montage, then made a PDF by convert (with_pdf 1; 0 where the policy forbids it).
void BM_MontageAndConvertReference(benchmark::State& state) {
  Document& document = DocumentOf(static_cast<int>(state.range(0)));
  if (QStandardPaths::findExecutable("montage").isEmpty() ||
      QStandardPaths::findExecutable("convert").isEmpty()) {
    state.SkipWithError("montage or convert (imagemagick) is not installed");
    return;
  }
  QTemporaryDir work;
  std::array<imaging::KitImage, 25> cells;
  for (int s = 1; s <= 24; ++s)
    cells[static_cast<std::size_t>(s)].LoadPicture(PrintCellFromFile(
        document.Picture(s), document.records[static_cast<std::size_t>(s)], kBackground));
  QStringList montage;
  for (std::size_t n = 0; n < 6; ++n) {
    imaging::KitImage piece;
    const PieceRow& row = kPieceTable[n];
    FaceCells faces{};
    for (std::size_t i = 0; i < 4; ++i) faces[i] = &cells[static_cast<std::size_t>(row.faces[i] + 1)];
    MakeACellPic(piece, faces, row, 1050, false);
    const QString file = work.path() + QStringLiteral("/piece%1.bmp").arg(n + 1);
    piece.SaveFile(file, imaging::SaveFormat::Bmp);
    montage << file;
  }
  const QString page = work.path() + "/montage.jpg";
  montage << "-tile" << "2x3" << "-geometry" << "+0+0" << "-quality" << "90" << page;
  auto run = [&](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitCode() == 0;
  };
  // Where ImageMagick's security policy forbids writing PDF (Debian's does), the page's JPEG is
  // the reference: wrapping a JPEG as it stands into a PDF costs next to nothing.
  const QStringList toPdf = {page, work.path() + "/montage.pdf"};
  const bool pdf = run("montage", montage) && run("convert", toPdf);
  for (auto _ : state) {
    if (!run("montage", montage) || (pdf && !run("convert", toPdf))) {
      state.SkipWithError("montage or convert failed");
      return;
    }
  }
  state.counters["with_pdf"] = pdf ? 1 : 0;
}
BENCHMARK(BM_MontageAndConvertReference)->Arg(12)->Arg(1)->ArgName("MP")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace trinkora::sheets

int main(int argc, char** argv) {
  trinkora::MapLargeBlocksApart();  // as the program does at start
  return trinkora::bench::RunGuiBenchmarks(argc, argv);
}
