/*
 * Shows one of two pixmaps, chosen by the state, and turns a left press followed by a release
 * inside the widget into Clicked with the current state. IconPairGroup keeps one pair lit by
 * darkening the current pair before lighting the one chosen.
 */
#include "mainwindow/layout/icon_pair.h"

#include <QMouseEvent>
#include <QPainter>

namespace trinkora {

IconPair::IconPair(QWidget* parent) : QWidget(parent) {}

IconPair::IconPair(const QPixmap& picture0, const QPixmap& picture1, QWidget* parent)
    : QWidget(parent), pictures_{picture0, picture1} {
  resize(sizeHint());
}

void IconPair::SetPicture(int index, const QPixmap& picture) {
  // Indices other than 0 and 1 are ignored, while Picture maps any index other than 1 to 0.
  if (index != 0 && index != 1) return;
  pictures_[static_cast<std::size_t>(index)] = picture;
  // Either picture can change the size hint, but only the picture now showing needs a repaint.
  updateGeometry();
  if (index == state_) update();
}

const QPixmap& IconPair::Picture(int index) const {
  return pictures_[static_cast<std::size_t>(index == 1 ? 1 : 0)];
}

void IconPair::SetState(int index) {
  if ((index != 0 && index != 1) || index == state_) return;
  state_ = index;
  update();
}

QSize IconPair::sizeHint() const {
  // Takes the larger of the two pictures in each dimension, and at least 1x1, so two null pictures
  // still give a usable hint; for example, 16x24 and 20x10 give 20x24.
  return pictures_[0].size().expandedTo(pictures_[1].size()).expandedTo(QSize(1, 1));
}

void IconPair::paintEvent(QPaintEvent*) {
  const QPixmap& picture = pictures_[static_cast<std::size_t>(state_)];
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture);
}

void IconPair::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void IconPair::mouseReleaseEvent(QMouseEvent* event) {
  // A press that began with the left button and is released outside the widget clears pressed_ and
  // emits nothing.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) Q_EMIT Clicked(state_);
}

bool IconPairGroup::Select(int index) {
  IconPair* next = Pair(index);
  if (!next) return false;
  // The current pair is darkened before current_ moves, so selecting the current index darkens
  // that pair and lights it again.
  if (IconPair* current = Pair(current_)) current->SetState(0);
  current_ = index;
  next->SetState(1);
  return true;
}

void IconPairGroup::Reset() {
  for (IconPair* pair : pairs_)
    if (pair) pair->SetState(0);
  current_ = 0;
}

IconPair* IconPairGroup::Pair(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return pairs_[static_cast<std::size_t>(index)];
}

}  // namespace trinkora
