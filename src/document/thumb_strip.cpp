/*
 * Holds the strip's thumbnails as two parallel vectors, a slice number and a picture for each
 * thumbnail, plus the marked index in current_. Every method that adds, moves or removes
 * thumbnails changes both vectors together, so they keep the same length. Indexes given to callers
 * run from 1, and the accessors return 0 or a null image outside the range. Layout and scrolling
 * are derived from the fixed place pitch; callers pass in panel edges and scroll limits.
 */
#include "document/thumb_strip.h"

#include <algorithm>
#include <utility>

namespace trinkora {

int ThumbStrip::Thumb2Slice(int i) const {
  return i >= 1 && i <= ThumbCount() ? slices_[static_cast<std::size_t>(i - 1)] : 0;
}

QImage ThumbStrip::Picture(int i) const {
  return i >= 1 && i <= ThumbCount() ? pictures_[static_cast<std::size_t>(i - 1)] : QImage();
}

void ThumbStrip::SetPicture(int i, const QImage& picture) {
  if (i >= 1 && i <= ThumbCount()) pictures_[static_cast<std::size_t>(i - 1)] = picture;
}

int ThumbStrip::SliderWidth() const {
  // For three thumbnails, ThumbLeft(3) is 152; adding 64 and the 8 margin gives 224. An empty
  // strip is 0 wide.
  return ThumbCount() == 0 ? 0 : ThumbLeft(ThumbCount()) + kThumbSize + 8;
}

int ThumbStrip::ScrollMax(int thumbsVisible, int thumbPitch) const {
  // With ten thumbnails (width 728) and five visible 72 apart, this is 360 - 728 = -368. It is
  // positive when the slider is shorter than the visible span.
  return thumbsVisible * thumbPitch - SliderWidth();
}

bool ThumbStrip::AddThumbForSlice(int slice) {
  if (ThumbCount() >= kMaxThumbs) return false;
  slices_.push_back(slice);
  pictures_.emplace_back();
  current_ = ThumbCount();
  return true;
}

int ThumbStrip::FigureThumbForSlice(int slice) const {
  const auto it = std::find(slices_.begin(), slices_.end(), slice);
  return it == slices_.end() ? 1 : static_cast<int>(it - slices_.begin()) + 1;
}

void ThumbStrip::MarkSlice(int slice) {
  for (int i = 1; i <= ThumbCount(); ++i)
    if (Thumb2Slice(i) == slice) current_ = i;
}

bool ThumbStrip::InsertLastThumbAfter(int position) {
  // With five thumbnails, position 4 would put the last one back at index 4, so 4 and anything
  // larger is refused; position 2 moves it to thumbnail 3.
  if (position + 1 >= ThumbCount() || position < 0) return false;
  const int last = slices_.back();
  slices_.pop_back();
  slices_.insert(slices_.begin() + position, last);
  QImage picture = std::move(pictures_.back());
  pictures_.pop_back();
  pictures_.insert(pictures_.begin() + position, std::move(picture));
  return true;
}

bool ThumbStrip::SwapThumbs(int i, int j) {
  const int count = ThumbCount();
  if (i < 1 || j < 1 || i > count || j > count) return false;
  std::swap(slices_[static_cast<std::size_t>(i - 1)], slices_[static_cast<std::size_t>(j - 1)]);
  std::swap(pictures_[static_cast<std::size_t>(i - 1)], pictures_[static_cast<std::size_t>(j - 1)]);
  return true;
}

void ThumbStrip::RemoveThumb(int i) {
  if (i < 1 || i > ThumbCount()) return;
  slices_.erase(slices_.begin() + (i - 1));
  pictures_.erase(pictures_.begin() + (i - 1));
  // Removing the marked last thumbnail moves the mark to the new last one, or to 0 when the strip
  // empties.
  if (current_ > ThumbCount()) current_ = ThumbCount();
}

void ThumbStrip::Clear() {
  slices_.clear();
  pictures_.clear();
  current_ = 0;
}

ThumbStrip::Scroll ThumbStrip::ThumbShowingForSlice(int slice, int sliderLeft, int block0Right,
                                                    int block1Left, int scrollMin, int scrollMax,
                                                    int thumbsVisible) const {
  Scroll scroll;
  int t = 0;
  for (int i = 1; i <= ThumbCount() && t == 0; ++i)
    if (Thumb2Slice(i) == slice) t = i;
  if (t == 0) return scroll;  // no thumbnail shows the slice: leave the strip alone

  // Scrolling happens only when the strip holds more than fit and the thumbnail lies at or past
  // the visible count.
  if (ThumbCount() > thumbsVisible && t >= thumbsVisible) {
    const int x = ThumbLeft(t) + sliderLeft;
    if (x >= block0Right && x < block1Left - kThumbSize) return scroll;
    // The thumbnail is placed 24 from the slider's left edge and clamped between scrollMax and
    // scrollMin. For thumbnail 10, ThumbLeft is 656, so p is -632 before clamping.
    int p = 24 - ThumbLeft(t);
    if (p < scrollMax) p = scrollMax;
    if (p > scrollMin) p = scrollMin;
    scroll.value = p;
    scroll.enabled = true;
    return scroll;
  }
  scroll.value = scrollMin;
  if (ThumbCount() <= thumbsVisible) scroll.enabled = false;
  return scroll;
}

}  // namespace trinkora
