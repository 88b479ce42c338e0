#include "editing/crop_square.h"

#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_reader.h"

#include <QFile>

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace trinkora {

void DrawCropSquare(QImage& target, const QImage& turned, double left, double top, double side,
                    QRgb background, bool smooth) {
  if (target.isNull()) return;
  target.fill(background);
  if (turned.isNull() || !(side > 0)) return;
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  // Picture coordinates map onto the target by one scale; only the part of the picture that
  // lies in the square is handed to the painter.
  const double scaleX = target.width() / side, scaleY = target.height() / side;
  const QRectF square(left, top, side, side);
  const QRectF onPicture = square.intersected(QRectF(0, 0, turned.width(), turned.height()));
  if (onPicture.isEmpty()) return;
  const QRectF into((onPicture.left() - left) * scaleX, (onPicture.top() - top) * scaleY,
                    onPicture.width() * scaleX, onPicture.height() * scaleY);
  painter.drawImage(into, turned, onPicture);
}

QImage CutCropSquare(const QImage& turned, int left, int top, int side, QRgb background) {
  if (side < 1 || static_cast<qint64>(side) * side > kMaxCropPixels) return {};
  QImage square(side, side, QImage::Format_RGB32);
  if (square.isNull()) return {};
  // Whole-pixel offsets and no scaling: an exact copy.
  DrawCropSquare(square, turned, left, top, side, background, false);
  return square;
}

QPolygonF MaskPolygon(int type, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0;
  switch (type) {
    case 0:
      return QPolygonF({{0, 0}, {w - 1.0, 0}, {0, h - 1.0}});
    case 1:
      return QPolygonF({{0, 0}, {w - 1.0, 0}, {w - 1.0, h - 1.0}});
    case 2:
      return QPolygonF({{double(w), 0}, {double(w), double(h)}, {0, double(h)}});
    case 3:
      return QPolygonF({{0, 0}, {double(w), double(h)}, {0, double(h)}});
    // The quarter shapes: everything but one quarter, as one outline round the square.
    case 4:
      return QPolygonF({{0, 0}, {0, double(h)}, {cx, cy}, {double(w), double(h)}, {double(w), 0}});
    case 5:
      return QPolygonF({{0, 0}, {cx, cy}, {0, double(h)}, {double(w), double(h)}, {double(w), 0}});
    case 6:
      return QPolygonF({{0, 0}, {cx, cy}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}});
    case 7:
      return QPolygonF({{0, 0}, {double(w), 0}, {cx, cy}, {double(w), double(h)}, {0, double(h)}});
    default:
      return {};
  }
}

QImage ZoomedViewPicture(const QImage& turned, const SliceGeometry& geo, int type, QSize size,
                         QRgb background) {
  if (geo.CropWidth < 1 || static_cast<qint64>(geo.CropWidth) * geo.CropWidth > kMaxCropPixels)
    return {};
  return ZoomedViewPicture(turned, QRectF(geo.CropLeft, geo.CropTop, geo.CropWidth, geo.CropWidth),
                           type, size, background);
}

QRectF ReducedSquare(const SliceGeometry& geo, QSize fullTurned, QSize reducedTurned, double scale) {
  const double side = geo.CropWidth * scale;
  const double centreX =
      (geo.CropLeft + geo.CropWidth / 2.0 - fullTurned.width() / 2.0) * scale + reducedTurned.width() / 2.0;
  const double centreY =
      (geo.CropTop + geo.CropWidth / 2.0 - fullTurned.height() / 2.0) * scale + reducedTurned.height() / 2.0;
  return {centreX - side / 2, centreY - side / 2, side, side};
}

QImage ZoomedViewPicture(const QImage& turned, QRectF square, int type, QSize size,
                         QRgb background) {
  if (size.isEmpty() || !(square.width() > 0)) return {};
  QImage view(size, QImage::Format_RGB32);
  DrawCropSquare(view, turned, square.left(), square.top(), square.width(), background);
  const QPolygonF mask = MaskPolygon(type, size.width(), size.height());
  if (!mask.isEmpty()) {
    QPainter painter(&view);
    painter.setPen(QPen(QColor(kEditorMaskColor), 1));
    painter.setBrush(QColor(kEditorMaskColor));
    painter.drawPolygon(mask);
  }
  return view;
}

QImage PrintCellFromFile(const QString& pictureFile, const SliceRecord& record, QRgb background) {
  imaging::KitImage picture;
  picture.LoadFile(pictureFile);
  return PrintCellForSlice(picture.Picture(), record, background);
}

QRect PrintCellSquare(const SliceGeometry& geo, QSize turned) {
  // The square at whole pixels of the turned picture, rounded halves up.
  const double W = turned.width(), H = turned.height();
  const int px0 = static_cast<int>(RoundIt(geo.CropU * W, 0));
  const int py0 = static_cast<int>(RoundIt(geo.CropV * H, 0));
  const int side = static_cast<int>(RoundIt(geo.CropUSize * W, 0));
  if (side < 1 || static_cast<qint64>(side) * side > kMaxCropPixels) return {};
  return {px0, py0, side, side};
}

QImage PrintCellFromSquare(QImage square, int type, QRgb background) {
  if (!ValidSliceType(type) || square.isNull()) return {};
  const int side = square.width();
  if (type < 4) {
    // The triangle to the lower-right half, right angle at the bottom-right corner.
    if (type == 1) square = std::move(square).mirrored(true, false);
    else if (type == 2) square = std::move(square).mirrored(true, true);
    else if (type == 3) square = std::move(square).mirrored(false, true);
    QImage cell(2 * side, side, QImage::Format_RGB32);
    cell.fill(background);
    QPainter painter(&cell);
    painter.drawImage(0, 0, square);
    painter.drawImage(side, 0, square.mirrored(true, false));
    return cell;
  }
  // The quarter's base to the bottom edge, then the half that holds it; an odd side keeps the
  // row or column through the centre.
  if (type != 4) {
    const int turn = type == 5 ? -90 : type == 6 ? 180 : 90;
    square = square.transformed(QTransform().rotate(turn));
  }
  const int half = (side + 1) / 2;
  return square.copy(0, side - half, side, half);
}

QImage BuildPrintCell(const QImage& turned, const SliceGeometry& geo, int type, QRgb background) {
  if (!ValidSliceType(type)) return {};
  const QRect square = PrintCellSquare(geo, turned.size());
  if (square.isEmpty()) return {};
  return PrintCellFromSquare(
      CutCropSquare(turned, square.x(), square.y(), square.width(), background), type, background);
}

QImage TurnPicture(const QImage& picture, float degrees, QRgb background) {
  imaging::KitImage turned;
  turned.LoadPicture(picture);
  turned.Rotate(degrees, imaging::RgbToBgr(background));
  return turned.Picture();
}

QImage ViewPicture(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return {};
  QImage source = picture;
  if (source.width() > 4 * size.width() && source.height() > 4 * size.height())
    source = source.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PrintCellPlace PlacePrintCell(QSize picture, const SliceRecord& record) {
  PrintCellPlace place;
  if (picture.isEmpty()) return place;
  // The crop unit and the angle as selecting the slice takes them.
  const bool widthUsable = std::isfinite(record.Width) && record.Width >= 1 &&
                           record.Width <= static_cast<float>(imaging::kMaxPictureSide);
  const float cropUnit = (widthUsable ? record.Width : static_cast<float>(picture.width())) * 0.15f;
  SliceRecord slice = record;
  if (!std::isfinite(slice.Rot)) slice.Rot = 0;
  auto turnedSize = [&] {
    const QSize size = imaging::TurnedPictureSize(picture, slice.Rot);
    return TurnedSize{size.width(), size.height()};
  };
  TurnedSize turned = turnedSize();
  SliceGeometry geo;
  // The editor's fallbacks, on a copy of the record: the placement with its zoom cut down to
  // the picture, then the centre with no turn at the first zoom, then the whole picture.
  bool ok = CalculateSliceAndTriangles(slice, cropUnit, turned, geo);
  if (!ok) {
    if (!geo.ZoomClamped) slice.Zoom = record.Zoom;
    ok = CalculateSliceAndTriangles(slice, cropUnit, turned, geo);
  }
  if (!ok) {
    slice.X = slice.Y = slice.Rot = 0;
    slice.Zoom = 1;
    if (!ValidSliceType(slice.Type)) slice.Type = 0;
    turned = turnedSize();
    ok = CalculateSliceAndTriangles(slice, cropUnit, turned, geo);
    if (!ok && geo.ZoomClamped) ok = CalculateSliceAndTriangles(slice, cropUnit, turned, geo);
  }
  if (!ok) WholePictureGeometry(slice.Type, turned, geo);
  place.rot = slice.Rot;
  place.type = slice.Type;
  place.turned = {turned.width, turned.height};
  if (ValidSliceType(slice.Type)) place.square = PrintCellSquare(geo, place.turned);
  return place;
}

QImage PrintCellForSlice(const QImage& picture, const SliceRecord& record, QRgb background) {
  if (picture.isNull()) return {};
  const PrintCellPlace place = PlacePrintCell(picture.size(), record);
  if (place.square.isEmpty()) return {};
  return PrintCellFromSquare(imaging::TurnedPictureWindow(picture, place.rot,
                                                          imaging::RgbToBgr(background), place.square),
                             place.type, background);
}

int PrintCellSquareFor(int type, QSize drawn) {
  if (drawn.isEmpty()) return 0;
  // Shapes 0 to 3 give 2S x S, shapes 4 to 7 S x ceil(S/2).
  return type < 4 ? std::max(drawn.height(), (drawn.width() + 1) / 2)
                  : std::max(drawn.width(), 2 * drawn.height());
}

QSize PrintCellDecodeSize(QSize full, const PrintCellPlace& place, QSize drawn) {
  const int wanted = PrintCellSquareFor(place.type, drawn);
  if (wanted < 1 || place.square.isEmpty()) return full;
  const double scale = static_cast<double>(wanted) / place.square.width();
  // Little is saved below a quarter off, and the full picture's cell is the exact one.
  if (scale > 0.75) return full;
  // Rounded up, so the square on the smaller picture is never below the side wanted.
  return {std::max(1, static_cast<int>(std::ceil(full.width() * scale))),
          std::max(1, static_cast<int>(std::ceil(full.height() * scale)))};
}

namespace {

// The square placed on the full picture (full, turned as place says) mapped about the turned
// canvas's centre onto the turned canvas of the picture decoded at reduced size.
QRect ReducedWindow(QSize reduced, QSize full, const PrintCellPlace& place) {
  const double kx = static_cast<double>(reduced.width()) / full.width();
  const double ky = static_cast<double>(reduced.height()) / full.height();
  const double k = std::min(kx, ky);
  const QSize turned = imaging::TurnedPictureSize(reduced, place.rot);
  const QRect& square = place.square;
  const int side = std::max(1, static_cast<int>(std::lround(square.width() * k)));
  const double centreX = (square.x() + square.width() / 2.0 - place.turned.width() / 2.0) * k +
                         turned.width() / 2.0;
  const double centreY = (square.y() + square.height() / 2.0 - place.turned.height() / 2.0) * k +
                         turned.height() / 2.0;
  return {static_cast<int>(std::lround(centreX - side / 2.0)),
          static_cast<int>(std::lround(centreY - side / 2.0)), side, side};
}

// The cell from a picture decoded at reduced size, or from a part of it: part lies at offset
// on the whole reduced picture of size reduced.
QImage CellFromReduced(const QImage& part, QPoint offset, QSize reduced, QSize full,
                       const PrintCellPlace& place, QRgb background) {
  return PrintCellFromSquare(
      imaging::TurnedPartWindow(part, offset, reduced, place.rot, imaging::RgbToBgr(background),
                                ReducedWindow(reduced, full, place)),
      place.type, background);
}

// The part of a picture of upright size full under the cell's square, with pixels to spare
// for the smoothing of a turn (and, when align is over 1, widened to multiples of it); empty
// when the square misses the picture.
QRect SquareBounds(QSize full, const PrintCellPlace& place, int align = 1) {
  const double radians = static_cast<double>(place.rot) * M_PI / 180.0;
  const double cosine = std::cos(radians), sine = std::sin(radians);
  const QRectF square(place.square);
  const QPointF turnedCentre(place.turned.width() / 2.0, place.turned.height() / 2.0);
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (const QPointF corner : {square.topLeft(), square.topRight(), square.bottomLeft(),
                               square.bottomRight()}) {
    // The painter turns the picture about its centre onto the canvas's centre; back again:
    const double dx = corner.x() - turnedCentre.x(), dy = corner.y() - turnedCentre.y();
    const double x = full.width() / 2.0 + dx * cosine + dy * sine;
    const double y = full.height() / 2.0 - dx * sine + dy * cosine;
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  constexpr int kSpare = 4;  // the turn's smoothing of the part's edges reaches about 2 in
  const int x0 = static_cast<int>(std::floor(left)) - kSpare;
  const int y0 = static_cast<int>(std::floor(top)) - kSpare;
  const int x1 = static_cast<int>(std::ceil(right)) + kSpare + 1;
  const int y1 = static_cast<int>(std::ceil(bottom)) + kSpare + 1;
  auto down = [align](int v) { return v >= 0 ? v / align * align : -((-v + align - 1) / align * align); };
  auto up = [align](int v) { return v >= 0 ? (v + align - 1) / align * align : -(-v / align * align); };
  return QRect(QPoint(down(x0), down(y0)), QPoint(up(x1) - 1, up(y1) - 1))
      .intersected(QRect(QPoint(0, 0), full));
}

// A JPEG's part under the square read scaled (DecodeJpegRegionScaled): the part of the file
// (on libjpeg's 8-pixel blocks, so its reductions fall on whole pixels) and where it lies on
// the picture decoded at reduced, whose pixels it gets.
struct ScaledPart {
  QRect region;  // on the full picture
  QRect onReduced;
};

// What making the cell from a part read holds beside the part: the turn of its square (see
// TurnedPartWindowPeakPixels), then the square and the cell made of it, up to four times the
// square's pixels.
qint64 TurnAndCellPixels(QSize part, QSize picture, const PrintCellPlace& place, QRect window) {
  return std::max(imaging::TurnedPartWindowPeakPixels(part, picture, place.rot, window),
                  4 * qint64(window.width()) * window.height());
}

bool IsJpegStart(const QByteArray& start) { return start.startsWith("\xFF\xD8"); }

// The part under the square of a picture of size full decoded at reduced, for a picture whose
// file begins with start, where it is read scaled: a JPEG's at one of libjpeg's reductions, a
// PNG's of the simple reader's kind averaged down by blocks of at least 2 pixels a side; nothing
// otherwise.
std::optional<ScaledPart> ScaledPartOf(const QByteArray& start, QSize full, const PrintCellPlace& place,
                                       QSize reduced) {
  if (place.square.isEmpty() || reduced == full) return std::nullopt;
  const QRect region = SquareBounds(full, place, 8);
  if (region.isEmpty()) return std::nullopt;
  const double kx = static_cast<double>(reduced.width()) / full.width();
  const double ky = static_cast<double>(reduced.height()) / full.height();
  const QPoint from(static_cast<int>(std::floor(region.x() * kx)),
                    static_cast<int>(std::floor(region.y() * ky)));
  const QPoint to(std::min(reduced.width(), static_cast<int>(std::ceil((region.right() + 1) * kx))),
                  std::min(reduced.height(), static_cast<int>(std::ceil((region.bottom() + 1) * ky))));
  const QRect onReduced(from, QSize(to.x() - from.x(), to.y() - from.y()));
  if (onReduced.isEmpty() || onReduced.width() > region.width() ||
      onReduced.height() > region.height())
    return std::nullopt;
  // Above half the size, libjpeg cannot reduce as it decodes: the scaled read would decode the
  // part whole and then scale it, slower than reading the part (DecodePictureRegion) and
  // turning it at its own size. The same holds for a PNG's part with no block to average.
  if (IsJpegStart(start))
    return imaging::JpegRegionReduction(region, onReduced.size()) >= 2
               ? std::optional<ScaledPart>(ScaledPart{region, onReduced})
               : std::nullopt;
  if (!imaging::IsSimplePng(start)) return std::nullopt;
  // A PNG's part may start on any pixel: the one whose edges fall nearest those of the reduced
  // pixels it is scaled to, so the part lies in place to a fraction of a reduced pixel (the
  // JPEG's, on libjpeg's blocks, may lie up to one off).
  const QRect exact(QPoint(static_cast<int>(std::lround(from.x() / kx)),
                           static_cast<int>(std::lround(from.y() / ky))),
                    QPoint(std::min(full.width(), static_cast<int>(std::lround(to.x() / kx))) - 1,
                           std::min(full.height(), static_cast<int>(std::lround(to.y() / ky))) - 1));
  if (exact.isEmpty() || onReduced.width() > exact.width() || onReduced.height() > exact.height() ||
      imaging::SimplePngBlockFactor(exact.size(), onReduced.size()) < 2)
    return std::nullopt;
  return ScaledPart{exact, onReduced};
}

// The start of the picture's file (enough for its kind and its header); empty when unreadable.
QByteArray FileStart(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray();
}

}  // namespace

std::optional<QRect> PrintCellRegion(QSize full, const PrintCellPlace& place, QSize drawn) {
  if (place.square.isEmpty() || full.isEmpty() || drawn.isEmpty()) return std::nullopt;
  if (2 * PrintCellDecodeSize(full, place, drawn).width() <= full.width()) return std::nullopt;
  const QRect region = SquareBounds(full, place);
  if (region.isEmpty() ||
      4 * qint64(region.width()) * region.height() > qint64(full.width()) * full.height())
    return std::nullopt;
  return region;
}

std::optional<PrintCellPartRead> PrintCellReducedPart(const QByteArray& start, QSize full,
                                                      const PrintCellPlace& place, QSize drawn) {
  if (drawn.isEmpty()) return std::nullopt;
  const std::optional<ScaledPart> part =
      ScaledPartOf(start, full, place, PrintCellDecodeSize(full, place, drawn));
  if (!part) return std::nullopt;
  return PrintCellPartRead{part->region, part->onReduced.size()};
}

QImage PrintCellFromFile(const QString& pictureFile, const SliceRecord& record, QRgb background,
                         QSize drawn) {
  if (drawn.isEmpty()) return PrintCellFromFile(pictureFile, record, background);
  {
    const imaging::PictureInfo info = imaging::ProbePictureFile(pictureFile);
    const QSize upright(info.width, info.height);
    const PrintCellPlace place = PlacePrintCell(upright, record);
    // A JPEG or a PNG wanted smaller: only the part under the square is read, reduced as it is
    // decoded (a PNG's rows above it only unfiltered) and scaled alone, so neither the picture
    // nor its reduction is held whole, and the reading stops below the part.
    const QByteArray start = FileStart(pictureFile);
    if (const std::optional<ScaledPart> part =
            ScaledPartOf(start, upright, place, PrintCellDecodeSize(upright, place, drawn))) {
      const std::optional<QImage> read =
          IsJpegStart(start)
              ? imaging::DecodeJpegRegionScaled(pictureFile, part->region, part->onReduced.size())
              : imaging::DecodePngRegionScaled(pictureFile, part->region, part->onReduced.size());
      if (read)
        return CellFromReduced(*read, part->onReduced.topLeft(),
                               PrintCellDecodeSize(upright, place, drawn), upright, place,
                               background);
    }
    // A square on a small part of a large photo, wanted at about its own size: only that part
    // is read, and the reading stops below it. (A square wanted much smaller is read averaged
    // down, in as little memory.)
    if (const std::optional<QRect> region = PrintCellRegion(upright, place, drawn))
      if (const std::optional<QImage> part = imaging::DecodePictureRegion(pictureFile, *region))
        return PrintCellFromSquare(
            imaging::TurnedPartWindow(*part, region->topLeft(), upright, place.rot,
                                      imaging::RgbToBgr(background), place.square),
            place.type, background);
  }
  QSize full;
  PrintCellPlace place;
  const QImage picture = imaging::DecodePictureFileScaled(pictureFile, [&](QSize upright) {
    full = upright;
    place = PlacePrintCell(upright, record);
    return PrintCellDecodeSize(upright, place, drawn);
  });
  if (picture.size() == full) return PrintCellForSlice(picture, record, background);
  if (place.square.isEmpty()) return {};
  return CellFromReduced(picture, QPoint(0, 0), picture.size(), full, place, background);
}

qint64 PrintCellPeakPixels(const QString& pictureFile, const SliceRecord& record, QSize drawn) {
  const imaging::PictureInfo info = imaging::ProbePictureFile(pictureFile);
  QFile file(pictureFile);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray start = file.read(64);
  const qint64 fileBytes = file.size();
  file.close();
  const QSize full(info.width, info.height);
  const PrintCellPlace place = PlacePrintCell(full, record);
  const QSize target = drawn.isEmpty() ? full : PrintCellDecodeSize(full, place, drawn);
  // Beside what is read: the square cut from it and the cell made of that.
  const double k = static_cast<double>(target.width()) / std::max(1, full.width());
  const qint64 side = static_cast<qint64>(std::ceil(place.square.width() * k));
  // A part read: what reading it holds, the turn of the square from it and the cell.
  // The file's pages a PNG's part read has touched stay until it gives them back, 4 MB at a
  // time.
  const qint64 filePagesPixels = std::min<qint64>(fileBytes, 4 * 1024 * 1024) / 4;
  if (const std::optional<ScaledPart> part = ScaledPartOf(start, full, place, target)) {
    const qint64 read =
        IsJpegStart(start)
            ? imaging::JpegRegionScaledPeakPixels(full.width(), part->region, part->onReduced.size())
            : imaging::PngRegionScaledPeakPixels(full.width(), part->region, part->onReduced.size()) +
                  filePagesPixels;
    return read + TurnAndCellPixels(part->onReduced.size(), target, place, ReducedWindow(target, full, place));
  }
  if (const std::optional<QRect> region = PrintCellRegion(full, place, drawn)) {
    if (const std::optional<qint64> read = imaging::RegionReadPeakPixels(start, full, *region)) {
      return *read + filePagesPixels + TurnAndCellPixels(region->size(), full, place, place.square);
    }
  }
  return imaging::DecodePeakPixels(start, full, target) + 3 * side * side;
}

}  // namespace trinkora
