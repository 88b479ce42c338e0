#pragma once
// The face map on screen: shows the map picture and reports presses and double clicks in the
// picture's own pixels.

#include <QImage>
#include <QWidget>

#include <functional>

namespace trinkora {

class FaceMapWidget final : public QWidget {
  Q_OBJECT
 public:
  explicit FaceMapWidget(QWidget* parent = nullptr);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

  std::function<void(QPoint at)> OnPress;
  std::function<void(QPoint at)> OnDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace trinkora
