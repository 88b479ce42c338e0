#include "preview/texture_files.h"

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"

#include <cstring>
#include <exception>

namespace trinkora {

namespace {

// A keyed picture is reduced pixel for pixel, so the key's edges stay exact.
QImage Decode(const QString& path, int maxSide, bool keyed) {
  // The imaging kit knows a picture by its content, checks its size before decoding and
  // refuses damaged files; its pictures are opaque, so transparency comes from the key alone.
  try {
    return keyed ? imaging::DecodePictureFileNearest(path, maxSide)
                 : imaging::DecodePictureFile(path, maxSide);
  } catch (const imaging::ImagingError&) {
    return {};
  } catch (const std::exception&) {  // memory ran out
    return {};
  }
}

}  // namespace

QImage DecodeTexturePicture(const QString& path) { return Decode(path, kFaceTextureSide, false); }

std::shared_ptr<const render3d::Texture> TextureFromImage(const QImage& picture,
                                                          std::optional<std::uint32_t> colorKey) {
  if (picture.isNull()) return nullptr;
  QImage image = picture;
  if (image.width() > kFaceTextureSide || image.height() > kFaceTextureSide)
    image = image.scaled(kFaceTextureSide, kFaceTextureSide, Qt::KeepAspectRatio,
                         colorKey ? Qt::FastTransformation : Qt::SmoothTransformation);
  // Opaque pictures already hold 0xFFRRGGBB words; anything else is converted.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return nullptr;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width()) *
                                    static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * image.width(), image.constScanLine(y),
                static_cast<std::size_t>(image.width()) * 4);
  return render3d::Texture::FromPixels(image.width(), image.height(), std::move(pixels),
                                       colorKey);
}

std::shared_ptr<const render3d::Texture> LoadTextureFile(const QString& path,
                                                         std::optional<std::uint32_t> colorKey) {
  return TextureFromImage(Decode(path, kFaceTextureSide, colorKey.has_value()), colorKey);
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
