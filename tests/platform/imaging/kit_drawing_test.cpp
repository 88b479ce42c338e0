// Drawing on kit images: crisp opaque shapes in the pen colour, placing, text and adjusting.

#include "kit_test_pictures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace trinkora::imaging {
namespace {

using namespace trinkora::imaging::testing;

// Pixels that are neither of the two colours: a crisp drawing has none.
int OtherColors(const KitImage& image, BgrColor a, BgrColor b) {
  return image.Width() * image.Height() - CountColor(image, a) - CountColor(image, b);
}

TEST(KitImageDrawing, LinesAreCrispAndCentredWithSquareEnds) {
  struct Case {
    int width;
    QLine line;
    QRect covered;
  };
  const Case cases[] = {
      {1, {2, 5, 8, 5}, {2, 5, 7, 1}},  // both end points drawn
      {1, {4, 1, 4, 9}, {4, 1, 1, 9}},
      {3, {2, 5, 8, 5}, {1, 4, 9, 3}},    // one pixel either side, ends squared by one
      {3, {0, 0, 11, 0}, {0, 0, 12, 2}},  // along the top edge: the row above is off the picture
  };
  for (const Case& c : cases) {
    KitImage image = Filled(12, 12, kWhite);
    image.SetPenColor(kRed);
    image.SetLineWidth(c.width);
    image.Line(c.line.x1(), c.line.y1(), c.line.x2(), c.line.y2());
    EXPECT_EQ(BoxOf(image, kRed), c.covered) << c.width << " " << c.line.x1() << "," << c.line.y1();
    EXPECT_EQ(CountColor(image, kRed), c.covered.width() * c.covered.height());
    EXPECT_EQ(OtherColors(image, kRed, kWhite), 0);
  }
  // A frame of width-3 lines closes at its corners.
  KitImage frame = Filled(20, 20, kWhite);
  frame.SetPenColor(kBlue);
  frame.SetLineWidth(3);
  frame.Line(5, 5, 14, 5);
  frame.Line(14, 5, 14, 14);
  frame.Line(14, 14, 5, 14);
  frame.Line(5, 14, 5, 5);
  EXPECT_EQ(CountColor(frame, kBlue), 12 * 12 - 6 * 6);
  EXPECT_THROW(frame.SetLineWidth(0), ImagingError);
  EXPECT_EQ(frame.LineWidth(), 3);
}

TEST(KitImageDrawing, FillRectangleCoversFromTheFirstCornerUpToTheSecond) {
  struct Case {
    QPoint p1, p2;
    QRect filled;
  };
  const Case cases[] = {
      {{2, 3}, {5, 7}, {2, 3, 3, 4}},
      {{5, 7}, {2, 3}, {2, 3, 3, 4}},    // corners in any order
      {{-4, 6}, {3, 20}, {0, 6, 3, 4}},  // clipped to the picture
      {{4, 4}, {4, 9}, {}},              // no width: nothing
  };
  for (const Case& c : cases) {
    KitImage image = Filled(10, 10, kWhite);
    image.SetPenColor(kGreen);
    image.FillRectangle(c.p1, c.p2);
    EXPECT_EQ(BoxOf(image, kGreen), c.filled);
    EXPECT_EQ(CountColor(image, kGreen), c.filled.width() * c.filled.height());
  }
}

TEST(KitImageDrawing, PolygonIsFilledCrispAndReachesItsCorners) {
  // The upper-left half mask of a 10 × 10 view.
  KitImage image = Filled(10, 10, kWhite);
  image.SetPenColor(0x332825);
  const std::vector<QPoint> triangle{{0, 0}, {9, 0}, {0, 9}};
  image.Polygon(triangle);
  for (const QPoint& p : triangle) EXPECT_EQ(image.Pixel(p.x(), p.y()), 0x332825);
  EXPECT_EQ(image.Pixel(9, 9), kWhite);
  EXPECT_EQ(image.Pixel(6, 6), kWhite);
  EXPECT_EQ(image.Pixel(2, 2), 0x332825);
  EXPECT_EQ(OtherColors(image, 0x332825, kWhite), 0);
  // Points past the picture are fine; all points in one place draw at most that pixel.
  image.Polygon(std::vector<QPoint>{{10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(image.Pixel(9, 9), 0x332825);
  KitImage dot = Filled(4, 4, kWhite);
  dot.Polygon(std::vector<QPoint>(6, QPoint(0, 0)));
  EXPECT_LE(CountColor(dot, kBlack), 1);
}

TEST(KitImageDrawing, FillAtFloodsTheConnectedAreaOfThePointsColour) {
  // A white picture split by a black column at x = 5, with one nearly white pixel on the left.
  KitImage image = Filled(10, 6, kWhite);
  image.SetPenColor(kBlack);
  image.Line(5, 0, 5, 5);
  QImage picture = image.Picture();
  picture.setPixel(1, 1, qRgb(254, 254, 253));
  image.LoadPicture(picture);
  image.SetPenColor(kRed);
  image.FillAt(QPoint(2, 3));
  EXPECT_EQ(BoxOf(image, kRed), QRect(0, 0, 5, 6));
  EXPECT_EQ(CountColor(image, kRed), 30);  // the nearly white pixel too (1 % tolerance)
  EXPECT_EQ(CountColor(image, kWhite), 24);
  // Filling with the colour the area already has ends.
  image.FillAt(QPoint(0, 0));
  EXPECT_EQ(CountColor(image, kRed), 30);
  // A winding area reaches round corners.
  KitImage maze = Filled(7, 7, kWhite);
  maze.SetPenColor(kBlack);
  maze.Line(1, 1, 5, 1);
  maze.Line(5, 1, 5, 5);
  maze.Line(5, 5, 3, 5);
  maze.Line(3, 5, 3, 3);
  maze.SetPenColor(kBlue);
  maze.FillAt(QPoint(4, 4));
  EXPECT_EQ(CountColor(maze, kBlue), 7 * 7 - 13);
  EXPECT_THROW(maze.FillAt(QPoint(7, 0)), ImagingError);
}

TEST(KitImageDrawing, PlaceImageIsOpaqueAndClipped) {
  KitImage canvas = Filled(12, 12, kWhite);
  KitImage tile = Marked(10, 10, kBlue, {{9, 9, kRed}, {6, 6, kBlack}});
  canvas.PlaceImage(tile, 5, 5);
  EXPECT_EQ(BoxOf(canvas, kBlue), QRect(5, 5, 7, 7));
  EXPECT_EQ(canvas.Pixel(11, 11), kBlack);
  EXPECT_EQ(CountColor(canvas, kRed), 0);  // off the canvas
  canvas.PlaceImage(tile, -9, -9);
  EXPECT_EQ(canvas.Pixel(0, 0), kRed);
  // Placing a picture on itself reads it before it changes.
  KitImage self = Marked(4, 4, kGrey, {{0, 0, kRed}});
  self.PlaceImage(self, 2, 2);
  EXPECT_EQ(self.Pixel(2, 2), kRed);
  EXPECT_EQ(self.Pixel(0, 0), kRed);
  KitImage empty;
  EXPECT_THROW(canvas.PlaceImage(empty, 0, 0), ImagingError);
}

TEST(KitImageDrawing, TextBoxMatchesTheMeasureAndTurnsClockwiseAboutItsAnchor) {
  // A label on red with a light yellow text box, written at (100, 100) in four angles.
  const BgrColor lightYellow = 0xC0FFFF;
  struct Case {
    double angle;
    QRect (*box)(QSize);
  };
  const Case cases[] = {
      {0, [](QSize s) { return QRect(100, 100, s.width(), s.height()); }},
      {90, [](QSize s) { return QRect(100 - s.height(), 100, s.height(), s.width()); }},
      {180,
       [](QSize s) { return QRect(100 - s.width(), 100 - s.height(), s.width(), s.height()); }},
      {270, [](QSize s) { return QRect(100, 100 - s.width(), s.height(), s.width()); }},
  };
  for (const Case& c : cases) {
    KitImage label = Filled(200, 200, kRed);
    label.Font().name = QStringLiteral("Verdana");
    label.Font().size = 40;
    label.Font().background = lightYellow;
    label.Font().angle = c.angle;
    label.SetPenColor(kBlack);
    const QSize measured = label.MeasureText(QStringLiteral("D"));
    label.WriteText(100, 100, QStringLiteral("D"));
    EXPECT_EQ(BoxOf(label, lightYellow), c.box(measured)) << c.angle;
    EXPECT_GT(CountColor(label, kBlack), 20) << c.angle;  // the letter, in the pen colour
    // Trimming the red away leaves exactly the box.
    label.Trim();
    EXPECT_EQ(QSize(label.Width(), label.Height()), c.box(measured).size()) << c.angle;
  }
}

TEST(KitImageDrawing, FontSizeIsInPointsAndStyleFlagsShow) {
  KitImage image = Filled(400, 100, kWhite);
  image.Font().size = 30;  // 40 pixels
  const QSize regular = image.MeasureText(QStringLiteral("Ornament"));
  EXPECT_GE(regular.height(), 40);
  EXPECT_LE(regular.height(), 52);
  EXPECT_EQ(image.MeasureText(QString()).width(), 0);
  EXPECT_LT(image.MeasureText(QStringLiteral("ii")).width(),
            image.MeasureText(QStringLiteral("iii")).width());
  image.Font().style = 1;  // bold
  EXPECT_GT(image.MeasureText(QStringLiteral("Ornament")).width(), regular.width());
  // Underline (4) adds ink below the plain text; no background box: the canvas stays white.
  image.Font().style = 0;
  image.WriteText(10, 10, QStringLiteral("Ornament"));
  const QRect plain = BoxOf(image, kBlack);
  KitImage underlined = Filled(400, 100, kWhite);
  underlined.Font().size = 30;
  underlined.Font().style = 4;
  underlined.WriteText(10, 10, QStringLiteral("Ornament"));
  EXPECT_GT(BoxOf(underlined, kBlack).bottom(), plain.bottom());
  EXPECT_EQ(underlined.Font().style, 4);  // the settings stay on the image
  // The free faces stand in for the old families and draw something.
  KitImage chancery = Filled(300, 100, kWhite);
  chancery.Font().name = QStringLiteral("Lucida Calligraphy");
  chancery.Font().size = 30;
  chancery.WriteText(5, 5, QStringLiteral("Title"));
  EXPECT_GT(CountColor(chancery, kBlack), 50);
}

TEST(KitImageDrawing, BrightnessContrastStepsAndClamps) {
  struct Case {
    int brightness, contrast;
    int from, to;
  };
  const Case cases[] = {
      {10, -10, 128, 154}, {-10, 10, 128, 102},  // lighten and darken the middle grey
      {10, -10, 250, 255}, {-10, 10, 0, 0},      // held to the range
      {10, -10, 0, 38},    {0, 0, 77, 77},
  };
  for (const Case& c : cases) {
    KitImage image = Filled(2, 2, c.from * 0x010101);
    image.BrightnessContrast(c.brightness, c.contrast);
    EXPECT_EQ(image.Pixel(1, 1), c.to * 0x010101)
        << c.brightness << "," << c.contrast << " " << c.from;
  }
  KitImage image = Filled(2, 2, kGrey);
  EXPECT_THROW(image.BrightnessContrast(101, 0), ImagingError);
}

TEST(KitImageDrawing, DrawToDcCopiesOrInvertsIntoAPainter) {
  KitImage image = Marked(3, 2, kRed, {{2, 1, kBlue}});
  QImage surface(6, 6, QImage::Format_RGB32);
  surface.fill(Qt::white);
  {
    QPainter painter(&surface);
    image.DrawToDC(painter);
    image.DrawToDC(painter, QRect(0, 3, 6, 3), RasterOp::NotSrcCopy);  // stretched
  }
  EXPECT_EQ(RgbToBgr(surface.pixel(0, 0)), kRed);
  EXPECT_EQ(RgbToBgr(surface.pixel(2, 1)), kBlue);
  EXPECT_EQ(RgbToBgr(surface.pixel(3, 0)), kWhite);
  EXPECT_EQ(RgbToBgr(surface.pixel(0, 3)), 0xFFFF00);  // red inverted: cyan
  EXPECT_EQ(RgbToBgr(surface.pixel(5, 5)), 0x00FFFF);  // blue inverted: yellow
}

}  // namespace
}  // namespace trinkora::imaging
