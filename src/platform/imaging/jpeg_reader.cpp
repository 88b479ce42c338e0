#include "platform/imaging/jpeg_reader.h"

#include "platform/imaging/jpeg_coefficients.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/png_row_sinks.h"

#include <QStringView>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace trinkora::imaging {

namespace {

// libjpeg leaves a failed read by longjmp: the functions that call into it hold no object with
// a destructor, so nothing is skipped on the way out.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool damaged = false;  // the first warning told of broken data
};

[[noreturn]] void Exit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Only the first warning of a picture is looked at, as the toolkit's decoder only reports that.
void Emit(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (level >= 0) return;  // trace messages
  if (errors->base.num_warnings++ > 0) return;
  char text[JMSG_LENGTH_MAX];
  errors->base.format_message(info, text);
  if (JpegWarningMeansDamage(QString::fromLatin1(text))) errors->damaged = true;
}

class Decompress {
 public:
  Decompress(const uchar* data, std::int64_t size) : data_(data), size_(size) {
    info_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = Exit;
    errors_.base.emit_message = Emit;
  }
  ~Decompress() {
    if (created_) jpeg_destroy_decompress(&info_);
  }
  Decompress(const Decompress&) = delete;
  Decompress& operator=(const Decompress&) = delete;

  jpeg_decompress_struct& Info() { return info_; }
  ErrorManager& Errors() { return errors_; }
  const uchar* Data() const { return data_; }
  std::int64_t Size() const { return size_; }
  void Created() { created_ = true; }
  // A large progressive picture's coefficients go to a file (jpeg_coefficients.h).
  void KeepCoefficientsInFile() {
    if (CoefficientFile::Worth(info_)) coefficients_ = std::make_unique<CoefficientFile>(info_);
  }
  // Tells done, while libjpeg reads a multi-scan file's scans before its first row, how far
  // it has read, so the file's pages read are given back then too.
  void ReportBytesRead(const BytesDone* done) {
    if (done == nullptr || !*done) return;
    progress_.done = done;
    progress_.base.progress_monitor = [](j_common_ptr info) {
      const auto* progress = reinterpret_cast<const Progress*>(info->progress);
      const auto* src = reinterpret_cast<j_decompress_ptr>(info)->src;
      if (src != nullptr) (*progress->done)(src->next_input_byte);
    };
    info_.progress = &progress_.base;
  }
  // The CMYK of the toolkit's decoder (inverted, as Adobe writes it) in rows of 4 bytes a pixel.
  bool Cmyk() const { return info_.out_color_space == JCS_CMYK; }

 private:
  const uchar* data_;
  std::int64_t size_;
  ErrorManager errors_;
  struct Progress {
    jpeg_progress_mgr base{};  // first: libjpeg hands the monitor this
    const BytesDone* done = nullptr;
  } progress_;
  jpeg_decompress_struct info_{};
  std::unique_ptr<CoefficientFile> coefficients_;
  bool created_ = false;
};

// The toolkit's colour of an inverted CMYK pixel, as its decoder makes it.
inline void CmykToRgb(const uchar* p, uchar* rgb) {
  const int k = p[3];
  rgb[0] = static_cast<uchar>(k * p[0] / 255);
  rgb[1] = static_cast<uchar>(k * p[1] / 255);
  rgb[2] = static_cast<uchar>(k * p[2] / 255);
}

// How the decoded rows are laid out: the kit's RGB32 pixels, or 8-bit RGB bytes.
enum class Layout { Rgb32, RgbBytes };

// Reads the header and starts the decode into rows of the given layout (a CMYK picture's rows
// come as CMYK, 4 bytes a pixel, to be converted: Decompress::Cmyk), at scale/8 of its size.
JpegRead Start(Decompress& d, Layout layout = Layout::Rgb32, int scale = 8,
               const BytesDone* done = nullptr) {
  jpeg_decompress_struct& info = d.Info();
  if (setjmp(d.Errors().jump)) return JpegRead::Damaged;
  jpeg_create_decompress(&info);
  d.Created();
  jpeg_mem_src(&info, d.Data(), static_cast<unsigned long>(d.Size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return JpegRead::Damaged;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (!cmyk && info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB &&
      info.jpeg_color_space != JCS_GRAYSCALE)
    return JpegRead::Declined;
  if (!FitsPictureLimits(static_cast<int>(std::min<JDIMENSION>(info.image_width, 1 << 30)),
                         static_cast<int>(std::min<JDIMENSION>(info.image_height, 1 << 30))))
    return JpegRead::Declined;
  if (cmyk)
    info.out_color_space = JCS_CMYK;
  else
    info.out_color_space = layout == Layout::Rgb32 ? JCS_EXT_BGRX : JCS_EXT_RGB;  // QRgb's bytes
  info.scale_num = static_cast<unsigned int>(scale);
  info.scale_denom = 8;
  d.KeepCoefficientsInFile();
  d.ReportBytesRead(done);
  jpeg_start_decompress(&info);
  return JpegRead::Read;
}

// Reads rows from the next one through last, each to onRow(y, pixels); after the picture's
// last row also what follows it.
template <typename OnRow>
bool ReadLines(Decompress& d, int last, std::vector<QRgb>& line, OnRow& onRow) {
  jpeg_decompress_struct& info = d.Info();
  if (setjmp(d.Errors().jump)) return false;
  while (static_cast<int>(info.output_scanline) <= last) {
    auto* row = reinterpret_cast<JSAMPROW>(line.data());
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    if (d.Cmyk()) {
      for (QRgb& pixel : line) {
        uchar rgb[3];
        CmykToRgb(reinterpret_cast<const uchar*>(&pixel), rgb);
        pixel = qRgb(rgb[0], rgb[1], rgb[2]);
      }
    }
    onRow(static_cast<int>(info.output_scanline) - 1, line.data());
    if (d.Errors().damaged) return false;
  }
  if (info.output_scanline == info.output_height) jpeg_finish_decompress(&info);
  return !d.Errors().damaged;
}

// Limits the decode to the columns from left to right (and a margin of two blocks beside them,
// since the smooth upsampling of colour treats the edges of the decoded columns as the picture's
// own) and skips the rows above top (with the same margin). The columns' offset in the rows
// read goes to *offset.
bool Crop(Decompress& d, int left, int right, int top, int* offset) {
  jpeg_decompress_struct& info = d.Info();
  if (setjmp(d.Errors().jump)) return false;
  constexpr int kMargin = 32;
  const int width = static_cast<int>(info.output_width);
  auto from = static_cast<JDIMENSION>(std::max(0, left - kMargin));
  auto columns = static_cast<JDIMENSION>(std::min(width, right + 1 + kMargin)) - from;
  if (columns < info.output_width) jpeg_crop_scanline(&info, &from, &columns);
  *offset = left - static_cast<int>(from);
  const int skip = std::max(0, top - kMargin);
  if (skip > 0 && jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(skip)) != JDIMENSION(skip))
    return false;
  return !d.Errors().damaged;
}

}  // namespace

bool JpegWarningMeansDamage(const QString& text) {
  if (text.contains(u"extraneous bytes before marker")) return false;
  for (QStringView damage :
       {u"Corrupt JPEG data", u"Premature end of JPEG file", u"Invalid JPEG file structure",
        u"Huffman table", u"Inconsistent progression sequence"}) {
    if (text.contains(damage)) return true;
  }
  return false;
}

namespace {

JpegRead ReadFileRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                      const BytesDone& done = {}) {
  Decompress d(data, size);
  if (const JpegRead start = Start(d, Layout::Rgb32, 8, &done); start != JpegRead::Read)
    return start;
  std::vector<QRgb> line(d.Info().output_width);
  auto onRow = [&](int y, const QRgb* pixels) {
    rows(y, pixels);
    if (done) done(d.Info().src->next_input_byte);
  };
  return ReadLines(d, static_cast<int>(d.Info().output_height) - 1, line, onRow) ? JpegRead::Read
                                                                                  : JpegRead::Damaged;
}

// region lies on the picture decoded at scale/8 of its size.
JpegRead ReadFileRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                        int scale = 8, const BytesDone& done = {}) {
  Decompress d(data, size);
  if (const JpegRead start = Start(d, Layout::Rgb32, scale, &done); start != JpegRead::Read)
    return start;
  const QRect whole(0, 0, static_cast<int>(d.Info().output_width),
                    static_cast<int>(d.Info().output_height));
  if (region.isEmpty() || !whole.contains(region)) return JpegRead::Declined;
  QImage made(region.size(), QImage::Format_RGB32);
  if (made.isNull()) return JpegRead::Declined;
  int offset = 0;
  if (!Crop(d, region.left(), region.right(), region.top(), &offset)) return JpegRead::Damaged;
  std::vector<QRgb> line(d.Info().output_width);
  auto onRow = [&](int y, const QRgb* pixels) {
    if (y < region.top()) return;
    std::copy_n(pixels + offset, region.width(),
                reinterpret_cast<QRgb*>(made.scanLine(y - region.top())));
  };
  if (!ReadLines(d, region.bottom(), line, onRow)) return JpegRead::Damaged;
  *image = std::move(made);
  return JpegRead::Read;
}

// The file's size (width x height of its pixels), from its header; empty where it has none.
QSize FileSize(const uchar* data, std::int64_t size) {
  Decompress d(data, size);
  jpeg_decompress_struct& info = d.Info();
  if (setjmp(d.Errors().jump)) return {};
  jpeg_create_decompress(&info);
  d.Created();
  jpeg_mem_src(&info, d.Data(), static_cast<unsigned long>(d.Size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return {};
  return {static_cast<int>(std::min<JDIMENSION>(info.image_width, 1 << 30)),
          static_cast<int>(std::min<JDIMENSION>(info.image_height, 1 << 30))};
}

// Reads every row of the started decode, 8-bit RGB (a CMYK row converted through rgb), into
// sink; after the last row also what follows it. done hears how far the file was read.
bool ReadRowsInto(Decompress& d, std::vector<uchar>& line, std::vector<uchar>& rgb,
                  png_rows::RowSink& sink, const BytesDone& done) {
  jpeg_decompress_struct& info = d.Info();
  if (setjmp(d.Errors().jump)) return false;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = line.data();
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    const uchar* pixels = line.data();
    if (d.Cmyk()) {
      for (std::size_t x = 0; x < info.output_width; ++x) CmykToRgb(&line[4 * x], &rgb[3 * x]);
      pixels = rgb.data();
    }
    sink.Row(static_cast<int>(info.output_scanline) - 1, pixels);
    if (d.Errors().damaged) return false;
    if (done) done(info.src->next_input_byte);
  }
  jpeg_finish_decompress(&info);
  return !d.Errors().damaged;
}

// The picture turned and mirrored as orientation tells, as the toolkit does it: mirrored and
// flipped, then turned a quarter clockwise.
QImage Oriented(QImage image, QImageIOHandler::Transformations orientation) {
  const bool mirror = orientation & QImageIOHandler::TransformationMirror;
  const bool flip = orientation & QImageIOHandler::TransformationFlip;
  if (mirror || flip) image = image.mirrored(mirror, flip);
  if (orientation & QImageIOHandler::TransformationRotate90)
    image = image.transformed(QTransform().rotate(90));
  return image;
}

// Where the pixel (x, y) of the picture as the orientation shows it lies in the file's pixels
// (file wide by high): the toolkit mirrors and flips the file's pixels, then turns them a
// quarter clockwise.
QPoint InFile(int x, int y, QSize file, QImageIOHandler::Transformations orientation) {
  int ax = x, ay = y;
  if (orientation & QImageIOHandler::TransformationRotate90) ax = y, ay = file.height() - 1 - x;
  if (orientation & QImageIOHandler::TransformationMirror) ax = file.width() - 1 - ax;
  if (orientation & QImageIOHandler::TransformationFlip) ay = file.height() - 1 - ay;
  return {ax, ay};
}

// The region of the picture as the orientation shows it, read from the part of the file under it.
JpegRead ReadTurnedRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                          QImageIOHandler::Transformations orientation) {
  const QSize file = FileSize(data, size);
  if (file.isEmpty()) return JpegRead::Damaged;
  const QSize shown = orientation & QImageIOHandler::TransformationRotate90 ? file.transposed() : file;
  if (region.isEmpty() || !QRect(QPoint(0, 0), shown).contains(region)) return JpegRead::Declined;
  const QPoint a = InFile(region.left(), region.top(), file, orientation);
  const QPoint b = InFile(region.right(), region.bottom(), file, orientation);
  const QRect part(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                   QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
  QImage read;
  if (const JpegRead result = ReadFileRegion(data, size, part, &read); result != JpegRead::Read)
    return result;
  QImage made(region.size(), QImage::Format_RGB32);
  if (made.isNull()) return JpegRead::Declined;
  for (int y = 0; y < region.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(made.scanLine(y));
    for (int x = 0; x < region.width(); ++x) {
      const QPoint at = InFile(region.left() + x, region.top() + y, file, orientation) - part.topLeft();
      line[x] = reinterpret_cast<const QRgb*>(read.constScanLine(at.y()))[at.x()];
    }
  }
  *image = std::move(made);
  return JpegRead::Read;
}

}  // namespace

JpegRead ReadJpegRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                      QImageIOHandler::Transformations orientation, const BytesDone& done) {
  if (orientation == QImageIOHandler::TransformationNone)
    return ReadFileRows(data, size, rows, done);
  // Turned or mirrored: the rows a strip at a time (some 64 MB of pixels), each strip read from
  // the file's pixels under it. The last strip's read checks the file to its end only where it
  // reaches the file's last row; a whole read first finds any damage.
  if (const JpegRead check = ReadFileRows(data, size, [](int, const QRgb*) {}); check != JpegRead::Read)
    return check;
  const QSize file = FileSize(data, size);
  const QSize shown = orientation & QImageIOHandler::TransformationRotate90 ? file.transposed() : file;
  const int stripRows = std::max(1, static_cast<int>((64ll << 20) / (4ll * shown.width())));
  for (int top = 0; top < shown.height(); top += stripRows) {
    QImage strip;
    const QRect region(0, top, shown.width(), std::min(stripRows, shown.height() - top));
    if (const JpegRead read = ReadTurnedRegion(data, size, region, &strip, orientation);
        read != JpegRead::Read)
      return read;
    for (int y = 0; y < strip.height(); ++y)
      rows(top + y, reinterpret_cast<const QRgb*>(strip.constScanLine(y)));
  }
  return JpegRead::Read;
}

JpegRead ReadJpegRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                        QImageIOHandler::Transformations orientation) {
  if (orientation == QImageIOHandler::TransformationNone)
    return ReadFileRegion(data, size, region, image);
  return ReadTurnedRegion(data, size, region, image, orientation);
}

JpegRead ReadJpegRegionAtScale(const uchar* data, std::int64_t size, QRect region, int scale,
                               QImage* image, const BytesDone& done) {
  if (scale < 1 || scale > 8) return JpegRead::Declined;
  return ReadFileRegion(data, size, region, image, scale, done);
}

}  // namespace trinkora::imaging

namespace trinkora::imaging {

int JpegScaleFor(QSize file, QSize want) {
  if (want.isEmpty() || file.isEmpty()) return 8;
  const double f = std::min(static_cast<double>(file.width()) / want.width(),
                            static_cast<double>(file.height()) / want.height());
  return std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8);
}

JpegRead ReadJpegReduced(const uchar* data, std::int64_t size, QSize target, bool keep,
                         QImage* image, QImageIOHandler::Transformations orientation,
                         const BytesDone& done) {
  const QSize file = FileSize(data, size);
  if (file.isEmpty()) return JpegRead::Damaged;
  const QSize want =
      orientation & QImageIOHandler::TransformationRotate90 ? target.transposed() : target;
  if (want.isEmpty() || want.width() > file.width() || want.height() > file.height())
    return JpegRead::Declined;
  Decompress d(data, size);
  if (const JpegRead start = Start(d, Layout::RgbBytes, JpegScaleFor(file, want), &done);
      start != JpegRead::Read)
    return start;
  const QSize read(static_cast<int>(d.Info().output_width), static_cast<int>(d.Info().output_height));
  QImage made;
  png_rows::MakeSink makeSink;
  if (!png_rows::ReducingSinks(read, want.boundedTo(read), keep, 3, &made, &makeSink))
    return JpegRead::Declined;
  const std::unique_ptr<png_rows::RowSink> sink = makeSink();
  std::vector<uchar> line(std::size_t(read.width()) * 4);
  std::vector<uchar> rgb(d.Cmyk() ? std::size_t(read.width()) * 3 : 0);
  if (!ReadRowsInto(d, line, rgb, *sink, done)) return JpegRead::Damaged;
  if (!keep) return JpegRead::Read;
  png_rows::FinishReduced(want, &made);
  if (made.isNull()) return JpegRead::Declined;
  *image = Oriented(std::move(made), orientation);
  return JpegRead::Read;
}

}  // namespace trinkora::imaging
