#pragma once
// JPEGs encoded on several threads. A JPEG's entropy-coded data runs in one chain from the
// first block to the last, so one picture would be one thread's work; a JPEG restart marker
// ends a chain where the blocks' predictions start anew. A picture is cut into bands of whole
// rows of 16-pixel blocks, every band encoded as a JPEG of its own with the same settings on
// a thread of its own, and the bands' data joined behind the first band's header (its height
// made the picture's), with a restart after every band. Every block holds the same
// coefficients as in the picture encoded whole, so the joined JPEG decodes to the same pixels;
// only the restart markers are added.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <vector>

namespace trinkora::imaging {

// The tallest row of blocks a JPEG has (its chroma halved down): bands are cut at multiples.
inline constexpr int kJpegBlockRows = 16;

// The picture encoded as JPEG at quality with the toolkit's writer, the bytes
// KitImage::SaveFile writes of it (the picture's own resolution kept); empty when it cannot
// be encoded.
QByteArray EncodeJpeg(const QImage& picture, int quality);
// The rows top to top + rows - 1 of the picture encoded the same way, as a picture of their
// own (its resolution, colour space and texts the picture's), without a copy of their pixels.
QByteArray EncodeJpegRows(const QImage& picture, int top, int rows, int quality);

// The bands' JPEGs (bandRows rows each but the last, a whole number of block rows, in order,
// made with the same settings) joined as one JPEG of the picture of height rows they cut;
// empty when they cannot be joined (headers that differ in anything but the height, JPEGs of
// restarts, progressive or arithmetic coding of their own, rows that are not whole blocks).
// Bands moved in are let go one by one as they are copied, so they and the joined JPEG are
// not held whole at once.
QByteArray JoinJpegBands(std::vector<QByteArray> bands, int bandRows, int height);
// Hands a band of rows on (as wide as the picture, opaque, its pixels valid until the JPEG is
// made): the bands top to bottom, each of JpegBandRows(width) rows but the last.
using JpegBandSink = std::function<void(const QImage& band)>;

// The rows of each band EncodeJpegAsRowsCome cuts a picture of width pixels into: a whole
// number of block rows, as many as the restart interval allows up to 256.
int JpegBandRows(int width);

// The JPEG of a picture of size at quality, the pixels JpegRowWriter gives of it written
// whole: produce(sink) makes its rows and hands them on band by band on the calling thread,
// each band encoded on a worker of the threads layer as soon as it is handed on, beside the
// making of the next; the bands are joined once the last is encoded. Raises what produce
// raises (the bands under way are finished first and dropped), and ImagingError when a band
// cannot be encoded or the bands come wrong.
QByteArray EncodeJpegAsRowsCome(QSize size, int quality,
                                const std::function<void(const JpegBandSink&)>& produce);

}  // namespace trinkora::imaging
