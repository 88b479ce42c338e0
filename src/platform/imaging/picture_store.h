#pragma once
// A large picture's pixels kept in a temporary file instead of in memory, and what is made
// from it part by part: the picture turned as KitImage::Rotate turns it, written as JPEG and
// PNG band by band, so a picture at the picture limits is never held whole, let alone turned whole.

#include "platform/imaging/bgr_color.h"
#include "platform/imaging/kit_image.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <mutex>

namespace trinkora::imaging {

class PictureStore {
 public:
  // The picture of the file, decoded row by row (DecodePictureRows) into a temporary file in
  // the system's temporary folder; raises ImagingError when the picture cannot be read or
  // the file cannot be written.
  static std::shared_ptr<const PictureStore> FromFile(const QString& path);

  QSize Size() const { return size_; }
  // The pixels of region (which must lie inside the picture), opaque; raises when they cannot
  // be read back. Safe on several threads.
  QImage Read(QRect region) const;

 private:
  PictureStore() = default;
  mutable QTemporaryFile file_;
  mutable std::mutex mutex_;
  QSize size_;
};

// The part of a picture of upright size full that the window of its turned canvas (turned by
// degrees as KitImage::Rotate turns it) shows, with four pixels to spare for the smoothing of
// the part's edges, limited to the picture; empty when the window shows none of it.
QRect TurnedWindowSource(QSize full, double degrees, QRect window);

// The window of the turned picture made from the store: the pixels TurnedPictureWindow makes
// of the whole picture, reading only the part it needs.
QImage TurnedStoreWindow(const PictureStore& store, double degrees, BgrColor background,
                         QRect window);

// The picture of the file written as JPEG at quality to jpeg and as PNG to png (either left
// out when its path is empty), its rows read and encoded band by band (DecodePictureRows): the
// same pixels as KitImage::SaveFile gives of the picture decoded. Raises ImagingError.
void SavePictureFromFile(const QString& picture, const QString& jpeg, const QString& png,
                         int quality = kDefaultJpegQuality);

// The picture of the file decoded once, row by row, put to two uses as the rows come: its JPEG
// at full size at quality, the bytes SavePictureFromFile writes, encoded beside the decode into
// *jpeg; and the picture given back at target (its own size or smaller): the whole picture,
// held while it is read, scaled smoothly, the pixels DecodePictureFileScaled gives a PNG
// reduced by less than half. The JPEG is made only of a picture read whole (every row);
// raises ImagingError as DecodePictureFile does, and *jpeg is then left as it was.
QImage DecodePictureWithJpeg(const QString& path, QSize target, QByteArray* jpeg,
                             int quality = kDefaultJpegQuality);

// The picture of the file written as PNG, as SavePictureFromFile writes it, into a new file in
// the system's temporary folder, which the caller then owns; its path. Raises ImagingError.
QString SavePictureToTemporaryPng(const QString& picture);

// The picture of the store turned by degrees on the background, written the same way (each
// file replaced only when complete, as KitImage::SaveFile does), made and encoded band by
// band: the same pixels KitImage::Rotate and SaveFile give. Raises ImagingError.
void SaveTurnedPicture(const PictureStore& store, double degrees, BgrColor background,
                       const QString& jpeg, const QString& png, int quality = kDefaultJpegQuality);

}  // namespace trinkora::imaging
