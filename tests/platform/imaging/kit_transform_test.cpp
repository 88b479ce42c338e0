// Sizes, orientation and errors of the kit's transforms.

#include "kit_test_pictures.h"
#include "sub_pixel_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace trinkora::imaging {
namespace {

using namespace trinkora::imaging::testing;

TEST(KitImageTransform, NewImageIsOpaqueAndNoColourIsWhite) {
  KitImage image;
  image.NewImage(3, 2, kNoColor);
  EXPECT_EQ(CountColor(image, kWhite), 6);
  image.NewImage(2, 2, kBlack);
  EXPECT_EQ(CountColor(image, kBlack), 4);
  EXPECT_EQ(image.Picture().format(), QImage::Format_RGB32);
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {100000, 100000}})
    EXPECT_THROW(image.NewImage(w, h), ImagingError) << w << "x" << h;
  EXPECT_EQ(image.Width(), 2);  // a refused new image leaves the old one
}

TEST(KitImageTransform, CropKeepsOnlyThePartOnThePicture) {
  struct Case {
    QRect asked;
    QRect kept;
  };
  const Case cases[] = {
      {{2, 1, 4, 3}, {2, 1, 4, 3}},    // inside
      {{6, 5, 10, 10}, {6, 5, 4, 3}},  // past the right and bottom edges
      {{-3, -2, 5, 4}, {0, 0, 2, 2}},  // past the left and top edges
      {{-5, -5, 50, 50}, {0, 0, 10, 8}},
  };
  for (const Case& c : cases) {
    // Mark the kept area's top left and bottom right pixels to see they survive in place.
    KitImage image =
        Marked(10, 8, kGrey,
               {{c.kept.left(), c.kept.top(), kRed}, {c.kept.right(), c.kept.bottom(), kBlue}});
    image.Crop(c.asked.x(), c.asked.y(), c.asked.width(), c.asked.height());
    EXPECT_EQ(image.Width(), c.kept.width());
    EXPECT_EQ(image.Height(), c.kept.height());
    EXPECT_EQ(image.Pixel(0, 0), kRed);
    EXPECT_EQ(image.Pixel(image.Width() - 1, image.Height() - 1), kBlue);
  }
  // Nothing left on the picture: an error, never a 0 × 0 picture.
  for (const QRect& r : {QRect(10, 0, 5, 5), QRect(-5, 0, 5, 5), QRect(0, 8, 5, 5),
                         QRect(2, 2, 0, 3), QRect(2, 2, 3, -1)}) {
    KitImage image = Filled(10, 8, kGrey);
    EXPECT_THROW(image.Crop(r.x(), r.y(), r.width(), r.height()), ImagingError);
    EXPECT_EQ(image.Width(), 10);
  }
}

TEST(KitImageTransform, CropNearTheEndsOfTheIntRangeDoesNotWrap) {
  constexpr int kMax = std::numeric_limits<int>::max();
  KitImage image = Filled(10, 8, kGrey);
  EXPECT_THROW(image.Crop(kMax - 1, 0, 100, 5), ImagingError);
  EXPECT_THROW(image.Crop(-kMax, 0, kMax, 5), ImagingError);
  image.Crop(-10, -10, kMax, kMax);
  EXPECT_EQ(image.Width(), 10);
  EXPECT_EQ(image.Height(), 8);
}

TEST(KitImageTransform, FlipCodesMirrorTheRightAxis) {
  KitImage image = Marked(4, 3, kGrey, {{0, 0, kRed}});
  image.Flip(FlipMode::LeftRight);  // code 0
  EXPECT_EQ(image.Pixel(3, 0), kRed);
  image.Flip(FlipMode::TopBottom);  // code 1
  EXPECT_EQ(image.Pixel(3, 2), kRed);
  EXPECT_EQ(static_cast<int>(FlipMode::LeftRight), 0);
  EXPECT_EQ(static_cast<int>(FlipMode::TopBottom), 1);
}

TEST(KitImageTransform, ResizeCanvasPlacesTheOldPictureOnTheColour) {
  KitImage image = Marked(3, 2, kGrey, {{0, 0, kRed}});
  image.ResizeCanvas(7, 5, kBlue, 2, 1);
  EXPECT_EQ(image.Width(), 7);
  EXPECT_EQ(image.Height(), 5);
  EXPECT_EQ(image.Pixel(2, 1), kRed);
  EXPECT_EQ(BoxOf(image, kGrey) | BoxOf(image, kRed), QRect(2, 1, 3, 2));
  EXPECT_EQ(CountColor(image, kBlue), 35 - 6);
  // Smaller canvas and a negative position clip; no colour is white.
  image.ResizeCanvas(9, 3, kNoColor, -3, 0);
  EXPECT_EQ(image.Pixel(0, 1), kGrey);
  EXPECT_EQ(image.Pixel(3, 2), kBlue);
  EXPECT_EQ(BoxOf(image, kWhite), QRect(4, 0, 5, 3));
}

TEST(KitImageTransform, ResampleGivesExactlyTheSizeAndZeroHeightKeepsProportions) {
  struct Case {
    int fromW, fromH, w, h, wantW, wantH;
  };
  const Case cases[] = {
      {400, 300, 600, 0, 600, 450},  {401, 301, 600, 0, 600, 450},  // 450.37 -> 450
      {1000, 600, 320, 0, 320, 192}, {4000, 3000, 320, 0, 320, 240},
      {30, 20, 7, 0, 7, 5},          {6, 2, 5, 0, 5, 2},      // 4.67 -> 5, 1.67 -> 2
      {100, 10, 5, 0, 5, 1},         {10, 10, 3, 17, 3, 17},  // 0.5 -> at least 1
  };
  for (const Case& c : cases) {
    KitImage image = Filled(c.fromW, c.fromH, kGrey);
    image.Resample(c.w, c.h);
    EXPECT_EQ(image.Width(), c.wantW) << c.fromW << "x" << c.fromH;
    EXPECT_EQ(image.Height(), c.wantH) << c.fromW << "x" << c.fromH;
  }
  KitImage halves = Filled(4, 10, kGrey);
  halves.Resample(5, 0);  // 12.5 -> 12, halves to even
  EXPECT_EQ(halves.Height(), 12);
  KitImage image = Filled(4, 4, kGrey);
  EXPECT_THROW(image.Resample(0, 5), ImagingError);
  EXPECT_THROW(image.Resample(5, -1), ImagingError);
  // A uniform picture stays that colour when smoothed, also at the edges.
  image.Resample(9, 13);
  EXPECT_EQ(CountColor(image, kGrey), 9 * 13);
}

TEST(KitImageTransform, QuarterTurnsAreExactAndClockwise) {
  // A 6 × 4 picture with its top left pixel marked.
  struct Case {
    double degrees;
    int w, h;
    QPoint mark;
  };
  const Case cases[] = {
      {90, 4, 6, {3, 0}},  {-270, 4, 6, {3, 0}}, {180, 6, 4, {5, 3}}, {-90, 4, 6, {0, 5}},
      {270, 4, 6, {0, 5}}, {360, 6, 4, {0, 0}},  {450, 4, 6, {3, 0}},
  };
  for (const Case& c : cases) {
    KitImage image = Marked(6, 4, kGrey, {{0, 0, kRed}});
    image.Rotate(c.degrees, kBlue);
    EXPECT_EQ(image.Width(), c.w) << c.degrees;
    EXPECT_EQ(image.Height(), c.h) << c.degrees;
    EXPECT_EQ(BoxOf(image, kRed), QRect(c.mark, QSize(1, 1))) << c.degrees;
    EXPECT_EQ(CountColor(image, kGrey), 23) << c.degrees;  // no background shows
  }
  KitImage square = Filled(743, 743, kGrey);
  square.Rotate(90);
  EXPECT_EQ(square.Width(), 743);
  square.Rotate(180);
  EXPECT_EQ(square.Height(), 743);
}

TEST(KitImageTransform, AnyAngleGrowsTheCanvasToTheTurnedPictureByTheCeilingRule) {
  // Each side is ceil(w·|cos| + h·|sin|) of the turned picture. This fixes every sheet piece:
  // the pieces are 2·(side/2) of a square quadrant turned by -45 degrees.
  struct Case {
    int w, h;
    double degrees;
    int wantW, wantH;
  };
  const Case cases[] = {
      {743, 743, -45, 1051, 1051}, {1114, 1114, -45, 1576, 1576}, {1486, 1486, -45, 2102, 2102},
      {100, 50, 30, 112, 94},      {100, 50, -30, 112, 94},       {100, 50, 150, 112, 94},
      {10, 10, 45, 15, 15},        {400, 300, 17, 471, 404},      {1, 1, 45, 2, 2},
  };
  for (const Case& c : cases) {
    const double a = c.degrees * M_PI / 180;
    ASSERT_EQ(c.wantW, int(std::ceil(c.w * std::abs(std::cos(a)) + c.h * std::abs(std::sin(a)))));
    KitImage image = Filled(c.w, c.h, kGrey);
    image.Rotate(c.degrees);
    EXPECT_EQ(image.Width(), c.wantW) << c.w << "x" << c.h << " by " << c.degrees;
    EXPECT_EQ(image.Height(), c.wantH) << c.w << "x" << c.h << " by " << c.degrees;
  }
}

TEST(KitImageTransform, TurnIsClockwiseAboutTheCentreWithTheCornersInTheColour) {
  // A wide bar turned by 30 degrees clockwise: its right end goes down, its left end up.
  QImage bar(41, 5, QImage::Format_RGB32);
  bar.fill(BgrToRgb(kGrey));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) bar.setPixel(x, y, BgrToRgb(kRed));     // left end red
    for (int x = 37; x < 41; ++x) bar.setPixel(x, y, BgrToRgb(kBlue));  // right end blue
  }
  KitImage image;
  image.LoadPicture(bar);
  image.Rotate(30, kYellow);
  const QPoint centre(image.Width() / 2, image.Height() / 2);
  auto centroid = [&](BgrColor wanted) {
    // The centre of the pixels close to the wanted colour.
    const QColor q = BgrToQColor(wanted);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        const QColor p = BgrToQColor(image.Pixel(x, y));
        if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                std::abs(p.blue() - q.blue()) <
            60)
          sx += x, sy += y, ++n;
      }
    EXPECT_GT(n, 8);
    return QPoint(int(std::lround(sx / std::max(n, 1))), int(std::lround(sy / std::max(n, 1))));
  };
  const QPoint red = centroid(kRed), blue = centroid(kBlue);
  EXPECT_LT(red.x(), centre.x());
  EXPECT_LT(red.y(), centre.y() - 5);  // left end up
  EXPECT_GT(blue.x(), centre.x());
  EXPECT_GT(blue.y(), centre.y() + 5);  // right end down
  // Symmetric about the centre.
  EXPECT_LE(std::abs((red.x() + blue.x()) - 2 * centre.x()), 2);
  EXPECT_LE(std::abs((red.y() + blue.y()) - 2 * centre.y()), 2);
  // The uncovered corners take the colour.
  for (const QPoint& corner :
       {QPoint(0, 0), QPoint(image.Width() - 1, 0), QPoint(0, image.Height() - 1),
        QPoint(image.Width() - 1, image.Height() - 1)})
    EXPECT_EQ(image.Pixel(corner.x(), corner.y()), kYellow);
  // No colour: white corners.
  KitImage plain = Filled(10, 10, kGrey);
  plain.Rotate(45);
  EXPECT_EQ(plain.Pixel(0, 0), kWhite);
  EXPECT_EQ(plain.Pixel(7, 7), kGrey);
  EXPECT_THROW(plain.Rotate(std::nan("")), ImagingError);
}

TEST(KitImageTransform, TrimCutsAUniformBorder) {
  // A yellow 20 × 10 box with a red pixel inside, on a red border of 5 (3 at the right).
  KitImage image = Filled(20, 10, kYellow);
  image.ResizeCanvas(30, 20, kRed, 5, 5);
  image.ResizeCanvas(28, 20, kRed, 0, 0);
  KitImage inner = Marked(3, 3, kYellow, {{1, 1, kRed}});
  image.PlaceImage(inner, 10, 8);
  image.Trim(1.0, kNoColor);
  EXPECT_EQ(image.Width(), 20);
  EXPECT_EQ(image.Height(), 10);
  EXPECT_EQ(CountColor(image, kRed), 1);

  // Within the tolerance: a border colour a little off still goes (1 % ≈ 2 per channel).
  KitImage nearly = Filled(4, 4, kYellow);
  nearly.ResizeCanvas(6, 6, 0x0000FE, 1, 1);
  QImage picture = nearly.Picture();
  picture.setPixel(0, 0, BgrToRgb(0x0101FF));
  nearly.LoadPicture(picture);
  nearly.Trim();
  EXPECT_EQ(nearly.Width(), 4);

  // A given colour is trimmed even when the corner pixel is another colour's.
  KitImage white = Filled(6, 6, kWhite);
  white.ResizeCanvas(8, 6, kGreen, 0, 0);
  white.Trim(1.0, kGreen);
  EXPECT_EQ(white.Width(), 6);

  // A picture that is all one colour keeps its size.
  KitImage uniform = Filled(9, 4, kRed);
  uniform.Trim();
  EXPECT_EQ(uniform.Width(), 9);
  EXPECT_EQ(uniform.Height(), 4);
}

TEST(KitImageTransform, OffsetMovesTheContentOnTheSameCanvas) {
  KitImage image = Marked(6, 5, kGrey, {{3, 2, kRed}});
  image.Offset(-3, -2);
  EXPECT_EQ(image.Width(), 6);
  EXPECT_EQ(image.Height(), 5);
  EXPECT_EQ(image.Pixel(0, 0), kRed);
  EXPECT_EQ(CountColor(image, kWhite), 30 - 3 * 3);  // the uncovered right and bottom strips
  image.Offset(2, 1, kBlue);
  EXPECT_EQ(image.Pixel(2, 1), kRed);
  EXPECT_EQ(CountColor(image, kBlue), 30 - 4 * 4);
}

TEST(KitImageTransform, PixelReadsBgrAndRefusesPointsOffThePicture) {
  KitImage image = Marked(3, 2, kGrey, {{2, 1, 0x123456}});
  EXPECT_EQ(image.Pixel(2, 1), 0x123456);
  EXPECT_EQ(BgrToQColor(0x123456), QColor(0x56, 0x34, 0x12));
  EXPECT_EQ(QColorToBgr(QColor(0x56, 0x34, 0x12)), 0x123456);
  for (const QPoint& p : {QPoint(3, 0), QPoint(0, 2), QPoint(-1, 0)})
    EXPECT_THROW(image.Pixel(p.x(), p.y()), ImagingError);
}

// A window of the turned picture is that part of Rotate's result, for quarter and other
// angles, windows inside the canvas, across its edges, across its whole width and wholly off
// it, and a picture large enough for Rotate to paint on several threads, the picture's
// smoothed outline included: pixel for pixel for quarter turns and windows across the canvas;
// a narrower window of another turn, painted alone, takes its samples within the painter's
// rounding step of the whole turn's (sharp detail, so a sample a pixel away shows).
TEST(KitImageTransform, TurnedWindowIsThatPartOfTheTurnedPicture) {
  const BgrColor back = 0x204060;
  for (const QSize size : {QSize(97, 61), QSize(1300, 900)}) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        picture.setPixel(x, y, qRgb((x * 5 + y) & 255, (y * 9 + x / 3) & 255, (x ^ y) & 255));
    for (double degrees : {0.0, 90.0, 180.0, 270.0, -90.0, 30.0, 45.0, 12.5, 200.0, -33.3}) {
      KitImage turned;
      turned.LoadPicture(picture);
      turned.Rotate(degrees, back);
      const QSize canvas = TurnedPictureSize(size, degrees);
      ASSERT_EQ(canvas, QSize(turned.Width(), turned.Height())) << degrees;
      const int w = canvas.width(), h = canvas.height();
      const bool quarter = std::fmod(std::abs(degrees), 90.0) == 0;
      for (const QRect window : {QRect(w / 3, h / 4, w / 3, h / 2), QRect(-7, -5, w / 2, h / 3),
                                 QRect(w - 20, h - 11, 40, 30), QRect(w + 5, 0, 10, 10),
                                 QRect(0, h / 3, w, h / 5)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " at " << degrees << " window "
                                          << window.x() << "," << window.y());
        QImage expected(window.size(), QImage::Format_RGB32);
        for (int y = 0; y < window.height(); ++y)
          for (int x = 0; x < window.width(); ++x) {
            const QPoint at = window.topLeft() + QPoint(x, y);
            expected.setPixel(x, y, at.x() >= 0 && at.y() >= 0 && at.x() < w && at.y() < h
                                        ? turned.Picture().pixel(at)
                                        : BgrToRgb(back));
          }
        const QImage part = TurnedPictureWindow(picture, degrees, back, window);
        ASSERT_EQ(part.size(), window.size());
        if (quarter || window.width() == w) {
          EXPECT_EQ(part, expected);
        } else {
          EXPECT_LE(::trinkora::testing::BeyondSubPixelSteps(part, expected), 1);
        }
      }
      // The comparison sees a window painted a pixel off.
      const QRect inside(w / 3, h / 4, w / 3, h / 2);
      EXPECT_GT(::trinkora::testing::BeyondSubPixelSteps(
                    TurnedPictureWindow(picture, degrees, back, inside.translated(1, 0)),
                    turned.Picture().copy(inside)),
                4)
          << degrees;
    }
  }
  EXPECT_EQ(TurnedPictureSize({10, 7}, std::nan("")), QSize(10, 7));
  EXPECT_THROW(TurnedPictureWindow(QImage(10, 7, QImage::Format_RGB32), std::nan(""), 0, {0, 0, 4, 4}),
               ImagingError);
}


// A window turned from part of a picture is the window turned from the whole picture, for
// quarter and other turns, wherever the part covers what the window shows (with four pixels
// to spare: the smoothing of the part's own edge reaches about two pixels in); windows at the
// picture's edges included. Quarter turns move the pixels exactly; other turns sample within
// the painter's rounding step of the whole's, on sharp detail where a sample a pixel away
// shows.
TEST(TurnedPartWindow, IsTheWholePicturesWindowWhereThePartCoversIt) {
  QImage picture(480, 360, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb((x * 13 + y * 3) & 255, (y * 11) & 255, (x * y) & 255));
  const BgrColor back = RgbToBgr(qRgb(10, 200, 30));
  for (const double degrees : {0.0, 90.0, 180.0, 270.0, 12.5, -45.0, 200.0}) {
    const QSize turned = TurnedPictureSize(picture.size(), degrees);
    for (const QRect window : {QRect(120, 100, 80, 80), QRect(0, 0, 64, 64),
                               QRect(turned.width() - 72, turned.height() - 60, 72, 60)}) {
      SCOPED_TRACE(::testing::Message() << degrees << " window " << window.x() << "," << window.y());
      // The picture's pixels under the window, as the inverse turn finds them.
      const double r = degrees * M_PI / 180.0;
      double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
      for (const QPointF q : {QPointF(window.topLeft()), QPointF(window.right() + 1, window.top()),
                              QPointF(window.left(), window.bottom() + 1),
                              QPointF(window.right() + 1, window.bottom() + 1)}) {
        const double dx = q.x() - turned.width() / 2.0, dy = q.y() - turned.height() / 2.0;
        const double x = 240 + dx * std::cos(r) + dy * std::sin(r);
        const double y = 180 - dx * std::sin(r) + dy * std::cos(r);
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      const QRect region = QRect(QPoint(int(std::floor(left)) - 4, int(std::floor(top)) - 4),
                                 QPoint(int(std::ceil(right)) + 4, int(std::ceil(bottom)) + 4))
                               .intersected(picture.rect());
      if (region.isEmpty()) continue;  // a corner of the canvas the picture does not reach
      ASSERT_LT(region.width() * region.height(), picture.width() * picture.height() / 2);
      const QImage fromPart = TurnedPartWindow(picture.copy(region), region.topLeft(),
                                               picture.size(), degrees, back, window);
      const QImage fromWhole = TurnedPictureWindow(picture, degrees, back, window);
      ASSERT_EQ(fromPart.size(), fromWhole.size());
      if (std::fmod(degrees, 90.0) == 0) {
        EXPECT_EQ(fromPart, fromWhole);
      } else {
        EXPECT_LE(::trinkora::testing::BeyondSubPixelSteps(fromPart, fromWhole), 1);
      }
    }
  }
}

}  // namespace
}  // namespace trinkora::imaging
