#include "platform/imaging/picture_store.h"

#include "platform/files/durable_file.h"
#include "platform/imaging/jpeg_bands.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/threads/background_task.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace trinkora::imaging {

std::shared_ptr<const PictureStore> PictureStore::FromFile(const QString& path) {
  std::shared_ptr<PictureStore> store(new PictureStore);
  store->file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/trinkora-picture-XXXXXX"));
  if (!store->file_.open())
    throw ImagingError(QStringLiteral("The picture cannot be kept: no temporary file can be made."));
  bool written = true;
  int width = 0, height = 0;
  DecodePictureRows(path, [&](int y, const QRgb* row) {
    if (width == 0) width = KitImage::FileInfo(path).width;
    height = std::max(height, y + 1);
    const qint64 bytes = qint64(width) * 4;
    written = written && store->file_.write(reinterpret_cast<const char*>(row), bytes) == bytes;
  });
  if (!written || !store->file_.flush())
    throw ImagingError(QStringLiteral("The picture cannot be kept: the temporary file cannot be written."));
  store->size_ = QSize(width, height);
  return store;
}

QImage PictureStore::Read(QRect region) const {
  if (region.isEmpty() || !QRect(QPoint(0, 0), size_).contains(region))
    throw ImagingError(QStringLiteral("The part asked for lies off the picture."));
  QImage part(region.size(), QImage::Format_RGB32);
  if (part.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  const qint64 bytes = qint64(region.width()) * 4;
  const std::lock_guard lock(mutex_);
  for (int y = 0; y < region.height(); ++y) {
    const qint64 at = (qint64(region.y() + y) * size_.width() + region.x()) * 4;
    if (!file_.seek(at) || file_.read(reinterpret_cast<char*>(part.scanLine(y)), bytes) != bytes)
      throw ImagingError(QStringLiteral("The kept picture cannot be read back."));
  }
  return part;
}

QRect TurnedWindowSource(QSize full, double degrees, QRect window) {
  if (full.isEmpty() || window.isEmpty() || !std::isfinite(degrees)) return {};
  const QSize turned = TurnedPictureSize(full, degrees);
  const double radians = degrees * M_PI / 180.0;
  const double cosine = std::cos(radians), sine = std::sin(radians);
  const QRectF box(window);
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
    // The turn moves the picture's centre onto the canvas's centre; back again:
    const double dx = corner.x() - turned.width() / 2.0, dy = corner.y() - turned.height() / 2.0;
    const double x = full.width() / 2.0 + dx * cosine + dy * sine;
    const double y = full.height() / 2.0 - dx * sine + dy * cosine;
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  constexpr int kSpare = 4;  // the turn's smoothing of a part's edges reaches about 2 in
  return QRect(QPoint(static_cast<int>(std::floor(left)) - kSpare,
                      static_cast<int>(std::floor(top)) - kSpare),
               QPoint(static_cast<int>(std::ceil(right)) + kSpare,
                      static_cast<int>(std::ceil(bottom)) + kSpare))
      .intersected(QRect(QPoint(0, 0), full));
}

QImage TurnedStoreWindow(const PictureStore& store, double degrees, BgrColor background,
                         QRect window) {
  // The part under the window read in columns of it, so that under a turned window only a
  // strip of the picture is read and held, not the strip's whole bounding box.
  constexpr int kReadColumns = 512;
  QImage picture;
  for (int left = window.left(); left <= window.right(); left += kReadColumns) {
    const QRect columns(left, window.top(), std::min(kReadColumns, window.right() + 1 - left),
                        window.height());
    const QRect source = TurnedWindowSource(store.Size(), degrees, columns);
    if (source.isEmpty()) continue;
    if (picture.isNull()) picture = ReservedPicture(store.Size());
    PutPart(picture, store.Read(source), source.topLeft());
  }
  if (picture.isNull()) {
    // Four pixels and more off the picture: the background, as the whole turn has it there.
    QImage empty(window.size(), QImage::Format_RGB32);
    empty.fill(BgrToRgb(background));
    return empty;
  }
  return TurnedPictureWindow(picture, degrees, background, window);
}

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QString reason;
  if (!files::WriteChecked(path, bytes, &reason))
    throw ImagingError(QStringLiteral("The picture cannot be saved as \"%1\": %2").arg(path, reason));
}

}  // namespace

namespace {

constexpr int kBandRows = 256;

// The JPEG and the PNG of a picture of size size, either of them when its path is not empty,
// fed the same bands of rows (kBandRows each but the last). The PNG goes into its file band by
// band as it is compressed, replacing the old file only once complete: a picture's PNG can be
// hundreds of megabytes, and is never held whole. The JPEG, several times smaller, is.
class TextureWriters {
 public:
  TextureWriters(QSize size, const QString& jpeg, const QString& png, int quality)
      : jpegPath_(jpeg), pngPath_(png) {
    // The resolution a file records is the same on every screen (96 dots per inch), as
    // KitImage::SaveFile records it.
    constexpr int kDotsPerMeter = 3780;
    if (!jpeg.isEmpty()) jpeg_.emplace(size.width(), size.height(), quality);
    if (!png.isEmpty()) {
      pngFile_.emplace(png);
      png_.emplace(size.width(), size.height(), kDotsPerMeter, *pngFile_, kBandRows);
    }
  }
  void WriteRows(const QImage& band) {
    if (jpeg_) jpeg_->WriteRows(band);
    if (png_) png_->WriteRows(band);
  }
  void Finish() {
    if (jpeg_) WriteBytes(jpegPath_, jpeg_->Finish());
    if (png_) {
      png_->Finish();
      QString reason;
      if (!pngFile_->Commit(&reason))
        throw ImagingError(QStringLiteral("The picture cannot be saved as \"%1\": %2").arg(pngPath_, reason));
    }
  }

 private:
  QString jpegPath_, pngPath_;
  std::optional<JpegRowWriter> jpeg_;
  std::optional<files::ReplacingFile> pngFile_;  // before the writer, which writes into it
  std::optional<PngRowWriter> png_;
};

// The encoders of a TextureWriters on a thread of their own, fed bands as they are made, so
// reading or making the rows and encoding them run side by side rather than in turn (a
// picture's rows read in one stream take about as long as its JPEG's encoding). At most two
// bands wait. A failed encode stops the feeding at its next band and is raised by Finish().
class BandsWrittenBeside {
 public:
  explicit BandsWrittenBeside(TextureWriters& writers)
      : writer_([this, &writers] { Write(writers); }) {}
  ~BandsWrittenBeside() { Close(); }
  BandsWrittenBeside(const BandsWrittenBeside&) = delete;
  BandsWrittenBeside& operator=(const BandsWrittenBeside&) = delete;

  // Hands a band on, waiting while two wait already; raises the encoders' failure, if any.
  void Put(QImage band) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return bands_.size() < 2 || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    bands_.push_back(std::move(band));
    ready_.notify_one();
  }

  // Waits for every band handed on to be encoded, then finishes the files.
  void Finish(TextureWriters& writers) {
    Close();
    if (failure_) std::rethrow_exception(failure_);
    writers.Finish();
  }

 private:
  void Write(TextureWriters& writers) {
    try {
      while (std::optional<QImage> band = Take()) writers.WriteRows(*band);
    } catch (...) {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      bands_.clear();
      room_.notify_all();
    }
  }
  std::optional<QImage> Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !bands_.empty() || closed_; });
    if (bands_.empty()) return std::nullopt;
    QImage band = std::move(bands_.front());
    bands_.pop_front();
    room_.notify_one();
    return band;
  }
  void Close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_one();
    writer_.Wait();
  }

  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<QImage> bands_;
  bool closed_ = false;
  std::exception_ptr failure_;
  BackgroundTask writer_;  // last: it starts once the rest is made
};

}  // namespace

void SavePictureFromFile(const QString& picture, const QString& jpeg, const QString& png,
                         int quality) {
  const PictureInfo info = KitImage::FileInfo(picture);
  TextureWriters writers(QSize(info.width, info.height), jpeg, png, quality);
  // The rows gathered into bands: the PNG writer compresses a band at a time.
  const auto newBand = [&] {
    QImage band(info.width, std::min(kBandRows, info.height), QImage::Format_RGB32);
    if (band.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
    return band;
  };
  QImage band = newBand();
  int filled = 0;
  BandsWrittenBeside beside(writers);
  DecodePictureRows(picture, [&](int, const QRgb* row) {
    std::memcpy(band.scanLine(filled), row, static_cast<std::size_t>(info.width) * 4);
    if (++filled == band.height()) {
      beside.Put(std::exchange(band, newBand()));
      filled = 0;
    }
  });
  if (filled > 0) beside.Put(band.copy(0, 0, info.width, filled));
  beside.Finish(writers);
}

QImage DecodePictureWithJpeg(const QString& path, QSize target, QByteArray* jpeg, int quality) {
  const PictureInfo info = KitImage::FileInfo(path);
  const QSize full(info.width, info.height);
  if (target.isEmpty() || target.width() > full.width() || target.height() > full.height())
    throw ImagingError(QStringLiteral("The picture %1 cannot be reduced to that size.").arg(path));
  QImage whole(full, QImage::Format_RGB32);
  if (whole.isNull())
    throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  uchar* const bits = whole.bits();
  const qsizetype stride = whole.bytesPerLine();
  const auto rowBytes = static_cast<std::size_t>(full.width()) * 4;
  const QString damaged = QStringLiteral("The picture %1 is damaged or incomplete.").arg(path);
  const int bandRows = JpegBandRows(full.width());
  QImage reduced;
  QByteArray bytes = EncodeJpegAsRowsCome(full, quality, [&](const JpegBandSink& encode) {
    // Each band is handed on, as a view of the picture's own rows, once its last row is in.
    // A reader that starts again from the top (the toolkit's decode after a row reader gave
    // up) brings the rows handed on already once more, with the same pixels: they are skipped.
    int nextBand = 0, nextRow = 0;
    DecodePictureRows(path, [&](int y, const QRgb* row) {
      if (y == 0) nextRow = 0;
      if (y != nextRow++ || y >= full.height()) throw ImagingError(damaged);
      if (y < nextBand) return;
      std::memcpy(bits + qsizetype(y) * stride, row, rowBytes);
      const int bandEnd = std::min(nextBand + bandRows, full.height());
      if (y + 1 != bandEnd) return;
      encode(QImage(bits + qsizetype(nextBand) * stride, full.width(), bandEnd - nextBand, stride,
                    QImage::Format_RGB32));
      nextBand = bandEnd;
    });
    if (nextBand != full.height()) throw ImagingError(damaged);
    // The picture is scaled while the last bands are encoded.
    if (target == full) return;
    reduced = whole.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (reduced.isNull())
      throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  });
  *jpeg = std::move(bytes);
  return target == full ? whole : reduced;
}

QString SavePictureToTemporaryPng(const QString& picture) {
  QTemporaryFile file(QDir::temp().filePath(QStringLiteral("trinkora-picture-XXXXXX.png")));
  file.setAutoRemove(false);
  if (!file.open())
    throw ImagingError(QStringLiteral("A temporary file cannot be made: %1").arg(file.errorString()));
  const QString path = file.fileName();
  file.close();
  try {
    SavePictureFromFile(picture, QString(), path);
  } catch (...) {
    QFile::remove(path);
    throw;
  }
  return path;
}

void SaveTurnedPicture(const PictureStore& store, double degrees, BgrColor background,
                       const QString& jpeg, const QString& png, int quality) {
  const QSize turned = TurnedPictureSize(store.Size(), degrees);
  TextureWriters writers(turned, jpeg, png, quality);
  // Bands of the canvas's whole width, each made from the strip of the picture it shows.
  BandsWrittenBeside beside(writers);
  for (int top = 0; top < turned.height(); top += kBandRows)
    beside.Put(TurnedStoreWindow(
        store, degrees, background, QRect(0, top, turned.width(), std::min(kBandRows, turned.height() - top))));
  beside.Finish(writers);
}

}  // namespace trinkora::imaging
