#include "platform/imaging/png_wide_reader.h"

#include "platform/imaging/kit_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace trinkora::imaging {

namespace {

// libpng leaves a failed read by longjmp: the functions that call into it hold no object with
// a destructor, so nothing is skipped on the way out.

struct Source {
  const uchar* data;
  std::size_t size;
  std::size_t at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

struct Layout {
  int width = 0;
  int height = 0;
  bool opaque = true;
};

// Reads the header and asks for rows of 8-bit RGBA: the transparent colour becomes alpha (it is
// compared at 16 bits, before the rounding), grey becomes RGB, and a picture without alpha gets
// an opaque filler. False where the file is damaged or not of 16 bits a channel.
bool StartRgba8(png_structp png, png_infop info, Layout* layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  if (png_get_bit_depth(png, info) != 16) return false;
  const int type = png_get_color_type(png, info);
  layout->opaque = (type & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0;
  png_set_expand(png);
  png_set_scale_16(png);
  if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout->width = static_cast<int>(png_get_image_width(png, info));
  layout->height = static_cast<int>(png_get_image_height(png, info));
  return layout->width > 0 && layout->height > 0 &&
         FitsPictureLimits(layout->width, layout->height) &&
         png_get_rowbytes(png, info) == std::size_t(layout->width) * 4;
}

// Reads every row (every pass of an interlaced picture) and the chunks after the image data.
bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

class ReadStruct {
 public:
  ReadStruct() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~ReadStruct() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  bool Made() const { return png_ != nullptr && info_ != nullptr; }
  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

bool IsWidePng(const QByteArray& start) {
  const auto* d = reinterpret_cast<const uchar*>(start.constData());
  return start.size() >= 33 && start.startsWith("\x89PNG\r\n\x1a\n") &&
         std::memcmp(d + 12, "IHDR", 4) == 0 && d[24] == 16;
}

QImage ReadWidePng(const uchar* data, std::int64_t size) {
  ReadStruct read;
  if (!read.Made() || size < 8) return {};
  Source source{data, static_cast<std::size_t>(size), 0};
  png_set_read_fn(read.Png(), &source, ReadBytes);
  Layout layout;
  if (!StartRgba8(read.Png(), read.Info(), &layout)) return {};
  // The rows go straight into the picture: RGBA bytes are the toolkit's RGBA8888.
  QImage image(layout.width, layout.height,
               layout.opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888);
  if (image.isNull()) return {};
  std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
  for (int y = 0; y < layout.height; ++y) rows[static_cast<std::size_t>(y)] = image.scanLine(y);
  if (!ReadRows(read.Png(), rows.data())) return {};
  return image;
}

}  // namespace trinkora::imaging
