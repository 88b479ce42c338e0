#pragma once
// The thumbnail strip's model: which slice each thumbnail shows and its picture, which one is
// marked, where each sits on the sliding strip and how the strip scrolls. The widget only
// draws it; a save writes the thumbnails' pictures from here.
//
// Positions are those of the slider panel that carries the thumbnails: thumbnail i (from 1)
// sits at (i - 1) * 72 + 8. The scroll value is the slider's left edge inside the strip panel;
// it runs from the start position (Min, 18) down to negative values (Max) as the strip scrolls.

#include <QImage>

#include <optional>
#include <vector>

namespace trinkora {

class ThumbStrip {
 public:
  static constexpr int kMaxThumbs = 200;
  static constexpr int kThumbSize = 64;    // the template's width: every thumbnail file's size
  static constexpr int kPlacePitch = 72;   // the fixed step at which thumbnails are placed

  int ThumbCount() const { return static_cast<int>(slices_.size()); }
  // The slice thumbnail i (1 to ThumbCount) shows; 0 outside that range.
  int Thumb2Slice(int i) const;
  int CurrentThumb() const { return current_; }
  // The picture thumbnail i shows; null while it is blank, and outside 1 to ThumbCount. The
  // pictures move with their slices.
  QImage Picture(int i) const;
  void SetPicture(int i, const QImage& picture);

  static int ThumbLeft(int i) { return (i - 1) * kPlacePitch + 8; }
  // The slider's width: the last thumbnail's right edge and a margin.
  int SliderWidth() const;
  // The scroll maximum for a strip showing thumbsVisible thumbnails thumbPitch apart.
  int ScrollMax(int thumbsVisible, int thumbPitch) const;

  // Appends a thumbnail for slice and marks it; false when the strip is full.
  bool AddThumbForSlice(int slice);
  // The first thumbnail showing slice, or 1 when none does.
  int FigureThumbForSlice(int slice) const;
  // Marks the last thumbnail that shows slice; nothing when none does.
  void MarkSlice(int slice);
  void SetCurrentThumb(int i) { current_ = i; }
  // Moves the last thumbnail to just behind position; false (nothing changed) when it is there
  // already. The caller then selects position + 1.
  bool InsertLastThumbAfter(int position);
  // Exchanges the slices of thumbnails i and j; false (nothing changed) when either is
  // outside the strip.
  bool SwapThumbs(int i, int j);
  // Removes thumbnail i; the ones behind it move up.
  void RemoveThumb(int i);
  void Clear();

  struct Scroll {
    std::optional<int> value;     // the new scroll value; none when the thumbnail already shows
    std::optional<bool> enabled;  // the scroll bar's new enabled state; none: as it is
  };
  // Where to scroll so slice's thumbnail shows. block0Right and block1Left are the inner edges
  // of the panels that cover the strip's ends; sliderLeft the slider's present left edge.
  Scroll ThumbShowingForSlice(int slice, int sliderLeft, int block0Right, int block1Left,
                              int scrollMin, int scrollMax, int thumbsVisible) const;

 private:
  std::vector<int> slices_;       // index i - 1 holds the slice of thumbnail i
  std::vector<QImage> pictures_;  // ... and its picture
  int current_ = 0;
};

}  // namespace trinkora
