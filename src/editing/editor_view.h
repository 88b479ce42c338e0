#pragma once
// The two editor views as widgets: a picture view that reports its mouse input and draws the
// face triangle's outline over its picture (the triangle view rotPic) or shows the masked
// crop square (the zoomed view DisplayPic); EditorViewPair serves both to the editor.

#include "editing/slice_editor.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <array>
#include <functional>
#include <optional>

namespace trinkora {

class EditorView final : public QLabel {
 public:
  explicit EditorView(QWidget* parent = nullptr);

  // Mouse input in view pixels: the button pressed or released, the buttons held on moves,
  // whether Ctrl was down at the press.
  std::function<void(Qt::MouseButton, QPointF, bool ctrl)> OnPress;
  std::function<void(Qt::MouseButtons, QPointF)> OnMove;
  std::function<void(Qt::MouseButton, QPointF)> OnRelease;

  // Shows picture resampled to size (ViewPicture). The same picture (the same pixels, not a
  // copy) at the same size again shows the resampling kept from last time: a layout pass
  // shows the turned picture again at the size it already has.
  void ShowResampled(const QImage& picture, QSize size);

  // The outline's corners; nothing hides it.
  void SetOutline(const std::optional<std::array<QPoint, 3>>& corners);
  const std::optional<std::array<QPoint, 3>>& Outline() const { return outline_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::optional<std::array<QPoint, 3>> outline_;
  qint64 resampledFrom_ = 0;  // the cache key of the picture last shown by ShowResampled
  QSize resampledSize_;
  QPixmap resampled_;
};

class EditorViewPair final : public EditorViews {
 public:
  EditorViewPair(EditorView* triangle, EditorView* zoomed) : triangle_(triangle), zoomed_(zoomed) {}
  // Hands both views' mouse input to editor.
  void Connect(SliceEditor& editor);

  QSize TriangleViewSize() const override { return triangle_->size(); }
  bool ZoomedViewShown() const override { return !zoomed_->isHidden(); }
  QSize ZoomedViewSize() const override { return zoomed_->size(); }
  void ShowZoomedPicture(const QImage& picture) override;
  void ShowOutline(const std::optional<std::array<QPoint, 3>>& corners) override {
    triangle_->SetOutline(corners);
  }
  void ShowDragCursor(EditorViewId view, bool dragging) override;

 private:
  EditorView* triangle_;
  EditorView* zoomed_;
};

}  // namespace trinkora
