/*
 * Tests screen scaling. DetectLargeFonts takes the display scale from the logical DPI over 96 and
 * the large-fonts flag from the font's pixel height. ScaleControlPicture resizes the icon's corner
 * of a picture to a fractional size rounded to whole pixels.
 */
#include "common/screen_scale.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace trinkora {
namespace {

TEST(DetectLargeFonts, ScaleFollowsResolutionLargeFontsFollowsText) {
  struct Case { bool measured; double dpi; int fontPx; bool large; float scale; } cases[] = {
      {true, 96, 16, false, 1.0f},   // the design screen
      {true, 120, 20, true, 1.25f},  // larger text setting
      {true, 96, 20, true, 1.0f},    // a large font alone does not scale
      {true, 144, 16, false, 1.5f},
      {false, 120, 20, false, 1.0f}, // no screen to measure
  };
  for (const auto& c : cases) {
    desktop::ScreenMetrics metrics;
    metrics.measured = c.measured;
    metrics.logicalDpiX = c.dpi;
    metrics.fontPixelHeight = c.fontPx;
    const ScreenScale scale = DetectLargeFonts(metrics);
    EXPECT_EQ(scale.largeFonts, c.large) << c.dpi << "/" << c.fontPx;
    EXPECT_FLOAT_EQ(scale.displayScale, c.scale) << c.dpi << "/" << c.fontPx;
  }
  // Twips per pixel is 15 at scale 1 and falls with the scale: 15 / 1.25 = 12.
  EXPECT_DOUBLE_EQ(TwipsPerPixel(1.0f), 15.0);
  EXPECT_DOUBLE_EQ(TwipsPerPixel(1.25f), 12.0);
}

TEST(ScaleControlPicture, ResamplesTheOriginalCornerToTheRoundedNewSize) {
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter(&picture).fillRect(0, 0, 25, 25, Qt::red);  // the icon; the rest is not its picture
  // Sides round half to even: 37.5 gives 38 and 36.5 gives 36.
  struct Case { double side; int pixels; } cases[] = {{31.25, 31}, {37.5, 38}, {36.5, 36}, {25, 25}};
  for (const auto& c : cases) {
    const QImage scaled = ScaleControlPicture(picture, 25, 25, QSizeF(c.side, c.side));
    EXPECT_EQ(scaled.size(), QSize(c.pixels, c.pixels)) << c.side;
    // The bottom-right pixel is still red, so only the 25 by 25 corner was scaled, not the whole
    // 40 by 40 picture.
    EXPECT_EQ(QColor(scaled.pixel(c.pixels - 1, c.pixels - 1)), QColor(Qt::red));
  }
  // A side under half a pixel rounds to zero and gives a null image.
  EXPECT_TRUE(ScaleControlPicture(picture, 25, 25, QSizeF(0.4, 10)).isNull());
}

}  // namespace
}  // namespace trinkora
