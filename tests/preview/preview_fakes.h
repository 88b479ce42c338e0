#pragma once
// Small fakes of the main window, the slice table and the 3D view, and a preview wired to them.

#include "fake_desktop.h"
#include "preview/ornament_preview.h"
#include "scripted_prompts.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace trinkora::testing {

class FakeHost final : public PreviewHost {
 public:
  // As the window runs the spin icon's command: refused with a beep while busy.
  void PressSpinIcon(int index) override {
    ++spinIconPresses;
    if (busy) ++beeps;
    else if (preview) preview->SpinIcon_Click(index);
  }
  void ShowSpinIcon(int index) override { spinIcon = index; }
  void RedrawEditor() override { ++editorRedraws; }
  void UnloadMainWindow() override { ++unloads; }

  OrnamentPreview* preview = nullptr;  // the preview the spin icon stops
  bool busy = false;
  int spinIconPresses = 0;
  int spinIcon = 0;
  int editorRedraws = 0;
  int unloads = 0;
  int beeps = 0;
};

class FakeSlices final : public SliceSource {
 public:
  std::int16_t CurrentSlice() const override { return current; }
  QString CurrentTexturePNG() const override { return png; }
  QString LiveSliceTextureFile() const override { return live; }
  std::int16_t current = 1;
  QString png;
  QString live;
};

class FakeView final : public RenderView {
 public:
  explicit FakeView(int w = 96, int h = 96) : size(w, h) {}
  QSize ClientSize() const override { return size; }
  QRect ScreenRect() const override { return QRect(QPoint(10, 20), size); }
  std::int32_t BackColor() const override { return backColor; }
  void ShowFrame(const render3d::Image& f) override {
    ++frames;
    last = f;
  }
  QSize size;
  std::int32_t backColor = 0;  // blue-green-red
  int frames = 0;
  render3d::Image last;
};

// A preview on a fake view, started as the program starts it. caps stands for what the
// device reports it can do.
struct PreviewRig {
  explicit PreviewRig(int size = 96, D3DInit::DeviceFactory factory = {},
                      std::optional<render3d::Caps> caps = {})
      : view(size, size),
        preview(OrnamentPreview::Services{host, slices, prompts, clock, &input, std::move(factory),
                                          caps},
                &view) {
    host.preview = &preview;
  }

  bool Start(bool smallWindow = false, const QString& dataFolder = {}) {
    return preview.StartScene(smallWindow, 0x00402010, dataFolder);
  }

  // Face k shows slice k + 1 and a texture made from pictures[k] (keyed: pure green
  // see-through), as the slice editor hands each slice's picture to the faces.
  void ShowOnFaces(const std::vector<QImage>& pictures, bool keyed = false) {
    std::vector<std::int16_t> faces(24);
    for (std::size_t k = 0; k < faces.size(); ++k) faces[k] = static_cast<std::int16_t>(k + 1);
    preview.SetFaceTextures(faces, QStringLiteral("/no/such/folder"));
    for (std::size_t k = 0; k < pictures.size() && k < faces.size(); ++k)
      preview.SetSliceTexture(pictures[k], faces[k], keyed);
  }

  FakeHost host;
  FakeSlices slices;
  ScriptedPrompts prompts;
  FakeClock clock;
  FakeInputState input;
  FakeView view;
  OrnamentPreview preview;
};

}  // namespace trinkora::testing
