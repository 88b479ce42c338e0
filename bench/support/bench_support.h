#pragma once
// What several benchmark programs share: prompts that answer nothing, and photo-like pictures.

#include "platform/desktop/prompts.h"
#include "preview/preview_host.h"
#include "services/editor_services.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trinkora::bench {

// Answers every prompt with nothing: OK to messages, no input, file or colour, Cancel to
// errors. A benchmark that must not see a message overrides MessageBox.
class SilentPrompts : public desktop::Prompts {
 public:
  desktop::Answer MessageBox(const desktop::Message&) override { return desktop::Answer::OK; }
  std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<QString> SaveFileDialog(const desktop::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<QColor> ColorDialog(const QColor&, const QString&) override {
    return std::nullopt;
  }
  void Beep() override {}
  desktop::ErrorChoice ErrorDialog(const QString&) override {
    return desktop::ErrorChoice::Cancel;
  }
};

// Any message means a flow failed: it stops the run.
class QuietPrompts final : public SilentPrompts {
 public:
  desktop::Answer MessageBox(const desktop::Message& m) override {
    qFatal("unexpected message: %s", qPrintable(m.text));
  }
};

// A main window as the 3D preview sees it: idle, started, opaque.
class IdleHost final : public PreviewHost {
 public:
  void PressSpinIcon(int) override {}
  void ShowSpinIcon(int) override {}
  void RedrawEditor() override {}
  void UnloadMainWindow() override {}
};

// A slice editor that does nothing, for measurements that leave it out.
class NoEditor final : public EditorServices {
 public:
  void SliceManagement_Click() override {}
  bool CalculateSliceAndTriangles() override { return true; }
  void DrawCRTPicture_Click() override {}
  void DrawTriangle() override {}
  void RotateSliceTexture(float&) override {}
  void LoadCurrentPicture(bool) override {}
  void ZoomIcon_Click(int) override {}
  float MouseMove(std::int16_t, float, float) override { return 0; }
  void mnuEditPic_Click() override {}
  void LoadNewSlicePicture(const QImage&) override { LoadCurrentPicture(false); }
  void LoadMadePicture(bool keep, const QImage&) override { LoadCurrentPicture(keep); }
  QString EditedThumbFile() const override { return {}; }
  // Writes no texture files, so a load leaves the document's own.
  bool WritesTextureFiles() const override { return false; }
  void TextureWrittenFrom(const QImage&, const QString&) override {}
  void BeginPictureLoad(const QImage&) override {}
  void EndPictureLoad() override {}
  void FlushTextureFiles() override {}
  void RecalcSlice(bool = false) override { SliceManagement_Click(); }
  QImage BasePicture() const override { return {}; }
  QImage FullPicture() const override { return BasePicture(); }
  QString ReducedPictureFile() const override { return {}; }
  QImage CellPicture() const override { return {}; }
  QImage RotatedPicture() const override { return {}; }
  void WriteTextureTwin(const QString&) const override {}
};

// A width x height (or side x side) photo-like picture: smooth colour fields with fine grain, so PNG and JPEG
// sizes are those of real photos rather than of flat colour or pure noise. Each seed gives
// another picture.
inline QImage PhotoLike(int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(seed + 1);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 28) - 8;
      const int r = 128 + static_cast<int>(90 * std::sin((x + seed * 37) / 90.0)) + grain;
      const int g = 128 + static_cast<int>(90 * std::cos((y - seed * 11) / 70.0)) + grain;
      const int b = 128 + static_cast<int>(60 * std::sin((x + y) / 130.0)) + grain;
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    }
  }
  return image;
}
inline QImage PhotoLike(int side, int seed) { return PhotoLike(side, side, seed); }

// The pauses of the machine itself, as a yardstick beside a frame benchmark's slow frames:
// ticks of fixed work (memory-bound, like drawing a frame), each about workMs long, timed one
// by one. A tick of the same work that takes longer than thresholdMs was held up by something
// outside the program (on a virtual machine, the host running other guests), so a frame
// benchmark's count of slow frames is read beside this count from the same run.
struct MachinePauses {
  double meanMs = 0;
  double longestMs = 0;
  int over = 0;
};
inline MachinePauses MeasureMachinePauses(int ticks, double workMs, double thresholdMs) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::uint32_t> buffer(800 * 800, 1u);
  auto work = [&](int rounds) {
    for (int r = 0; r < rounds; ++r)
      for (std::uint32_t& v : buffer) v = v * 1664525u + 1013904223u + static_cast<std::uint32_t>(r);
  };
  // Size the tick: time a few rounds once the buffer is warm (best of three), then pick the
  // count that takes about workMs.
  work(4);
  double perRound = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = Clock::now();
    work(4);
    perRound = std::min(perRound, std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / 4);
  }
  const int rounds = std::max(1, static_cast<int>(workMs / std::max(perRound, 1e-3) + 0.5));
  MachinePauses result;
  double total = 0;
  for (int i = 0; i < ticks; ++i) {
    const auto start = Clock::now();
    work(rounds);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    total += ms;
    result.longestMs = std::max(result.longestMs, ms);
    result.over += ms > thresholdMs ? 1 : 0;
  }
  benchmark::DoNotOptimize(buffer.data());
  result.meanMs = ticks ? total / ticks : 0;
  return result;
}

// Runs the yardstick above once per iteration and reports it as counters: mean_tick_ms,
// max_tick_ms and ticks_over_<threshold>ms.
inline void ReportMachinePauses(benchmark::State& state, int ticks, double workMs, int thresholdMs) {
  for (auto _ : state) {
    const MachinePauses p = MeasureMachinePauses(ticks, workMs, thresholdMs);
    state.counters["mean_tick_ms"] = p.meanMs;
    state.counters["ticks_over_" + std::to_string(thresholdMs) + "ms"] = p.over;
    state.counters["max_tick_ms"] = p.longestMs;
  }
}

}  // namespace trinkora::bench
