#pragma once
// JPEGs read row by row through libjpeg, the same pixels the toolkit's whole decode gives:
// every row handed on in order, or only a region's rows and columns (the rows above it skipped,
// the columns beside it not turned into pixels) with the reading stopped below it. So a JPEG of
// any size is read in the memory of a few rows. The damage the toolkit's decode refuses (the
// first warning of libjpeg that tells of broken data, an error) is refused here as well.
//
// Pictures of colour (YCbCr or RGB), grey or CMYK (inverted, as Adobe writes it, and made
// into the colours the toolkit's decoder gives) are taken. A large progressive picture keeps its
// coefficients in a temporary file rather than in memory (jpeg_coefficients.h). A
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
// done hears how far the file was read (ReadSimplePng's).
JpegRead ReadJpegRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                      QImageIOHandler::Transformations orientation = {},
                      const BytesDone& done = {});
// Only the pixels of region (inside the picture as orientation shows it); damage below the
// part of the file it lies on goes unseen.
JpegRead ReadJpegRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                        QImageIOHandler::Transformations orientation = {});
// The same for a picture whose orientation leaves its pixels as stored, decoded at scale/8 of
// its size (libjpeg's own reduction), region lying on the picture at that size: only the
// region's part of the reduced picture is made, and only down to its last row (a progressive
// picture's coefficients wait in a temporary file, as for every read here). done hears how far
// a multi-scan file's scans were read (ReadSimplePng's).
JpegRead ReadJpegRegionAtScale(const uchar* data, std::int64_t size, QRect region, int scale,
                               QImage* image, const BytesDone& done = {});

// The picture at the smaller size target (as orientation shows it), reduced as it is decoded:
// libjpeg decodes at scale/8 of its size, the smallest of its reductions that keeps it at least
// target (JpegScaleFor, as the toolkit's decoder chooses it), and its rows are averaged and
// scaled down to target as they come, so neither the picture nor its reduction is held whole.
// keep false only decodes it at that reduction (every block is still decoded, so damage is
// found). done hears how far the file was read (ReadSimplePng's). Declined also for a target
// larger than the picture.
JpegRead ReadJpegReduced(const uchar* data, std::int64_t size, QSize target, bool keep,
                         QImage* image, QImageIOHandler::Transformations orientation = {},
                         const BytesDone& done = {});
// The M of libjpeg's M/8 scaling that ReadJpegReduced decodes a picture of size file at for
// want (both in the file's own orientation).
int JpegScaleFor(QSize file, QSize want);

// True for the text of a decoder warning that tells of damaged picture data. Stray bytes
// before a marker are written by many cameras and cost nothing, and notes about unknown header
// fields are harmless.
bool JpegWarningMeansDamage(const QString& text);

}  // namespace trinkora::imaging
