// The memory and time of reading a large picture of each kind the way an import reads it (at the
// slice's 1000 pixels across, reduced as it is decoded) and the way a sheet's cell reads a
// progressive JPEG's part: per BMP kind (palette of 1, 4 and 8 bits, RLE8, RLE4, 16 bits 5-5-5
// and 5-6-5, 24 bits, 32 bits plain, with bit fields and with alpha, the OS/2 headers) and a
// progressive JPEG. peak_MB is the most the process held above what it held before the read
// (its peak resident size reset before each read), so a reader that holds the picture whole
// shows the picture's size, one that streams its rows shows a few rows and the reduction.
//
// The pictures are grainy (a one-colour picture hides what a reader holds): the BMPs written by
// tests/fixtures/imaging/make_bmp_kinds.py at 8000 x 6000, the JPEG by the toolkit's writer
// (progressive, quality 90). PICTURE_KINDS_BENCH_FOLDER names a folder whose KIND.bmp and
// progressive.jpg are taken instead (e.g. the script's pictures at 12000 x 10000).
// Measure in a Release build:  build/release/bench/imaging/picture_kinds_bench

#include "bench_support.h"
#include "gui_bench_main.h"
#include "platform/imaging/picture_decoder.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace trinkora {
namespace {

constexpr int kWidth = 8000, kHeight = 6000;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

QString PictureFolder() {
  const QString given = qEnvironmentVariable("PICTURE_KINDS_BENCH_FOLDER");
  return given.isEmpty() ? Folder().path() : given;
}

// The picture of the kind (a BMP kind of make_bmp_kinds.py, or "progressive" for the JPEG),
// written once per run.
QString Picture(const char* kind) {
  const bool jpeg = QLatin1String(kind) == QLatin1String("progressive");
  const QString path =
      PictureFolder() + QLatin1Char('/') + QLatin1String(kind) + (jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
  if (QFile::exists(path)) return path;
  if (jpeg) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(true);
    if (!writer.write(bench::PhotoLike(kWidth, kHeight, 55))) std::abort();
  } else {
    const QString script = QStringLiteral(TRINKORA_SOURCE_DIR "/tests/fixtures/imaging/make_bmp_kinds.py");
    if (QProcess::execute(QStringLiteral("python3"),
                          {script, PictureFolder(), QString::number(kWidth), QString::number(kHeight),
                           QLatin1String(kind)}) != 0)
      std::abort();
  }
  return path;
}

// A field of /proc/self/status in MB.
double StatusMB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
  return -1;
}

// Puts the peak resident size back to the present one (Linux: 5 into clear_refs).
bool ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Runs read once an iteration; peak_MB is the largest rise of the peak above the resident size
// before a read.
template <typename Read>
void Measure(benchmark::State& state, Read read) {
  double most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool reset = ResetPeak();
    const double before = StatusMB("VmRSS:");
    state.ResumeTiming();
    read();
    if (reset) most = std::max(most, StatusMB("VmHWM:") - before);
  }
  state.counters["peak_MB"] = most;
}

QSize SliceSize(QSize full) { return {1000, full.height() * 1000 / full.width()}; }

void BM_ImportDecode(benchmark::State& state, const char* kind) {
  const QString path = Picture(kind);
  Measure(state, [&] {
    const QImage picture = imaging::DecodePictureFileScaled(path, SliceSize);
    if (picture.width() != 1000) state.SkipWithError("not decoded at the slice's size");
  });
}

#define KIND(name) BENCHMARK_CAPTURE(BM_ImportDecode, name, #name)->Unit(benchmark::kMillisecond)->UseRealTime()
KIND(rgb24);
KIND(pal8);
KIND(pal4);
KIND(mono1);
KIND(rle8);
KIND(rle4);
KIND(rgb555);
KIND(rgb565);
KIND(rgb32);
KIND(bf32);
KIND(argb32);
KIND(os2pal8);
KIND(os2rgb24);
KIND(progressive);
#undef KIND

// A sheet cell's part of the progressive JPEG: a third of the picture's width and height from
// its middle, wanted at a quarter of that (libjpeg's quarter reduction).
void BM_CellPartOfProgressiveJpeg(benchmark::State& state) {
  const QString path = Picture("progressive");
  const imaging::PictureInfo info = imaging::ProbePictureFile(path);
  const int side = std::min(info.width, info.height) / 3 / 8 * 8;
  const QRect region((info.width - side) / 2 / 8 * 8, (info.height - side) / 2 / 8 * 8, side, side);
  Measure(state, [&] {
    if (!imaging::DecodeJpegRegionScaled(path, region, QSize(side / 4, side / 4)))
      state.SkipWithError("the part was not read");
  });
}
BENCHMARK(BM_CellPartOfProgressiveJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunGuiBenchmarks(argc, argv); }
