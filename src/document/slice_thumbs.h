#pragma once
// The open document's thumbnails: which slice each one shows, its picture and which one is
// marked (ThumbStrip), with the thumbnail files they come from. They are the document's data:
// the window's strip only shows them (ThumbStripView), and a save writes them from here.

#include "document/thumb_strip.h"

#include <QImage>
#include <QString>

#include <optional>

namespace trinkora {

// What shows the thumbnails (the window's strip). Told after every change, in one call.
class ThumbStripView {
 public:
  virtual ~ThumbStripView() = default;
  // Without sliceToShow: the thumbnails, their pictures or the marked one changed, shown as
  // they are now. With it: scrolls so that the thumbnail of that slice shows; nothing when
  // none shows it.
  virtual void Show(std::optional<int> sliceToShow) = 0;
};

class SliceThumbs {
 public:
  // The view stays until the thumbnails go (or another takes its place); null: none.
  void SetView(ThumbStripView* view) { view_ = view; }
  // The instance folder the thumbnail files are read from and made in, once start-up has
  // prepared it.
  void SetInstanceFolder(const QString& folder) { folder_ = folder; }

  const ThumbStrip& Model() const { return model_; }
  int ThumbCount() const { return model_.ThumbCount(); }
  int Thumb2Slice(int i) const { return model_.Thumb2Slice(i); }
  int CurrentThumb() const { return model_.CurrentThumb(); }
  int FigureThumbForSlice(int slice) const { return model_.FigureThumbForSlice(slice); }

  // Appends a thumbnail for slice with its picture and marks it; the current slice does not
  // change. False (nothing added) when the strip holds 200 already. picture: the slice's
  // thumbnail picture when the caller decoded it already; otherwise the thumbnail file's.
  // Raises ImagingError when the thumbnail file is missing and cannot be made from the
  // picture; the thumbnail then stays, blank.
  bool Slider_AddThumbForSlice(int slice, const QImage& picture = {});
  // Gives thumbnail index the picture of ThumbPic<slice>.jpg (or picture when not null),
  // making the file from Picture<slice>.png first when it is missing or empty. Raises
  // ImagingError when that fails.
  void LoadThumbnailFileToThumb(int slice, int index, const QImage& picture = {});
  // Gives thumbnail index (from 1) the picture in file; false when it cannot be read.
  bool LoadPictureToThumb(int index, const QString& file);
  // Moves the last thumbnail to just behind position; false when it is there already.
  bool InsertLastThumbAfter(int position);
  // Exchanges thumbnails i and j, their slices and pictures; false when either is outside
  // the strip. The marked thumbnail stays where it was.
  bool SwapThumbs(int i, int j);
  // Removes thumbnail i: the ones behind it move up. The marked thumbnail is the caller's to
  // set again.
  void RemoveThumb(int i);
  // Scrolls the view so that the thumbnail of slice shows.
  void Slider_ThumbShowingInSliderForSlice(int slice);
  // Marks the last thumbnail that shows slice; nothing when none does.
  void MarkSlice(int slice);
  // Marks thumbnail i (0: none marked).
  void MarkThumb(int i);
  // Removes every thumbnail (a new or loaded document starts empty).
  void ClearThumbs();

 private:
  void Show() const {
    if (view_) view_->Show(std::nullopt);
  }

  ThumbStrip model_;
  QString folder_;
  ThumbStripView* view_ = nullptr;
};

}  // namespace trinkora
