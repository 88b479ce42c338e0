// The band reader of our PNG reader (png_band_table.h, png_reader.h) on banded PNGs made from the
// input: by the program's own row writer, one small band a call, or by zlib with a flush of the
// kind asked before each band (full, sync, partial or to the block; any level, stored blocks
// too), the band table naming where each band begins. The input then changes entries of the
// table and bytes of the stream (flipped, set, cut out, put in) and where the IDAT chunks
// begin; the chunks' CRCs are mended, and the stream's checksum too when asked and zlib can
// follow the stream, so that the changes reach the inflate. Whatever is read in bands must be
// read the same without the table (the one stream), by a reader that only checks and by one
// that takes rows in order; and where our reader and libpng (its benign errors made errors,
// its checksum checked) both read the file, they read the same pixels.
//
// Input: width, height, the writer and its settings, band rows, the picture's style, then
// edits of four bytes each (at most eight).

#include "platform/imaging/png_band_table.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/png_reader.h"

#include <QCoreApplication>
#include <QImage>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using trinkora::imaging::AppendPngNumber;
using trinkora::imaging::PngBand;
using trinkora::imaging::PngNumber;

// Stops the run at the first check that fails, saying which.
void CheckAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}
#define Check(condition) CheckAt(condition, __LINE__)

struct Made {
  int width = 0, height = 0, channels = 3;
  std::vector<PngBand> table;
  QByteArray stream;              // the zlib stream, header and checksum included
  std::vector<qsizetype> chunks;  // where in it an IDAT chunk begins (after the first)
};

// The picture's pixels: noise, flat, a gradient, or bands of each (so the writer codes some
// bands byte by byte with its own Huffman code and some through zlib).
QImage Picture(int width, int height, int style, std::uint32_t seed) {
  QImage picture(width, height, QImage::Format_RGB32);
  std::uint32_t state = seed | 1;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const int kind = style == 3 ? (y / 5) % 3 : style;
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      line[x] = kind == 0   ? qRgb(int(state >> 24), int(state >> 16) & 255, int(state >> 8) & 255)
                : kind == 1 ? qRgb(200, 30, 30)
                            : qRgb((x * 7) & 255, (y * 3) & 255, (x + y) & 255);
    }
  }
  return picture;
}

// The program's writer, fed bandRows rows a call.
Made RowWriterPng(const QImage& picture, int bandRows) {
  trinkora::imaging::PngRowWriter writer(picture.width(), picture.height(), 3780);
  for (int top = 0; top < picture.height(); top += bandRows)
    writer.WriteRows(picture.copy(0, top, picture.width(), std::min(bandRows, picture.height() - top)));
  const QByteArray file = writer.Finish();
  Made made;
  made.width = picture.width(), made.height = picture.height();
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const auto* p = reinterpret_cast<const uchar*>(file.constData() + at);
    const auto length = static_cast<qsizetype>(PngNumber(p));
    const QByteArray type = file.mid(at + 4, 4), body = file.mid(at + 8, length);
    if (type == "IDAT") {
      if (!made.stream.isEmpty()) made.chunks.push_back(made.stream.size());
      made.stream += body;
    } else if (type == trinkora::imaging::kPngBandTableType) {
      const auto* b = reinterpret_cast<const uchar*>(body.constData());
      for (qsizetype i = 1; i + 8 <= body.size(); i += 8)
        made.table.push_back({PngNumber(b + i), PngNumber(b + i + 4)});
    }
    at += 12 + length;
  }
  return made;
}

// zlib's stream of the rows, flushed with flush before each band; each band's first row
// filtered with firstFilter, every other with Up.
Made ZlibPng(const QImage& picture, int bandRows, int flush, int level, int firstFilter, bool alpha) {
  Made made;
  made.width = picture.width(), made.height = picture.height(), made.channels = alpha ? 4 : 3;
  const int channels = made.channels;
  z_stream z{};
  Check(deflateInit(&z, level) == Z_OK);
  const auto put = [&](const uchar* data, std::size_t size, int mode) {
    z.next_in = const_cast<uchar*>(data);
    z.avail_in = static_cast<uInt>(size);
    do {
      uchar out[16384];
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, mode);
      made.stream.append(reinterpret_cast<const char*>(out), qsizetype(sizeof out - z.avail_out));
    } while (z.avail_out == 0);
  };
  std::vector<uchar> above(std::size_t(made.width) * channels), row(above.size()), filtered(above.size() + 1);
  for (int y = 0; y < made.height; ++y) {
    for (int x = 0; x < made.width; ++x) {
      const QRgb p = picture.pixel(x, y);
      uchar* pixel = row.data() + std::size_t(x) * channels;
      pixel[0] = uchar(qRed(p)), pixel[1] = uchar(qGreen(p)), pixel[2] = uchar(qBlue(p));
      if (alpha) pixel[3] = uchar(x * 37 + y);
    }
    const bool first = y % bandRows == 0;
    if (first && y > 0) put(nullptr, 0, flush);
    if (first)
      made.table.push_back({static_cast<std::uint32_t>(made.stream.size() + (y == 0 ? 2 : 0)),
                            static_cast<std::uint32_t>(y)});
    filtered[0] = uchar(first ? firstFilter : 2);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int left = i >= std::size_t(channels) ? row[i - channels] : 0, up = y > 0 ? above[i] : 0;
      const int upLeft = i >= std::size_t(channels) && y > 0 ? above[i - channels] : 0;
      int predicted = 0;
      switch (filtered[0]) {
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: {
          const int pa = std::abs(up - upLeft), pb = std::abs(left - upLeft),
                    pc = std::abs(left + up - 2 * upLeft);
          predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
          break;
        }
        default: break;
      }
      filtered[i + 1] = uchar(row[i] - predicted);
    }
    put(filtered.data(), filtered.size(), Z_NO_FLUSH);
    above = row;
  }
  put(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  // Chunks of a few hundred bytes, so bands begin and end inside them.
  for (qsizetype at = 300; at < made.stream.size(); at += 300) made.chunks.push_back(at);
  return made;
}

// One edit of the input's: a stream byte flipped or set, a table entry moved, bytes cut out or
// put in, an IDAT chunk begun. The zlib header's two bytes are left as they are.
void Edit(Made& made, const std::uint8_t* e) {
  QByteArray& s = made.stream;
  if (s.size() <= 2) return;
  const qsizetype at = 2 + ((e[1] << 8 | e[2]) % (s.size() - 2));
  const int count = 1 + e[3] % 8;
  switch (e[0] % 6) {
    case 0: s[at] = char(s[at] ^ (e[3] != 0 ? e[3] : 1)); break;
    case 1: s[at] = char(e[3]); break;
    case 2: {
      if (made.table.empty()) return;
      PngBand& band = made.table[e[1] % made.table.size()];
      const auto by = static_cast<std::int32_t>(static_cast<std::int8_t>(e[3]));
      if (e[2] & 1) band.row += static_cast<std::uint32_t>(by);
      else band.offset += static_cast<std::uint32_t>(by);
      break;
    }
    case 3: s.remove(at, count); break;
    case 4: s.insert(at, QByteArray(count, char(e[2]))); break;
    default: made.chunks.push_back(at - e[3] % 4); break;
  }
}

// Writes the right checksum after the stream's end when zlib can inflate it (not checking the
// checksum there is): then only the inflate can find the changes.
void MendChecksum(QByteArray& stream) {
  if (stream.size() < 6) return;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return;
  z.next_in = reinterpret_cast<Bytef*>(stream.data() + 2);
  z.avail_in = static_cast<uInt>(stream.size() - 2);
  uLong adler = adler32(0, nullptr, 0);
  int result = Z_OK;
  while (result == Z_OK) {
    uchar out[16384];
    z.next_out = out;
    z.avail_out = sizeof out;
    result = inflate(&z, Z_NO_FLUSH);
    adler = adler32(adler, out, static_cast<uInt>(sizeof out - z.avail_out));
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  const qsizetype end = 2 + static_cast<qsizetype>(z.total_in);
  inflateEnd(&z);
  if (result != Z_STREAM_END || end + 4 > stream.size()) return;
  QByteArray number;
  AppendPngNumber(number, static_cast<std::uint32_t>(adler));
  stream.replace(end, 4, number);
}

void PutChunk(QByteArray& file, const char* type, const QByteArray& body) {
  AppendPngNumber(file, static_cast<std::uint32_t>(body.size()));
  const QByteArray typed = QByteArray(type, 4) + body;
  file += typed;
  AppendPngNumber(file, static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                  static_cast<uInt>(typed.size()))));
}

QByteArray FileOf(const Made& made) {
  QByteArray file("\x89PNG\r\n\x1a\n", 8), header;
  AppendPngNumber(header, static_cast<std::uint32_t>(made.width));
  AppendPngNumber(header, static_cast<std::uint32_t>(made.height));
  header.append(made.channels == 4 ? "\x08\x06\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
  PutChunk(file, "IHDR", header);
  QByteArray table(1, '\0');
  for (const PngBand& band : made.table) {
    AppendPngNumber(table, band.offset);
    AppendPngNumber(table, band.row);
  }
  PutChunk(file, trinkora::imaging::kPngBandTableType, table);
  std::vector<qsizetype> starts = made.chunks;
  starts.push_back(made.stream.size());
  std::sort(starts.begin(), starts.end());
  qsizetype at = 0;
  for (const qsizetype next : starts) {
    if (next <= at || next > made.stream.size()) continue;
    PutChunk(file, "IDAT", made.stream.mid(at, next - at));
    at = next;
  }
  PutChunk(file, "IEND", {});
  return file;
}

struct Source {
  const QByteArray* bytes;
  qsizetype at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (qsizetype(length) > source->bytes->size() - source->at) png_error(png, "cut");
  std::memcpy(out, source->bytes->constData() + source->at, length);
  source->at += qsizetype(length);
}

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// libpng's pixels of the file as 8-bit RGBA rows (null when it refuses the file); holds no
// object with a destructor across the setjmp.
bool LibpngRead(png_structp png, png_infop info, const QByteArray& file, std::vector<uchar>* rgba,
                std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  Source source{&file, 0};
  png_set_read_fn(png, &source, ReadBytes);
  png_set_benign_errors(png, 0);
  png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
  png_read_info(png, info);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  rgba->assign(std::size_t(width) * height * 4, 0);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = rgba->data() + std::size_t(y) * width * 4;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  return true;
}

// libpng's picture laid over white as the kit lays it (Qt's rounding); null when refused.
QImage Libpng(const QByteArray& file, int width, int height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  std::vector<uchar> rgba;
  std::vector<png_bytep> rows;
  const bool read = LibpngRead(png, info, file, &rgba, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return {};
  QImage picture(width, height, QImage::Format_RGB32);
  const auto over = [](uint c, uint a) {
    const uint x = c * a;
    return static_cast<int>(((x + (x >> 8) + 0x80) >> 8) + 255 - a);
  };
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const uchar* p = rgba.data() + std::size_t(y) * width * 4;
    for (int x = 0; x < width; ++x, p += 4)
      line[x] = qRgb(over(p[0], p[3]), over(p[1], p[3]), over(p[2], p[3]));
  }
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trinkora::imaging;
  static int argc = 1;
  static char name[] = "png_bands_fuzz";
  static char* argv[] = {name, nullptr};
  static const auto app = std::make_unique<QCoreApplication>(argc, argv);
  if (size < 5) return 0;
  const int width = 1 + data[0] % 40, height = 1 + data[1] % 160;
  const int writer = data[2] & 3, bandRows = 1 + data[3] % 24;
  constexpr int kFlushes[] = {Z_FULL_FLUSH, Z_SYNC_FLUSH, Z_PARTIAL_FLUSH, Z_BLOCK};
  constexpr int kLevels[] = {0, 1, 6, 9};
  const QImage picture = Picture(width, height, data[4] & 3, data[4] * 2654435761u);
  Made made = writer < 2 ? RowWriterPng(picture, bandRows)
                         : ZlibPng(picture, bandRows, kFlushes[(data[2] >> 2) & 3],
                                   kLevels[(data[2] >> 4) & 3], (data[4] >> 2) % 5, writer == 3);
  const std::uint8_t* edits = data + 5;
  for (std::size_t i = 0; i + 4 <= size - 5 && i < 32; i += 4) Edit(made, edits + i);
  if (data[2] & 0x80) MendChecksum(made.stream);
  const QByteArray file = FileOf(made);
  const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
  const QSize full(width, height);

  QImage own, nearest, unused, plainRead;
  const std::uint64_t before = PngBandedReads();
  const bool read = ReadSimplePng(bytes, file.size(), full, true, &own);
  const bool banded = PngBandedReads() != before;
  Check(!banded || read);
  Check(ReadSimplePng(bytes, file.size(), full, false, &unused) == read);
  Check(ReadSimplePngNearest(bytes, file.size(), full, &nearest) == read);
  Check(!read || nearest == own);
  const QByteArray plain = PngWithoutBandTable(file);
  Check(ReadSimplePng(reinterpret_cast<const uchar*>(plain.constData()), plain.size(), full, true,
                      &plainRead) == read);
  Check(!read || plainRead == own);
  const QImage second = Libpng(file, width, height);
  // Where both read the file, the pixels agree. Either may take a file the other refuses:
  // libpng a stream that ends badly after the last row (it stops inflating there; our reader
  // leaves that file to the toolkit, which is libpng again), ISA-L a dynamic block whose
  // distance code is incomplete, which zlib refuses (a block of literals uses none of it, and
  // the stream's checksum still holds the rows).
  Check(!read || second.isNull() || second == own);
  return 0;
}
