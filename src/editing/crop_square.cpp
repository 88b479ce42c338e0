#include "editing/crop_square.h"

#include "platform/imaging/kit_image.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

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
  if (size.isEmpty() || geo.CropWidth < 1 ||
      static_cast<qint64>(geo.CropWidth) * geo.CropWidth > kMaxCropPixels)
    return {};
  QImage view(size, QImage::Format_RGB32);
  DrawCropSquare(view, turned, geo.CropLeft, geo.CropTop, geo.CropWidth, background);
  const QPolygonF mask = MaskPolygon(type, size.width(), size.height());
  if (!mask.isEmpty()) {
    QPainter painter(&view);
    painter.setPen(QPen(QColor(kEditorMaskColor), 1));
    painter.setBrush(QColor(kEditorMaskColor));
    painter.drawPolygon(mask);
  }
  return view;
}

QImage BuildPrintCell(const QImage& turned, const SliceGeometry& geo, int type, QRgb background) {
  if (!ValidSliceType(type)) return {};
  // The square at whole pixels of the turned picture, rounded halves up.
  const double W = turned.width(), H = turned.height();
  const int px0 = static_cast<int>(RoundIt(geo.CropU * W, 0));
  const int py0 = static_cast<int>(RoundIt(geo.CropV * H, 0));
  const int side = static_cast<int>(RoundIt(geo.CropUSize * W, 0));
  QImage square = CutCropSquare(turned, px0, py0, side, background);
  if (square.isNull()) return {};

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

QImage PrintCellForSlice(const QImage& picture, const SliceRecord& slice, QRgb background) {
  if (picture.isNull()) return {};
  SliceRecord placed = slice;
  const float cropUnit = slice.Width * 0.15f;
  if (!PlacementUsable(placed, cropUnit)) return {};
  const QImage turned = TurnPicture(picture, slice.Rot, background);
  SliceGeometry geo;
  if (!CalculateSliceAndTriangles(placed, cropUnit, {turned.width(), turned.height()}, geo))
    return {};
  return BuildPrintCell(turned, geo, slice.Type, background);
}

}  // namespace trinkora
