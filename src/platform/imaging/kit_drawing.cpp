// Drawing on kit images: lines, fills, placed images and text, all opaque in the pen colour.

#include "platform/desktop/fonts.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/kit_pixels.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace trinkora::imaging {

namespace {

// A painter for crisp, opaque drawing: no antialiasing, pixels replaced, not blended.
void MakeCrisp(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
}

QString FamilyFor(const QString& name) {
  if (name.compare(QLatin1String("Verdana"), Qt::CaseInsensitive) == 0)
    return QString::fromLatin1(desktop::kSansFamily);
  if (name.compare(QLatin1String("Lucida Calligraphy"), Qt::CaseInsensitive) == 0)
    return QString::fromLatin1(desktop::kChanceryFamily);
  return name;
}

// Font metrics are taken on an image, so measuring and drawing see the same device.
const QImage& MetricsDevice() {
  static const QImage device(1, 1, QImage::Format_RGB32);
  return device;
}

}  // namespace

QFont KitImage::QtFont() const {
  QFont font(FamilyFor(font_.name));
  font.setPixelSize(std::max(1, HalfEven(font_.size * 96.0 / 72.0)));
  font.setBold((font_.style & 1) != 0);
  font.setItalic((font_.style & 2) != 0);
  font.setUnderline((font_.style & 4) != 0);
  font.setStrikeOut((font_.style & 8) != 0);
  // Grey-scale edges only: coloured sub-pixel fringes would end up in saved and printed pictures.
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}

namespace {

// The outline of a line of the given width with square ends, in pixel space where pixel
// (x, y) is the square from (x, y) to (x + 1, y + 1): the line runs between the centres of its
// end pixels, and a pixel is drawn when its centre lies inside. Filling this outline, rather
// than stroking with a pen, gives the same pixels wherever the line lies, also where it runs
// along the picture's edge or past it.
QPolygonF LineOutline(QPointF from, QPointF to, double width) {
  from += QPointF(0.5, 0.5);
  to += QPointF(0.5, 0.5);
  const QPointF delta = to - from;
  const double length = std::hypot(delta.x(), delta.y());
  const QPointF along = length > 0 ? delta / length : QPointF(1, 0);
  const QPointF across(-along.y(), along.x());
  const QPointF a = along * (width / 2), n = across * (width / 2);
  return QPolygonF{{from - a - n, to + a - n, to + a + n, from - a + n}};
}

}  // namespace

void KitImage::Line(int x1, int y1, int x2, int y2) {
  RequirePicture("draw on");
  QPainter painter(&image_);
  MakeCrisp(painter);
  painter.setPen(Qt::NoPen);
  painter.setBrush(BgrToQColor(penColor_));
  painter.drawPolygon(LineOutline(QPointF(x1, y1), QPointF(x2, y2), lineWidth_));
}

void KitImage::FillRectangle(QPoint p1, QPoint p2) {
  RequirePicture("draw on");
  const int left = std::max(std::min(p1.x(), p2.x()), 0);
  const int right = std::min(std::max(p1.x(), p2.x()), image_.width());
  const int top = std::max(std::min(p1.y(), p2.y()), 0);
  const int bottom = std::min(std::max(p1.y(), p2.y()), image_.height());
  if (right <= left || bottom <= top) return;
  const QRect area(left, top, right - left, bottom - top);
  QPainter painter(&image_);
  MakeCrisp(painter);
  painter.fillRect(area, BgrToQColor(penColor_));
}

void KitImage::Polygon(std::span<const QPoint> points) {
  RequirePicture("draw on");
  if (points.empty()) return;
  QPolygonF area;
  for (const QPoint& p : points) area << QPointF(p) + QPointF(0.5, 0.5);
  QPainter painter(&image_);
  MakeCrisp(painter);
  painter.setPen(Qt::NoPen);
  painter.setBrush(BgrToQColor(penColor_));
  painter.drawPolygon(area, Qt::WindingFill);
  // The edges in the line width, so the corner pixels themselves are part of the shape.
  for (size_t i = 0; i < points.size(); ++i) {
    const QPoint& a = points[i];
    const QPoint& b = points[(i + 1) % points.size()];
    painter.drawPolygon(LineOutline(a, b, lineWidth_));
  }
}

void KitImage::FillAt(QPoint point, double tolerance) {
  RequirePicture("fill");
  if (!image_.rect().contains(point))
    throw ImagingError(QStringLiteral("The point (%1, %2) lies outside the picture.")
                           .arg(point.x())
                           .arg(point.y()));
  const double limit = ChannelTolerance(tolerance);
  const int w = image_.width(), h = image_.height();
  const QRgb seed = image_.pixel(point);
  const QRgb paint = BgrToRgb(penColor_);
  std::vector<bool> done(static_cast<size_t>(w) * h, false);
  auto line = [&](int y) { return reinterpret_cast<QRgb*>(image_.scanLine(y)); };
  auto fillable = [&](const QRgb* row, int x, int y) {
    return !done[static_cast<size_t>(y) * w + x] && SameColor(row[x], seed, limit);
  };
  // Scan-line fill: each run is filled whole, and the rows above and below are searched for
  // the runs that touch it.
  std::vector<QPoint> pending{point};
  while (!pending.empty()) {
    const QPoint p = pending.back();
    pending.pop_back();
    QRgb* row = line(p.y());
    if (!fillable(row, p.x(), p.y())) continue;
    int left = p.x(), right = p.x();
    while (left > 0 && fillable(row, left - 1, p.y())) --left;
    while (right + 1 < w && fillable(row, right + 1, p.y())) ++right;
    for (int x = left; x <= right; ++x) {
      row[x] = paint;
      done[static_cast<size_t>(p.y()) * w + x] = true;
    }
    for (const int y : {p.y() - 1, p.y() + 1}) {
      if (y < 0 || y >= h) continue;
      const QRgb* next = line(y);
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        const bool open = fillable(next, x, y);
        if (open && !inRun) pending.emplace_back(x, y);
        inRun = open;
      }
    }
  }
}

void KitImage::PlaceImage(const KitImage& other, int x, int y) {
  RequirePicture("draw on");
  other.RequirePicture("place");
  const QImage source = other.image_;  // a picture placed on itself is read before it changes
  QPainter painter(&image_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(x, y, source);
}

QSize KitImage::MeasureText(const QString& text) const {
  const QFontMetrics metrics(QtFont(), &MetricsDevice());
  return {metrics.horizontalAdvance(text), metrics.height()};
}

void KitImage::WriteText(int x, int y, const QString& text) {
  RequirePicture("write on");
  const QFont font = QtFont();
  const QFontMetrics metrics(font, &MetricsDevice());
  const QSize box(metrics.horizontalAdvance(text), metrics.height());
  QPainter painter(&image_);
  painter.translate(x, y);
  painter.rotate(font_.angle);  // clockwise on screen, about the text box's top left corner
  if (font_.background && !box.isEmpty()) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), box), BgrToQColor(*font_.background));
  }
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font);
  painter.setPen(BgrToQColor(penColor_));
  painter.drawText(QPointF(0, metrics.ascent()), text);
}

}  // namespace trinkora::imaging
