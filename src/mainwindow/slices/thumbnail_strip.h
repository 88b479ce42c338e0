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

#include "document/thumb_strip.h"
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

class ThumbnailStrip final : public QObject {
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
  // it). The thumbnail files are read from, and made in, the instance folder, which start-up
  // prepares after the window is built.
  ThumbnailStrip(QWidget* client, ThumbnailStripCalls calls = {});
  void SetCalls(ThumbnailStripCalls calls) { calls_ = std::move(calls); }
  void SetInstanceFolder(const QString& folder) { folder_ = folder; }

  QWidget* PicRaft() const { return raft_; }
  QWidget* PicSlider() const { return slider_; }
  QWidget* PicBlock(int i) const { return i == 0 ? block0_ : block1_; }
  StripScrollBar* SliderScroll() const { return scroll_; }
  QWidget* PicSelect() const { return select_; }
  // Thumbnail i, 0 the template; nullptr outside 0 to ThumbCount.
  QLabel* Thumb(int i) const;

  const ThumbStrip& Model() const { return model_; }
  int ThumbCount() const { return model_.ThumbCount(); }
  int Thumb2Slice(int i) const { return model_.Thumb2Slice(i); }
  int CurrentThumb() const { return model_.CurrentThumb(); }
  int FigureThumbForSlice(int slice) const { return model_.FigureThumbForSlice(slice); }

  // The layout's strip numbers: the distance between thumbnails, how many show at once and
  // the scroll bar's minimum.
  int ThumbPitch() const { return pitch_; }
  int ThumbsVisible() const { return visible_; }
  void SetStripMetrics(int thumbPitch, int thumbsVisible, int scrollMin = kScrollMin);
  // The same from a layout (ScreenLayoutCalls::ThumbStrip).
  void ApplyLayout(const LayoutResult& result);

  // Appends a thumbnail for slice, shows its thumbnail file and marks it; the current slice
  // does not change. False (nothing added) when the strip holds 200 already. Raises
  // ImagingError when the thumbnail file is missing and cannot be made from the picture;
  // the thumbnail then stays, blank.
  // picture: the slice's thumbnail picture when the caller decoded it already.
  bool Slider_AddThumbForSlice(int slice, const QImage& picture = {});
  // The pictures are the model's (ThumbStrip::Picture): the labels show them.
  // Shows ThumbPic<slice>.jpg in thumbnail index, making the file from Picture<slice>.png
  // first when it is missing or empty. Raises ImagingError when that fails.
  void LoadThumbnailFileToThumb(int slice, int index, const QImage& picture = {});
  // Shows the picture in file in thumbnail index (from 1); false when it cannot be read.
  bool LoadPictureToThumb(int index, const QString& file);
  // Moves the last thumbnail to just behind position and clicks it (unless click is false);
  // nothing when it is there already.
  void InsertLastThumbAfter(int position, bool click = true);
  // Exchanges thumbnails i and j, their slices and pictures; false when either is outside
  // the strip. The marked thumbnail stays where it was.
  bool SwapThumbs(int i, int j);
  // Removes thumbnail i: the ones behind it take the places in front of them and the last
  // thumbnail goes. The marked thumbnail is the caller's to set again.
  void RemoveThumb(int i);
  // Scrolls the strip so that the thumbnail of slice shows; nothing when none shows it.
  void Slider_ThumbShowingInSliderForSlice(int slice);
  // Marks the last thumbnail that shows slice and moves the frame to it; nothing when none
  // does.
  void MarkSlice(int slice);
  // Marks thumbnail i (0: none marked) and moves the frame to it.
  void MarkThumb(int i);
  // Removes every thumbnail (a new or loaded document starts empty).
  void ClearThumbs();

  // The scroll bar's change and scroll events.
  void SliderScroll_Change();

  // The thumbnail under the pointer at the last highlight; -1 after the pointer moved onto
  // the strip outside the thumbnails; 0 at start.
  int HoverThumb = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* NewThumb(int index);
  // Makes picture thumbnail index's (the model's) and shows it.
  void SetThumbPicture(int index, const QImage& picture);
  // Shows thumbnails from to to as the model holds their pictures.
  void ShowPictures(int from, int to);
  // The bar's maximum for the thumbnails there are, and whether it can move the strip.
  void UpdateScrollMax();
  void PlaceFrame(int i);

  ThumbnailStripCalls calls_;
  QString folder_;
  ThumbStrip model_;
  int pitch_ = 72;
  int visible_ = 5;
  int scrollMin_ = kScrollMin;

  QWidget* raft_ = nullptr;
  QWidget* slider_ = nullptr;
  QWidget* block0_ = nullptr;
  QWidget* block1_ = nullptr;
  StripScrollBar* scroll_ = nullptr;
  QWidget* select_ = nullptr;
  std::vector<QLabel*> thumbs_;  // [0] the template, [i] thumbnail i
};

}  // namespace trinkora
