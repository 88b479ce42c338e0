#include "document/thumb_strip.h"

#include <gtest/gtest.h>


namespace trinkora {
namespace {

ThumbStrip StripOf(std::initializer_list<int> slices) {
  ThumbStrip strip;
  for (int s : slices) strip.AddThumbForSlice(s);
  return strip;
}

TEST(ThumbStrip, PlacesThumbnailsAndSizesTheSlider) {
  EXPECT_EQ(ThumbStrip::ThumbLeft(1), 8);
  EXPECT_EQ(ThumbStrip::ThumbLeft(3), 152);
  ThumbStrip strip = StripOf({1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(ThumbStrip::ThumbLeft(7), 440);
  EXPECT_EQ(strip.SliderWidth(), 512);
  EXPECT_EQ(strip.ScrollMax(5, 72), -152);
  EXPECT_EQ(strip.CurrentThumb(), 7);  // the new thumbnail is marked
}

TEST(ThumbStrip, FindsAndMarksSlices) {
  ThumbStrip strip = StripOf({4, 2, 4});
  EXPECT_EQ(strip.FigureThumbForSlice(4), 1);
  EXPECT_EQ(strip.FigureThumbForSlice(9), 1);
  EXPECT_EQ(ThumbStrip().FigureThumbForSlice(1), 1);
  strip.MarkSlice(4);
  EXPECT_EQ(strip.CurrentThumb(), 3);  // the last one showing the slice wins
  strip.MarkSlice(9);
  EXPECT_EQ(strip.CurrentThumb(), 3);
  EXPECT_EQ(strip.Thumb2Slice(0), 0);
  EXPECT_EQ(strip.Thumb2Slice(4), 0);
}

TEST(ThumbStrip, InsertLastThumbAfter) {
  ThumbStrip three = StripOf({1, 2, 3});
  EXPECT_FALSE(three.InsertLastThumbAfter(2));
  ThumbStrip four = StripOf({1, 2, 3, 4});
  EXPECT_TRUE(four.InsertLastThumbAfter(2));
  EXPECT_EQ(four.Thumb2Slice(1), 1);
  EXPECT_EQ(four.Thumb2Slice(2), 2);
  EXPECT_EQ(four.Thumb2Slice(3), 4);
  EXPECT_EQ(four.Thumb2Slice(4), 3);
}

// Each thumbnail's picture is the document's and goes where its slice goes.
TEST(ThumbStrip, PicturesMoveWithTheirSlices) {
  ThumbStrip strip = StripOf({1, 2, 3, 4});
  auto colour = [&strip](int i) {
    return strip.Picture(i).isNull() ? QColor() : strip.Picture(i).pixelColor(0, 0);
  };
  for (int i = 1; i <= 4; ++i) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(10 * i, 0, 0));
    strip.SetPicture(i, picture);
  }
  strip.SetPicture(5, QImage(4, 4, QImage::Format_RGB32));  // outside the strip: nothing
  EXPECT_TRUE(strip.Picture(5).isNull());
  EXPECT_TRUE(strip.Picture(0).isNull());
  ASSERT_TRUE(strip.InsertLastThumbAfter(1));  // 1 4 2 3
  EXPECT_EQ(colour(2), QColor(40, 0, 0));
  EXPECT_EQ(colour(4), QColor(30, 0, 0));
  ASSERT_TRUE(strip.SwapThumbs(1, 4));  // 3 4 2 1
  EXPECT_EQ(colour(1), QColor(30, 0, 0));
  EXPECT_EQ(colour(4), QColor(10, 0, 0));
  strip.RemoveThumb(2);  // 3 2 1
  EXPECT_EQ(colour(2), QColor(20, 0, 0));
  EXPECT_TRUE(strip.Picture(4).isNull());
  ASSERT_TRUE(strip.AddThumbForSlice(7));  // a new thumbnail is blank until it is given one
  EXPECT_TRUE(strip.Picture(4).isNull());
  strip.Clear();
  ASSERT_TRUE(strip.AddThumbForSlice(1));
  EXPECT_TRUE(strip.Picture(1).isNull());
}

TEST(ThumbStrip, HoldsAtMostTwoHundred) {
  ThumbStrip strip;
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(strip.AddThumbForSlice(1 + i % 99));
  EXPECT_FALSE(strip.AddThumbForSlice(1));
  EXPECT_EQ(strip.ThumbCount(), 200);
  strip.RemoveThumb(200);
  EXPECT_EQ(strip.CurrentThumb(), 199);
}

TEST(ThumbStrip, ScrollsTheMarkedThumbnailIntoView) {
  ThumbStrip strip = StripOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const int min = 18, max = strip.ScrollMax(5, 72);  // 360 - 728 = -368
  // Thumbnail 6 (left 368) off to the right: scrolled to stand 24 pixels in.
  auto s = strip.ThumbShowingForSlice(6, min, 10, 380, min, max, 5);
  EXPECT_EQ(s.value, 24 - 368);
  EXPECT_EQ(s.enabled, true);
  // Further ones are held by the strip's end.
  s = strip.ThumbShowingForSlice(8, min, 10, 380, min, max, 5);
  EXPECT_EQ(s.value, max);
  // Already showing: nothing moves.
  s = strip.ThumbShowingForSlice(6, -300, 10, 380, min, max, 5);
  EXPECT_FALSE(s.value);
  // Below the visible count: back to the start, even when it showed where it stood.
  s = strip.ThumbShowingForSlice(2, -10, 10, 380, min, max, 5);
  EXPECT_EQ(s.value, min);
  EXPECT_FALSE(s.enabled);  // left as it is while not all fit
  // All fit: start, and the scroll bar goes off.
  ThumbStrip few = StripOf({1, 2, 3});
  s = few.ThumbShowingForSlice(3, min, 10, 380, min, few.ScrollMax(5, 72), 5);
  EXPECT_EQ(s.value, min);
  EXPECT_EQ(s.enabled, false);
  // A slice no thumbnail shows: nothing happens.
  EXPECT_FALSE(few.ThumbShowingForSlice(42, min, 10, 380, min, 0, 5).value);
}

}  // namespace
}  // namespace trinkora
