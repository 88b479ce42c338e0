#pragma once
// Reading picture files for the imaging kit: content-based format detection (BMP, JPEG, PNG),
// the size limits checked from the header before anything is allocated, and the checks that
// turn a damaged or truncated file into an ImagingError instead of a half-grey picture.

#include "platform/imaging/kit_image.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cmath>

namespace trinkora::imaging {

// The picture's header: its format and the size it has once loaded (orientation applied).
PictureInfo ProbePictureFile(const QString& path);
// The decoded picture, opaque (Format_RGB32).
QImage DecodePictureFile(const QString& path);

// True unless a JPEG stream visibly ends before its end-of-image marker. Data it cannot follow
// is left to the decoder (true).
bool JpegLooksComplete(const uchar* data, qint64 size);
// True unless an uncompressed BMP file is shorter than its header says.
bool BmpLooksComplete(const uchar* data, qint64 size);

// An opaque copy (Format_RGB32); anything transparent is laid onto white.
QImage MakeOpaque(const QImage& image);

// Nearest whole number, halves to even (the program's rule for every size and position).
// Held to the int range; not-a-number gives 0.
inline int HalfEven(double x) {
  if (!(x == x)) return 0;
  const double r = std::nearbyint(x);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

// Raises unless width × height is a picture size an operation may make.
void CheckResultSize(qint64 width, qint64 height);
// A new opaque width × height picture filled with rgb; raises when memory runs out.
QImage NewOpaqueImage(int width, int height, QRgb rgb);

}  // namespace trinkora::imaging
