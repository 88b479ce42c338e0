#pragma once
// The imaging kit's PNG writer. Slice pictures are kept whole (a pasted photo of 12 megapixels
// is a 12-megapixel PNG), and the user waits for every one of them, so the file is made for
// speed with a size close to a general encoder's:
// - 8-bit RGB, no interlace, the resolution recorded in a pHYs chunk and, for a picture of
//   two bands or more, the band table (png_band_table.h); no other chunks.
// - Every row is filtered with "Up" (the difference to the row above) but the first of each
//   band, filtered with "Sub" (the difference to the pixel on its left), so that each band
//   unfilters without the one above: on photos both compress well at a fraction of the work
//   of choosing a filter per row.
// - The rows are compressed in bands of about half a megapixel on the worker threads. A
//   band of a photograph (three bits a byte or more once filtered) is coded byte by byte
//   with its own Huffman code: its filtered bytes have too few repeats for a match search to
//   pay, and this is several times faster than zlib's fastest level, for files a fifth to a third
//   larger than a general encoder's. A flatter band (drawings, borders, plain areas) goes
//   through zlib's fastest level, whose match search shrinks it far more.
// - Every band but the last ends on a byte boundary (as a zlib full flush does: no match
//   reaches back into the band before), so the bands joined make one ordinary zlib stream, its
//   checksum combined from the bands'; each band is an IDAT chunk of its own and the checksum a
//   last small one. Every PNG decoder reads it; ours reads the bands on several threads.
//   The bytes depend on the picture only, not on the number of threads.

#include <QByteArray>
#include <QImage>

#include <memory>

namespace trinkora::files {
class ReplacingFile;
}

namespace trinkora::imaging {

// The PNG file of picture (any format; transparency is dropped, so give it an opaque one).
// Raises ImagingError for a null picture or when memory runs out.
QByteArray EncodePng(const QImage& picture, int dotsPerMeter);

// The same writer fed the picture's rows band by band, for a picture too large to hold whole
// (a turned picture at the picture limits): each band given is compressed as it comes, on one
// thread, and only the compressed file is kept.
class PngRowWriter {
 public:
  // A picture of width x height pixels; raises ImagingError for an empty size.
  PngRowWriter(int width, int height, int dotsPerMeter);
  // The same writer putting the file into out as it goes, each band's chunk as soon as it is
  // compressed, so that not even the compressed file is held (a picture at the picture limits
  // makes one of hundreds of megabytes). Every band but the last must be bandRows rows; the
  // band table's place is kept before the image data and filled in by Finish, after which the
  // caller commits out. Raises ImagingError when out fails.
  PngRowWriter(int width, int height, int dotsPerMeter, files::ReplacingFile& out, int bandRows);
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;

  // The next rows, top to bottom: a band as wide as the picture, opaque (Format_RGB32).
  // Raises for a band of another width or past the last row.
  void WriteRows(const QImage& band);
  // The file's bytes once every row was written (nothing when written into a file, which is
  // then complete); raises when rows are missing.
  QByteArray Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace trinkora::imaging
