#include "platform/imaging/bmp_reader.h"

#include "platform/imaging/bmp_pixels.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/png_row_sinks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace trinkora::imaging {

namespace {

struct PlainBmp {
  QSize size;
  bool topDown = false;
  std::int64_t offset = 0, stride = 0;
};

// The layout of an uncompressed 24-bit BMP with a header of 40 bytes or more (the versions
// after it only add fields this kind does not use); nothing for any other file.
bool Layout(const uchar* data, std::int64_t size, PlainBmp* bmp) {
  const std::optional<BmpFields> f = ReadBmpFields(data, size);
  if (!f || f->headerSize < 40 || f->bits != 24 || f->compression != 0) return false;
  if (f->width <= 0 || f->height == 0 || f->height == INT32_MIN) return false;
  const QSize picture(static_cast<int>(f->width), static_cast<int>(std::abs(f->height)));
  if (!FitsPictureLimits(picture) || f->dataOffset < 14 + f->headerSize) return false;
  bmp->size = picture;
  bmp->topDown = f->height < 0;
  bmp->offset = f->dataOffset;
  bmp->stride = (std::int64_t(picture.width()) * 3 + 3) / 4 * 4;
  return true;
}

}  // namespace

QSize PlainBmpSize(const uchar* data, std::int64_t size) {
  PlainBmp bmp;
  return Layout(data, size, &bmp) ? bmp.size : QSize();
}

bool ReadPlainBmpRows(const uchar* data, std::int64_t size,
                      const std::function<void(int y, const uchar* rgb)>& row, bool mapped) {
  PlainBmp bmp;
  if (!Layout(data, size, &bmp)) return false;
  const int width = bmp.size.width(), height = bmp.size.height();
  if (bmp.offset + bmp.stride * height > size) return false;
  const auto page = static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
  constexpr std::int64_t kGiveBackStep = 8 << 20;
  // The file's rows read so far lie between these two offsets, from wherever it began.
  std::int64_t heldFrom = -1, heldTo = -1;
  std::vector<uchar> rgb(std::size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    const std::int64_t at = bmp.offset + bmp.stride * (bmp.topDown ? y : height - 1 - y);
    const uchar* p = data + at;
    for (int x = 0; x < width; ++x, p += 3) {
      rgb[3 * std::size_t(x)] = p[2];
      rgb[3 * std::size_t(x) + 1] = p[1];
      rgb[3 * std::size_t(x) + 2] = p[0];
    }
    row(y, rgb.data());
    if (!mapped) continue;
    if (heldFrom < 0) heldFrom = at, heldTo = at + bmp.stride;
    heldFrom = std::min(heldFrom, at);
    heldTo = std::max(heldTo, at + bmp.stride);
    if (heldTo - heldFrom < kGiveBackStep && y + 1 < height) continue;
    // Whole pages only, none shared with a row still to come.
    const std::int64_t begin = (heldFrom + page - 1) / page * page;
    const std::int64_t end = heldTo / page * page;
    if (end > begin) madvise(const_cast<uchar*>(data) + begin, std::size_t(end - begin), MADV_DONTNEED);
    heldFrom = heldTo = -1;
  }
  return true;
}

bool ReadPlainBmpReduced(const uchar* data, std::int64_t size, QSize target, bool keep,
                         QImage* image, bool mapped) {
  const QSize full = PlainBmpSize(data, size);
  if (full.isEmpty() || target.isEmpty() || target.width() > full.width() ||
      target.height() > full.height())
    return false;
  QImage made;
  png_rows::MakeSink makeSink;
  if (!png_rows::ReducingSinks(full, target, keep, 3, &made, &makeSink)) return false;
  const std::unique_ptr<png_rows::RowSink> sink = makeSink();
  if (!ReadPlainBmpRows(data, size, [&](int y, const uchar* rgb) { sink->Row(y, rgb); }, mapped))
    return false;
  if (!keep) return true;
  png_rows::FinishReduced(target, &made);
  if (made.isNull()) return false;
  *image = std::move(made);
  return true;
}

}  // namespace trinkora::imaging
