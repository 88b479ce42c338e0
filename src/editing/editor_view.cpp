/*
 * Provides the editor's two picture views and the adapter that serves them to the editor. Each
 * view caches its resampled picture, keyed by the source's cache key and the target size. It also
 * paints the face triangle's outline over the label's pixmap and passes raw mouse events to
 * optional callbacks. EditorViewPair sets those callbacks to call the SliceEditor, tagging each
 * call with the view it came from. It also routes the editor's display requests to the triangle or
 * zoomed view.
 */
#include "editing/editor_view.h"

#include "editing/crop_square.h"

#include <QMouseEvent>
#include <QPainter>

namespace trinkora {

EditorView::EditorView(QWidget* parent) : QLabel(parent) {}

void EditorView::ShowResampled(const QImage& picture, QSize size) {
  // A null picture always resamples again, because resampledFrom_ is then set to 0 rather than to
  // a key; a new picture or a new size resamples too.
  if (picture.isNull() || picture.cacheKey() != resampledFrom_ || size != resampledSize_) {
    resampled_ = QPixmap::fromImage(ViewPicture(picture, size));
    resampledFrom_ = picture.isNull() ? 0 : picture.cacheKey();
    resampledSize_ = size;
  }
  setPixmap(resampled_);
}

void EditorView::SetOutline(const std::optional<std::array<QPoint, 3>>& corners) {
  // An unchanged outline returns early, so repeated calls during a drag schedule no repaint.
  if (corners == outline_) return;
  outline_ = corners;
  update();
}

void EditorView::paintEvent(QPaintEvent* event) {
  // The label paints its pixmap first, so the outline lands on top of it.
  QLabel::paintEvent(event);
  if (!outline_) return;
  QPainter painter(this);
  const QPolygon triangle({(*outline_)[0], (*outline_)[1], (*outline_)[2]});
  // A wide light line under a narrow dark one: the outline shows on any picture.
  painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPolygon(triangle);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawPolygon(triangle);
}

void EditorView::mousePressEvent(QMouseEvent* event) {
  if (OnPress)
    OnPress(event->button(), event->position(), event->modifiers().testFlag(Qt::ControlModifier));
}

void EditorView::mouseMoveEvent(QMouseEvent* event) {
  if (OnMove) OnMove(event->buttons(), event->position());
}

void EditorView::mouseReleaseEvent(QMouseEvent* event) {
  if (OnRelease) OnRelease(event->button(), event->position());
}

void EditorViewPair::Connect(SliceEditor& editor) {
  // Each lambda captures editor by reference, so editor must outlive both views' callbacks.
  for (const auto& [view, id] : {std::pair{triangle_, EditorViewId::Triangle},
                                 std::pair{zoomed_, EditorViewId::Zoomed}}) {
    view->OnPress = [&editor, id](Qt::MouseButton b, QPointF p, bool ctrl) {
      editor.View_MouseDown(id, b, p, ctrl);
    };
    view->OnMove = [&editor, id](Qt::MouseButtons b, QPointF p) { editor.View_MouseMove(id, b, p); };
    view->OnRelease = [&editor, id](Qt::MouseButton b, QPointF p) {
      editor.View_MouseUp(id, b, p);
    };
  }
}

void EditorViewPair::ShowZoomedPicture(const QImage& picture) {
  if (picture.isNull()) zoomed_->clear();
  else zoomed_->setPixmap(QPixmap::fromImage(picture));
}

void EditorViewPair::ShowDragCursor(EditorViewId view, bool dragging) {
  EditorView* v = view == EditorViewId::Triangle ? triangle_ : zoomed_;
  if (dragging) v->setCursor(Qt::SizeAllCursor);
  else v->unsetCursor();
}

}  // namespace trinkora
