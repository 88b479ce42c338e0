#include "preview/texture_files.h"

#include <QImage>
#include <QImageReader>

#include <cstring>

namespace trinkora {

std::shared_ptr<const render3d::Texture> LoadTextureFile(const QString& path,
                                                         std::optional<std::uint32_t> colorKey) {
  QImageReader reader(path);
  reader.setAllocationLimit(512);  // megabytes
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > kMaxTextureSide || size.height() > kMaxTextureSide))
    return nullptr;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return nullptr;
  if (image.width() > kMaxTextureSide || image.height() > kMaxTextureSide) return nullptr;
  image = image.convertToFormat(QImage::Format_ARGB32);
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
