#pragma once
// JPEGs read row by row through libjpeg, the same pixels the toolkit's whole decode gives:
// every row handed on in order, or only a region's rows and columns (the rows above it skipped,
// the columns beside it not turned into pixels) with the reading stopped below it. So a JPEG of
// any size is read in the memory of a few rows. The damage the toolkit's decode refuses (the
// first warning of libjpeg that tells of broken data, an error) is refused here as well.
//
// Pictures of colour (YCbCr or RGB) or grey are taken, CMYK left to the toolkit's decoder. A
// picture its orientation turns or mirrors is read in its file's pixels and turned as the
// toolkit turns it: its rows a strip at a time, each strip from the file's columns under it.

#include "platform/imaging/png_reader.h"

#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QString>

#include <cstdint>

namespace trinkora::imaging {

enum class JpegRead {
  Read,      // read in full (or down to the region's last row)
  Declined,  // not of the kinds read here: the toolkit's decoder must read it
  Damaged,   // damaged or incomplete
};

// Every row of the picture as orientation shows it, opaque, in order (rows may have been handed
// on before damage is found).
JpegRead ReadJpegRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                      QImageIOHandler::Transformations orientation = {});
// Only the pixels of region (inside the picture as orientation shows it); damage below the
// part of the file it lies on goes unseen.
JpegRead ReadJpegRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                        QImageIOHandler::Transformations orientation = {});

// True for the text of a decoder warning that tells of damaged picture data. Stray bytes
// before a marker are written by many cameras and cost nothing, and notes about unknown header
// fields are harmless.
bool JpegWarningMeansDamage(const QString& text);

}  // namespace trinkora::imaging
