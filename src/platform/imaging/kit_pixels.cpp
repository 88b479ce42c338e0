/*
 * Turns a percent colour tolerance into a per-channel limit, flattens pictures to opaque
 * Format_RGB32 and refuses result sizes before anything is allocated, so the kit's operations
 * share one pixel format and one size check.
 */
#include "platform/imaging/kit_pixels.h"

#include <QPainter>

#include "platform/imaging/kit_image.h"

namespace trinkora::imaging {

double ChannelTolerance(double percent) {
  // Written negated so that a NaN tolerance is refused too; 1 percent gives 2.55, so SameColor
  // accepts channel differences of up to 2.
  if (!(percent >= 0) || percent > 100)
    throw ImagingError(QStringLiteral("The colour tolerance must lie between 0 and 100."));
  return percent * 2.55;
}

QImage MakeOpaque(const QImage& image) {
  if (!image.hasAlphaChannel()) {
    QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    if (opaque.isNull())
      throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
    return opaque;
  }
  // A picture with alpha is painted over a white canvas, so its transparent pixels come out white.
  QImage opaque = NewOpaqueImage(image.width(), image.height(), qRgb(255, 255, 255));
  QPainter painter(&opaque);
  painter.drawImage(0, 0, image);
  return opaque;
}

void CheckResultSize(qint64 width, qint64 height) {
  if (width <= 0 || height <= 0)
    throw ImagingError(
        QStringLiteral("A picture of %1 × %2 pixels cannot be made.").arg(width).arg(height));
  if (width * height > kMaxResultPixels || width > (1 << 28) || height > (1 << 28))
    throw ImagingError(
        QStringLiteral("A picture of %1 × %2 pixels would be too large.").arg(width).arg(height));
}

QImage NewOpaqueImage(int width, int height, QRgb rgb) {
  CheckResultSize(width, height);
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull())
    throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  image.fill(rgb);
  return image;
}

}  // namespace trinkora::imaging
