// Adding a slice from a camera-sized photo: decoding a 4000 × 3000 JPEG, scaling it to the
// 1000-pixel slice picture and writing Picture<n>.png, Texture<n>.jpg and ThumbPic<n>.jpg.
// Measure in a Release build:  build/release/bench/slices/slices_bench

#include "document/slice_table.h"
#include "bench_support.h"
#include "gui_bench_main.h"
#include "platform/imaging/kit_image.h"

#include <benchmark/benchmark.h>

#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>

namespace trinkora {
namespace {

using bench::SilentPrompts;

// A 4000 × 3000 JPEG that compresses like a photograph: a sky-to-ground gradient, soft
// discs and a fine per-pixel grain.
QString CameraPhoto(const QTemporaryDir& folder) {
  QImage picture(4000, 3000, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 0, 3000);
  sky.setColorAt(0, QColor(70, 110, 190));
  sky.setColorAt(0.6, QColor(200, 190, 160));
  sky.setColorAt(1, QColor(60, 90, 40));
  painter.fillRect(picture.rect(), sky);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 30; ++i) {
    painter.setBrush(QColor::fromHsv(i * 23 % 360, 160, 210, 140));
    painter.drawEllipse(QPointF(i * 131 % 4000, i * 89 % 3000), 120 + 9 * i, 90 + 6 * i);
  }
  painter.end();
  unsigned noise = 12345u;
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      noise = noise * 1103515245u + 12345u;
      const int d = static_cast<int>((noise >> 27) & 7u) - 4;
      const QRgb p = line[x];
      line[x] = qRgb(qBound(0, qRed(p) + d, 255), qBound(0, qGreen(p) + d, 255),
                     qBound(0, qBlue(p) + d, 255));
    }
  }
  imaging::KitImage image;
  image.LoadPicture(picture);
  const QString path = folder.filePath(QStringLiteral("camera.jpg"));
  image.SaveFile(path, imaging::SaveFormat::Jpeg);
  return path;
}

void BM_AddASliceFromJpeg4000x3000(benchmark::State& state) {
  QTemporaryDir folder;
  const QString photo = CameraPhoto(folder);
  SilentPrompts prompts;
  SliceTable table(folder.path(), prompts);
  for (auto _ : state) {
    table.SliceCount = 0;  // every round writes slice 1 again
    if (table.AddASlice(photo, false, 0) != 1) state.SkipWithError("the slice was not added");
  }
}
BENCHMARK(BM_AddASliceFromJpeg4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunGuiBenchmarks(argc, argv); }
