#pragma once
// A test picture whose every JPEG block and its chroma carry detail: colour fields with grain
// and sharp edges. The same seed gives the same pixels.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace trinkora::testing {

inline QImage GrainyPicture(int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(seed + 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 27) - 16;
      const int r = 128 + static_cast<int>(100 * std::sin((x + seed) / 23.0)) + grain;
      const int g = ((x / 37 + y / 29) % 2) * 200 + grain / 2;
      const int b = (y * 255) / height;
      image.setPixel(x, y, qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), b));
    }
  return image;
}

}  // namespace trinkora::testing
