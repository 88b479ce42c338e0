// The crop and edit dialog's commands on a 4000 x 3000 photo, each with the redraw of the
// picture area that follows it: Lighten, Darken, Crop, and OK (the slice picture and its
// thumbnail written).

#include "editing/crop_edit_dialog.h"
#include "bench_support.h"
#include "widgets_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace trinkora {
namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// A photo-like picture: shading with a camera's fine grain over it, so the PNG encoder of OK
// has a photograph's work, and shapes for Crop to cut through.
QImage TestPhoto() {
  QImage image = bench::PhotoLike(kWidth, kHeight, 3);
  QPainter p(&image);
  for (int i = 0; i < 200; ++i) {
    p.setBrush(QColor::fromHsv((i * 37) % 360, 180, 220, 90));
    p.drawEllipse((i * 733) % kWidth, (i * 541) % kHeight, 120 + i % 90, 90 + i % 70);
  }
  return image;
}

struct Rig {
  QTemporaryDir dir;
  bench::SilentPrompts prompts;
  CropEditHandOver h;
  std::unique_ptr<CropPicturex> d;
  Rig() {
    h.EditPictureFile = dir.filePath(QStringLiteral("Picture1.png"));
    TestPhoto().save(h.EditPictureFile, "PNG");
    d = std::make_unique<CropPicturex>(h, prompts);
    d->Pic->resize(660, 500);
    d->DrawPic();
  }
  void Box() {
    d->Pic_MouseDown({40, 30});
    d->Pic_MouseMove({600, 400});
    d->Pic_MouseUp({600, 400});
  }
};

void BM_Lighten(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.d->mnuBrighten_Click();
}
BENCHMARK(BM_Lighten)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Darken(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.d->mnuDarken_Click();
}
BENCHMARK(BM_Darken)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crop(benchmark::State& state) {
  Rig rig;
  const QImage full = rig.d->ImgX.Picture();
  for (auto _ : state) {
    state.PauseTiming();
    rig.d->ImgX.LoadPicture(full);
    rig.d->DrawPic();
    rig.Box();
    state.ResumeTiming();
    rig.d->CropBut_Click(0);
  }
}
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ok(benchmark::State& state) {
  Rig rig;
  const QString picture = rig.h.EditPictureFile;
  const QImage full = rig.d->ImgX.Picture();
  for (auto _ : state) {
    state.PauseTiming();
    rig.h.EditPictureFile = picture;
    rig.d->ImgX.LoadPicture(full);
    state.ResumeTiming();
    rig.d->CropBut_Click(1);
  }
}
BENCHMARK(BM_Ok)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
