#include "platform/imaging/picture_decoder.h"

#include "platform/files/regular_file.h"
#include "platform/imaging/bmp_pixels.h"
#include "platform/imaging/bmp_reader.h"
#include "platform/imaging/jpeg_reader.h"
#include "platform/imaging/kit_pixels.h"
#include "platform/imaging/png_any_reader.h"
#include "platform/imaging/png_reader.h"
#include "platform/imaging/png_row_sinks.h"
#include "platform/imaging/png_wide_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStringView>

#include <algorithm>
#include <climits>
#include <cmath>
#include <atomic>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace trinkora::imaging {

namespace {

// Qt's decoders refuse to allocate more than this; our own pixel limit is checked first from
// the header, this catches whatever a header does not tell in advance.
void SetDecoderAllocationLimit() {
  static const bool done = [] {
    const qint64 megabytes = kMaxPicturePixels * 4 / (1024 * 1024) + 64;
    QImageReader::setAllocationLimit(static_cast<int>(megabytes));
    return true;
  }();
  (void)done;
}

// The JPEG decoder does not fail on damaged picture data: it logs a warning on this category and
// returns a picture that is partly garbage. While one of our decodes runs on a thread, a message
// handler watches that thread's warnings for the ones that mean damage.
constexpr char kJpegCategory[] = "qt.gui.imageio.jpeg";

struct DecodeWarnings {
  bool damaged = false;
};
thread_local DecodeWarnings* t_decodeWarnings = nullptr;

std::atomic<QtMessageHandler> g_previousHandler{nullptr};
std::atomic<QLoggingCategory::CategoryFilter> g_previousFilter{nullptr};
// Whether the logging rules ask for the JPEG warnings; we switch them on regardless (see below).
std::atomic<bool> g_jpegWarningsWanted{true};

bool IsJpegCategory(const char* name) {
  return name != nullptr && std::strcmp(name, kJpegCategory) == 0;
}

void WatchMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (IsJpegCategory(context.category)) {
    if (t_decodeWarnings != nullptr && JpegWarningMeansDamage(text)) {
      t_decodeWarnings->damaged = true;
      return;  // the decode raises the kit's error for it
    }
    if (!g_jpegWarningsWanted.load()) return;
  }
  if (QtMessageHandler previous = g_previousHandler.load()) {
    previous(type, context, text);
  } else {  // only while the handler is being installed
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

// Logging rules may switch the JPEG warnings off, which would hide the damage from us: the
// category's warnings stay on, and those the rules did not ask for are dropped after we saw them.
void FilterCategory(QLoggingCategory* category) {
  if (QLoggingCategory::CategoryFilter previous = g_previousFilter.load()) previous(category);
  if (IsJpegCategory(category->categoryName())) {
    g_jpegWarningsWanted.store(category->isWarningEnabled());
    category->setEnabled(QtWarningMsg, true);
  }
}

void WatchJpegWarnings() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_previousFilter.store(QLoggingCategory::installFilter(FilterCategory));
    g_previousHandler.store(qInstallMessageHandler(WatchMessage));
  });
}

// Collects the damage warnings of the current thread for as long as it lives.
class WatchedDecode {
 public:
  WatchedDecode() : outer_(t_decodeWarnings) {
    WatchJpegWarnings();
    t_decodeWarnings = &warnings_;
  }
  ~WatchedDecode() { t_decodeWarnings = outer_; }
  WatchedDecode(const WatchedDecode&) = delete;
  WatchedDecode& operator=(const WatchedDecode&) = delete;
  bool Damaged() const { return warnings_.damaged; }

 private:
  DecodeWarnings warnings_;
  DecodeWarnings* outer_;
};

bool IsKnownFormat(const QByteArray& format) {
  return format == "png" || format == "jpeg" || format == "bmp";
}

// The size the header gives, in the file's own orientation. A BMP stored top down has a
// negative height, which Qt's reader hands on as it stands; the picture is as tall either way.
QSize HeaderSize(QImageReader& reader) {
  QSize size = reader.size();
  if (reader.format() == "bmp" && size.height() < 0 && size.height() > INT_MIN)
    size.setHeight(-size.height());
  return size;
}

struct OpenReader {
  std::unique_ptr<QFile> file;
  std::unique_ptr<QImageReader> reader;
  PictureInfo info;
};

// Opens the file, recognises its format from the content and checks the header's size.
OpenReader OpenPicture(const QString& path) {
  SetDecoderAllocationLimit();
  OpenReader open;
  open.file = std::make_unique<QFile>(path);
  if (!open.file->exists())
    throw ImagingError(QStringLiteral("The picture file %1 does not exist.").arg(Quoted(path)));
  QString reason;
  if (!files::OpenRegularFile(*open.file, path, &reason))
    throw ImagingError(
        QStringLiteral("The picture file %1 cannot be read: %2").arg(Quoted(path), reason));
  open.reader = std::make_unique<QImageReader>(open.file.get());
  open.reader->setAutoTransform(true);
  open.info.format = open.reader->format();
  if (!IsKnownFormat(open.info.format))
    throw ImagingError(
        QStringLiteral("The file %1 is not a BMP, JPEG or PNG picture.").arg(Quoted(path)));
  QSize size = HeaderSize(*open.reader);
  if (!size.isValid() || size.isEmpty())
    throw ImagingError(
        QStringLiteral("The picture %1 is damaged or incomplete.").arg(Quoted(path)));
  const qint64 pixels = qint64(size.width()) * size.height();
  if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
      pixels > kMaxPicturePixels)
    throw ImagingError(QStringLiteral("The picture %1 is too large (%2 × %3 pixels). Pictures of "
                                      "up to %4 megapixels and %5 pixels a side can be opened.")
                           .arg(Quoted(path))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kMaxPicturePixels / 1'000'000)
                           .arg(kMaxPictureSide));
  if (open.reader->transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
  open.info.width = size.width();
  open.info.height = size.height();
  return open;
}

}  // namespace

PictureInfo ProbePictureFile(const QString& path) { return OpenPicture(path).info; }

std::optional<QSize> ProbePictureStart(const QByteArray& start) {
  QByteArray bytes = start;  // QBuffer wants a modifiable array
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  if (!IsKnownFormat(reader.format())) return std::nullopt;
  QSize size = HeaderSize(reader);
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
  return size;
}

QSize ReducedSize(QSize size, int maxSide) {
  const int longer = std::max(size.width(), size.height());
  if (maxSide <= 0 || longer <= maxSide) return size;
  const double scale = static_cast<double>(maxSide) / longer;
  return {std::clamp(HalfEven(size.width() * scale), 1, maxSide),
          std::clamp(HalfEven(size.height() * scale), 1, maxSide)};
}

namespace {

bool IsPng(const QByteArray& start) { return start.startsWith("\x89PNG\r\n\x1a\n"); }
bool IsJpeg(const QByteArray& start) { return start.startsWith("\xFF\xD8"); }

// Every PNG is read row by row at a reduced size: an 8-bit RGB or RGBA one without interlacing
// by our own reader (png_reader.h), any other by libpng (png_any_reader.h).
bool PngReadsScaled(const QByteArray& start) { return !AnyPngSize(start).isEmpty(); }

// An interlaced PNG, read a strip of rows at a time.
bool IsInterlacedPng(const QByteArray& start) { return IsPng(start) && start.size() > 28 && start[28] != 0; }

}  // namespace

// A BMP of the kinds read row by row (bmp_reader.h).
bool IsRowBmp(const QByteArray& start) {
  return !RowBmpSize(reinterpret_cast<const uchar*>(start.constData()), start.size()).isEmpty();
}

bool ReadsScaled(const QByteArray& start) {
  return IsJpeg(start) || PngReadsScaled(start) || IsRowBmp(start);
}

qint64 DecodePeakPixels(const QByteArray& start, QSize full, QSize target) {
  const qint64 whole = qint64(full.width()) * full.height();
  const qint64 kept = qint64(target.width()) * target.height();
  if (target.width() >= full.width() && target.height() >= full.height()) {
    // Decoded at full size; a PNG that is not RGB or RGBA of 8 bits is converted afterwards.
    if (IsSimplePng(start)) return whole;
    return IsPng(start) ? 2 * whole : whole;
  }
  if (IsJpeg(start)) {
    // libjpeg decodes at 1/1, 1/2, 1/4 or 1/8, the smallest that is not below the target, and
    // the result is scaled from there.
    int denominator = 1;
    while (denominator < 8 && full.width() / (2 * denominator) >= target.width() &&
           full.height() / (2 * denominator) >= target.height())
      denominator *= 2;
    const qint64 first = qint64((full.width() + denominator - 1) / denominator) *
                         ((full.height() + denominator - 1) / denominator);
    return first + kept;
  }
  // Row by row: the picture's rows go through a few buffers of its width (an interlaced one
  // through a strip of rows), and the blocks are averaged into a picture of up to twice the
  // target's sides before it is scaled to it.
  if (PngReadsScaled(start) || IsRowBmp(start)) {
    const int factor = SimplePngBlockFactor(full, target);
    const qint64 blocks = qint64((full.width() + factor - 1) / factor) *
                          ((full.height() + factor - 1) / factor);
    const qint64 rows = IsInterlacedPng(start) ? std::min<qint64>(whole / 2, PngStripBytes() / 4) : 0;
    return kept + blocks + rows + 4 * qint64(full.width());
  }
  return (IsPng(start) ? 2 * whole : whole) + kept;
}

std::optional<qint64> RegionReadPeakPixels(const QByteArray& start, QSize full, QRect region) {
  if (!IsJpeg(start) && !PngReadsScaled(start)) return std::nullopt;
  const qint64 rows = 4 * qint64(full.width());
  const qint64 strip = IsInterlacedPng(start)
                           ? std::min<qint64>(qint64(region.height()) * full.width() / 2 + full.width(),
                                              PngStripBytes() / 4)
                           : 0;
  return qint64(region.width()) * region.height() + rows + strip;
}

namespace {

// The pages of a mapped file read are given back as the reader goes (they stay in the
// system's cache), so a large picture's file is not held whole in memory while it is read row
// by row.
BytesDone PagesGivenBack(const uchar* mapped) {
  const auto page = static_cast<qint64>(sysconf(_SC_PAGESIZE));
  return [mapped, page, given = mapped](const uchar* before) mutable {
    const uchar* upTo = mapped + (before - mapped) / page * page;
    if (upTo < given) given = mapped;  // a second pass over the file, from its start
    if (upTo - given < 4 * 1024 * 1024) return;
    madvise(const_cast<uchar*>(given), static_cast<size_t>(upTo - given), MADV_DONTNEED);
    given = upTo;
  };
}

// The picture read by our own PNG reader; nothing when it leaves the file to the toolkit's.
// nearest picks each pixel of a reduced picture instead of averaging.
std::optional<QImage> ReadSimple(QFile& file, QSize target, bool keep, bool nearest = false) {
  const qint64 size = file.size();
  const uchar* mapped = file.map(0, size);
  if (mapped == nullptr) return std::nullopt;
  const BytesDone done = PagesGivenBack(mapped);
  QImage image;
  const bool read = nearest ? ReadSimplePngNearest(mapped, size, target, &image, done)
                            : ReadSimplePng(mapped, size, target, keep, &image, done);
  file.unmap(const_cast<uchar*>(mapped));
  if (!read) return std::nullopt;
  if (keep && image.isNull())
    throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  return image;
}

// A PNG of 16 bits a channel, read by libpng (png_wide_reader.h); null when it is damaged.
QImage ReadWide(QFile& file) {
  const qint64 size = file.size();
  QImage image;
  if (const uchar* mapped = file.map(0, size)) {
    image = ReadWidePng(mapped, size);
    file.unmap(const_cast<uchar*>(mapped));
  } else {
    file.seek(0);
    const QByteArray bytes = file.readAll();
    image = ReadWidePng(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
  }
  return image;
}

// Runs read over the file's bytes, mapped (the pages read given back as it goes) or, where the
// file cannot be mapped, read into memory.
template <typename Read>
auto OverBytes(QFile& file, Read&& read) {
  const qint64 size = file.size();
  if (const uchar* mapped = file.map(0, size)) {
    auto result = read(mapped, size, PagesGivenBack(mapped));
    file.unmap(const_cast<uchar*>(mapped));
    return result;
  }
  file.seek(0);
  const QByteArray bytes = file.readAll();
  return read(reinterpret_cast<const uchar*>(bytes.constData()), qint64(bytes.size()), BytesDone());
}

// A PNG of any other kind, read row by row by libpng (png_any_reader.h) at target or only
// checked; nothing when it leaves the file to the toolkit's decoder.
std::optional<QImage> ReadOtherPng(QFile& file, QSize target, bool keep, bool nearest,
                                   const QString& damaged) {
  QImage image;
  const PngRead read = OverBytes(file, [&](const uchar* data, qint64 size, const BytesDone& done) {
    return nearest ? ReadAnyPngNearest(data, size, target, &image, done)
                   : ReadAnyPng(data, size, target, keep, &image, done);
  });
  if (read == PngRead::Damaged) throw ImagingError(damaged);
  if (read == PngRead::Declined) return std::nullopt;
  return image;
}

// How the picture's orientation turns or mirrors its file's pixels.
QImageIOHandler::Transformations Orientation(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  return reader.transformation();
}

// The BMP decoder's picture put right from the file's bytes (bmp_pixels.h).
bool MendBmp(QFile& file, QImage* image) {
  return OverBytes(file, [image](const uchar* data, qint64 size, const BytesDone&) {
    return MendBmpPixels(data, size, image);
  });
}

// A JPEG or BMP read at target (or only checked) by its row reader; nothing when the
// reader leaves it to the toolkit's decoder.
std::optional<QImage> ReadReducedRows(QFile& file, const QByteArray& start, const QString& path,
                                      QSize target, bool keep, const QString& damaged) {
  QImage image;
  if (IsJpeg(start)) {
    const QImageIOHandler::Transformations orientation = Orientation(path);
    const JpegRead read = OverBytes(file, [&](const uchar* data, qint64 size, const BytesDone& done) {
      return ReadJpegReduced(data, size, target, keep, &image, orientation, done);
    });
    if (read == JpegRead::Damaged) throw ImagingError(damaged);
    if (read == JpegRead::Read) return image;
  } else if (start.startsWith("BM")) {
    const qint64 size = file.size();
    if (const uchar* mapped = file.map(0, size)) {
      const bool read = ReadBmpReduced(mapped, size, target, keep, &image, true);
      file.unmap(const_cast<uchar*>(mapped));
      if (read) return image;
    }
  }
  return std::nullopt;
}

QImage Decode(const QString& path, const std::function<QSize(QSize)>& sizeFor, bool keep) {
  WatchedDecode watch;  // from the header on: the decoder reads it when asked for the size
  OpenReader open = OpenPicture(path);
  const QString damaged =
      QStringLiteral("The picture %1 is damaged or incomplete.").arg(Quoted(path));
  // The JPEG decoder only warns about a missing end and greys out the rest, and the BMP
  // decoder leaves missing rows blank; both are refused here from the file's bytes.
  QByteArray start;
  {
    const qint64 position = open.file->pos();
    open.file->seek(0);
    start = open.file->read(64);
    open.file->seek(position);
  }
  // The JPEG scan goes over the whole file: its pages are given back as it goes.
  bool (*complete)(const uchar*, qint64, const BytesDone&) = nullptr;
  if (open.info.format == "jpeg") complete = JpegLooksComplete;
  if (open.info.format == "bmp")
    complete = [](const uchar* d, qint64 n, const BytesDone& done) {
      return BmpLooksComplete(d, n, done);
    };
  if (complete != nullptr) {
    bool whole = true;
    const qint64 size = open.file->size();
    if (const uchar* mapped = open.file->map(0, size)) {
      whole = complete(mapped, size, PagesGivenBack(mapped));
      open.file->unmap(const_cast<uchar*>(mapped));
    } else {
      const qint64 position = open.file->pos();
      open.file->seek(0);
      const QByteArray bytes = open.file->readAll();
      open.file->seek(position);
      whole = complete(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), {});
    }
    if (!whole) throw ImagingError(damaged);
  }
  const QSize full(open.info.width, open.info.height);
  const QSize target = sizeFor ? sizeFor(full) : full;
  if (target.isEmpty()) throw ImagingError(damaged);
  const bool down = target.width() <= full.width() && target.height() <= full.height();
  if (IsSimplePng(start) && down) {
    if (std::optional<QImage> image = ReadSimple(*open.file, target, keep)) return *image;
  }
  // Any other PNG wanted smaller, or only checked, is read row by row too: it is held whole
  // only when it is wanted whole.
  if (IsPng(start) && down && (target != full || !keep)) {
    if (std::optional<QImage> image = ReadOtherPng(*open.file, target, keep, false, damaged))
      return *image;
  }
  // A JPEG of any kind (CMYK and progressive ones too) and a BMP of the kinds read by rows
  // (bmp_reader.h) wanted smaller, or only checked, are reduced as their rows come, never held
  // whole.
  if (down && (target != full || !keep)) {
    if (std::optional<QImage> image = ReadReducedRows(*open.file, start, path, target, keep, damaged))
      return *image;
  }
  // libjpeg scales while it decodes, and so does the PNG decoder for 8-bit RGB and RGBA
  // without interlacing, row by row; the size is asked for in the file's own orientation.
  // Only ever down: a picture wanted larger than it is is decoded whole and then enlarged.
  const bool scaledRead = (IsJpeg(start) || IsSimplePng(start)) && down && target != full;
  if (scaledRead)
    open.reader->setScaledSize(open.reader->transformation() & QImageIOHandler::TransformationRotate90
                                   ? target.transposed()
                                   : target);
  QImage image;
  if (IsWidePng(start)) {
    image = ReadWide(*open.file);
    if (image.isNull()) throw ImagingError(damaged);
  } else if (!open.reader->read(&image) || image.isNull() || watch.Damaged()) {
    throw ImagingError(damaged);
  }
  if (scaledRead ? image.width() > full.width() || image.height() > full.height()
                 : image.size() != full)
    throw ImagingError(damaged);
  if (!keep) return {};
  if (open.info.format == "bmp" && !MendBmp(*open.file, &image)) throw ImagingError(damaged);
  image = MakeOpaque(image);
  if (image.size() != target)
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (image.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  return image;
}

}  // namespace

QImage DecodePictureFile(const QString& path) { return Decode(path, {}, true); }

QSize ReducedForShowing(QSize full, int side) {
  const int longer = std::max(full.width(), full.height());
  if (side <= 0 || longer <= side) return full;
  for (int d = 8; d >= 2; d /= 2) {
    // Rounded down: asked for no more than the picture divided by d, libjpeg reads at 1/d.
    const int reduced = longer / d;
    if (reduced <= side && 4 * reduced >= 3 * side)
      return {std::max(1, full.width() / d), std::max(1, full.height() / d)};
  }
  return ReducedSize(full, side);
}

namespace {
std::function<QSize(QSize)> AtMost(int maxSide) {
  if (maxSide <= 0) return {};
  return [maxSide](QSize size) { return ReducedSize(size, maxSide); };
}
}  // namespace

QImage DecodePictureFile(const QString& path, int maxSide) {
  return Decode(path, AtMost(maxSide), true);
}

QImage DecodePictureFileScaled(const QString& path, const std::function<QSize(QSize)>& sizeFor) {
  return Decode(path, sizeFor, true);
}

void CheckPictureFile(const QString& path, int maxSide) { Decode(path, AtMost(maxSide), false); }

QImage DecodePictureFileNearest(const QString& path, int maxSide) {
  {
    QFile file(path);
    QString reason;
    if (maxSide > 0 && files::OpenRegularFile(file, path, &reason)) {
      const QByteArray start = file.read(64);
      if (const QSize full = AnyPngSize(start); !full.isEmpty() && FitsPictureLimits(full)) {
        const QSize target = ReducedSize(full, maxSide);
        const QString damaged =
            QStringLiteral("The picture %1 is damaged or incomplete.").arg(Quoted(path));
        if (target != full) {
          if (IsSimplePng(start))
            if (std::optional<QImage> image = ReadSimple(file, target, true, true)) return *image;
          if (std::optional<QImage> image = ReadOtherPng(file, target, true, true, damaged))
            return *image;
        }
      } else if (const QSize bmp =
                     RowBmpSize(reinterpret_cast<const uchar*>(start.constData()), start.size());
                 !bmp.isEmpty() && ReducedSize(bmp, maxSide) != bmp) {
        // A BMP read by rows, its whole file checked first as every decode checks it.
        const qint64 size = file.size();
        if (const uchar* mapped = file.map(0, size)) {
          QImage image;
          const bool read = BmpLooksComplete(mapped, size, PagesGivenBack(mapped)) &&
                            ReadBmpNearest(mapped, size, ReducedSize(bmp, maxSide), &image, true);
          file.unmap(const_cast<uchar*>(mapped));
          if (read) return image;
        }
      }
    }
  }
  const QImage whole = Decode(path, {}, true);
  const QSize target = ReducedSize(whole.size(), maxSide);
  if (maxSide <= 0 || target == whole.size()) return whole;
  return whole.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void DecodePictureRows(const QString& path,
                       const std::function<void(int y, const QRgb* row)>& row) {
  {
    QFile file(path);
    QString reason;
    if (files::OpenRegularFile(file, path, &reason)) {
      const QByteArray start = file.read(64);
      const QString damaged =
          QStringLiteral("The picture %1 is damaged or incomplete.").arg(Quoted(path));
      if (IsSimplePng(start)) {
        const qint64 size = file.size();
        if (const uchar* mapped = file.map(0, size)) {
          const bool read = ReadSimplePngRows(mapped, size, row, PagesGivenBack(mapped));
          file.unmap(const_cast<uchar*>(mapped));
          if (read) return;
        }
      }
      if (IsPng(start)) {
        const PngRead read = OverBytes(file, [&](const uchar* data, qint64 size, const BytesDone& done) {
          return ReadAnyPngRows(data, size, row, done);
        });
        if (read == PngRead::Damaged) throw ImagingError(damaged);
        if (read == PngRead::Read) return;
      } else if (IsRowBmp(start)) {
        const qint64 size = file.size();
        if (const uchar* mapped = file.map(0, size)) {
          const int width = RowBmpSize(mapped, size).width();
          const int channels = BmpRowChannels(mapped, size);
          std::vector<QRgb> line(static_cast<std::size_t>(width));
          const bool read = channels != 0 && BmpLooksComplete(mapped, size, PagesGivenBack(mapped)) &&
                            ReadBmpRows(mapped, size, [&](int y, const uchar* pixels) {
            png_rows::OpaqueRow(pixels, width, channels, line.data());
            row(y, line.data());
          }, true);
          file.unmap(const_cast<uchar*>(mapped));
          if (read) return;
        }
      } else if (IsJpeg(start)) {
        const QImageIOHandler::Transformations orientation = Orientation(path);
        const JpegRead read = OverBytes(file, [&](const uchar* data, qint64 size, const BytesDone& done) {
          return JpegLooksComplete(data, size, done) ? ReadJpegRows(data, size, row, orientation, done)
                                                     : JpegRead::Damaged;
        });
        if (read == JpegRead::Damaged) throw ImagingError(damaged);
        if (read == JpegRead::Read) return;
      }
    }
  }
  // Any other picture, or one the row readers leave to the toolkit (damage included, which
  // the full decode then reports): decoded whole.
  const QImage picture = DecodePictureFile(path);
  for (int y = 0; y < picture.height(); ++y)
    row(y, reinterpret_cast<const QRgb*>(picture.constScanLine(y)));
}

QSize ReducedToPixels(QSize full, qint64 pixels) {
  const qint64 has = qint64(full.width()) * full.height();
  if (pixels <= 0 || has <= pixels) return full;
  const double scale = std::sqrt(static_cast<double>(pixels) / static_cast<double>(has));
  return {std::max(1, static_cast<int>(full.width() * scale)),
          std::max(1, static_cast<int>(full.height() * scale))};
}

std::optional<QImage> DecodePictureRegion(const QString& path, QRect region) {
  QFile file(path);
  QString reason;
  if (!files::OpenRegularFile(file, path, &reason)) return std::nullopt;
  const QByteArray start = file.read(64);
  // The same limits as every other decode: a header's claim alone must not size the rows (the
  // JPEG reader checks its header itself).
  const QSize full = AnyPngSize(start);
  if (!IsJpeg(start) && (full.isEmpty() || !FitsPictureLimits(full))) return std::nullopt;
  QImage image;
  // A PNG's chunks are all checked, down to the file's end: the pages read are given back as
  // the reader goes, so parts of several large photos read at once do not hold their files.
  const bool read = OverBytes(file, [&](const uchar* data, qint64 size, const BytesDone& done) {
    if (IsSimplePng(start) && ReadSimplePngRegion(data, size, region, &image, done)) return true;
    if (IsPng(start)) return ReadAnyPngRegion(data, size, region, &image, done) == PngRead::Read;
    return IsJpeg(start) &&
           ReadJpegRegion(data, size, region, &image, Orientation(path)) == JpegRead::Read;
  });
  if (!read) return std::nullopt;
  return image;
}

int JpegRegionReduction(QRect region, QSize scaled) {
  if (scaled.isEmpty()) return 1;
  const int most = std::min(region.width() / scaled.width(), region.height() / scaled.height());
  int d = most >= 8 ? 8 : most >= 4 ? 4 : most >= 2 ? 2 : 1;
  while (d > 1 && (region.x() % d != 0 || region.y() % d != 0 || region.width() % d != 0 ||
                   region.height() % d != 0))
    d /= 2;
  return d;
}

std::optional<QImage> DecodeJpegRegionScaled(const QString& path, QRect region, QSize scaled) {
  if (region.isEmpty() || scaled.isEmpty() || scaled.width() > region.width() ||
      scaled.height() > region.height())
    return std::nullopt;
  QFile file(path);
  QString reason;
  if (!files::OpenRegularFile(file, path, &reason) || !IsJpeg(file.read(64))) return std::nullopt;
  {
    file.seek(0);
    QImageReader reader(&file, "jpeg");
    reader.setAutoTransform(true);
    if (reader.transformation() != QImageIOHandler::TransformationNone ||
        !QRect(QPoint(0, 0), HeaderSize(reader)).contains(region))
      return std::nullopt;
  }
  // Our own reader, not the toolkit's: the toolkit's decoder holds a progressive picture's
  // coefficients in memory (six bytes a pixel), ours in a temporary file.
  const int d = JpegRegionReduction(region, scaled);
  const QRect onReduced(region.x() / d, region.y() / d, region.width() / d, region.height() / d);
  QImage part;
  const JpegRead read = OverBytes(file, [&](const uchar* data, qint64 size, const BytesDone& done) {
    return ReadJpegRegionAtScale(data, size, onReduced, 8 / d, &part, done);
  });
  if (read != JpegRead::Read || part.size() != onReduced.size()) return std::nullopt;
  if (part.size() != scaled) part = part.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (part.isNull()) return std::nullopt;
  return part;
}

std::optional<QImage> DecodePngRegionScaled(const QString& path, QRect region, QSize scaled) {
  QFile file(path);
  QString reason;
  if (!files::OpenRegularFile(file, path, &reason)) return std::nullopt;
  const QByteArray start = file.read(64);
  const QSize full = SimplePngSize(start);
  if (!IsSimplePng(start) || full.isEmpty() || !FitsPictureLimits(full)) return std::nullopt;
  QImage image;
  const bool read = OverBytes(file, [&](const uchar* data, qint64 size, const BytesDone& done) {
    return ReadSimplePngRegionScaled(data, size, region, scaled, &image, done);
  });
  if (!read) return std::nullopt;
  return image;
}

qint64 PngRegionScaledPeakPixels(int fullWidth, QRect region, QSize scaled) {
  const qint64 factor = SimplePngBlockFactor(region.size(), scaled);
  return ((region.width() + factor - 1) / factor) * ((region.height() + factor - 1) / factor) +
         qint64(scaled.width()) * scaled.height() + 4 * qint64(fullWidth);
}

qint64 JpegRegionScaledPeakPixels(int fullWidth, QRect region, QSize scaled) {
  const qint64 d = JpegRegionReduction(region, scaled);
  return ((region.width() + d - 1) / d) * ((region.height() + d - 1) / d) +
         qint64(scaled.width()) * scaled.height() + fullWidth;
}

}  // namespace trinkora::imaging
