#include "platform/imaging/picture_store.h"

#include "platform/files/durable_file.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/picture_decoder.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
  const QRect source = TurnedWindowSource(store.Size(), degrees, window);
  if (source.isEmpty()) {
    // Four pixels and more off the picture: the background, as the whole turn has it there.
    QImage empty(window.size(), QImage::Format_RGB32);
    empty.fill(BgrToRgb(background));
    return empty;
  }
  return TurnedPartWindow(store.Read(source), source.topLeft(), store.Size(), degrees,
                          background, window);
}

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QString reason;
  if (!files::WriteChecked(path, bytes, &reason))
    throw ImagingError(QStringLiteral("The picture cannot be saved as \"%1\": %2").arg(path, reason));
}

}  // namespace

void SaveJpegFromFile(const QString& picture, const QString& path, int quality) {
  const PictureInfo info = KitImage::FileInfo(picture);
  JpegRowWriter writer(info.width, info.height, quality);
  DecodePictureRows(picture, [&](int, const QRgb* row) {
    writer.WriteRows(QImage(reinterpret_cast<const uchar*>(row), info.width, 1,
                            QImage::Format_RGB32));
  });
  WriteBytes(path, writer.Finish());
}

void SaveTurnedJpeg(const PictureStore& store, double degrees, BgrColor background,
                    const QString& path, int quality) {
  const QSize turned = TurnedPictureSize(store.Size(), degrees);
  JpegRowWriter writer(turned.width(), turned.height(), quality);
  // Bands of the canvas's whole width, made in tiles: a tile needs only a small part of the
  // picture, where a whole band of a turn by 45 degrees crosses most of its rows.
  constexpr int kBandRows = 256, kTileColumns = 4096;
  for (int top = 0; top < turned.height(); top += kBandRows) {
    const int rows = std::min(kBandRows, turned.height() - top);
    QImage band(turned.width(), rows, QImage::Format_RGB32);
    if (band.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
    for (int left = 0; left < turned.width(); left += kTileColumns) {
      const QRect window(left, top, std::min(kTileColumns, turned.width() - left), rows);
      const QImage tile = TurnedStoreWindow(store, degrees, background, window);
      for (int y = 0; y < rows; ++y)
        std::memcpy(band.scanLine(y) + qsizetype(left) * 4, tile.constScanLine(y),
                    static_cast<std::size_t>(window.width()) * 4);
    }
    writer.WriteRows(band);
  }
  WriteBytes(path, writer.Finish());
}

}  // namespace trinkora::imaging
