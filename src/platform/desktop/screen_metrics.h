#pragma once
// What the program needs to know of the screens: resolution, the desktop font's height and
// where windows may go. A plain value, so layout and scale code is tested at any setting.

#include <QList>
#include <QRect>

namespace trinkora::desktop {

struct ScreenMetrics {
  bool measured = false;        // false when no screen could be asked
  double logicalDpiX = 96.0;    // logical dots per inch, horizontal
  int fontPixelHeight = 16;     // height of the desktop's text in pixels
  QRect primaryAvailable;       // the primary screen's area without panels and docks
  QList<QRect> screensAvailable;  // every screen's available area, the primary first
};

// Reads the metrics of the running application's screens.
ScreenMetrics CurrentScreenMetrics();

}  // namespace trinkora::desktop
