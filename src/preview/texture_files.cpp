#include "preview/texture_files.h"

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"
#include "common/parallel.h"

#include <algorithm>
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
                 : imaging::DecodePictureFileScaled(path, [maxSide](QSize full) {
                     return imaging::ReducedForShowing(full, maxSide);
                   });
  } catch (const imaging::ImagingError&) {
    return {};
  } catch (const std::exception&) {  // memory ran out
    return {};
  }
}

// Each band of a halving takes at least this many pixels of the half-size picture: fewer would
// cost more in starting a thread than they save.
constexpr qsizetype kHalvingBandPixels = qsizetype{1} << 18;

// Averages 2 x 2 pixels of picture (32-bit, opaque) into one for rows [from, to) of the
// half-size picture whose rows of width pixels start at out0, bytesPerLine apart.
void HalveRows(const QImage& picture, uchar* out0, qsizetype bytesPerLine, int width, int from,
               int to) {
  for (int y = from; y < to; ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(picture.constScanLine(2 * y));
    const auto* b = reinterpret_cast<const QRgb*>(picture.constScanLine(2 * y + 1));
    auto* out = reinterpret_cast<QRgb*>(out0 + qsizetype(y) * bytesPerLine);
    for (int x = 0; x < width; ++x) {
      // Red and blue summed side by side in 16-bit lanes, green on its own; rounded.
      const QRgb p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
      const std::uint32_t rb =
          (p0 & 0xFF00FFu) + (p1 & 0xFF00FFu) + (p2 & 0xFF00FFu) + (p3 & 0xFF00FFu) + 0x20002u;
      const std::uint32_t g =
          (p0 & 0xFF00u) + (p1 & 0xFF00u) + (p2 & 0xFF00u) + (p3 & 0xFF00u) + 0x200u;
      out[x] = 0xFF000000u | ((rb >> 2) & 0xFF00FFu) | ((g >> 2) & 0xFF00u);
    }
  }
}

QImage HalvedForFaces(QImage picture) {
  while ((picture.width() > kLiveTextureSide || picture.height() > kLiveTextureSide) &&
         picture.width() >= 2 && picture.height() >= 2) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QImage half(picture.width() / 2, picture.height() / 2, QImage::Format_RGB32);
    const int rows = half.height();
    const int bandRows =
        static_cast<int>(std::max<qsizetype>(1, kHalvingBandPixels / std::max(1, half.width())));
    const auto bands = static_cast<std::size_t>((rows + bandRows - 1) / bandRows);
    // The rows' memory is taken here once: the bands write into it side by side.
    uchar* const out = half.bits();
    const qsizetype bytesPerLine = half.bytesPerLine();
    const int width = half.width();
    ParallelFor(bands, [&](std::size_t band) {
      const int from = static_cast<int>(band) * bandRows;
      HalveRows(picture, out, bytesPerLine, width, from, std::min(from + bandRows, rows));
    });
    picture = std::move(half);
  }
  return picture;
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

std::shared_ptr<const render3d::Texture> OpaqueFaceTexture(const QImage& picture) {
  return TextureFromImage(HalvedForFaces(picture));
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
