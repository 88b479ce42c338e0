/*
 * Copies each presented frame into frame_, and when presents arrive in sequence copies only the
 * changed span, then schedules a repaint of just that area when the frame is unscaled. paintEvent
 * draws frame_ and uses ownPaintPending_ to tell its own repaint from one the system asked for;
 * only the latter reaches OnPaint. Mouse events become the On* callbacks, with numeric button
 * codes and pointer positions.
 */
#include "preview/preview_widget.h"

#include "platform/imaging/bgr_color.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace trinkora {

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect PreviewWidget::ScreenRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

std::int32_t PreviewWidget::BackColor() const {
  return imaging::QColorToBgr(palette().color(QPalette::Window));
}

void PreviewWidget::ShowFrame(const render3d::Image& frame) {
  // Present number 0 never counts as the next in sequence, so a plain frame is always copied
  // whole.
  ShowFrameChange(frame, render3d::Device::Span{0, 0, frame.width - 1, frame.height - 1}, 0);
}

void PreviewWidget::ShowFrameChange(const render3d::Image& frame,
                                    const render3d::Device::Span& changed, std::uint64_t present) {
  // A frame whose pixel count does not match width times height is dropped.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height)
    return;
  render3d::Device::Span part{0, 0, frame.width - 1, frame.height - 1};
  const bool sameSize = frame_.width() == frame.width && frame_.height() == frame.height;
  if (!sameSize) frame_ = QImage(frame.width, frame.height, QImage::Format_RGB32);
  // Only the present right after the last one shown may copy part: after 7, present 8 copies its
  // span, but 9 copies the whole frame because one change was never seen.
  if (sameSize && present != 0 && present == lastPresent_ + 1) {
    part.x0 = std::max(changed.x0, 0);
    part.y0 = std::max(changed.y0, 0);
    part.x1 = std::min(changed.x1, frame.width - 1);
    part.y1 = std::min(changed.y1, frame.height - 1);
  }
  // Recorded even when nothing is copied, so the next present's sequence check stays correct.
  lastPresent_ = present;
  if (part.Empty()) return;  // nothing changed: nothing to copy or repaint
  const std::size_t width = static_cast<std::size_t>(frame.width);
  const std::size_t count = static_cast<std::size_t>(part.x1 - part.x0 + 1);
  for (int y = part.y0; y <= part.y1; ++y)
    std::memcpy(reinterpret_cast<std::uint32_t*>(frame_.scanLine(y)) + part.x0,
                frame.pixels.data() + static_cast<std::size_t>(y) * width + part.x0, count * 4);
  ownPaintPending_ = true;
  // When the view scales the frame, a changed rectangle in frame pixels does not match widget
  // pixels, so the whole widget is repainted.
  if (frame_.size() == size())
    update(QRect(part.x0, part.y0, part.x1 - part.x0 + 1, part.y1 - part.y0 + 1));
  else
    update();
}

void PreviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (frame_.isNull())
    painter.fillRect(rect(), Qt::black);
  else if (frame_.size() == size())
    painter.drawImage(0, 0, frame_);
  else
    painter.drawImage(rect(), frame_);
  // This paint came from a present, so OnPaint is not called and no further redraw is requested.
  if (ownPaintPending_) {
    ownPaintPending_ = false;
    return;
  }
  if (OnPaint) OnPaint();
}

namespace {

int ButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    default:
      // Middle and every other button map to 4.
      return 4;
  }
}

}  // namespace

void PreviewWidget::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(ButtonCode(event->button()), event->position());
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event) {
  // Reports whether any button is held during the move, not which.
  if (OnMouseMove) OnMouseMove(event->buttons() != Qt::NoButton, event->position());
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event->position());
}

void PreviewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDoubleClick) OnDoubleClick(event->modifiers().testFlag(Qt::ControlModifier));
}

}  // namespace trinkora
