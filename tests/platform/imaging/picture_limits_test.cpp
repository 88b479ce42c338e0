// The one pair of picture limits: what the kit writes it can decode again. A picture at the
// limits is written and read back; one past them is refused by the writer with nothing
// written, and the turned size that a turn would give is known before the turn.

#include "platform/imaging/kit_image.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>

namespace trinkora::imaging {
namespace {

using trinkora::testing::TestPath;

TEST(PictureLimits, WhatTheKitWritesItReadsBackAndNothingBeyond) {
  struct Case {
    const char* what;
    QSize size;
    SaveFormat format;
    bool fits;
  } cases[] = {
      {"longest side, PNG", {kMaxPictureSide, 2}, SaveFormat::Png, true},
      {"longest side, JPEG", {3, kMaxPictureSide}, SaveFormat::Jpeg, true},
      {"one pixel too long", {kMaxPictureSide + 1, 2}, SaveFormat::Png, false},
      {"one pixel too high, JPEG", {2, kMaxPictureSide + 1}, SaveFormat::Jpeg, false},
      {"the widened 100 x 6000 picture", {600, 36000}, SaveFormat::Png, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitsPictureLimits(c.size), c.fits);
    KitImage image;
    image.NewImage(c.size.width(), c.size.height(), kBlack);
    const QString path = TestPath(QStringLiteral("limit.%1").arg(c.format == SaveFormat::Png ? "png" : "jpg"));
    QFile::remove(path);
    if (c.fits) {
      image.SaveFile(path, c.format);
      KitImage back;
      back.LoadFile(path);
      EXPECT_EQ(QSize(back.Width(), back.Height()), c.size);
    } else {
      try {
        image.SaveFile(path, c.format);
        ADD_FAILURE() << "written";
      } catch (const ImagingError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("can be opened again"))) << e.what();
      }
      EXPECT_FALSE(QFile::exists(path));
    }
  }
  // The pixel limit is the other half of the pair.
  EXPECT_TRUE(FitsPictureLimits(12000, kMaxPicturePixels / 12000));
  EXPECT_FALSE(FitsPictureLimits(12000, kMaxPicturePixels / 12000 + 1));
}

TEST(PictureLimits, TheTurnedSizeIsTheSizeATurnGives) {
  struct Case {
    QSize size;
    double degrees;
  } cases[] = {{{743, 743}, -45}, {{200, 230}, 45}, {{300, 100}, 90}, {{300, 100}, -270},
               {{300, 100}, 180}, {{31, 17}, 10}, {{31, 17}, 0}, {{40, 9}, 359.5}};
  for (const Case& c : cases) {
    KitImage image;
    image.NewImage(c.size.width(), c.size.height(), kBlack);
    image.Rotate(c.degrees);
    EXPECT_EQ(TurnedPictureSize(c.size, c.degrees), QSize(image.Width(), image.Height()))
        << c.size.width() << "x" << c.size.height() << " by " << c.degrees;
  }
  EXPECT_EQ(TurnedPictureSize({743, 743}, -45), QSize(1051, 1051));
  // The picture of the fault: 200 x 23000 at 45 degrees could not be read back ...
  EXPECT_FALSE(FitsPictureLimits(TurnedPictureSize({200, 23000}, 45)));
  // ... at 10 degrees it can.
  EXPECT_TRUE(FitsPictureLimits(TurnedPictureSize({200, 23000}, 10)));
}

}  // namespace
}  // namespace trinkora::imaging
