#include "platform/imaging/png_any_reader.h"

#include "platform/imaging/kit_image.h"
#include "platform/imaging/png_row_sinks.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace trinkora::imaging {

namespace {

using namespace png_rows;

std::atomic<std::int64_t> stripBytes{96ll << 20};

// libpng leaves a failed read by longjmp: the functions that call into it hold no object with
// a destructor, so nothing is skipped on the way out.

struct Source {
  const uchar* data;
  std::size_t size;
  std::size_t at;
  const BytesDone* done;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
  if (*source->done) (*source->done)(source->data + source->at);
}

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

class ReadStruct {
 public:
  ReadStruct(const uchar* data, std::int64_t size, const BytesDone& done)
      : source_{data, static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), 0, &done} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (Made()) png_set_read_fn(png_, &source_, ReadBytes);
  }
  ~ReadStruct() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  bool Made() const { return png_ != nullptr && info_ != nullptr; }
  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  Source source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct Layout {
  int width = 0;
  int height = 0;
  bool opaque = true;
  bool interlaced = false;
};

// Reads the header and asks for rows of 8-bit RGBA: the transparent colour becomes alpha (for
// 16 bits compared before the rounding), grey and palette become RGB, 16-bit channels are
// rounded to 8 bits, and a picture without alpha gets an opaque filler. With passes false the
// rows of an interlaced picture come pass by pass as the file holds them. An orientation
// chunk (eXIf) is ignored, as the toolkit's decoder ignores it.
PngRead StartRgba8(png_structp png, png_infop info, bool passes, Layout* layout) {
  if (setjmp(png_jmpbuf(png))) return PngRead::Damaged;
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  layout->opaque = (type & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0;
  layout->interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  png_set_expand(png);
  png_set_scale_16(png);
  if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  if (passes) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout->width = static_cast<int>(png_get_image_width(png, info));
  layout->height = static_cast<int>(png_get_image_height(png, info));
  const bool fits = layout->width > 0 && layout->height > 0 &&
                    FitsPictureLimits(layout->width, layout->height) &&
                    png_get_rowbytes(png, info) == std::size_t(layout->width) * 4;
  return fits ? PngRead::Read : PngRead::Damaged;
}

// Reads every row (every pass of an interlaced picture) and the chunks after the image data.
bool ReadImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// The rows of a picture without interlacing, in order, to the sink until it is done; after the
// last row also the chunks after the image data.
bool ReadPlainRows(png_structp png, int height, RowSink& sink, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < height; ++y) {
    png_read_row(png, row, nullptr);
    sink.Row(y, row);
    if (sink.Done()) return true;
  }
  png_read_end(png, nullptr);
  return true;
}

// The passes that hold pixels, in the order the file holds them (libpng skips the empty ones).
bool PassHasPixels(const Layout& l, int pass) {
  return PNG_PASS_COLS(l.width, pass) > 0 && PNG_PASS_ROWS(l.height, pass) > 0;
}

// The number, counted over the passes' rows in the file's order, of the last row that holds
// pixels of the picture's rows top to bottom: once it is read they are complete.
std::int64_t LastPassRowFor(const Layout& l, int top, int bottom) {
  std::int64_t index = 0, last = -1;
  for (int pass = 0; pass < 7; ++pass) {
    if (!PassHasPixels(l, pass)) continue;
    const int rows = static_cast<int>(PNG_PASS_ROWS(l.height, pass));
    const int start = static_cast<int>(PNG_PASS_START_ROW(pass));
    const int step = 1 << PNG_PASS_ROW_SHIFT(pass);
    if (bottom >= start) {
      const int k = std::min(rows - 1, (bottom - start) / step);
      if (start + k * step >= top) last = index + k;
    }
    index += rows;
  }
  return last;
}

// An interlaced strip: the picture's rows top to bottom. The passes before the last one hold
// only even rows; the last pass holds the odd rows, whole and in order. So the strip keeps its
// even rows until they are complete and hands each odd row on as the last pass brings it, after
// the even row above it.
struct Strip {
  int top = 0, bottom = 0;
  uchar* even = nullptr;  // the strip's even rows, from the first even row on
  int handed = 0;         // the rows before this one have been handed on
  uchar* EvenRow(int y, int width) const {
    return even + std::size_t((y - (top + top % 2)) / 2) * std::size_t(width) * 4;
  }
};

// Hands the strip's rows from the next one to be handed up to through to the sink: the even
// ones from the strip, row (when through is odd) as the odd one; false once the sink is done.
bool HandOnUpTo(Strip& strip, int through, const uchar* row, int width, RowSink& sink) {
  for (; strip.handed <= through; ++strip.handed) {
    const int y = strip.handed;
    sink.Row(y, y % 2 == 0 ? strip.EvenRow(y, width) : row);
    if (sink.Done()) return false;
  }
  return true;
}

// Reads the passes' rows up to the one numbered stop (all of them and the chunks after the
// image data when stop is negative), the even rows of the strip put together in it and all its
// rows handed on in order as they are complete.
bool ReadPassRows(png_structp png, const Layout& l, Strip& strip, std::int64_t stop,
                  png_bytep row, RowSink& sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  std::int64_t index = 0;
  for (int pass = 0; pass < 7; ++pass) {
    if (!PassHasPixels(l, pass)) continue;
    const int passRows = static_cast<int>(PNG_PASS_ROWS(l.height, pass));
    const int columns = static_cast<int>(PNG_PASS_COLS(l.width, pass));
    for (int k = 0; k < passRows; ++k, ++index) {
      if (stop >= 0 && index > stop) {
        HandOnUpTo(strip, strip.bottom, row, l.width, sink);
        return true;
      }
      png_read_row(png, row, nullptr);
      const int y = static_cast<int>(PNG_ROW_FROM_PASS_ROW(k, pass));
      if (y < strip.top || y > strip.bottom) continue;
      if (y % 2 == 1) {  // the last pass: a whole odd row
        if (!HandOnUpTo(strip, y, row, l.width, sink)) return true;
        continue;
      }
      uchar* line = strip.EvenRow(y, l.width);
      for (int i = 0; i < columns; ++i)
        std::memcpy(line + std::size_t(PNG_COL_FROM_PASS_COL(i, pass)) * 4, row + std::size_t(i) * 4, 4);
    }
  }
  if (!HandOnUpTo(strip, strip.bottom, row, l.width, sink)) return true;
  png_read_end(png, nullptr);
  return true;
}

// One PNG file read row by row.
class PngRows {
 public:
  PngRows(const uchar* data, std::int64_t size, const BytesDone& done)
      : data_(data), size_(size), done_(done) {}

  // Reads the header.
  PngRead Open() {
    read_ = std::make_unique<ReadStruct>(data_, size_, done_);
    if (!read_->Made() || size_ < 8) return PngRead::Damaged;
    return StartRgba8(read_->Png(), read_->Info(), false, &layout_);
  }
  QSize Size() const { return {layout_.width, layout_.height}; }

  // Hands the rows from first on to the sink in order until it is done; an interlaced
  // picture a strip at a time, no strip reaching below last (when the sink wants no row below
  // it), so a region's read holds the even rows of the region, not of the rest of the picture.
  PngRead Rows(RowSink& sink, int first, int last = -1) {
    std::vector<uchar> row(std::size_t(layout_.width) * 4);
    if (!layout_.interlaced)
      return ReadPlainRows(read_->Png(), layout_.height, sink, row.data()) ? PngRead::Read
                                                                             : PngRead::Damaged;
    // The strip holds its even rows, half of its rows.
    const int stripRows = static_cast<int>(std::clamp<std::int64_t>(
        2 * (PngStripBytes() / (std::int64_t(layout_.width) * 4)), 2, layout_.height));
    std::vector<uchar> even;
    const int end = last < 0 ? layout_.height : std::min(last + 1, layout_.height);
    for (int top = first; top < end; top += stripRows) {
      const int rows = std::min(stripRows, end - top);
      if (!read_) {  // each strip after the first from a fresh read of the file
        Layout again;
        read_ = std::make_unique<ReadStruct>(data_, size_, done_);
        if (!read_->Made()) return PngRead::Damaged;
        const PngRead start = StartRgba8(read_->Png(), read_->Info(), false, &again);
        if (start != PngRead::Read) return start;
      }
      even.assign(std::size_t(rows / 2 + 1) * std::size_t(layout_.width) * 4, 0);
      Strip strip{top, top + rows - 1, even.data(), top};
      const bool toEnd = strip.bottom == layout_.height - 1;
      const std::int64_t stop = toEnd ? -1 : LastPassRowFor(layout_, strip.top, strip.bottom);
      if (!ReadPassRows(read_->Png(), layout_, strip, stop, row.data(), sink))
        return PngRead::Damaged;
      read_.reset();
      if (sink.Done()) return PngRead::Read;
    }
    return PngRead::Read;
  }

 private:
  const uchar* data_;
  std::int64_t size_;
  const BytesDone& done_;
  std::unique_ptr<ReadStruct> read_;
  Layout layout_;
};

}  // namespace

std::int64_t PngStripBytes() { return stripBytes.load(); }
void SetPngStripBytes(std::int64_t bytes) { stripBytes.store(std::max<std::int64_t>(bytes, 1)); }

QSize AnyPngSize(const QByteArray& start) {
  const auto* d = reinterpret_cast<const uchar*>(start.constData());
  if (start.size() < 33 || !start.startsWith("\x89PNG\r\n\x1a\n") || std::memcmp(d + 12, "IHDR", 4) != 0)
    return {};
  const auto number = [d](int at) {
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 |
           d[at + 3];
  };
  const std::uint32_t width = number(16), height = number(20);
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return {};
  return {static_cast<int>(width), static_cast<int>(height)};
}

PngRead ReadAnyPng(const uchar* data, std::int64_t size, QSize target, bool keep, QImage* image,
                   const BytesDone& done) {
  PngRows file(data, size, done);
  if (const PngRead open = file.Open(); open != PngRead::Read) return open;
  QImage made;
  MakeSink makeSink;
  if (!ReducingSinks(file.Size(), target, keep, 4, &made, &makeSink)) return PngRead::Declined;
  if (const PngRead read = file.Rows(*makeSink(), 0); read != PngRead::Read) return read;
  if (keep) {
    FinishReduced(target, &made);
    *image = std::move(made);
  }
  return PngRead::Read;
}

PngRead ReadAnyPngNearest(const uchar* data, std::int64_t size, QSize target, QImage* image,
                          const BytesDone& done) {
  PngRows file(data, size, done);
  if (const PngRead open = file.Open(); open != PngRead::Read) return open;
  const QSize full = file.Size();
  if (target.isEmpty() || target.width() > full.width() || target.height() > full.height())
    return PngRead::Declined;
  QImage made(target, QImage::Format_RGB32);
  if (made.isNull()) return PngRead::Declined;
  NearestRows sink(&made, full, 4);
  if (const PngRead read = file.Rows(sink, 0); read != PngRead::Read) return read;
  *image = std::move(made);
  return PngRead::Read;
}

PngRead ReadAnyPngRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                       const BytesDone& done) {
  PngRows file(data, size, done);
  if (const PngRead open = file.Open(); open != PngRead::Read) return open;
  HandedRows sink(rows, file.Size().width(), 4);
  return file.Rows(sink, 0);
}

PngRead ReadAnyPngRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                         const BytesDone& done) {
  PngRows file(data, size, done);
  if (const PngRead open = file.Open(); open != PngRead::Read) return open;
  if (region.isEmpty() || !QRect(QPoint(0, 0), file.Size()).contains(region)) return PngRead::Declined;
  QImage made(region.size(), QImage::Format_RGB32);
  if (made.isNull()) return PngRead::Declined;
  RegionRows sink(&made, region, 4);
  if (const PngRead read = file.Rows(sink, region.top(), region.bottom()); read != PngRead::Read)
    return read;
  *image = std::move(made);
  return PngRead::Read;
}

PngRead ReadAnyPngRgba(const uchar* data, std::int64_t size, QImage* image) {
  const BytesDone none;
  ReadStruct read(data, size, none);
  if (!read.Made() || size < 8) return PngRead::Damaged;
  Layout layout;
  if (const PngRead start = StartRgba8(read.Png(), read.Info(), true, &layout); start != PngRead::Read)
    return start;
  // The rows go straight into the picture: RGBA bytes are the toolkit's RGBA8888.
  QImage made(layout.width, layout.height,
              layout.opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888);
  if (made.isNull()) return PngRead::Damaged;
  std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
  for (int y = 0; y < layout.height; ++y) rows[static_cast<std::size_t>(y)] = made.scanLine(y);
  if (!ReadImage(read.Png(), rows.data())) return PngRead::Damaged;
  *image = std::move(made);
  return PngRead::Read;
}

}  // namespace trinkora::imaging
