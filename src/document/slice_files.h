#pragma once
// The three files a new slice starts with, made from its picture: the picture (PNG, at most
// kMaxSlicePictureWidth wide), the face texture (JPEG) and the thumbnail (JPEG). Kept apart
// from the slice table so that the build can make the stock slice's files with the very same
// code (make_stock_slice.cpp) and start-up only copies them.

#include "platform/imaging/kit_image.h"

#include <QSize>
#include <QString>

namespace trinkora {

// The widest picture a new slice keeps; wider ones are scaled down to it.
inline constexpr int kMaxSlicePictureWidth = 1000;
// Side of every thumbnail file, the thumbnail template's width.
inline constexpr int kThumbnailSide = 64;

// The size a new slice's picture file gets from a picture of that size: wider than
// kMaxSlicePictureWidth, it is scaled down to that width, proportions kept.
QSize SlicePictureSize(QSize picture);

// The picture at path decoded at the size a new slice keeps it at (SlicePictureSize), reduced as
// it is decoded where the decoder can (a JPEG, a PNG, a plain BMP): every row is still decoded,
// so damage is found as in a whole decode. Raises ImagingError as the kit's decode does.
QImage DecodeSlicePicture(const QString& path);

// Turns the picture in image into a side x side thumbnail: scaled to fit, centred on black.
// shape, when given, is the picture's own size where image holds it reduced: its proportions
// place the thumbnail, as they would from the picture itself.
void MakeThumbnail(imaging::KitImage& image, int side = kThumbnailSide, QSize shape = QSize());

// Loads the picture at source (or takes decoded, source's picture decoded already) and writes
// the three slice files; the size the slice's picture has, and in made (when given) that
// picture as the picture file holds it. Raises ImagingError when the picture cannot be read or
// a file cannot be written (files already written stay; the caller removes them).
QSize MakeSliceFiles(const QString& source, const QString& pictureFile, const QString& textureFile,
                     const QString& thumbFile, const QImage& decoded = QImage(),
                     QImage* made = nullptr);

}  // namespace trinkora
