#pragma once
// Small helpers of the sheet tests: solid cells and finding where a colour lies.

#include "platform/imaging/kit_image.h"

#include <QRect>

#include <cstdlib>

namespace trinkora::sheets::testing {

inline imaging::KitImage SolidCell(imaging::BgrColor color, int width = 400, int height = 200) {
  imaging::KitImage cell;
  cell.NewImage(width, height, color);
  return cell;
}

inline bool Near(imaging::BgrColor a, imaging::BgrColor b, int tolerance = 24) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

// The bounding box of the pixels near color inside area (the whole image when empty).
inline QRect BoxOf(const imaging::KitImage& image, imaging::BgrColor color, QRect area = {}) {
  if (area.isEmpty()) area = QRect(0, 0, image.Width(), image.Height());
  area &= QRect(0, 0, image.Width(), image.Height());
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (Near(image.Pixel(x, y), color)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

}  // namespace trinkora::sheets::testing
