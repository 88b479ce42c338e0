#pragma once
// The formats besides PNG in which a picture file on the clipboard is offered to other
// programs (desktop::Clipboard::SetPictureFile), each made from the file's rows only when a
// program asks for it, never from the picture decoded whole: a JPEG of any picture, and a BMP
// of one whose BMP is small enough to hold. A BMP is the picture uncompressed (360 MB at the
// picture limits) and the clipboard hands any answer on whole, so a larger one is not offered.

#include "platform/desktop/clipboard.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <vector>

namespace trinkora::imaging {

// The quality of the JPEG offered: the toolkit's own writer's, which answered before.
inline constexpr int kClipboardJpegQuality = 75;
// The largest BMP offered.
inline constexpr qint64 kClipboardBmpBytes = qint64(96) << 20;

// The picture of the file as a JPEG at quality, its rows read and encoded band by band.
// Raises ImagingError.
QByteArray PictureFileAsJpeg(const QString& picture, int quality = kClipboardJpegQuality);

// The size of the 24-bit BMP of a picture of size.
qint64 BmpBytes(QSize size);
// The picture of the file as a 24-bit BMP (bottom up, as every reader takes it), each row put
// in its place as it is read. Raises ImagingError.
QByteArray PictureFileAsBmp(const QString& picture);

// The formats a picture file of size is offered in besides PNG: "image/jpeg" always,
// "image/bmp" when its BMP is at most kClipboardBmpBytes.
std::vector<desktop::PictureFileFormat> ClipboardFormats(QSize size);

}  // namespace trinkora::imaging
