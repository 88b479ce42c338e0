#pragma once
// Small in-memory pictures for the imaging kit's tests.

#include "platform/imaging/kit_image.h"

#include <QImage>

#include <initializer_list>

namespace trinkora::imaging::testing {

// A width × height kit image in one colour.
inline KitImage Filled(int width, int height, BgrColor color) {
  KitImage image;
  image.NewImage(width, height, color);
  return image;
}

// A kit image in one colour with single pixels set to other colours.
struct Mark {
  int x, y;
  BgrColor color;
};
inline KitImage Marked(int width, int height, BgrColor color, std::initializer_list<Mark> marks) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(BgrToRgb(color));
  for (const Mark& m : marks) picture.setPixel(m.x, m.y, BgrToRgb(m.color));
  KitImage image;
  image.LoadPicture(picture);
  return image;
}

// How many pixels of the image have exactly this colour.
inline int CountColor(const KitImage& image, BgrColor color) {
  int count = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) count += image.Pixel(x, y) == color;
  return count;
}

// The bounding box of the pixels of this colour (empty when there are none).
inline QRect BoxOf(const KitImage& image, BgrColor color) {
  QRect box;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.Pixel(x, y) == color) box |= QRect(x, y, 1, 1);
  return box;
}

inline constexpr BgrColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
inline constexpr BgrColor kYellow = 0x00FFFF, kGrey = 0x808080;

}  // namespace trinkora::imaging::testing
