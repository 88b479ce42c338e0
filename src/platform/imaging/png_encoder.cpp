#include "platform/imaging/png_encoder.h"

#include "platform/files/durable_file.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/png_band_table.h"
#include "platform/threads/parallel.h"

#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace trinkora::imaging {

namespace {

// About half a megapixel of rows per band: large enough that a band's own code table and
// fresh start cost nothing measurable in size, small enough that up to eight threads share a
// photo evenly.
constexpr qint64 kBandPixels = 1 << 19;

struct Band {
  int top = 0, bottom = 0;
  std::vector<unsigned char> deflated;  // the first band's begins with the zlib header
  uLong adler = 1;                      // of the band's filtered rows
  uLong crc = 0;                        // of its IDAT chunk (type and data)
  bool failed = false;
};

// The RGB bytes of row y of an RGB32 picture.
void RgbRow(const QImage& picture, int y, unsigned char* out) {
  const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
  const int width = picture.width();
  for (int x = 0; x < width; ++x) {
    out[0] = static_cast<unsigned char>(qRed(line[x]));
    out[1] = static_cast<unsigned char>(qGreen(line[x]));
    out[2] = static_cast<unsigned char>(qBlue(line[x]));
    out += 3;
  }
}

// The band's rows as the PNG stream holds them: a filter byte, then the row's bytes less the
// bytes above ("Up"); the band's first row less the pixel to its left ("Sub"), so that a reader
// can undo the band's filters without the band above. Counts each byte value into freq.
std::vector<unsigned char> FilteredRows(const QImage& picture, int top, int bottom,
                                        std::vector<std::uint64_t>& freq) {
  const std::size_t rowBytes = std::size_t(picture.width()) * 3;
  std::vector<unsigned char> rows((rowBytes + 1) * std::size_t(bottom - top));
  std::vector<unsigned char> above(rowBytes), current(rowBytes);
  unsigned char* out = rows.data();
  for (int y = top; y < bottom; ++y) {
    RgbRow(picture, y, current.data());
    if (y == top) {
      out[0] = 1;
      for (std::size_t i = 0; i < rowBytes; ++i)
        out[i + 1] = static_cast<unsigned char>(current[i] - (i >= 3 ? current[i - 3] : 0));
    } else {
      out[0] = 2;
      for (std::size_t i = 0; i < rowBytes; ++i)
        out[i + 1] = static_cast<unsigned char>(current[i] - above[i]);
    }
    // Four counters, so that runs of one value do not wait on one memory location.
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    for (std::size_t i = 0; i <= rowBytes; ++i) ++counts[i & 3][out[i]];
    for (std::size_t v = 0; v < 256; ++v) freq[v] += counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    out += rowBytes + 1;
    std::swap(above, current);
  }
  return rows;
}

// Deflate bits, least significant first, appended to a byte vector that the caller has made
// large enough (Room) before writing.
class BitWriter {
 public:
  explicit BitWriter(std::vector<unsigned char>& out) : out_(out), at_(out.size()) {}
  ~BitWriter() { out_.resize(at_); }
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;
  void Room(std::size_t bytes) { out_.resize(at_ + bytes + 8); }
  void Put(std::uint32_t code, int length) {  // length at most 16
    buffer_ |= std::uint64_t(code) << count_;
    count_ += length;
    if (count_ >= 32) {
      unsigned char* p = out_.data() + at_;
      p[0] = static_cast<unsigned char>(buffer_);
      p[1] = static_cast<unsigned char>(buffer_ >> 8);
      p[2] = static_cast<unsigned char>(buffer_ >> 16);
      p[3] = static_cast<unsigned char>(buffer_ >> 24);
      at_ += 4;
      buffer_ >>= 32;
      count_ -= 32;
    }
  }
  void PutByte(unsigned char byte) { out_[at_++] = byte; }  // on a byte boundary only
  void ToByteBoundary() {
    for (; count_ > 0; count_ -= 8) {
      out_[at_++] = static_cast<unsigned char>(buffer_);
      buffer_ >>= 8;
    }
    buffer_ = 0;
    count_ = 0;
  }

 private:
  std::vector<unsigned char>& out_;
  std::size_t at_;
  std::uint64_t buffer_ = 0;
  int count_ = 0;
};

// Huffman code lengths of at most maxBits for the frequencies; unused symbols get 0. A single
// used symbol shares the tree with a second one, so every code is complete.
std::vector<int> CodeLengths(std::vector<std::uint64_t> freq, int maxBits) {
  const int n = static_cast<int>(freq.size());
  std::vector<int> lengths(std::size_t(n), 0);
  int used = 0;
  for (std::uint64_t f : freq) used += f > 0;
  if (used == 0) return lengths;
  if (used == 1) {
    for (int i = 0; i < n; ++i)
      if (freq[std::size_t(i)] > 0 || i == (freq[0] > 0 ? 1 : 0)) lengths[std::size_t(i)] = 1;
    return lengths;
  }
  for (;;) {
    // The tree: leaves first, then the inner nodes, each merging the two lightest left.
    struct Node {
      std::uint64_t weight;
      int parent;
    };
    std::vector<Node> nodes;
    std::vector<int> heap;  // node indices, lightest on top
    auto lighter = [&nodes](int a, int b) { return nodes[std::size_t(a)].weight > nodes[std::size_t(b)].weight; };
    std::vector<int> leafOf(std::size_t(n), -1);
    for (int i = 0; i < n; ++i)
      if (freq[std::size_t(i)] > 0) {
        leafOf[std::size_t(i)] = static_cast<int>(nodes.size());
        heap.push_back(static_cast<int>(nodes.size()));
        nodes.push_back({freq[std::size_t(i)], -1});
      }
    std::make_heap(heap.begin(), heap.end(), lighter);
    while (heap.size() > 1) {
      std::pop_heap(heap.begin(), heap.end(), lighter);
      const int a = heap.back();
      heap.pop_back();
      std::pop_heap(heap.begin(), heap.end(), lighter);
      const int b = heap.back();
      heap.pop_back();
      const int parent = static_cast<int>(nodes.size());
      nodes.push_back({nodes[std::size_t(a)].weight + nodes[std::size_t(b)].weight, -1});
      nodes[std::size_t(a)].parent = nodes[std::size_t(b)].parent = parent;
      heap.push_back(parent);
      std::push_heap(heap.begin(), heap.end(), lighter);
    }
    // Parents come after their children, so depths fill from the root down.
    std::vector<int> depth(nodes.size(), 0);
    for (int i = static_cast<int>(nodes.size()) - 2; i >= 0; --i)
      depth[std::size_t(i)] = depth[std::size_t(nodes[std::size_t(i)].parent)] + 1;
    int longest = 0;
    for (int i = 0; i < n; ++i)
      if (leafOf[std::size_t(i)] >= 0) {
        lengths[std::size_t(i)] = depth[std::size_t(leafOf[std::size_t(i)])];
        longest = std::max(longest, lengths[std::size_t(i)]);
      }
    if (longest <= maxBits) return lengths;
    // Too deep: flatten the frequencies and build again.
    for (std::uint64_t& f : freq)
      if (f > 0) f = (f >> 1) | 1;
  }
}

// The canonical codes of the lengths, bit-reversed for writing least significant bit first.
std::vector<std::uint32_t> Codes(const std::vector<int>& lengths) {
  std::array<int, 17> count{};
  for (int l : lengths) ++count[std::size_t(l)];
  count[0] = 0;
  std::array<std::uint32_t, 17> next{};
  std::uint32_t code = 0;
  for (std::size_t bits = 1; bits <= 16; ++bits) {
    code = (code + std::uint32_t(count[bits - 1])) << 1;
    next[bits] = code;
  }
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const int l = lengths[i];
    if (l == 0) continue;
    const std::uint32_t c = next[std::size_t(l)]++;
    std::uint32_t reversed = 0;
    for (int b = 0; b < l; ++b) reversed |= ((c >> b) & 1u) << (l - 1 - b);
    codes[i] = reversed;
  }
  return codes;
}

// One dynamic-Huffman block of literals only: a photograph's filtered bytes have too few
// repeats for a match search to pay, and coding them this way is several times faster.
void HuffmanBlock(const std::vector<unsigned char>& data, const std::vector<int>& lengths,
                  std::uint64_t dataBits, bool last, std::vector<unsigned char>& out) {
  BitWriter bits(out);
  // The header's code lengths take at most 19 * 3 + 259 * 7 bits; the data, dataBits.
  bits.Room(dataBits / 8 + 512);
  bits.Put(last ? 1 : 0, 1);
  bits.Put(2, 2);  // dynamic Huffman codes
  // 257 literal/length codes (no lengths used) and two distance codes of one bit, unused, as
  // zlib writes them so that every decoder finds complete codes.
  std::vector<int> all = lengths;
  all.push_back(1);
  all.push_back(1);
  std::vector<std::uint64_t> lengthFreq(19, 0);
  for (int l : all) ++lengthFreq[std::size_t(l)];
  const std::vector<int> lengthLengths = CodeLengths(lengthFreq, 7);
  const std::vector<std::uint32_t> lengthCodes = Codes(lengthLengths);
  static constexpr std::array<int, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int sent = 19;
  while (sent > 4 && lengthLengths[std::size_t(kOrder[std::size_t(sent - 1)])] == 0) --sent;
  bits.Put(0, 5);                                  // HLIT: 257 codes
  bits.Put(1, 5);                                  // HDIST: 2 codes
  bits.Put(static_cast<std::uint32_t>(sent - 4), 4);  // HCLEN
  for (int i = 0; i < sent; ++i)
    bits.Put(static_cast<std::uint32_t>(lengthLengths[std::size_t(kOrder[std::size_t(i)])]), 3);
  for (int l : all) bits.Put(lengthCodes[std::size_t(l)], lengthLengths[std::size_t(l)]);
  const std::vector<std::uint32_t> codes = Codes(lengths);
  std::array<std::uint32_t, 256> code{};
  std::array<int, 256> length{};
  for (std::size_t i = 0; i < 256; ++i) code[i] = codes[i], length[i] = lengths[i];
  for (unsigned char byte : data) bits.Put(code[byte], length[byte]);
  bits.Put(codes[256], lengths[256]);  // end of block
  if (!last) {
    // An empty stored block ends the band on a byte boundary, as a zlib sync flush does.
    bits.Put(0, 3);
    bits.ToByteBoundary();
    for (unsigned char b : {0x00, 0x00, 0xFF, 0xFF}) bits.PutByte(b);
  }
  bits.ToByteBoundary();
}

// zlib's fastest level, for bands with repeats a match search finds cheaply (flat areas,
// drawings, borders); a band that is not the last ends on a byte boundary.
void ZlibBand(const std::vector<unsigned char>& data, bool last, Band& band) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    band.failed = true;
    return;
  }
  // The output goes to a buffer of deflateBound's worst case, so one call takes everything, and
  // the band keeps only what was made: a flat band's worst case is many times its output, and
  // the bands of a large picture are all kept until the file is assembled. The buffer is left
  // unfilled, so only the pages the output reaches are ever touched.
  const std::size_t bound = deflateBound(&z, static_cast<uLong>(data.size())) + 64;
  const std::unique_ptr<unsigned char[]> out(new unsigned char[bound]);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.get();
  z.avail_out = static_cast<uInt>(bound);
  const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  if ((last && result != Z_STREAM_END) || (!last && (result != Z_OK || z.avail_in != 0)))
    band.failed = true;
  band.deflated.insert(band.deflated.end(), out.get(), out.get() + (bound - z.avail_out));
  deflateEnd(&z);
}

// Compresses the filtered rows of one band as raw deflate blocks; the last band ends the
// stream, every other one ends on a byte boundary so that the next band's blocks follow.
void CompressBand(const QImage& picture, Band& band, bool last) {
  std::vector<std::uint64_t> freq(257, 0);
  const std::vector<unsigned char> data = FilteredRows(picture, band.top, band.bottom, freq);
  band.adler = adler32(band.adler, data.data(), static_cast<uInt>(data.size()));
  freq[256] = 1;  // the end of the block
  // The stream's header opens the first band: deflate, 32 KiB window, fastest level.
  if (band.top == 0) band.deflated = {0x78, 0x01};
  const std::vector<int> lengths = CodeLengths(freq, 15);
  std::uint64_t huffmanBits = 0;
  for (std::size_t i = 0; i < 257; ++i) huffmanBits += freq[i] * std::uint64_t(lengths[i]);
  // Under three bits a byte the band is mostly flat or drawn: matches shrink it far more.
  if (huffmanBits < data.size() * 3) {
    ZlibBand(data, last, band);
  } else {
    HuffmanBlock(data, lengths, huffmanBits, last, band.deflated);
  }
  band.crc = crc32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4), band.deflated.data(),
                   static_cast<uInt>(band.deflated.size()));
}

void PutChunk(QByteArray& out, const char (&type)[5], const char* data, qsizetype size) {
  AppendPngNumber(out, static_cast<std::uint32_t>(size));
  const qsizetype start = out.size();
  out.append(type, 4);
  out.append(data, size);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start),
                          static_cast<uInt>(size + 4));
  AppendPngNumber(out, static_cast<std::uint32_t>(crc));
}

// The file's start: signature, header and resolution.
QByteArray PngHead(int w, int h, int dotsPerMeter) {
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  AppendPngNumber(header, static_cast<std::uint32_t>(w));
  AppendPngNumber(header, static_cast<std::uint32_t>(h));
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, row filters, no interlace
  PutChunk(out, "IHDR", header.constData(), header.size());
  QByteArray resolution;
  AppendPngNumber(resolution, static_cast<std::uint32_t>(std::max(0, dotsPerMeter)));
  AppendPngNumber(resolution, static_cast<std::uint32_t>(std::max(0, dotsPerMeter)));
  resolution.append('\x01');  // per metre
  PutChunk(out, "pHYs", resolution.constData(), resolution.size());
  return out;
}

// A band's IDAT chunk, appended to out.
void AppendBandChunk(QByteArray& out, const Band& band) {
  AppendPngNumber(out, static_cast<std::uint32_t>(band.deflated.size()));
  out.append("IDAT", 4);
  out.append(reinterpret_cast<const char*>(band.deflated.data()),
             static_cast<qsizetype>(band.deflated.size()));
  AppendPngNumber(out, static_cast<std::uint32_t>(band.crc));
}

// The file's end: the stream's checksum in a last small IDAT chunk, and IEND.
QByteArray PngTail(uLong adler) {
  QByteArray out, checksum;
  AppendPngNumber(checksum, static_cast<std::uint32_t>(adler));
  PutChunk(out, "IDAT", checksum.constData(), checksum.size());
  PutChunk(out, "IEND", "", 0);
  return out;
}

// The bands of a file as they are written, in order: the stream's checksum combined from
// theirs and the band table naming where each begins.
struct BandLedger {
  uLong adler = 1;
  std::vector<PngBand> table;
  std::uint64_t offset = 0;
  std::uint32_t row = 0;
  void Add(const Band& band, int rows, int width) {
    if (band.failed) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
    const auto length = static_cast<z_off_t>(qint64(rows) * (qint64(width) * 3 + 1));
    adler = adler32_combine(adler, band.adler, length);
    // The first band holds the stream's two header bytes.
    table.push_back({static_cast<std::uint32_t>(table.empty() ? 2 : offset), row});
    offset += band.deflated.size();
    row += static_cast<std::uint32_t>(rows);
  }
  // The table, unless one band gains nothing or the stream lies beyond the table's reach.
  bool TableUsable() const {
    return table.size() >= 2 && offset <= std::numeric_limits<std::uint32_t>::max();
  }
};

// The file of a picture of w x h pixels whose filtered rows bands holds compressed, in order:
// a table naming where each band begins, for readers that inflate them side by side; each band
// an IDAT chunk of its own; the stream's checksum, combined from the bands', closing it in a
// last small one.
QByteArray Assemble(int w, int h, int dotsPerMeter, std::vector<Band>& bands) {
  BandLedger ledger;
  qsizetype size = 8 + 25 + 21 + 16 + 12;
  for (const Band& band : bands) {
    ledger.Add(band, band.bottom - band.top, w);
    size += static_cast<qsizetype>(band.deflated.size()) + 12;
  }
  const QByteArray bandTable = ledger.TableUsable() ? PngBandTableBody(ledger.table) : QByteArray();
  size += bandTable.isEmpty() ? 0 : bandTable.size() + 12;
  QByteArray out;
  out.reserve(size);
  out.append(PngHead(w, h, dotsPerMeter));
  if (!bandTable.isEmpty()) PutChunk(out, kPngBandTableType, bandTable.constData(), bandTable.size());
  for (Band& band : bands) {
    AppendBandChunk(out, band);
    band.deflated = {};
  }
  out.append(PngTail(ledger.adler));
  return out;
}

}  // namespace

QByteArray EncodePng(const QImage& source, int dotsPerMeter) {
  if (source.isNull()) throw ImagingError(QStringLiteral("There is no picture to save."));
  const QImage picture = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  const int w = picture.width(), h = picture.height();

  std::vector<Band> bands;
  const int rowsPerBand = static_cast<int>(std::max<qint64>(1, kBandPixels / w));
  for (int top = 0; top < h; top += rowsPerBand) {
    Band& band = bands.emplace_back();
    band.top = top;
    band.bottom = std::min(h, top + rowsPerBand);
  }
  ParallelFor(bands.size(), [&](std::size_t i) {
    try {
      CompressBand(picture, bands[i], i + 1 == bands.size());
    } catch (const std::bad_alloc&) {
      bands[i].failed = true;
    }
  });

  return Assemble(w, h, dotsPerMeter, bands);
}

struct PngRowWriter::State {
  int width = 0, height = 0, dotsPerMeter = 0, next = 0;
  QImage above;  // the last row written, which the next band's first row is filtered against
  std::vector<Band> bands;
  // Written straight into a file: each band's chunk as it is made, the band table's place
  // kept before the image data (-1: no table) and filled in by Finish.
  files::ReplacingFile* out = nullptr;
  int bandRows = 0;
  qint64 tableAt = -1;
  BandLedger ledger;
  void Put(const QByteArray& bytes) {
    if (!out->Append(bytes.constData(), bytes.size()))
      throw ImagingError(QStringLiteral("The picture cannot be written: %1").arg(out->Failure()));
  }
};

PngRowWriter::PngRowWriter(int width, int height, int dotsPerMeter) : state_(new State) {
  if (width < 1 || height < 1) throw ImagingError(QStringLiteral("There is no picture to save."));
  state_->width = width;
  state_->height = height;
  state_->dotsPerMeter = dotsPerMeter;
}

PngRowWriter::PngRowWriter(int width, int height, int dotsPerMeter, files::ReplacingFile& out,
                           int bandRows)
    : PngRowWriter(width, height, dotsPerMeter) {
  State& s = *state_;
  s.out = &out;
  s.bandRows = std::max(1, bandRows);
  s.Put(PngHead(width, height, dotsPerMeter));
  // The table's place, kept for its bands when the stream surely stays within its reach: no
  // band's code takes two bytes for one of its rows'.
  const qint64 bands = (qint64(height) + s.bandRows - 1) / s.bandRows;
  const qint64 rowBytes = qint64(width) * 3 + 1;
  if (bands >= 2 && 2 * rowBytes * height < qint64(std::numeric_limits<std::uint32_t>::max())) {
    s.tableAt = out.Size();
    const QByteArray room(static_cast<qsizetype>(1 + bands * 8), '\0');
    QByteArray chunk;
    PutChunk(chunk, kPngBandTableType, room.constData(), room.size());
    s.Put(chunk);
  }
}

PngRowWriter::~PngRowWriter() = default;

void PngRowWriter::WriteRows(const QImage& band) {
  State& s = *state_;
  if (band.width() != s.width || s.next + band.height() > s.height)
    throw ImagingError(QStringLiteral("The rows do not fit the picture being written."));
  if (band.isNull()) return;
  if (s.out && band.height() != s.bandRows && s.next + band.height() != s.height)
    throw ImagingError(QStringLiteral("The rows do not fit the bands of the picture being written."));
  // The band behind the row above it, as CompressBand takes a band of a picture from its top
  // row (each band's first row is filtered on its own); the picture's first band, at row 0,
  // starts the stream.
  const bool first = s.next == 0;
  QImage rows(s.width, band.height() + (first ? 0 : 1), QImage::Format_RGB32);
  if (rows.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  QPainter painter(&rows);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!first) painter.drawImage(0, 0, s.above);
  painter.drawImage(0, first ? 0 : 1, band);
  painter.end();
  Band coded;
  coded.top = first ? 0 : 1;
  coded.bottom = rows.height();
  s.next += band.height();
  try {
    CompressBand(rows, coded, s.next == s.height);
  } catch (const std::bad_alloc&) {
    throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  }
  s.above = rows.copy(0, rows.height() - 1, s.width, 1);
  if (s.out) {
    s.ledger.Add(coded, band.height(), s.width);
    QByteArray chunk;
    AppendBandChunk(chunk, coded);
    s.Put(chunk);
    return;
  }
  // Assemble counts the rows a band holds from its top and bottom.
  coded.top = 0, coded.bottom = band.height();
  s.bands.push_back(std::move(coded));
}

QByteArray PngRowWriter::Finish() {
  State& s = *state_;
  if (s.next != s.height) throw ImagingError(QStringLiteral("The picture being written lacks rows."));
  if (!s.out) return Assemble(s.width, s.height, s.dotsPerMeter, s.bands);
  s.Put(PngTail(s.ledger.adler));
  if (s.tableAt >= 0) {
    if (!s.ledger.TableUsable())  // the room was kept only where the stream stays within reach
      throw ImagingError(QStringLiteral("The picture's bands cannot be named."));
    const QByteArray body = PngBandTableBody(s.ledger.table);
    QByteArray chunk;
    PutChunk(chunk, kPngBandTableType, body.constData(), body.size());
    if (!s.out->WriteAt(s.tableAt, chunk.constData(), chunk.size()))
      throw ImagingError(QStringLiteral("The picture cannot be written: %1").arg(s.out->Failure()));
  }
  return {};
}

}  // namespace trinkora::imaging
