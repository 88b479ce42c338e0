#include "platform/imaging/bmp_reader.h"

#include "platform/imaging/bmp_pixels.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/png_row_sinks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace trinkora::imaging {

namespace {

std::uint32_t U16(const uchar* d, std::int64_t at) { return d[at] | std::uint32_t(d[at + 1]) << 8; }
std::uint32_t U32(const uchar* d, std::int64_t at) { return U16(d, at) | U16(d, at + 2) << 16; }

// One channel kept in the bits of mask: the 8-bit level of each value those bits hold.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::array<uchar, 256> levels{};
  uchar Of(std::uint32_t pixel) const { return levels[(pixel & mask) >> shift]; }
};

// The channel of mask as the decoder reads it (bmp_pixels.h puts 16-bit pictures right): a
// 16-bit picture's values scaled to the full range and rounded, a 32-bit one's shifted up to the
// top of the byte. False for bits that do not lie together or more than 8 of them.
bool MakeChannel(std::uint32_t mask, int bits, Channel* channel) {
  channel->mask = mask;
  channel->shift = mask == 0 ? 0 : std::countr_zero(mask);
  const std::uint32_t values = mask >> channel->shift;
  const int width = std::popcount(values);
  if ((values & (values + 1)) != 0 || width > 8) return false;
  const int top = (1 << width) - 1;
  for (int v = 0; v <= top; ++v)
    channel->levels[v] = static_cast<uchar>(
        width == 0 ? 0 : bits == 16 ? (v * 255 + top / 2) / top : v << (8 - width));
  return true;
}

struct Bmp {
  QSize size;
  bool topDown = false;
  int bits = 0, compression = 0, colours = 0;
  std::int64_t offset = 0, stride = 0, headerSize = 0;
  std::array<QRgb, 256> palette{};
  Channel channels[4];  // red, green, blue, alpha (16 and 32 bits)
  bool alpha = false;
  int Channels() const { return alpha ? 4 : 3; }
  bool Runs() const { return compression == 1 || compression == 2; }
};

// The fields of the header alone: whether the readers here take the picture.
bool ReadHeader(const uchar* d, std::int64_t n, Bmp* bmp) {
  const std::optional<BmpFields> f = ReadBmpFields(d, n);
  if (!f) return false;
  const std::int64_t h = f->headerSize, bits = f->bits, c = f->compression;
  if (h != 12 && h != 40 && h != 64 && h != 108 && h != 124) return false;
  if (U16(d, h == 12 ? 22 : 26) != 1) return false;  // one plane, or the decoder refuses it
  const bool palette = bits == 1 || bits == 4 || bits == 8;
  if (!palette && bits != 16 && bits != 24 && bits != 32) return false;
  const bool masks = bits == 16 || bits == 32;
  const bool kind = c == 0 || (c == 1 && bits == 8) || (c == 2 && bits == 4) ||
                    (c == 3 && masks && h != 64) || (c == 6 && masks && h == 40);
  if (!kind) return false;
  // The old header's sides are 16-bit numbers the decoder takes as signed.
  if (h == 12 && (f->width > 32767 || f->height > 32767)) return false;
  if (f->width <= 0 || f->height == 0 || f->height == INT32_MIN) return false;
  const QSize picture(static_cast<int>(f->width), static_cast<int>(std::abs(f->height)));
  if (!FitsPictureLimits(picture) || f->dataOffset < 14 + h) return false;
  const std::int64_t colours = palette ? (f->colours != 0 ? f->colours : 1 << bits) : 0;
  if (colours > 256 || (bits == 1 && colours != 2)) return false;
  bmp->size = picture;
  bmp->topDown = f->height < 0;
  bmp->bits = static_cast<int>(bits);
  bmp->compression = static_cast<int>(c);
  bmp->colours = static_cast<int>(colours);
  bmp->headerSize = h;
  bmp->offset = f->dataOffset;
  bmp->stride = (std::int64_t(picture.width()) * bits + 31) / 32 * 4;
  return true;
}

// The masks of a 16- or 32-bit picture: in the larger headers, after the 40-byte one (four
// with the alpha bit-fields kind), or the decoder's own without bit fields.
bool ReadMasks(const uchar* d, std::int64_t n, Bmp* bmp) {
  std::uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
  if (bmp->bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (bmp->compression == 3 || bmp->compression == 6) {
    const int count = bmp->headerSize >= 108 || bmp->compression == 6 ? 4 : 3;
    if (n < 54 + 4 * count) return false;
    for (int i = 0; i < count; ++i) masks[i] = U32(d, 54 + 4 * i);
  } else if (bmp->headerSize >= 108) {
    // Without bit fields the decoder keeps its own colour masks whatever the header says, and
    // takes the header's alpha only as a whole top byte of 32 bits; any other is left to it.
    if (n < 70) return false;
    const std::uint32_t alpha = U32(d, 66);
    if (alpha != 0 && (bmp->bits != 32 || alpha != 0xFF000000u)) return false;
    masks[3] = alpha;
  }
  bmp->alpha = masks[3] != 0;
  for (int i = 0; i < 4; ++i)
    if (!MakeChannel(masks[i], bmp->bits, &bmp->channels[i])) return false;
  return true;
}

// The header, masks and palette in full, and whether the file holds the pixel data.
bool ReadLayout(const uchar* d, std::int64_t n, Bmp* bmp) {
  if (!ReadHeader(d, n, bmp)) return false;
  if (bmp->bits == 16 || bmp->bits == 32) {
    if (!ReadMasks(d, n, bmp)) return false;
  } else if (bmp->colours > 0) {
    // Indices beyond the palette are black, as the decoder's conversion makes them.
    bmp->palette.fill(qRgb(0, 0, 0));
    const std::int64_t entry = bmp->headerSize == 12 ? 3 : 4, at = 14 + bmp->headerSize;
    if (at + entry * bmp->colours > std::min(n, bmp->offset)) return false;
    for (int i = 0; i < bmp->colours; ++i) {
      const uchar* p = d + at + entry * i;
      bmp->palette[i] = qRgb(p[2], p[1], p[0]);
    }
  }
  if (bmp->Runs()) return bmp->offset < n;
  return bmp->offset + bmp->stride * bmp->size.height() <= n;
}

// Gives back the pages of a mapped file as its bytes are read, in steps: whole pages only, none
// shared with bytes still to come. Reads may go up or down the file.
class PagesRead {
 public:
  PagesRead(const uchar* data, bool mapped)
      : data_(data), mapped_(mapped), page_(static_cast<std::int64_t>(sysconf(_SC_PAGESIZE))) {}
  void Read(std::int64_t begin, std::int64_t end) {
    if (!mapped_) return;
    if (from_ < 0) from_ = begin, to_ = end;
    from_ = std::min(from_, begin);
    to_ = std::max(to_, end);
    if (to_ - from_ >= kStep) GiveBack();
  }
  void GiveBack() {
    if (from_ < 0) return;
    const std::int64_t begin = (from_ + page_ - 1) / page_ * page_;
    const std::int64_t end = to_ / page_ * page_;
    if (end > begin) madvise(const_cast<uchar*>(data_) + begin, std::size_t(end - begin), MADV_DONTNEED);
    from_ = to_ = -1;
  }

 private:
  static constexpr std::int64_t kStep = 8 << 20;
  const uchar* data_;
  bool mapped_;
  std::int64_t page_;
  std::int64_t from_ = -1, to_ = -1;
};

// One uncompressed row of the file (p) as 8-bit RGB or RGBA.
void UnpackRow(const Bmp& bmp, const uchar* p, uchar* out) {
  const int width = bmp.size.width(), channels = bmp.Channels();
  auto put = [&](int x, QRgb c) {
    uchar* o = out + std::size_t(x) * 3;
    o[0] = static_cast<uchar>(qRed(c)), o[1] = static_cast<uchar>(qGreen(c)), o[2] = static_cast<uchar>(qBlue(c));
  };
  switch (bmp.bits) {
    case 1:
      for (int x = 0; x < width; ++x) put(x, bmp.palette[(p[x >> 3] >> (7 - (x & 7))) & 1]);
      return;
    case 4:
      for (int x = 0; x < width; ++x) put(x, bmp.palette[(p[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15]);
      return;
    case 8:
      for (int x = 0; x < width; ++x) put(x, bmp.palette[p[x]]);
      return;
    case 24:
      for (int x = 0; x < width; ++x, p += 3, out += 3) out[0] = p[2], out[1] = p[1], out[2] = p[0];
      return;
    default:
      break;
  }
  const Channel *r = &bmp.channels[0], *g = &bmp.channels[1], *b = &bmp.channels[2],
                *a = &bmp.channels[3];
  const int bytes = bmp.bits / 8;
  for (int x = 0; x < width; ++x, p += bytes, out += channels) {
    const std::uint32_t c = bytes == 2 ? U16(p, 0) : U32(p, 0);
    out[0] = r->Of(c), out[1] = g->Of(c), out[2] = b->Of(c);
    if (channels == 4) out[3] = a->Of(c);
  }
}

// Where the runs of one row begin (-1: the runs never reach it) and at which pixel.
struct RowStart {
  std::int64_t at = -1;
  int x = 0;
};

// Follows the runs of an RLE8 or RLE4 picture (bmp_pixels.h lays them the same way) from one
// row's start to the start of the next row they reach, laying the row's palette indices into
// line (when given). Returns that start and how many rows down it lies; none down at the end of
// the bitmap or of the data.
RowStart FollowRow(const uchar* d, std::int64_t n, RowStart start, int bits, int width,
                   uchar* line, int* down) {
  std::int64_t at = start.at;
  int x = start.x;
  *down = 0;
  const auto put = [&](int index) {
    if (x < width) {
      if (line != nullptr) line[x] = static_cast<uchar>(index);
      ++x;
    }
  };
  while (at + 2 <= n) {
    const int count = d[at], code = d[at + 1];
    at += 2;
    if (count != 0) {  // count pixels of one value, in RLE4 two that alternate
      for (int i = 0; i < count && x < width; ++i) put(bits == 8 ? code : i % 2 == 0 ? code >> 4 : code & 15);
    } else if (code == 0) {  // end of line
      *down = 1;
      return {at, 0};
    } else if (code == 1) {  // end of bitmap
      return {at, 0};
    } else if (code == 2) {  // move right and down
      if (at + 2 > n) return {at, 0};
      x = std::min(width, x + d[at]);
      const int rows = d[at + 1];
      at += 2;
      if (rows > 0) {
        *down = rows;
        return {at, x};
      }
    } else {  // `code` pixels stored as they are, padded to an even number of bytes
      const std::int64_t bytes = (std::int64_t(code) * bits + 7) / 8;
      if (at + bytes > n) return {at, 0};
      for (int i = 0; i < code && x < width; ++i) {
        const uchar b = d[at + (bits == 8 ? i : i / 2)];
        put(bits == 8 ? b : i % 2 == 0 ? b >> 4 : b & 15);
      }
      at += bytes + bytes % 2;
    }
  }
  return {at, 0};
}

bool ReadRunRows(const uchar* d, std::int64_t n, const Bmp& bmp, PagesRead& pages,
                 const std::function<void(int y, const uchar* pixels)>& row) {
  const int width = bmp.size.width(), height = bmp.size.height();
  std::vector<RowStart> starts(static_cast<std::size_t>(height));
  RowStart next{bmp.offset, 0};
  for (int r = 0; r < height;) {
    starts[std::size_t(r)] = next;
    int down = 0;
    const RowStart after = FollowRow(d, n, next, bmp.bits, width, nullptr, &down);
    pages.Read(next.at, after.at);
    if (down == 0) break;
    r += down;
    next = after;
  }
  pages.GiveBack();
  std::vector<uchar> indices(static_cast<std::size_t>(width));
  std::vector<uchar> rgb(std::size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    const RowStart start = starts[std::size_t(bmp.topDown ? y : height - 1 - y)];
    std::fill(indices.begin(), indices.end(), uchar{0});
    if (start.at >= 0) {
      int down = 0;
      const RowStart after = FollowRow(d, n, start, bmp.bits, width, indices.data(), &down);
      pages.Read(start.at, after.at);
    }
    for (int x = 0; x < width; ++x) {
      const QRgb c = bmp.palette[indices[std::size_t(x)]];
      rgb[3 * std::size_t(x)] = static_cast<uchar>(qRed(c));
      rgb[3 * std::size_t(x) + 1] = static_cast<uchar>(qGreen(c));
      rgb[3 * std::size_t(x) + 2] = static_cast<uchar>(qBlue(c));
    }
    row(y, rgb.data());
  }
  pages.GiveBack();
  return true;
}

}  // namespace

QSize RowBmpSize(const uchar* data, std::int64_t size) {
  Bmp bmp;
  return ReadHeader(data, size, &bmp) ? bmp.size : QSize();
}

int BmpRowChannels(const uchar* data, std::int64_t size) {
  Bmp bmp;
  return ReadLayout(data, size, &bmp) ? bmp.Channels() : 0;
}

bool ReadBmpRows(const uchar* data, std::int64_t size,
                 const std::function<void(int y, const uchar* pixels)>& row, bool mapped) {
  Bmp bmp;
  if (!ReadLayout(data, size, &bmp)) return false;
  PagesRead pages(data, mapped);
  if (bmp.Runs()) return ReadRunRows(data, size, bmp, pages, row);
  const int width = bmp.size.width(), height = bmp.size.height();
  std::vector<uchar> out(std::size_t(width) * bmp.Channels());
  for (int y = 0; y < height; ++y) {
    const std::int64_t at = bmp.offset + bmp.stride * (bmp.topDown ? y : height - 1 - y);
    UnpackRow(bmp, data + at, out.data());
    row(y, out.data());
    pages.Read(at, at + bmp.stride);
  }
  pages.GiveBack();
  return true;
}

bool ReadBmpReduced(const uchar* data, std::int64_t size, QSize target, bool keep,
                    QImage* image, bool mapped) {
  const QSize full = RowBmpSize(data, size);
  const int channels = BmpRowChannels(data, size);
  if (full.isEmpty() || channels == 0 || target.isEmpty() || target.width() > full.width() ||
      target.height() > full.height())
    return false;
  QImage made;
  png_rows::MakeSink makeSink;
  if (!png_rows::ReducingSinks(full, target, keep, channels, &made, &makeSink)) return false;
  const std::unique_ptr<png_rows::RowSink> sink = makeSink();
  if (!ReadBmpRows(data, size, [&](int y, const uchar* pixels) { sink->Row(y, pixels); }, mapped))
    return false;
  if (!keep) return true;
  png_rows::FinishReduced(target, &made);
  if (made.isNull()) return false;
  *image = std::move(made);
  return true;
}

bool ReadBmpNearest(const uchar* data, std::int64_t size, QSize target, QImage* image,
                    bool mapped) {
  const QSize full = RowBmpSize(data, size);
  const int channels = BmpRowChannels(data, size);
  if (full.isEmpty() || channels == 0 || target.isEmpty() || target.width() > full.width() ||
      target.height() > full.height())
    return false;
  QImage made(target, QImage::Format_RGB32);
  if (made.isNull()) return false;
  png_rows::NearestRows sink(&made, full, channels);
  if (!ReadBmpRows(data, size, [&](int y, const uchar* pixels) { sink.Row(y, pixels); }, mapped))
    return false;
  *image = std::move(made);
  return true;
}

}  // namespace trinkora::imaging
