#include "preview/texture_files.h"

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"

#include <QImage>

#include <cstring>

namespace trinkora {

std::shared_ptr<const render3d::Texture> LoadTextureFile(const QString& path,
                                                         std::optional<std::uint32_t> colorKey) {
  // The imaging kit knows a picture by its content, checks its size before decoding and
  // refuses damaged files; its pictures are opaque, so transparency comes from the key alone.
  QImage image;
  try {
    const imaging::PictureInfo info = imaging::ProbePictureFile(path);
    if (info.width > kMaxTextureSide || info.height > kMaxTextureSide) return nullptr;
    image = imaging::DecodePictureFile(path);
  } catch (const imaging::ImagingError&) {
    return nullptr;
  }
  return TextureFromImage(image, colorKey);
}

std::shared_ptr<const render3d::Texture> TextureFromImage(const QImage& picture,
                                                          std::optional<std::uint32_t> colorKey) {
  if (picture.isNull() || picture.width() > kMaxTextureSide || picture.height() > kMaxTextureSide)
    return nullptr;
  // Opaque pictures already hold 0xFFRRGGBB words.
  const QImage image = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width()) *
                                    static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * image.width(), image.constScanLine(y),
                static_cast<std::size_t>(image.width()) * 4);
  return render3d::Texture::FromPixels(image.width(), image.height(), std::move(pixels),
                                       colorKey);
}

bool SaveImageFile(const render3d::Image& frame, const QString& path, const char* format) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  QImage image(frame.width, frame.height, QImage::Format_RGB32);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(image.scanLine(y), frame.pixels.data() + static_cast<std::size_t>(y) * frame.width,
                static_cast<std::size_t>(frame.width) * 4);
  return image.save(path, format);
}

}  // namespace trinkora
