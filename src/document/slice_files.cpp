#include "document/slice_files.h"

#include "common/rounding.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/threads/background_result.h"

#include <algorithm>

namespace trinkora {

namespace {

// A whole size or position from a computed one, halves to even, never below minimum.
int Whole(double value, int minimum) { return std::max(minimum, RoundToInt(value)); }

}  // namespace

QSize SlicePictureSize(QSize picture) {
  if (picture.width() <= kMaxSlicePictureWidth || picture.height() <= 0) return picture;
  const float ratio = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
  return {kMaxSlicePictureWidth, Whole(kMaxSlicePictureWidth / static_cast<double>(ratio), 1)};
}

void MakeThumbnail(imaging::KitImage& image, int side, QSize shape) {
  if (shape.isEmpty()) shape = QSize(image.Width(), image.Height());
  const float ratio = static_cast<float>(shape.width()) / static_cast<float>(shape.height());
  const double t = side;
  if (ratio > 1) {
    // Wider than high: a full-width band, centred from top to bottom.
    image.Resample(side, Whole(t / ratio, 1));
    image.ResizeCanvas(side, side, imaging::kBlack, 0, Whole((t - t / ratio) / 2, 0));
  } else {
    // Square or higher than wide: a full-height column, centred from left to right.
    image.Resample(Whole(t * ratio, 1), side);
    image.ResizeCanvas(side, side, imaging::kBlack, Whole((t - t * ratio) / 2, 0), 0);
  }
}

QImage DecodeSlicePicture(const QString& path) {
  return imaging::DecodePictureFileScaled(path, SlicePictureSize);
}

QSize MakeSliceFiles(const QString& source, const QString& pictureFile, const QString& textureFile,
                     const QString& thumbFile, const QImage& decoded, QImage* made) {
  imaging::KitImage image;
  image.LoadPicture(decoded.isNull() ? DecodeSlicePicture(source) : decoded);
  if (image.Width() > kMaxSlicePictureWidth) {
    const QSize size = SlicePictureSize({image.Width(), image.Height()});
    image.Resample(size.width(), size.height());
  }
  const QSize size(image.Width(), image.Height());
  // The picture file, the longest to encode, is written on a worker while this thread writes
  // the texture and the thumbnail from the same pixels (read by both, changed by neither).
  BackgroundResult<void> written(
      [&image, &pictureFile] { image.SaveFile(pictureFile, imaging::SaveFormat::Png); });
  image.SaveFile(textureFile, imaging::SaveFormat::Jpeg);
  imaging::KitImage thumbnail;
  thumbnail.LoadImage(image);
  MakeThumbnail(thumbnail, kThumbnailSide);
  thumbnail.SaveFile(thumbFile, imaging::SaveFormat::Jpeg);
  written.Take();
  if (made) *made = image.Picture();
  return size;
}

}  // namespace trinkora
