#pragma once
// Reading a picture file back row by row, and comparing two pictures, for the imaging tests.

#include "platform/imaging/picture_decoder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace trinkora::imaging::testing {

// The picture handed on row by row, each row once and in order.
inline QImage RowsOf(const QString& path) {
  const PictureInfo info = ProbePictureFile(path);
  QImage rows(info.width, info.height, QImage::Format_RGB32);
  rows.fill(qRgb(1, 2, 3));
  int next = 0;
  DecodePictureRows(path, [&](int y, const QRgb* row) {
    EXPECT_EQ(y, next++);
    std::copy_n(row, rows.width(), reinterpret_cast<QRgb*>(rows.scanLine(y)));
  });
  EXPECT_EQ(next, info.height);
  return rows;
}

// The largest difference of any channel of any pixel.
inline int LargestDifference(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) return 255;
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

}  // namespace trinkora::imaging::testing
