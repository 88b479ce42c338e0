// The picture work users wait for, on a 4000 × 3000 photo-like picture: a free turn, the
// 320-pixel working copy, decoding and saving a camera-sized JPEG, and saving and decoding it
// as a PNG (a pasted or edited slice picture is kept whole), beside Qt's own PNG writer.
// Measure in a Release build:  build/release/bench/imaging/imaging_bench

#include "platform/imaging/kit_image.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

}  // namespace
}  // namespace trinkora::imaging

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
