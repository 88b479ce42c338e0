#include "mainwindow/slices/thumbnail_strip.h"

#include "common/file_utils.h"
#include "document/slice_table.h"
#include "mainwindow/command_table.h"
#include "mainwindow/layout/layout_screen.h"
#include "platform/imaging/kit_image.h"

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

ThumbnailStrip::ThumbnailStrip(QWidget* client, ThumbnailStripCalls calls)
    : QObject(client), calls_(std::move(calls)) {
  raft_ = Panel(client, "PicRaft", kStripColor);
  raft_->resize(400, kRaftHeight);
  raft_->setMouseTracking(true);
  raft_->installEventFilter(this);

  slider_ = Panel(raft_, "PicSlider", kStripColor);
  slider_->setGeometry(kScrollMin, kRowTop, 0, kRowHeight);

  select_ = Panel(slider_, "PicSelect", kFrameColor);
  select_->setGeometry(0, kThumbTop - 4, ThumbStrip::kThumbSize + 8, ThumbStrip::kThumbSize + 8);
  select_->hide();

  QLabel* templ = NewThumb(0);
  templ->hide();
  thumbs_.push_back(templ);

  block0_ = Panel(raft_, "PicBlock0", kStripColor);
  block0_->setGeometry(0, kRowTop, kBlockWidth, kRowHeight);
  block1_ = Panel(raft_, "PicBlock1", kStripColor);
  block1_->setGeometry(raft_->width() - kBlockWidth, kRowTop, kBlockWidth, kRowHeight);

  scroll_ = new StripScrollBar(raft_);
  scroll_->setObjectName(QStringLiteral("SliderScroll"));
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setGeometry(22, kRowTop + kRowHeight + 6, raft_->width() - 44,
                       scroll_->sizeHint().height());
  scroll_->setSingleStep(kScrollSmallChange);
  scroll_->SetStripRange(scrollMin_, model_.ScrollMax(visible_, pitch_), visible_ * pitch_);
  scroll_->SetStripValue(scrollMin_);
  scroll_->setEnabled(false);
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { SliderScroll_Change(); });
}

QLabel* ThumbnailStrip::NewThumb(int index) {
  auto* thumb = new QLabel(slider_);
  thumb->setObjectName(QStringLiteral("Thumb%1").arg(index));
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
  return i >= 0 && i < static_cast<int>(thumbs_.size()) ? thumbs_[static_cast<std::size_t>(i)]
                                                        : nullptr;
}

void ThumbnailStrip::SetStripMetrics(int thumbPitch, int thumbsVisible, int scrollMin) {
  pitch_ = thumbPitch;
  visible_ = thumbsVisible;
  scrollMin_ = scrollMin;
}

void ThumbnailStrip::ApplyLayout(const LayoutResult& result) {
  SetStripMetrics(result.ThumbPitch.value_or(pitch_), result.ThumbsVisible.value_or(visible_),
                  result.SliderScrollMin.value_or(scrollMin_));
  // The window's size decides how many thumbnails show, and so whether the bar has anything
  // to scroll.
  scroll_->setEnabled(ThumbCount() > visible_);
}

void ThumbnailStrip::UpdateScrollMax() {
  scroll_->SetStripRange(scrollMin_, model_.ScrollMax(visible_, pitch_), scroll_->pageStep());
  // A load adds its thumbnails without scrolling to them: the bar must work all the same.
  scroll_->setEnabled(ThumbCount() > visible_);
}

void ThumbnailStrip::PlaceFrame(int i) {
  if (i < 1 || i > ThumbCount()) {
    select_->hide();
    return;
  }
  select_->move(ThumbStrip::ThumbLeft(i) - 4, select_->y());
  select_->lower();
  select_->show();
}

bool ThumbnailStrip::Slider_AddThumbForSlice(int slice, const QImage& picture) {
  if (!model_.AddThumbForSlice(slice)) return false;
  const int index = ThumbCount();
  QLabel* thumb = NewThumb(index);
  thumbs_.push_back(thumb);
  thumb->show();
  PlaceFrame(index);
  slider_->resize(model_.SliderWidth(), slider_->height());
  UpdateScrollMax();
  LoadThumbnailFileToThumb(slice, index, picture);
  return true;
}

void ThumbnailStrip::LoadThumbnailFileToThumb(int slice, int index, const QImage& picture) {
  if (index < 1 || index > ThumbCount()) return;
  if (!picture.isNull()) {
    SetThumbPicture(index, picture);
    return;
  }
  const QString file = SliceThumbFile(folder_, slice);
  if (!FileExists(file)) MakeThumbnailFile(SlicePictureFile(folder_, slice), file);
  imaging::KitImage image;
  image.LoadFile(file);  // by content: after a save the file holds a bitmap under this name
  SetThumbPicture(index, image.Picture());
}

bool ThumbnailStrip::LoadPictureToThumb(int index, const QString& file) {
  if (index < 1 || index > ThumbCount()) return false;
  try {
    imaging::KitImage image;
    image.LoadFile(file);
    SetThumbPicture(index, image.Picture());
    return true;
  } catch (const imaging::ImagingError&) {
    return false;
  }
}

void ThumbnailStrip::SetThumbPicture(int index, const QImage& picture) {
  model_.SetPicture(index, picture);
  ShowPictures(index, index);
}

void ThumbnailStrip::ShowPictures(int from, int to) {
  for (int i = std::max(from, 1); i <= to && i <= ThumbCount(); ++i) {
    const QImage picture = model_.Picture(i);
    QLabel* thumb = thumbs_[static_cast<std::size_t>(i)];
    if (picture.isNull())
      thumb->clear();
    else
      thumb->setPixmap(QPixmap::fromImage(picture));
  }
}

void ThumbnailStrip::InsertLastThumbAfter(int position, bool click) {
  const int count = ThumbCount();
  if (!model_.InsertLastThumbAfter(position)) return;
  // The thumbnails keep their places; their pictures move with their slices.
  ShowPictures(position + 1, count);
  if (click && calls_.Thumb_Click) calls_.Thumb_Click(position + 1);
}

bool ThumbnailStrip::SwapThumbs(int i, int j) {
  if (!model_.SwapThumbs(i, j)) return false;
  ShowPictures(i, i);
  ShowPictures(j, j);
  return true;
}

void ThumbnailStrip::RemoveThumb(int i) {
  const int count = ThumbCount();
  if (i < 1 || i > count) return;
  model_.RemoveThumb(i);
  ShowPictures(i, count - 1);
  QLabel* last = thumbs_.back();
  thumbs_.pop_back();
  last->hide();
  last->removeEventFilter(this);
  last->deleteLater();  // a key or click on it may be what removes it
  if (HoverThumb > ThumbCount()) HoverThumb = 0;
  slider_->resize(model_.SliderWidth(), slider_->height());
  UpdateScrollMax();
  if (ThumbCount() == 0) select_->hide();
}

void ThumbnailStrip::Slider_ThumbShowingInSliderForSlice(int slice) {
  const ThumbStrip::Scroll scroll = model_.ThumbShowingForSlice(
      slice, slider_->x(), block0_->x() + block0_->width(), block1_->x(), scrollMin_,
      model_.ScrollMax(visible_, pitch_), visible_);
  if (scroll.value) {
    if (scroll.enabled.value_or(false)) slider_->move(*scroll.value, slider_->y());
    scroll_->SetStripValue(*scroll.value);
  }
  if (scroll.enabled) scroll_->setEnabled(*scroll.enabled);
}

void ThumbnailStrip::MarkSlice(int slice) {
  model_.MarkSlice(slice);
  if (Thumb2Slice(CurrentThumb()) == slice) PlaceFrame(CurrentThumb());
}

void ThumbnailStrip::MarkThumb(int i) {
  model_.SetCurrentThumb(i);
  PlaceFrame(i);
}

void ThumbnailStrip::ClearThumbs() {
  for (std::size_t i = 1; i < thumbs_.size(); ++i) {
    thumbs_[i]->hide();
    thumbs_[i]->removeEventFilter(this);
    thumbs_[i]->deleteLater();  // a click on one of them may be what cleared the strip
  }
  thumbs_.resize(1);
  model_.Clear();
  HoverThumb = 0;
  select_->hide();
  slider_->resize(model_.SliderWidth(), slider_->height());
  UpdateScrollMax();
  scroll_->SetStripValue(scrollMin_);
}

void ThumbnailStrip::SliderScroll_Change() {
  if (calls_.PrintingSheet && calls_.PrintingSheet()) return;
  slider_->move(scroll_->StripValue(), slider_->y());
}

bool ThumbnailStrip::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return QObject::eventFilter(watched, event);
  if (watched == raft_) {
    if (type == QEvent::MouseMove && HoverThumb != -1) {
      HoverThumb = -1;
      if (calls_.PicRaft_MouseMove) calls_.PicRaft_MouseMove();
    }
    return false;
  }
  const auto it = std::find(thumbs_.begin() + 1, thumbs_.end(), watched);
  if (it == thumbs_.end()) return QObject::eventFilter(watched, event);
  const int index = static_cast<int>(it - thumbs_.begin());
  if (type == QEvent::MouseMove) {
    if (index != HoverThumb) {
      HoverThumb = index;
      if (calls_.Thumb_MouseMove) calls_.Thumb_MouseMove(index);
    }
    return true;
  }
  if (type == QEvent::MouseButtonPress) return true;  // the release then comes here: the click
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() == Qt::LeftButton && (*it)->rect().contains(mouse->position().toPoint())) {
    if (calls_.Thumb_Click) calls_.Thumb_Click(index);
    return true;
  }
  return false;
}

}  // namespace trinkora
