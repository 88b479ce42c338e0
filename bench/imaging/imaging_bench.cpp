// The picture work users wait for, on a 4000 × 3000 photo-like picture: a free turn, the
// 320-pixel working copy, decoding and saving a camera-sized JPEG, and saving and decoding it
// as a PNG (a pasted or edited slice picture is kept whole), beside Qt's own PNG writer.
//
// PNG reading, on the same files (the photo written by Qt's PNG writer, as other programs leave
// pictures, at 4000 x 3000 and cut to 1000 x 1000): the toolkit's decoder (libpng and zlib)
// beside our own reader (png_reader.h), checking only and keeping the picture, and the inflate
// alone on the file's gathered image data: zlib, libdeflate (in one piece) and ISA-L (streaming
// into a buffer of 256 KB, as the reader does). And our reader on the photo as our own writer
// leaves it, in the bands its band table names and, with the table taken out, as one stream.
// Measure in a Release build:  build/release/bench/imaging/imaging_bench

#include "gui_bench_main.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/png_band_table.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/png_reader.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

namespace trinkora::imaging {
namespace {

// Smooth shading, soft shapes and fine grain: compresses and scales like a photograph.
const KitImage& Photo() {
  static const KitImage photo = [] {
    QImage picture(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      unsigned seed = 2654435761u * static_cast<unsigned>(y + 1);
      for (int x = 0; x < picture.width(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = static_cast<int>(seed >> 28) - 8;
        const double fx = x / 4000.0, fy = y / 3000.0;
        const int r = static_cast<int>(120 + 90 * std::sin(6 * fx + 2 * fy)) + grain;
        const int g = static_cast<int>(110 + 80 * std::cos(5 * fy - 3 * fx)) + grain;
        const int b = static_cast<int>(100 + 70 * std::sin(4 * (fx + fy))) + grain;
        line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
      }
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
      const QPointF centre(97 * i * 37 % 4000, 61 * i * 53 % 3000);
      QRadialGradient shade(centre, 150 + 7 * i);
      shade.setColorAt(0, QColor::fromHsv(i * 9 % 360, 200, 230));
      shade.setColorAt(1, QColor::fromHsv(i * 9 % 360, 120, 60, 0));
      painter.setBrush(shade);
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(centre, 150 + 7 * i, 110 + 5 * i);
    }
    painter.end();
    KitImage image;
    image.LoadPicture(picture);
    return image;
  }();
  return photo;
}

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

void BM_Rotate17Smooth(benchmark::State& state) {
  const KitImage& photo = Photo();  // made outside the timed loop
  for (auto _ : state) {
    KitImage image = photo;
    image.Rotate(17);
    benchmark::DoNotOptimize(image.Width());
  }
}
BENCHMARK(BM_Rotate17Smooth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResampleTo320Wide(benchmark::State& state) {
  const KitImage& photo = Photo();
  for (auto _ : state) {
    KitImage image = photo;
    image.Resample(320, 0);
    benchmark::DoNotOptimize(image.Height());
  }
}
BENCHMARK(BM_ResampleTo320Wide)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeJpeg4000x3000(benchmark::State& state) {
  const QString path = Folder().filePath(QStringLiteral("photo.jpg"));
  Photo().SaveFile(path, SaveFormat::Jpeg);
  for (auto _ : state) {
    KitImage image;
    image.LoadFile(path);
    benchmark::DoNotOptimize(image.Width());
  }
}
BENCHMARK(BM_DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveJpegQuality90(benchmark::State& state) {
  const QString path = Folder().filePath(QStringLiteral("saved.jpg"));
  KitImage image = Photo();
  image.SetSaveQuality(90);
  for (auto _ : state) image.SaveFile(path, SaveFormat::Jpeg);
}
BENCHMARK(BM_SaveJpegQuality90)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePng(benchmark::State& state) {
  const QString path = Folder().filePath(QStringLiteral("saved.png"));
  const KitImage& photo = Photo();
  for (auto _ : state) photo.SaveFile(path, SaveFormat::Png);
  state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: Qt's PNG writer at its default settings, which the kit used before.
void BM_QtPngWriter(benchmark::State& state) {
  qint64 size = 0;
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(Photo().Picture())) state.SkipWithError("Qt could not write the picture");
    size = bytes.size();
  }
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_QtPngWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DecodePng4000x3000(benchmark::State& state) {
  const QString path = Folder().filePath(QStringLiteral("photo.png"));
  Photo().SaveFile(path, SaveFormat::Png);
  for (auto _ : state) {
    KitImage image;
    image.LoadFile(path);
    benchmark::DoNotOptimize(image.Width());
  }
}
BENCHMARK(BM_DecodePng4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The photo as Qt's PNG writer leaves it (8 KB data chunks), side x side cut from its corner
// or the whole 4000 x 3000 (side 0); the file's bytes.
const QByteArray& QtPng(int side) {
  static std::map<int, QByteArray> files;
  QByteArray& bytes = files[side];
  if (bytes.isEmpty()) {
    const QImage photo = Photo().Picture();
    const QImage picture = side > 0 ? photo.copy(0, 0, side, side) : photo;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
  }
  return bytes;
}

std::size_t RawBytes(int side) { return side > 0 ? std::size_t(side) * (side * 3 + 1) : 3000u * 12001u; }

// The image data of a PNG file, its IDAT chunks joined.
QByteArray ImageData(const QByteArray& file) {
  QByteArray data;
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const auto* p = reinterpret_cast<const uchar*>(file.constData() + at);
    const qsizetype length = qsizetype(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    if (std::memcmp(p + 4, "IDAT", 4) == 0) data.append(file.constData() + at + 8, length);
    at += 12 + length;
  }
  return data;
}

void BM_PngToolkitDecode(benchmark::State& state) {
  QByteArray bytes = QtPng(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    if (!reader.read(&image)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_PngToolkitDecode)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngOwnReader(benchmark::State& state) {
  const QByteArray& bytes = QtPng(static_cast<int>(state.range(0)));
  const bool keep = state.range(1) != 0;
  const int side = static_cast<int>(state.range(0));
  const QSize size = side > 0 ? QSize(side, side) : QSize(4000, 3000);
  for (auto _ : state) {
    QImage image;
    if (!ReadSimplePng(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), size,
                       keep, &image))
      state.SkipWithError("not read");
    benchmark::DoNotOptimize(image.bits());
  }
}
// Args: side (0: 4000 x 3000), keep (0: check only).
BENCHMARK(BM_PngOwnReader)->ArgsProduct({{0, 1000}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The photo as the program's own writer leaves it, with its band table (read in bands on
// several threads) or without it (the same image data as one stream).
void BM_PngOwnReaderOwnFile(benchmark::State& state) {
  static const QByteArray banded = EncodePng(Photo().Picture(), 3780);
  static const QByteArray oneStream = PngWithoutBandTable(banded);
  const QByteArray& bytes = state.range(0) != 0 ? banded : oneStream;
  const bool keep = state.range(1) != 0;
  for (auto _ : state) {
    QImage image;
    if (!ReadSimplePng(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(),
                       QSize(4000, 3000), keep, &image))
      state.SkipWithError("not read");
    benchmark::DoNotOptimize(image.bits());
  }
}
// Args: banded (0: one stream), keep (0: check only).
BENCHMARK(BM_PngOwnReaderOwnFile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InflateZlib(benchmark::State& state) {
  const QByteArray data = ImageData(QtPng(static_cast<int>(state.range(0))));
  std::vector<uchar> out(RawBytes(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    uLongf made = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &made, reinterpret_cast<const Bytef*>(data.constData()),
                   static_cast<uLong>(data.size())) != Z_OK || made != out.size())
      state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_InflateZlib)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InflateLibdeflate(benchmark::State& state) {
  const QByteArray data = ImageData(QtPng(static_cast<int>(state.range(0))));
  std::vector<uchar> out(RawBytes(static_cast<int>(state.range(0))));
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    std::size_t made = 0;
    if (libdeflate_zlib_decompress(d, data.constData(), static_cast<std::size_t>(data.size()),
                                   out.data(), out.size(), &made) != LIBDEFLATE_SUCCESS ||
        made != out.size())
      state.SkipWithError("inflate failed");
  }
  libdeflate_free_decompressor(d);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_InflateLibdeflate)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InflateIsal(benchmark::State& state) {
  const QByteArray data = ImageData(QtPng(static_cast<int>(state.range(0))));
  const std::size_t total = RawBytes(static_cast<int>(state.range(0)));
  std::vector<uchar> out(256 << 10);
  const auto inflater = std::make_unique<inflate_state>();
  for (auto _ : state) {
    isal_inflate_init(inflater.get());
    inflater->crc_flag = ISAL_ZLIB;
    inflater->next_in = reinterpret_cast<uchar*>(const_cast<char*>(data.constData()));
    inflater->avail_in = static_cast<std::uint32_t>(data.size());
    std::size_t made = 0;
    while (inflater->block_state != ISAL_BLOCK_FINISH) {
      inflater->next_out = out.data();
      inflater->avail_out = static_cast<std::uint32_t>(out.size());
      if (isal_inflate(inflater.get()) < 0) break;
      made += out.size() - inflater->avail_out;
      if (inflater->avail_out == out.size()) break;  // no progress
    }
    if (made != total) state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_InflateIsal)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace trinkora::imaging

int main(int argc, char** argv) { return trinkora::bench::RunGuiBenchmarks(argc, argv); }
