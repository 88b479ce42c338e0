#pragma once
// Small helpers shared by the imaging kit's sources: opaque pictures, size checks, colour
// closeness and the rounding rule.

#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>

#include "platform/imaging/imaging_error.h"

namespace trinkora::imaging {

// Nearest whole number, halves to even (the program's rule for every size and position),
// held to the int range; not-a-number gives 0.
inline int HalfEven(double x) {
  if (!(x == x)) return 0;
  const double r = std::nearbyint(x);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

// A path as it appears in messages.
inline QString Quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

// The largest difference in one channel (0-255) that a tolerance in percent allows; raises
// for a tolerance outside 0-100.
double ChannelTolerance(double percent);
inline bool SameColor(QRgb a, QRgb b, double channelTolerance) {
  return std::abs(qRed(a) - qRed(b)) <= channelTolerance &&
         std::abs(qGreen(a) - qGreen(b)) <= channelTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= channelTolerance;
}

// An opaque copy (Format_RGB32); anything transparent is laid onto white.
QImage MakeOpaque(const QImage& image);

// Raises unless width × height is a picture size an operation may make.
void CheckResultSize(qint64 width, qint64 height);
// A new opaque width × height picture filled with rgb; raises when memory runs out.
QImage NewOpaqueImage(int width, int height, QRgb rgb);

}  // namespace trinkora::imaging
