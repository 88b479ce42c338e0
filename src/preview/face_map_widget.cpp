/*
 * Shows the map picture at the widget's corner and hands presses and double clicks to the optional
 * OnPress and OnDoubleClick callbacks as whole picture pixels. SetPicture fixes the widget to the
 * picture's size, so widget and picture share coordinates.
 */
#include "preview/face_map_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace trinkora {

namespace {

// Floors each coordinate so every position inside one pixel maps to that pixel, e.g. 12.7 becomes
// 12.
QPoint PixelOf(const QMouseEvent* event) {
  const QPointF p = event->position();
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

}  // namespace

FaceMapWidget::FaceMapWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Button_Pic"));
}

void FaceMapWidget::SetPicture(const QImage& picture) {
  picture_ = picture;
  setFixedSize(picture_.size());
  update();
}

void FaceMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void FaceMapWidget::mousePressEvent(QMouseEvent* event) {
  if (OnPress) OnPress(PixelOf(event));
}

void FaceMapWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDoubleClick) OnDoubleClick(PixelOf(event));
}

}  // namespace trinkora
