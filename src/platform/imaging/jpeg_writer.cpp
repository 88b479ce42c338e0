#include "platform/imaging/jpeg_writer.h"

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace trinkora::imaging {

namespace {

// A QRgb lies in memory as blue, green, red and alpha on a little-endian machine: libjpeg-turbo
// takes such rows as they are (the same colour conversion as from RGB), with no copy.
#if defined(JCS_EXTENSIONS) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr bool kFromPixels = true;
constexpr J_COLOR_SPACE kPixelSpace = JCS_EXT_BGRX;
#else
constexpr bool kFromPixels = false;
constexpr J_COLOR_SPACE kPixelSpace = JCS_RGB;
#endif

// libjpeg reports an error by calling error_exit, which must not return: it jumps back to
// the call that failed, which then raises.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr, int) {}

// The encoder's bytes gathered in memory, a chunk at a time. (libjpeg's own memory
// destination frees and replaces its buffer as it grows and tells the last one only when the
// file is finished, so a writer given up half way could not free what it holds.)
struct ByteDestination {
  jpeg_destination_mgr manager{};  // first: libjpeg hands back a pointer to it
  std::vector<JOCTET> chunk = std::vector<JOCTET>(64 * 1024);
  QByteArray bytes;

  ByteDestination() {
    manager.init_destination = [](j_compress_ptr info) { Of(info).Restart(); };
    manager.empty_output_buffer = [](j_compress_ptr info) -> boolean {
      ByteDestination& d = Of(info);
      d.bytes.append(reinterpret_cast<const char*>(d.chunk.data()), qsizetype(d.chunk.size()));
      d.Restart();
      return TRUE;
    };
    manager.term_destination = [](j_compress_ptr info) {
      ByteDestination& d = Of(info);
      d.bytes.append(reinterpret_cast<const char*>(d.chunk.data()),
                     qsizetype(d.chunk.size() - d.manager.free_in_buffer));
    };
  }
  static ByteDestination& Of(j_compress_ptr info) {
    return *reinterpret_cast<ByteDestination*>(info->dest);
  }
  void Restart() {
    manager.next_output_byte = chunk.data();
    manager.free_in_buffer = chunk.size();
  }
};

}  // namespace

struct JpegRowWriter::State {
  jpeg_compress_struct info{};
  ErrorJump error{};
  ByteDestination destination;
  std::vector<JSAMPLE> row;
  std::vector<JSAMPROW> lines;  // a band's rows as libjpeg takes them
  bool started = false;
};

JpegRowWriter::JpegRowWriter(int width, int height, int quality) : state_(std::make_unique<State>()) {
  if (!FitsPictureLimits(width, height))
    throw ImagingError(PictureLimitsText(QSize(width, height)));
  if (quality < 1 || quality > 100)
    throw ImagingError(QStringLiteral("The picture quality must lie between 1 and 100."));
  State& s = *state_;
  s.info.err = jpeg_std_error(&s.error.manager);
  s.error.manager.error_exit = ErrorExit;
  s.error.manager.emit_message = Quiet;
  if (setjmp(s.error.jump)) {
    jpeg_destroy_compress(&s.info);
    throw ImagingError(QStringLiteral("The picture cannot be written as JPEG."));
  }
  jpeg_create_compress(&s.info);
  s.info.dest = &s.destination.manager;
  s.info.image_width = static_cast<JDIMENSION>(width);
  s.info.image_height = static_cast<JDIMENSION>(height);
  s.info.input_components = kFromPixels ? 4 : 3;
  s.info.in_color_space = kPixelSpace;
  jpeg_set_defaults(&s.info);
  // 96 dots per inch, as every file of the kit records.
  s.info.density_unit = 1;
  s.info.X_density = s.info.Y_density = 96;
  jpeg_set_quality(&s.info, quality, TRUE);
  jpeg_start_compress(&s.info, TRUE);
  s.started = true;
  if (!kFromPixels) s.row.resize(static_cast<std::size_t>(width) * 3);
}

JpegRowWriter::~JpegRowWriter() {
  if (!state_) return;
  if (state_->started) jpeg_destroy_compress(&state_->info);
}

void JpegRowWriter::WriteRows(const QImage& band) {
  State& s = *state_;
  if (!s.started || band.width() != static_cast<int>(s.info.image_width) ||
      s.info.next_scanline + static_cast<JDIMENSION>(band.height()) > s.info.image_height)
    throw ImagingError(QStringLiteral("The picture cannot be written as JPEG: a band does not fit."));
  const QImage rows = band.format() == QImage::Format_RGB32 || band.format() == QImage::Format_ARGB32
                          ? band
                          : band.convertToFormat(QImage::Format_RGB32);
  if (kFromPixels) {
    s.lines.resize(static_cast<std::size_t>(rows.height()));
    for (int y = 0; y < rows.height(); ++y)
      s.lines[static_cast<std::size_t>(y)] = const_cast<JSAMPLE*>(rows.constScanLine(y));
  }
  if (setjmp(s.error.jump)) {
    jpeg_destroy_compress(&s.info);
    s.started = false;
    throw ImagingError(QStringLiteral("The picture cannot be written as JPEG."));
  }
  if (kFromPixels) {
    // libjpeg reads the rows and does not write them.
    for (JDIMENSION done = 0; done < s.lines.size();)
      done += jpeg_write_scanlines(&s.info, s.lines.data() + done,
                                   static_cast<JDIMENSION>(s.lines.size()) - done);
    return;
  }
  const int width = rows.width();
  for (int y = 0; y < rows.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
    JSAMPLE* out = s.row.data();
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<JSAMPLE>(qRed(line[x]));
      out[1] = static_cast<JSAMPLE>(qGreen(line[x]));
      out[2] = static_cast<JSAMPLE>(qBlue(line[x]));
    }
    JSAMPROW pointer = s.row.data();
    jpeg_write_scanlines(&s.info, &pointer, 1);
  }
}

QByteArray JpegRowWriter::Finish() {
  State& s = *state_;
  if (!s.started || s.info.next_scanline != s.info.image_height)
    throw ImagingError(QStringLiteral("The picture cannot be written as JPEG: rows are missing."));
  if (setjmp(s.error.jump)) {
    jpeg_destroy_compress(&s.info);
    s.started = false;
    throw ImagingError(QStringLiteral("The picture cannot be written as JPEG."));
  }
  jpeg_finish_compress(&s.info);
  jpeg_destroy_compress(&s.info);
  s.started = false;
  return std::move(s.destination.bytes);
}

}  // namespace trinkora::imaging
