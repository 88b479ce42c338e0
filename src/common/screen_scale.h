#pragma once
// The program is designed for a screen of 96 dots per inch. On a screen set to larger text the
// tool icons and the default window grow by DisplayScale.

#include "platform/desktop/screen_metrics.h"

#include <QImage>
#include <QSizeF>

namespace trinkora {

struct ScreenScale {
  bool largeFonts = false;    // the desktop's text is taller than 16 pixels
  float displayScale = 1.0f;  // logical dots per inch / 96; 1 when the screen cannot be measured
};

// Measures once at start-up. The two results are independent: a large font on a 96-dot
// screen is large fonts at scale 1.
ScreenScale DetectLargeFonts(const desktop::ScreenMetrics& metrics);

// Twips per logical pixel at a scale, for the window geometry stored in twips (15 at scale 1).
double TwipsPerPixel(float displayScale);

// The picture an enlarged control shows: the top-left originalWidth x originalHeight of its
// picture resampled to the control's new size, each side rounded (halves to even).
QImage ScaleControlPicture(const QImage& picture, int originalWidth, int originalHeight,
                           const QSizeF& controlSize);

}  // namespace trinkora
