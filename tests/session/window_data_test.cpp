#include "session/window_data.h"

#include <gtest/gtest.h>

namespace trinkora {
namespace {

desktop::ScreenMetrics Screen(QRect primary, QList<QRect> others = {}) {
  desktop::ScreenMetrics s;
  s.measured = true;
  s.primaryAvailable = primary;
  s.screensAvailable = QList<QRect>{primary} + others;
  return s;
}

TEST(WindowData, ReadsWhatItWrites) {
  const WindowData normal{0, 1200, -300, 40000, 9000};  // wide and partly left of the screen
  EXPECT_EQ(FormatWindowData(normal), " 0 \n 1200 -300  40000  9000 \n");
  EXPECT_EQ(ParseWindowData(FormatWindowData(normal)), normal);
  EXPECT_EQ(FormatWindowData({2, 1, 2, 3, 4}), " 2 \n");  // maximised: the state alone
  EXPECT_EQ(ParseWindowData(" 2 \r\n"), (WindowData{2, 0, 0, 0, 0}));
}

TEST(WindowData, DamagedFilesAreRefused) {
  for (const char* text : {"", " 0 ", " 0 \n 1 2 3", " 3 ", "-1", "x", " 0 \n 1 2 0 5",
                           " 0 \n 1 2 3 99999999999"})
    EXPECT_FALSE(ParseWindowData(text)) << text;
}

TEST(WindowData, DefaultIsTheDesignSizeCentredAThirdDown) {
  const WindowData d = DefaultWindowData(Screen({0, 0, 1920, 1080}), 1.0f);
  EXPECT_EQ(d, (WindowData{0, (1920 * 15 - 12000) / 2, (1080 * 15 - 9000) / 3, 12000, 9000}));
  // At 1.25 the twips per pixel shrink as the scale grows: the same twips, more pixels.
  const WindowData big = DefaultWindowData(Screen({0, 0, 1920, 1080}), 1.25f);
  EXPECT_EQ(big.width, 12000);
  EXPECT_EQ(TwipsToPixels(big, 1.25f).size(), QSize(1000, 750));
  EXPECT_EQ(ResetWindowData(1.0f), (WindowData{0, 0, 0, 12000, 9000}));
}

TEST(WindowData, PixelsAndTwipsRoundTrip) {
  const QRect frame(37, 41, 801, 599);
  EXPECT_EQ(TwipsToPixels(PixelsToTwips(frame, 0, 1.0f), 1.0f), frame);
  EXPECT_EQ(TwipsToPixels(PixelsToTwips(frame, 0, 1.25f), 1.25f), frame);
}

TEST(FitOnScreens, BringsLostWindowsBack) {
  const auto screens = Screen({0, 0, 1920, 1040}, {QRect(1920, 0, 1280, 1024)});
  struct Case { QRect in, out; } cases[] = {
      {{100, 100, 800, 600}, {100, 100, 800, 600}},       // on screen: unchanged
      {{2000, 50, 800, 600}, {2000, 50, 800, 600}},       // on the second screen
      {{-700, 100, 800, 600}, {-700, 100, 800, 600}},     // partly off, still grabbable
      {{5000, 5000, 800, 600}, {560, 220, 800, 600}},     // off every screen: centred
      {{100, -900, 800, 600}, {560, 220, 800, 600}},      // title bar above the screen
      {{10, 10, 4000, 3000}, {0, 0, 1920, 1040}},         // too large: shrunk onto its screen
  };
  for (const auto& c : cases) EXPECT_EQ(FitOnScreens(c.in, screens), c.out) << c.in.x();
}

}  // namespace
}  // namespace trinkora
