#include "preview/preview_widget.h"

#include <QPainter>

#include <cstring>

namespace trinkora {

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect PreviewWidget::ScreenRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

void PreviewWidget::ShowFrame(const render3d::Image& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  if (frame_.width() != frame.width || frame_.height() != frame.height)
    frame_ = QImage(frame.width, frame.height, QImage::Format_RGB32);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(frame_.scanLine(y), frame.pixels.data() + static_cast<std::size_t>(y) * frame.width,
                static_cast<std::size_t>(frame.width) * 4);
  ownPaintPending_ = true;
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
  if (ownPaintPending_) {
    ownPaintPending_ = false;
    return;
  }
  if (OnPaint) OnPaint();
}

}  // namespace trinkora
