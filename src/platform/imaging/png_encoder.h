#pragma once
// The imaging kit's PNG writer. Slice pictures are kept whole (a pasted photo of 12 megapixels
// is a 12-megapixel PNG), and the user waits for every one of them, so the file is made for
// speed with a size close to a general encoder's:
// - 8-bit RGB, no interlace, the resolution recorded in a pHYs chunk, no other chunks.
// - Every row but the first is filtered with "Up" (the difference to the row above), which on
//   photos compresses about as well as choosing a filter per row, at a fraction of the work.
// - zlib's fastest level. A large picture is compressed in bands of rows on several threads;
//   each band is a run of complete deflate blocks ending on a byte boundary, so the bands
//   joined make one ordinary zlib stream (its checksum combined from the bands') that every
//   PNG decoder reads. The bytes depend on the picture only, not on the number of threads.

#include <QByteArray>
#include <QImage>

namespace trinkora::imaging {

// The PNG file of picture (any format; transparency is dropped, so give it an opaque one).
// Raises ImagingError for a null picture or when memory runs out.
QByteArray EncodePng(const QImage& picture, int dotsPerMeter);

}  // namespace trinkora::imaging
