#pragma once
// The thumbnail strip of the main window: one 64 x 64 thumbnail per slice on a sliding panel,
// the frame that marks the current one, the two panels that cover the strip's ends and the
// scroll bar. The strip's numbers (which slice each thumbnail shows, where it sits, how far
// to scroll) come from ThumbStrip; this class builds the widgets and keeps them in step.
//
// Widgets, as the layout knows them (LayoutWidgets): PicRaft, the strip panel, holds
// PicBlock(0) and PicBlock(1) at its ends, the scroll bar SliderScroll, and PicSlider, the
// panel that slides between the blocks and carries the thumbnails Thumb(1...) (Thumb(0) is
// the hidden template) and the frame PicSelect behind them.
//
// The scroll bar's value (StripValue) is PicSlider's left edge. It starts at the minimum (18,
// the first thumbnail just right of PicBlock(0)) at the bar's left end and runs down to a
// negative maximum at its right end as the strip grows (strip_scroll_bar.h), so every way of
// moving the bar to the right shows later thumbnails. The bar is enabled exactly while the
// strip holds more thumbnails than show at once, however they came (added one by one or by a
// load). It takes no keyboard focus, so the arrow keys stay with the window's own key
// handling.

#include "document/slice_thumbs.h"
#include "mainwindow/layout/strip_scroll_bar.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace trinkora {

struct LayoutResult;

struct ThumbnailStripCalls {
  std::function<void(int index)> Thumb_Click = {};      // a click on thumbnail index
  std::function<void(int index)> Thumb_MouseMove = {};  // the pointer moved onto thumbnail index
  std::function<void()> PicRaft_MouseMove = {};         // ... onto the strip outside thumbnails
  std::function<bool()> PrintingSheet = {};             // scrolling waits while a sheet builds
};

class ThumbnailStrip final : public QObject, public ThumbStripView {
  Q_OBJECT
 public:
  // Designed geometry inside PicRaft.
  static constexpr int kRaftHeight = 137;
  static constexpr int kRowTop = 24;      // PicSlider's and the end blocks' top
  static constexpr int kRowHeight = 80;   // their height
  static constexpr int kBlockWidth = 18;
  static constexpr int kThumbTop = 8;     // inside PicSlider
  static constexpr int kScrollMin = 18;
  static constexpr int kScrollSmallChange = 72;

  // Builds the strip's widgets as children of client (PicRaft; the layout places and sizes
  // it) and becomes the view of thumbs, which outlive it.
  ThumbnailStrip(QWidget* client, SliceThumbs& thumbs, ThumbnailStripCalls calls = {});
  void SetCalls(ThumbnailStripCalls calls) { calls_ = std::move(calls); }

  QWidget* PicRaft() const { return raft_; }
  QWidget* PicSlider() const { return slider_; }
  QWidget* PicBlock(int i) const { return i == 0 ? block0_ : block1_; }
  StripScrollBar* SliderScroll() const { return scroll_; }
  QWidget* PicSelect() const { return select_; }
  // Thumbnail i, 0 the template; nullptr outside 0 to ThumbCount.
  QLabel* Thumb(int i) const;

  const ThumbStrip& Model() const { return thumbs_.Model(); }
  int ThumbCount() const { return thumbs_.ThumbCount(); }
  int Thumb2Slice(int i) const { return thumbs_.Thumb2Slice(i); }
  int CurrentThumb() const { return thumbs_.CurrentThumb(); }
  int FigureThumbForSlice(int slice) const { return thumbs_.FigureThumbForSlice(slice); }

  // The layout's strip numbers: the distance between thumbnails, how many show at once and
  // the scroll bar's minimum.
  int ThumbPitch() const { return pitch_; }
  int ThumbsVisible() const { return visible_; }
  void SetStripMetrics(int thumbPitch, int thumbsVisible, int scrollMin = kScrollMin);
  // The same from a layout (ScreenLayoutCalls::ThumbStrip).
  void ApplyLayout(const LayoutResult& result);

  // The document's thumbnails, shown here (slice_thumbs.h says what each does).
  bool Slider_AddThumbForSlice(int slice, const QImage& picture = {}) {
    return thumbs_.Slider_AddThumbForSlice(slice, picture);
  }
  void LoadThumbnailFileToThumb(int slice, int index, const QImage& picture = {}) {
    thumbs_.LoadThumbnailFileToThumb(slice, index, picture);
  }
  bool SwapThumbs(int i, int j) { return thumbs_.SwapThumbs(i, j); }
  void RemoveThumb(int i) { thumbs_.RemoveThumb(i); }
  void MarkSlice(int slice) { thumbs_.MarkSlice(slice); }
  void MarkThumb(int i) { thumbs_.MarkThumb(i); }
  void ClearThumbs() { thumbs_.ClearThumbs(); }
  // Moves the last thumbnail to just behind position and clicks it (unless click is false);
  // nothing when it is there already.
  void InsertLastThumbAfter(int position, bool click = true);
  // Scrolls the strip so that the thumbnail of slice shows; nothing when none shows it.
  void Slider_ThumbShowingInSliderForSlice(int slice) { ShowThumbOfSlice(slice); }

  // ---- ThumbStripView
  void Show(std::optional<int> sliceToShow) override {
    if (sliceToShow) ShowThumbOfSlice(*sliceToShow);
    else ShowThumbs();
  }
  // One label per thumbnail, each showing its picture, and the frame on the marked one.
  void ShowThumbs();
  void ShowThumbOfSlice(int slice);

  // The scroll bar's change and scroll events.
  void SliderScroll_Change();

  // The thumbnail under the pointer at the last highlight; -1 after the pointer moved onto
  // the strip outside the thumbnails; 0 at start.
  int HoverThumb = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* NewThumb(int index);
  // The bar's maximum for the thumbnails there are, and whether it can move the strip.
  void UpdateScrollMax();
  void PlaceFrame(int i);

  SliceThumbs& thumbs_;
  ThumbnailStripCalls calls_;
  int pitch_ = 72;
  int visible_ = 5;
  int scrollMin_ = kScrollMin;

  QWidget* raft_ = nullptr;
  QWidget* slider_ = nullptr;
  QWidget* block0_ = nullptr;
  QWidget* block1_ = nullptr;
  StripScrollBar* scroll_ = nullptr;
  QWidget* select_ = nullptr;
  std::vector<QLabel*> labels_;  // [0] the template, [i] thumbnail i
  std::vector<qint64> shown_;    // [i] the picture label i shows (QImage::cacheKey), 0: none
};

}  // namespace trinkora
