#pragma once
// A user's input on a scroll bar, for the layout and window tests: where the bar's arrows,
// groove and handle lie as its style draws them, a left-button click (press and release) at a
// point, and a turn of the mouse wheel over it.

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace trinkora::testing {

// The rectangle of part (SC_ScrollBarAddLine, SC_ScrollBarSlider ...) in bar's own pixels.
inline QRect ScrollBarPart(const QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

inline void SendToBar(QScrollBar* bar, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(bar, &event);
}

// A click of the left button at a point of the bar: a press and its release.
inline void ClickBar(QScrollBar* bar, QPoint at) {
  SendToBar(bar, QEvent::MouseButtonPress, at);
  SendToBar(bar, QEvent::MouseButtonRelease, at);
}

// A click in the middle of part.
inline void ClickBarPart(QScrollBar* bar, QStyle::SubControl part) {
  ClickBar(bar, ScrollBarPart(bar, part).center());
}

// One notch of the vertical wheel over the bar: towards the user (down) when down is true.
inline void WheelOverBar(QScrollBar* bar, bool down) {
  const QPointF at = QRectF(bar->rect()).center();
  QWheelEvent event(at, bar->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(bar, &event);
}

// Drags the handle by dx pixels: press on it, move, release.
inline void DragHandle(QScrollBar* bar, int dx) {
  const QPoint from = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
  const QPoint to = from + QPoint(dx, 0);
  SendToBar(bar, QEvent::MouseButtonPress, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), bar->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  SendToBar(bar, QEvent::MouseButtonRelease, to);
}

}  // namespace trinkora::testing
