#pragma once
// The JPEGs of a sheet's pages, encoded on all cores: each page cut into bands of whole block
// rows, every band encoded on its own thread with the page's settings and the bands joined
// (platform/imaging/jpeg_bands.h), so the page decodes to the pixels of the page encoded whole.
// The bands of the pages of a sheet are cut so that together they keep the cores busy. Where
// the bands cannot be joined, the page is encoded whole instead.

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

}  // namespace trinkora::sheets
