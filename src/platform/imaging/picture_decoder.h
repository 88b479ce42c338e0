#pragma once
// Reading picture files for the imaging kit: content-based format detection (BMP, JPEG, PNG),
// the size limits checked from the header before anything is allocated, and the checks that
// turn a damaged or truncated file into an ImagingError instead of a half-grey picture.

#include "platform/imaging/kit_image.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace trinkora::imaging {

// The picture's header: its format and the size it has once loaded (orientation applied).
PictureInfo ProbePictureFile(const QString& path);
// The decoded picture, opaque (Format_RGB32).
QImage DecodePictureFile(const QString& path);
// The decoded picture at a reduced size: sizeFor gets the picture's upright size and returns
// the size wanted, which the decoder reaches while decoding (a JPEG is decoded at a fraction of
// its size), far faster than decoding in full and then shrinking. An empty size is an error.
QImage DecodePictureFileScaled(const QString& path, const std::function<QSize(QSize)>& sizeFor);

// True unless a JPEG stream visibly ends before its end-of-image marker. Data it cannot follow
// is left to the decoder (true).
bool JpegLooksComplete(const uchar* data, qint64 size);
// True unless a BMP file is shorter than its header says or, for a run-length compressed one,
// its runs stop before the last row.
bool BmpLooksComplete(const uchar* data, qint64 size);

}  // namespace trinkora::imaging
