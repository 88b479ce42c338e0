#pragma once
// The JPEGs of a sheet's pages, encoded on all cores. A JPEG's entropy-coded data runs in one
// chain from the first block to the last, so one page would be one thread's work; a JPEG
// restart marker ends a chain where the blocks' predictions start anew. Each page is cut into
// bands of whole rows of 16-pixel blocks, every band encoded as a JPEG of its own with the
// page's settings on its own thread, and the bands' data joined behind the first band's header
// (its height made the page's), with a restart after every band. Every block holds the same
// coefficients as in the page encoded whole, so the page decodes to the same pixels; only the
// restart markers are added. Where the bands' headers differ in anything but the height, the
// page is encoded whole instead.

#include "platform/imaging/kit_image.h"

#include <QByteArray>

#include <vector>

namespace trinkora::sheets {

// The JPEG of a page encoded whole, as SaveFile would write it; empty when it cannot be.
QByteArray EncodeJpeg(const imaging::KitImage& page);

// The JPEGs of the pages, in bands of at least 64 rows, as many as keep the cores busy; an
// empty one for a page that cannot be encoded.
std::vector<QByteArray> EncodePageJpegs(const std::vector<const imaging::KitImage*>& pages);
// The same for some of the pages of a sheet of pageCount pages: each in the bands it has when
// all of them are encoded together, so in the same bytes.
std::vector<QByteArray> EncodePageJpegs(const std::vector<const imaging::KitImage*>& pages,
                                        std::size_t pageCount);
// One page of a sheet of pageCount pages, as EncodePageJpegs encodes it among them: a page may
// be encoded as soon as it is finished and its pixels let go.
QByteArray EncodePageJpeg(const imaging::KitImage& page, std::size_t pageCount);

// The bands' JPEGs (bandRows rows each but the last, a whole number of block rows, in order,
// made with the same settings) joined as one JPEG of the picture of height rows they cut;
// empty when they cannot be joined.
QByteArray JoinJpegBands(const std::vector<QByteArray>& bands, int bandRows, int height);

}  // namespace trinkora::sheets
