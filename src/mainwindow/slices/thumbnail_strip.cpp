/*
 * Builds the strip's widgets once in the constructor, then keeps the thumbnail labels in step with
 * the SliceThumbs model, which calls back through Show as its view. labels_ and shown_ grow and
 * shrink together, so slot i holds thumbnail i and slot 0 holds the hidden template. ShowThumbs
 * matches the label count and pictures to the model and places the selection frame again. The
 * scroll bar's value is the slider's left edge, so a scroll moves the slider there. Mouse events
 * on the raft and on each label go through eventFilter, which turns them into hover and click
 * calls.
 */
#include "mainwindow/slices/thumbnail_strip.h"

#include "mainwindow/command_table.h"
#include "mainwindow/layout/layout_screen.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace trinkora {

namespace {

// The strip's panels share one back colour; the frame stands out from it.
const QColor kStripColor(0x3A, 0x3F, 0x4A);
const QColor kFrameColor(0xFD, 0xA5, 0x27);

// A named child of parent that paints its whole area in color, through the Window role of its own
// palette.
QWidget* Panel(QWidget* parent, const char* name, const QColor& color) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, color);
  panel->setPalette(palette);
  return panel;
}

}  // namespace

ThumbnailStrip::ThumbnailStrip(QWidget* client, SliceThumbs& thumbs, ThumbnailStripCalls calls)
    : QObject(client), thumbs_(thumbs), calls_(std::move(calls)) {
  raft_ = Panel(client, "PicRaft", kStripColor);
  raft_->resize(400, kRaftHeight);
  raft_->setMouseTracking(true);
  raft_->installEventFilter(this);

  slider_ = Panel(raft_, "PicSlider", kStripColor);
  // Width 0 until ShowThumbs sees the thumbnail count change and sizes it to
  // Model().SliderWidth(). Its x starts at kScrollMin, the bar's starting value.
  slider_->setGeometry(kScrollMin, kRowTop, 0, kRowHeight);

  select_ = Panel(slider_, "PicSelect", kFrameColor);
  // The frame is 8 pixels wider and taller than a thumbnail and sits at y 4 (kThumbTop 8 minus 4).
  // Once PlaceFrame puts it 4 left of a thumbnail, it shows as a 4-pixel border.
  select_->setGeometry(0, kThumbTop - 4, ThumbStrip::kThumbSize + 8, ThumbStrip::kThumbSize + 8);
  select_->hide();

  // The template fills slot 0 of both vectors, so in ShowThumbs labels_.size() - 1 is the count
  // the labels held before.
  QLabel* templ = NewThumb(0);
  templ->hide();
  labels_.push_back(templ);
  shown_.push_back(0);

  block0_ = Panel(raft_, "PicBlock0", kStripColor);
  block0_->setGeometry(0, kRowTop, kBlockWidth, kRowHeight);
  block1_ = Panel(raft_, "PicBlock1", kStripColor);
  // Placed from the starting width of 400: x 382, flush with the raft's right end.
  block1_->setGeometry(raft_->width() - kBlockWidth, kRowTop, kBlockWidth, kRowHeight);

  scroll_ = new StripScrollBar(raft_);
  scroll_->setObjectName(QStringLiteral("SliderScroll"));
  scroll_->setFocusPolicy(Qt::NoFocus);
  // y 110 is 6 below the row (24 + 80), and the bar keeps 22 pixels from each end: 400 - 44 = 356
  // wide.
  scroll_->setGeometry(22, kRowTop + kRowHeight + 6, raft_->width() - 44,
                       scroll_->sizeHint().height());
  scroll_->setSingleStep(kScrollSmallChange);
  // The page step is one screenful, visible_ × pitch_ (5 × 72 = 360 by default); UpdateScrollMax
  // keeps it when it changes the maximum.
  scroll_->SetStripRange(scrollMin_, Model().ScrollMax(visible_, pitch_), visible_ * pitch_);
  scroll_->SetStripValue(scrollMin_);
  scroll_->setEnabled(false);
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { SliderScroll_Change(); });
  thumbs_.SetView(this);
  ShowThumbs();
}

QLabel* ThumbnailStrip::NewThumb(int index) {
  auto* thumb = new QLabel(slider_);
  thumb->setObjectName(QStringLiteral("Thumb%1").arg(index));
  // Index 0 is clamped to 1, so the template takes thumbnail 1's place.
  thumb->setGeometry(ThumbStrip::ThumbLeft(std::max(index, 1)), kThumbTop, ThumbStrip::kThumbSize,
                     ThumbStrip::kThumbSize);
  thumb->setMouseTracking(true);
  thumb->installEventFilter(this);
  // A click on it runs the window's SelectThumb command (its guard decides a click made while
  // busy).
  MarkPressTarget(*thumb, WindowCommand::SelectThumb);
  return thumb;
}

QLabel* ThumbnailStrip::Thumb(int i) const {
  return i >= 0 && i < static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(i)]
                                                        : nullptr;
}

void ThumbnailStrip::SetStripMetrics(int thumbPitch, int thumbsVisible, int scrollMin) {
  pitch_ = thumbPitch;
  visible_ = thumbsVisible;
  scrollMin_ = scrollMin;
}

void ThumbnailStrip::ApplyLayout(const LayoutResult& result) {
  // A layout that leaves a number unset keeps the one in use.
  SetStripMetrics(result.ThumbPitch.value_or(pitch_), result.ThumbsVisible.value_or(visible_),
                  result.SliderScrollMin.value_or(scrollMin_));
  // The window's size decides how many thumbnails show, and so whether the bar has anything
  // to scroll.
  scroll_->setEnabled(ThumbCount() > visible_);
}

void ThumbnailStrip::UpdateScrollMax() {
  scroll_->SetStripRange(scrollMin_, Model().ScrollMax(visible_, pitch_), scroll_->pageStep());
  // A load adds its thumbnails without scrolling to them: the bar must work all the same.
  scroll_->setEnabled(ThumbCount() > visible_);
}

void ThumbnailStrip::PlaceFrame(int i) {
  // 0, a negative index or one past the count (no current thumbnail) hides the frame.
  if (i < 1 || i > ThumbCount()) {
    select_->hide();
    return;
  }
  select_->move(ThumbStrip::ThumbLeft(i) - 4, select_->y());
  // Lowered below its siblings on the slider, so the thumbnail covers the frame's middle and only
  // the border shows.
  select_->lower();
  select_->show();
}

void ThumbnailStrip::ShowThumbs() {
  const int count = ThumbCount();
  const int before = static_cast<int>(labels_.size()) - 1;
  for (int i = before + 1; i <= count; ++i) {
    QLabel* thumb = NewThumb(i);
    thumb->show();
    labels_.push_back(thumb);
    shown_.push_back(0);
  }
  // Labels are removed from the end, so every remaining label keeps slot = thumbnail number.
  for (int i = before; i > count; --i) {
    QLabel* last = labels_.back();
    labels_.pop_back();
    shown_.pop_back();
    last->hide();
    last->removeEventFilter(this);
    last->deleteLater();  // a key or click on it may be what removed it
  }
  // Only a label whose picture changed is given it again.
  for (int i = 1; i <= count; ++i) {
    const QImage picture = Model().Picture(i);
    // A null picture maps to 0, the value a new slot starts with, so a new label without a picture
    // is left empty and no setter is called.
    const qint64 key = picture.isNull() ? 0 : picture.cacheKey();
    if (shown_[static_cast<std::size_t>(i)] == key) continue;
    shown_[static_cast<std::size_t>(i)] = key;
    QLabel* thumb = labels_[static_cast<std::size_t>(i)];
    if (picture.isNull())
      thumb->clear();
    else
      thumb->setPixmap(QPixmap::fromImage(picture));
  }
  // A hover on a label that was just removed is dropped.
  if (HoverThumb > count) HoverThumb = 0;
  PlaceFrame(CurrentThumb());
  // The slider width and the scroll range change only with the count; an empty strip also sends
  // the bar back to its minimum.
  if (count != before) {
    slider_->resize(Model().SliderWidth(), slider_->height());
    UpdateScrollMax();
    if (count == 0) {
      HoverThumb = 0;
      scroll_->SetStripValue(scrollMin_);
    }
  }
}

void ThumbnailStrip::InsertLastThumbAfter(int position, bool click) {
  // The thumbnails keep their places; their pictures move with their slices.
  if (!thumbs_.InsertLastThumbAfter(position)) return;
  // position + 1 is where the moved thumbnail now sits.
  if (click && calls_.Thumb_Click) calls_.Thumb_Click(position + 1);
}

void ThumbnailStrip::ShowThumbOfSlice(int slice) {
  // The model decides from the slider's edge, the inner edges of the two end blocks and the bar's
  // range. A returned value goes to the bar, and the slider is moved here only when the result
  // also says the bar is enabled.
  const ThumbStrip::Scroll scroll = Model().ThumbShowingForSlice(
      slice, slider_->x(), block0_->x() + block0_->width(), block1_->x(), scrollMin_,
      Model().ScrollMax(visible_, pitch_), visible_);
  if (scroll.value) {
    if (scroll.enabled.value_or(false)) slider_->move(*scroll.value, slider_->y());
    scroll_->SetStripValue(*scroll.value);
  }
  if (scroll.enabled) scroll_->setEnabled(*scroll.enabled);
}

void ThumbnailStrip::SliderScroll_Change() {
  // While PrintingSheet answers true, the bar's value has changed but the slider stays where it
  // is.
  if (calls_.PrintingSheet && calls_.PrintingSheet()) return;
  slider_->move(scroll_->StripValue(), slider_->y());
}

bool ThumbnailStrip::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return QObject::eventFilter(watched, event);
  if (watched == raft_) {
    // Only the first move onto the bare raft calls PicRaft_MouseMove; later moves find -1 already
    // set.
    if (type == QEvent::MouseMove && HoverThumb != -1) {
      HoverThumb = -1;
      if (calls_.PicRaft_MouseMove) calls_.PicRaft_MouseMove();
    }
    // false lets the raft handle its own mouse events as well.
    return false;
  }
  // The search skips the template; any object that is not a current thumbnail goes to the base
  // filter.
  const auto it = std::find(labels_.begin() + 1, labels_.end(), watched);
  if (it == labels_.end()) return QObject::eventFilter(watched, event);
  const int index = static_cast<int>(it - labels_.begin());
  if (type == QEvent::MouseMove) {
    // Thumb_MouseMove fires once per thumbnail entered, not on every move inside it.
    if (index != HoverThumb) {
      HoverThumb = index;
      if (calls_.Thumb_MouseMove) calls_.Thumb_MouseMove(index);
    }
    return true;
  }
  if (type == QEvent::MouseButtonPress) return true;  // the release then comes here: the click
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Only a left-button release still inside the label counts as a click. A release after dragging
  // off the label, or with another button, is not consumed and calls nothing.
  if (mouse->button() == Qt::LeftButton && (*it)->rect().contains(mouse->position().toPoint())) {
    if (calls_.Thumb_Click) calls_.Thumb_Click(index);
    return true;
  }
  return false;
}

}  // namespace trinkora
