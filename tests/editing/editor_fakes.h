#pragma once
// Recording stand-ins for what the slice editor reaches: the window, the open document, the 3D
// faces, the views and the mouse cursor; and an editor over one slice of a generated picture.

#include "editing/slice_editor.h"
#include "fake_services.h"
#include "scripted_prompts.h"
#include "still_preview.h"
#include "test_home.h"

#include <QDir>
#include <QPainter>

#include <vector>

namespace trinkora::testing {

class FakeEditorHost final : public EditorHost {
 public:
  void Beep() override { ++beeps; }
  void SetAdjustIcon(int mode) override { adjustIcons.push_back(mode); }
  void SetTriIcon(int shape) override { triIcons.push_back(shape); }
  void LayoutScreen(bool) override { ++layouts; }
  void ShowZoomedView(bool z) override { zoomed = z; }
  void CloseDirectionPanel() override { ++panelCloses; }

  bool zoomed = false;
  int beeps = 0, layouts = 0, panelCloses = 0;
  std::vector<int> adjustIcons, triIcons;
};

class FakeEditorPreview final : public StillPreview {
 public:
  void UpdateScreen_Click() override { ++frames; }
  bool RenderLoopRunning() const override { return loopRunning; }
  void ModifyOrnamentSelection(const std::array<float, 8>& c) override {
    coords = c;
    ++modifies;
  }
  void SetSliceTexture(const QImage& picture, int slice, bool) override {
    texture = picture;
    textureSlice = slice;
    ++textures;
  }
  void SetEditorRedrawPending() override { redrawPending = true; }

  bool loopRunning = false, redrawPending = false;
  int frames = 0, modifies = 0, textures = 0, textureSlice = 0;
  std::array<float, 8> coords{};
  QImage texture;
};

class FakeEditorViews final : public EditorViews {
 public:
  QSize TriangleViewSize() const override { return triangleSize; }
  bool ZoomedViewShown() const override { return zoomedShown; }
  QSize ZoomedViewSize() const override { return zoomedSize; }
  void ShowZoomedPicture(const QImage& picture) override { zoomedPicture = picture; }
  void ShowOutline(const std::optional<std::array<QPoint, 3>>& c) override { outline = c; }
  void ShowDragCursor(EditorViewId, bool dragging) override { dragCursor = dragging; }

  QSize triangleSize{250, 200}, zoomedSize{200, 200};
  bool zoomedShown = false, dragCursor = false;
  QImage zoomedPicture;
  std::optional<std::array<QPoint, 3>> outline;
};

// The cursor, with or without a desktop that lets programs move it.
class FakeCursor final : public desktop::InputState {
 public:
  bool KeyDown(int) const override { return false; }
  bool CtrlDown() const override { return false; }
  Qt::MouseButtons MouseButtons() const override { return {}; }
  QPoint CursorPos() const override { return cursor; }
  void SetCursorPos(const QPoint& p) override {
    ++warps;
    if (canWarp) cursor = p;
  }
  bool CursorCanMove() const override { return canWarp; }
  QObject* FocusWidget() const override { return nullptr; }

  QPoint cursor{500, 400};
  bool canWarp = true;
  int warps = 0;
};

// A picture with a different colour in each quarter, so turns and cuts show.
inline QImage QuarterColours(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.fillRect(0, 0, w / 2, h / 2, Qt::red);
  painter.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
  painter.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
  painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
  return picture;
}

// An editor on slice 1 of a table whose files lie in the test's home, the picture w x h
// loaded and turned, the record at the placement given.
struct EditorRig {
  ScriptedPrompts prompts;
  SliceTable table{TestPath(QStringLiteral("inst")), prompts};
  FakeEditorHost host;
  FakeCaptionHint caption;
  QStringList documentLog;
  FakeDocumentServices document{documentLog};  // counts the changed marks
  FakeEditorPreview preview;
  FakeEditorViews views;
  FakeCursor cursor;
  EditorState state;
  SliceEditor editor{{table, host, caption, preview, cursor, views, state}};

  explicit EditorRig(int w = 1000, int h = 800) {
    QDir().mkpath(table.InstanceFolder());
    table.SliceCount = 1;
    table.CurrentSlice = 1;
    table.SetCurrentFiles(1);
    QuarterColours(w, h).save(table.CurrentPictureFile, "PNG");
    editor.SetDocument(document);
    editor.EditorReady = true;
    editor.LoadCurrentPicture(false);
  }
  SliceRecord& Slice() { return table.Slices[1]; }
  void Place(float x, float y, float rot, float zoom) {
    Slice().X = x;
    Slice().Y = y;
    Slice().Rot = rot;
    Slice().Zoom = zoom;
    editor.RecalcSlice();
  }
};

}  // namespace trinkora::testing
