#pragma once
// What several benchmark programs share: prompts that answer nothing, and photo-like pictures.

#include "platform/desktop/prompts.h"
#include "preview/preview_host.h"
#include "services/editor_services.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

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
  bool Busy() const override { return false; }
  bool StartingUp() const override { return false; }
  bool TransparentMode() const override { return false; }
  std::int32_t RotateBackColor() const override { return 0xFFFFFF; }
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

}  // namespace trinkora::bench
