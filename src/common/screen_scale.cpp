/*
 * Turns measured screen metrics into a scale, a scale into twips per pixel, and a control's
 * picture into one of its enlarged size.
 */
#include "common/screen_scale.h"

#include "common/rounding.h"

namespace trinkora {

ScreenScale DetectLargeFonts(const desktop::ScreenMetrics& metrics) {
  ScreenScale scale;
  // An unmeasured screen or a non-positive dpi keeps both defaults.
  if (!metrics.measured || metrics.logicalDpiX <= 0) return scale;
  scale.largeFonts = metrics.fontPixelHeight > 16;
  // 144 logical dpi gives 1.5.
  scale.displayScale = static_cast<float>(metrics.logicalDpiX / 96.0);
  return scale;
}

double TwipsPerPixel(float displayScale) {
  // At 1.5 this gives 10; a non-positive scale falls back to 15.
  return displayScale > 0 ? 15.0 / displayScale : 15.0;
}

QImage ScaleControlPicture(const QImage& picture, int originalWidth, int originalHeight,
                           const QSizeF& controlSize) {
  const int w = RoundToInt(controlSize.width());
  const int h = RoundToInt(controlSize.height());
  if (picture.isNull() || w <= 0 || h <= 0) return {};
  return picture.copy(0, 0, originalWidth, originalHeight)
      .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace trinkora
