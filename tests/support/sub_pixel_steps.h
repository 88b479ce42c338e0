#pragma once
// Comparing a turn painted in a window of its own with the whole turn's pixels there: the
// painter takes the window's samples up to a rounding step (a sixteenth of a pixel along each
// axis) from where the whole turn takes them. On sharp detail that moves a pixel by many
// levels, but by no more than a fraction of the steps between it and its neighbours, while a
// sample taken a whole pixel away moves it by about a whole step.

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace trinkora::testing {

// By how many levels got differs from expected beyond what taking expected's samples a
// rounding step away could change: per pixel and channel, the difference less a quarter of the
// largest step from expected's pixel to its eight neighbours (rounded up); the largest of
// these, 0 when every pixel is within that. The largest int when the sizes differ.
inline int BeyondSubPixelSteps(const QImage& got, const QImage& expected) {
  if (got.size() != expected.size()) return std::numeric_limits<int>::max();
  const QImage a = got.convertToFormat(QImage::Format_RGB32);
  const QImage e = expected.convertToFormat(QImage::Format_RGB32);
  const int w = e.width(), h = e.height();
  auto channel = [](QRgb p, int c) { return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p); };
  int beyond = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb want = e.pixel(x, y), have = a.pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        int step = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
              step = std::max(step, std::abs(channel(e.pixel(x + dx, y + dy), c) - channel(want, c)));
        beyond = std::max(beyond, std::abs(channel(have, c) - channel(want, c)) - (step + 3) / 4);
      }
    }
  return beyond;
}

}  // namespace trinkora::testing
