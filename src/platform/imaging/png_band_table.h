#pragma once
// The band table of the PNGs the kit writes: where the image data's zlib stream starts afresh.
// The writer compresses a picture in bands of rows, each band's deflate blocks on their own (no
// match reaches back before the band) and ended on a byte boundary by an empty stored block, as
// a zlib full flush does; the first row of every band is filtered without the row above (None
// or Sub). A private chunk before the image data names the bands, so our reader inflates and
// unfilters them on several threads; every other reader skips the chunk (it is ancillary) and
// reads one ordinary stream.
//
// The chunk is "rsPT": ancillary (r), private (s), and unsafe to copy (T), because it names
// byte places in the image data: a program that rewrites the image data without knowing the
// chunk drops it, as the PNG rules ask of such chunks. Its body is one byte, the table's
// method (0), then for each band two big-endian 32-bit numbers: the offset in the zlib stream
// (header included) where the band's blocks begin, and the band's first row. The first band
// begins after the zlib header (offset 2) at row 0.
//
// A reader treats the table as untrusted: ParsePngBandTable takes only a table that is plainly
// well formed, and the reader checks every band against the stream as it inflates it.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trinkora::imaging {

inline constexpr char kPngBandTableType[5] = "rsPT";

// PNG's four-byte numbers (lengths, sizes, checksums, the table's fields): most significant
// byte first.
inline std::uint32_t PngNumber(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline void AppendPngNumber(QByteArray& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  out.append(bytes, 4);
}

struct PngBand {
  std::uint32_t offset = 0;  // in the zlib stream, its two header bytes included
  std::uint32_t row = 0;     // the band's first row
};

// The chunk's body for the bands (offsets and rows increasing, the first band at 2 and 0).
QByteArray PngBandTableBody(const std::vector<PngBand>& bands);

// The bands of a chunk body, for a picture of height rows: empty unless the body is of the
// method known here, names at least two bands, begins with the first band at offset 2 and row
// 0, and its offsets and rows increase strictly with every row below height.
std::vector<PngBand> ParsePngBandTable(const unsigned char* body, std::size_t size, int height);

// The PNG file with its band tables taken out and every other byte as it was: the same image
// data, which readers then take as one stream (for tests, benchmarks and fuzzing).
QByteArray PngWithoutBandTable(const QByteArray& png);

}  // namespace trinkora::imaging
