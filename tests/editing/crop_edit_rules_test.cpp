// The crop and edit dialog's rules: display size, box mapping (also off the picture), border,
// the sizes OK and Save write, the thumbnail path and the band caption.

#include "editing/crop_edit_rules.h"

#include <gtest/gtest.h>

namespace trinkora {
namespace {

// Each picture is scaled by one factor so that it fits the area: 1000 x 500 in 330 x 330 takes 330
// / 1000 and gives 330 x 165, and a smaller picture is scaled up the same way. An empty picture or
// an empty area gives an empty size.
TEST(CropDisplaySize, FitsTheAreaByTheLargerRatio) {
  struct Case {
    QSize picture, area, expected;
  };
  for (const Case& c : {Case{{1000, 500}, {330, 330}, {330, 165}},
                        Case{{200, 100}, {330, 330}, {330, 165}},   // enlarged
                        Case{{500, 1000}, {330, 330}, {165, 330}},
                        Case{{400, 400}, {600, 300}, {300, 300}},
                        Case{{4000, 3}, {330, 330}, {330, 1}},      // never below one pixel
                        Case{{0, 0}, {330, 330}, {}}, Case{{100, 100}, {0, 330}, {}}}) {
    EXPECT_EQ(CropDisplaySize(c.picture, c.area), c.expected) << c.picture.width();
  }
}

TEST(MapCropBox, MapsAndClampsToThePicture) {
  struct Case {
    CropBox box;
    QSize display, picture;
    std::optional<QRect> expected;
  };
  const QSize d{330, 165}, p{1000, 500};
  for (const Case& c : {
           Case{{33, 33, 198, 132}, d, p, QRect(100, 100, 500, 300)},
           Case{{32.6f, 33.4f, 198, 132}, d, p, QRect(100, 100, 500, 300)},  // rounded first
           Case{{300, 100, 400, 200}, d, p, QRect(909, 303, 91, 197)},       // partly off
           Case{{-20, -5, 10, 10}, d, p, QRect(0, 0, 30, 30)},                // before the edge
           Case{{0, 170, 300, 250}, d, p, std::nullopt},  // wholly below the display copy
           Case{{340, 0, 400, 50}, d, p, std::nullopt},   // wholly right of it
           Case{{10, 10, 10.2f, 50}, d, p, std::nullopt},  // maps to no width
           Case{{0, 0, 10, 10}, {}, p, std::nullopt}}) {
    EXPECT_EQ(MapCropBox(c.box, c.display, c.picture), c.expected) << c.box.left;
  }
}

// The canvas is the picture's size times 1.25, with the picture centred in it. The size and the
// offset both round halves to even, so 10 x 6 grows to 12 x 8 (12.5 rounds down, 7.5 rounds up),
// and 301 rows sit 38 down in 376.
TEST(AddBorderCanvas, QuarterLargerAndCentred) {
  struct Case {
    QSize picture, size;
    int x, y;
  };
  for (const Case& c : {Case{{401, 301}, {501, 376}, 50, 38}, Case{{400, 300}, {500, 375}, 50, 38},
                        Case{{2, 2}, {2, 2}, 0, 0}, Case{{10, 6}, {12, 8}, 1, 1}}) {
    const BorderCanvas b = AddBorderCanvas(c.picture);
    EXPECT_EQ(b.size, c.size) << c.picture.width();
    EXPECT_EQ(b.x, c.x) << c.picture.width();
    EXPECT_EQ(b.y, c.y) << c.picture.width();
  }
}

// A picture under 600 wide is widened to 600 with its ratio kept, and a wider one is written as it
// is. The thumbnail fits a 64 square, is centred in it and is never under one pixel: 5000 x 10
// gives 64 x 1 at y 32, because (64 - 1) / 2 rounds to even.
TEST(SliceOkSizes, WidenedPictureAndLetterboxedThumbnail) {
  struct Case {
    QSize picture, written, thumb;
    int x, y;
  };
  for (const Case& c : {Case{{400, 300}, {600, 450}, {64, 48}, 0, 8},
                        Case{{300, 400}, {600, 800}, {48, 64}, 8, 0},
                        Case{{500, 500}, {600, 600}, {64, 64}, 0, 0},
                        Case{{800, 200}, {800, 200}, {64, 16}, 0, 24},
                        Case{{5000, 10}, {5000, 10}, {64, 1}, 0, 32}}) {
    const SliceOkSizes s = SliceOkSizesFor(c.picture, 64);
    EXPECT_EQ(s.written, c.written) << c.picture.width();
    EXPECT_EQ(s.thumbPicture, c.thumb) << c.picture.width();
    EXPECT_EQ(s.thumbX, c.x) << c.picture.width();
    EXPECT_EQ(s.thumbY, c.y) << c.picture.width();
  }
}

// Only a width above 800 is scaled down, with the ratio kept; 801 x 1 keeps a height of 1.
TEST(PhotoSaveSize, AtMostEightHundredWide) {
  EXPECT_EQ(PhotoSaveSize({1200, 900}), QSize(800, 600));
  EXPECT_EQ(PhotoSaveSize({700, 1000}), QSize(700, 1000));
  EXPECT_EQ(PhotoSaveSize({800, 3000}), QSize(800, 3000));
  EXPECT_EQ(PhotoSaveSize({801, 1}), QSize(800, 1));
}

// Only the digits of the file name count, with leading zeros dropped, and a name without digits
// gives 0.
TEST(ThumbPathFor, NumberFromThePictureName) {
  EXPECT_EQ(ThumbPathFor("/tmp/i1/Picture12.png"), "/tmp/i1/ThumbPic12.jpg");
  EXPECT_EQ(ThumbPathFor("/tmp/Pictures/Picture3.png"), "/tmp/Pictures/ThumbPic3.jpg");
  EXPECT_EQ(ThumbPathFor("/tmp/ThumbPic/Picture007.png"), "/tmp/ThumbPic/ThumbPic7.jpg");
  EXPECT_EQ(ThumbPathFor("/tmp/x/other.png"), "/tmp/x/ThumbPic0.jpg");
}

// The size is shown without its sign, and the ratio is width over height. A zero height gives no
// caption at all.
TEST(BandCaption, SizeAndRatio) {
  EXPECT_EQ(BandCaption(120, 80), QStringLiteral("Rectangle Size: 120 x 80   Ratio:  1.5"));
  EXPECT_EQ(BandCaption(-120, -80), QStringLiteral("Rectangle Size: 120 x 80   Ratio:  1.5"));
  EXPECT_EQ(BandCaption(2, 3), QStringLiteral("Rectangle Size: 2 x 3   Ratio:  .6666667"));
  EXPECT_EQ(BandCaption(0, 5), QStringLiteral("Rectangle Size: 0 x 5   Ratio:  0"));
  EXPECT_EQ(BandCaption(120, 0), std::nullopt);
}

}  // namespace
}  // namespace trinkora
