// What users wait for in the 3D preview: one full frame of the textured ornament, a photo
// turned into a face texture, the processor time the spin loop takes at 30 frames a second,
// a pick from a pixel and the frames of a turn to a preset view.

#include "preview/ornament_preview.h"
#include "bench_support.h"
#include "preview/preview_widget.h"
#include "preview/texture_files.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace trinkora {

namespace {

using BenchHost = bench::IdleHost;

class BenchSlices final : public SliceSource {
 public:
  std::int16_t CurrentSlice() const override { return 1; }
  QString CurrentTexturePNG() const override { return {}; }
  QString LiveSliceTextureFile() const override { return {}; }
};

using bench::SilentPrompts;

// Copies each frame as the Qt view does: the whole frame, or only the part that changed when
// it saw the previous present.
class CopyingView final : public RenderView {
 public:
  explicit CopyingView(int size) : size_(size, size) {}
  QSize ClientSize() const override { return size_; }
  QRect ScreenRect() const override { return QRect(QPoint(), size_); }
  void ShowFrame(const render3d::Image& frame) override { copy_ = frame.pixels; }
  void ShowFrameChange(const render3d::Image& frame, const render3d::Device::Span& changed,
                       std::uint64_t present) override {
    const bool follows = present != 0 && present == last_ + 1 && copy_.size() == frame.pixels.size();
    last_ = present;
    if (!follows) {
      ShowFrame(frame);
      return;
    }
    if (changed.Empty()) return;
    const auto width = static_cast<std::size_t>(frame.width);
    for (int y = changed.y0; y <= changed.y1; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(changed.x0);
      std::memcpy(copy_.data() + at, frame.pixels.data() + at,
                  static_cast<std::size_t>(changed.x1 - changed.x0 + 1) * 4);
    }
  }

 private:
  QSize size_;
  std::vector<std::uint32_t> copy_;
  std::uint64_t last_ = 0;
};

int kPhotoSide = 1024;

// A photo-like picture saved as JPEG, 1024 x 1024 unless a test asks otherwise.
QString MakePhoto(const QTemporaryDir& dir) {
  QImage image(kPhotoSide, kPhotoSide, QImage::Format_RGB32);
  for (int y = 0; y < kPhotoSide; ++y)
    for (int x = 0; x < kPhotoSide; ++x)
      image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (y * 3) & 0xFF));
  const QString path = dir.filePath(QStringLiteral("Texture1.jpg"));
  image.save(path, "JPG", 90);
  return path;
}

// The Qt view itself, shown at the given size: its copy of each frame and its paints count too.
class ShownWidget {
 public:
  explicit ShownWidget(int size) {
    widget_.resize(size, size);
    widget_.show();
  }
  operator RenderView*() { return &widget_; }

 private:
  PreviewWidget widget_;
};

// The pose every measurement starts from: tilted, so a spin's tilt settles as it turns.
constexpr render3d::Vector3 kStartPose{0.785f, 0.26f, 0.61f};

template <typename View>
struct BenchWith {
  explicit BenchWith(int size)
      : view(size),
        preview(OrnamentPreview::Services{host, slices, prompts, clock, nullptr, {}}, ViewOf()) {
    preview.StartScene(false, 0x00402010, {});
    preview.SetAllTextures(MakePhoto(dir), 1);
    preview.SetOrnamentRotation(kStartPose);
  }
  QTemporaryDir dir;
  BenchHost host;
  BenchSlices slices;
  SilentPrompts prompts;
  desktop::SteadyClock clock;
  View view;
  OrnamentPreview preview;

 private:
  RenderView* ViewOf() {
    if constexpr (std::is_same_v<View, ShownWidget>)
      return view;
    else
      return &view;
  }
};
using Bench = BenchWith<CopyingView>;

void BM_OrnamentFrame(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  for (auto _ : state) b.preview.UpdateScreen_Click();
}
BENCHMARK(BM_OrnamentFrame)->Arg(600)->Arg(800)->Unit(benchmark::kMillisecond);

// Frames of the ornament turning as the spin loop turns it (2.5 degrees a frame about the
// upright, with the tilt settling), drawn back to back: the drawing work of a spin without
// its pauses. Each iteration is one whole turn from the same start, so every run averages the
// same frames; frame_seconds is the time of one frame.
void BM_SpinningFrames(benchmark::State& state) {
  constexpr int kFramesPerTurn = 144;
  Bench b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The spin picture's steps from the start pose, drawn here rather than by the loop.
    b.preview.SetOrnamentRotation(kStartPose);
    b.preview.SpinIcon_Click(0);
    b.preview.StopSpinAtOnce();
    for (int f = 0; f < kFramesPerTurn; ++f) {
      b.preview.AdvanceFrame();
      b.preview.Render_Click();
    }
  }
  state.counters["frame_seconds"] = benchmark::Counter(
      kFramesPerTurn * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpinningFrames)->Arg(600)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_JpegToFaceTexture(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = MakePhoto(dir);
  for (auto _ : state) benchmark::DoNotOptimize(LoadTextureFile(path));
}
BENCHMARK(BM_JpegToFaceTexture)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The spin loop running on the real timers for six seconds, a little over one whole turn, so
// every pose counts; reports the share of one core it used and the frames it drew each second.
template <typename View>
void SpinLoopCpu(benchmark::State& state) {
  constexpr int kSpinMs = 6000;
  BenchWith<View> b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const auto frames0 = b.preview.Scene().d3d.D3DDevice()->PresentCount();
    b.preview.SpinIcon_Click(0);
    QEventLoop loop;
    QTimer::singleShot(kSpinMs, &loop, [&] { b.preview.SpinIcon_Click(1); });
    QTimer stopped;
    QObject::connect(&stopped, &QTimer::timeout, &loop, [&] {
      if (wall.elapsed() > kSpinMs && !b.preview.LoopActive()) loop.quit();
    });
    stopped.start(100);
    loop.exec();
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / seconds;
    state.counters["frames_per_s"] =
        static_cast<double>(b.preview.Scene().d3d.D3DDevice()->PresentCount() - frames0) / seconds;
  }
}
void BM_SpinLoopCpu(benchmark::State& state) { SpinLoopCpu<CopyingView>(state); }
BENCHMARK(BM_SpinLoopCpu)->Arg(600)->Arg(800)->Iterations(1)->Unit(benchmark::kSecond);

// The same with the program's own view shown, painting each frame.
void BM_SpinLoopCpuInView(benchmark::State& state) { SpinLoopCpu<ShownWidget>(state); }
BENCHMARK(BM_SpinLoopCpuInView)->Arg(800)->Iterations(1)->Unit(benchmark::kSecond);

// A double click's pick: the ray from the eye through a pixel against the 24 faces, with the
// winding of the triangle hit. The pixels sweep the middle of an 800 x 800 view, where the
// ornament lies, so nearly every pick hits a face.
void BM_PickFromPixel(benchmark::State& state) {
  Bench b(800);
  int i = 0;
  for (auto _ : state) {
    const float x = 250.0f + static_cast<float>((i * 37) % 300);
    const float y = 250.0f + static_cast<float>((i * 53) % 300);
    benchmark::DoNotOptimize(b.preview.MousePick(x, y));
    ++i;
  }
}
BENCHMARK(BM_PickFromPixel)->Unit(benchmark::kMicrosecond);

// The animated turns to the 14 preset views, each from the same starting pose, every tick (a
// step of the angles and its frame) timed on its own. max_frame_ms is the slowest tick of the
// whole run; on a busy machine it also holds the pauses other work causes, so
// slowest_pose_ms gives, for the pose whose frame takes longest, the best of its timings: the
// drawing work itself.
void BM_PresetTurnFrames(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  b.preview.UpdateScreen_Click();  // the camera, as every frame before a turn leaves it
  const render3d::Vector3 start = b.preview.Scene().Pieces[1].Rotation;
  std::vector<std::vector<double>> best(kPresetViews);  // per view, per tick
  double slowest = 0, total = 0;
  std::int64_t ticks = 0, over8 = 0;
  int turn = 0;
  for (auto _ : state) {
    const int view = turn++ % kPresetViews;
    b.preview.SetOrnamentRotation(start);
    b.preview.RotateToSquareStart(view + 1);
    std::vector<double>& poses = best[static_cast<std::size_t>(view)];
    for (std::size_t tick = 0; b.preview.RotateToSquareTimer().isActive(); ++tick) {
      QElapsedTimer timer;
      timer.start();
      b.preview.RotateToSquare_Timer();
      const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      if (tick >= poses.size()) poses.push_back(ms);
      poses[tick] = std::min(poses[tick], ms);
      slowest = std::max(slowest, ms);
      total += ms;
      over8 += ms > 8.0 ? 1 : 0;
      ++ticks;
    }
  }
  double slowestPose = 0;
  for (const auto& poses : best)
    for (double ms : poses) slowestPose = std::max(slowestPose, ms);
  state.counters["max_frame_ms"] = slowest;
  state.counters["slowest_pose_ms"] = slowestPose;
  state.counters["frames_over_8ms"] = static_cast<double>(over8);
  state.counters["mean_frame_ms"] = ticks ? total / static_cast<double>(ticks) : 0.0;
  state.counters["frames_per_turn"] =
      static_cast<double>(ticks) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PresetTurnFrames)->Arg(800)->Iterations(70)->Unit(benchmark::kMillisecond);

// Beside it, in the same run: as many ticks of fixed work as the preset turns have frames,
// each as long as their mean frame, counted against the same 8 ms. What this counts is the
// machine's own pauses, not drawing.
void BM_PresetTurnFrames_MachineReference(benchmark::State& state) {
  bench::ReportMachinePauses(state, 3565, 3.3, 8);
}
BENCHMARK(BM_PresetTurnFrames_MachineReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) {
  // Without a display the view is painted offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
