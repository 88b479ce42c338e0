#pragma once
// The 3D view: shows the last presented frame, scaled to the widget when the sizes differ.
//
// A paint that the system asks for (the view was uncovered or resized) is passed on to
// OnPaint, which asks for a redraw; the paint that follows our own present is not, so a
// present never leads to another redraw.

#include "preview/render_view.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace trinkora {

class PreviewWidget final : public QWidget, public RenderView {
  Q_OBJECT
 public:
  explicit PreviewWidget(QWidget* parent = nullptr);

  QSize ClientSize() const override { return size(); }
  QRect ScreenRect() const override;
  std::int32_t BackColor() const override;
  void ShowFrame(const render3d::Image& frame) override;
  // Copies only the changed part when the previous present was shown here, and repaints
  // only that part when the frame fills the view unscaled.
  void ShowFrameChange(const render3d::Image& frame, const render3d::Device::Span& changed,
                       std::uint64_t present) override;

  const QImage& Frame() const { return frame_; }
  std::function<void()> OnPaint;
  // The mouse on the view; button 1 left, 2 right, 4 middle. A double click replaces the
  // second press (it starts no drag).
  std::function<void(int button, QPointF pos)> OnMouseDown;
  std::function<void(bool buttonDown, QPointF pos)> OnMouseMove;
  std::function<void(QPointF pos)> OnMouseUp;
  std::function<void(bool ctrl)> OnDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage frame_;
  bool ownPaintPending_ = false;
  std::uint64_t lastPresent_ = 0;  // 0: the frame shown came from no counted present
};

}  // namespace trinkora
