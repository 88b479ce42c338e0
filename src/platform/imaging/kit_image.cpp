// Loading, transforming, adjusting and saving kit images. Drawing is in kit_drawing.cpp.

#include "platform/imaging/kit_image.h"

#include "platform/desktop/clipboard.h"
#include "platform/files/durable_file.h"
#include "platform/imaging/kit_pixels.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/threads/parallel.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace trinkora::imaging {

namespace {

// A large turn is painted on at most this many threads, or as many as there are cores.
constexpr unsigned kTurnThreads = 4;

// Paints source onto a new opaque canvas at (x, y), replacing what was there.
QImage Compose(int width, int height, QRgb background, const QImage& source, int x, int y) {
  QImage canvas = NewOpaqueImage(width, height, background);
  QPainter painter(&canvas);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(x, y, source);
  return canvas;
}

// The canvas side of a picture turned by a non-quarter angle; the small allowance keeps a
// side that is whole up to rounding noise from growing by one.
int TurnedSide(double along, double across, double cosine, double sine) {
  return static_cast<int>(std::ceil(along * std::abs(cosine) + across * std::abs(sine) - 1e-6));
}

// The angle in degrees from 0 up to 360; raises for one that is not a number.
double NormalAngle(double degrees) {
  if (!std::isfinite(degrees)) throw ImagingError(QStringLiteral("The angle is not a number."));
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360.0;
  return angle;
}

// The number of whole quarter turns the angle (0 up to 360) is, or -1 when it is none.
int QuarterTurns(double angle) {
  const double quarters = std::round(angle / 90.0);
  if (std::abs(angle - quarters * 90.0) < 1e-9) return static_cast<int>(quarters) % 4;
  return -1;
}

// The rows of the bands a turned canvas is painted in.
constexpr int kTurnBandRows = 256;

// Rows top up to top + band.height() of the turned canvas, painted into band (as wide as the
// canvas): the picture turned clockwise by a non-quarter angle about the canvas centre.
void PaintTurnedBand(QImage& band, const QImage& picture, double angle, QSize turned, int top) {
  QPainter painter(&band);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.translate(turned.width() / 2.0, turned.height() / 2.0 - top);
  painter.rotate(angle);  // y points down, so a positive angle turns clockwise on screen
  painter.translate(-picture.width() / 2.0, -picture.height() / 2.0);
  painter.drawImage(0, 0, picture);
}

}  // namespace

QString PictureLimitsText(QSize size) {
  return QStringLiteral("The picture would be %1 × %2 pixels; pictures of up to %3 megapixels "
                        "and %4 pixels a side can be opened again.")
      .arg(size.width())
      .arg(size.height())
      .arg(kMaxPicturePixels / 1'000'000)
      .arg(kMaxPictureSide);
}

QSize TurnedPictureSize(QSize size, double degrees) {
  if (!std::isfinite(degrees) || size.isEmpty()) return size;
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360.0;
  const double quarters = std::round(angle / 90.0);
  if (std::abs(angle - quarters * 90.0) < 1e-9)
    return static_cast<int>(quarters) % 2 == 0 ? size : size.transposed();
  const double radians = angle * M_PI / 180.0;
  const double cosine = std::cos(radians), sine = std::sin(radians);
  return {TurnedSide(size.width(), size.height(), cosine, sine),
          TurnedSide(size.height(), size.width(), cosine, sine)};
}

void KitImage::RequirePicture(const char* operation) const {
  if (image_.isNull())
    throw ImagingError(QStringLiteral("There is no picture to %1.").arg(QLatin1String(operation)));
}

// ---- Input

void KitImage::LoadFile(const QString& path) { image_ = DecodePictureFile(path); }

void KitImage::LoadImage(const KitImage& other) {
  other.RequirePicture("copy");
  image_ = other.image_;
}

void KitImage::LoadPicture(const QImage& picture) {
  if (picture.isNull()) throw ImagingError(QStringLiteral("There is no picture to load."));
  CheckResultSize(picture.width(), picture.height());
  image_ = MakeOpaque(picture);
}

void KitImage::LoadClipboard(const desktop::Clipboard& clipboard) {
  const QImage picture = clipboard.Image();
  if (picture.isNull()) throw ImagingError(QStringLiteral("The clipboard holds no picture."));
  if (!FitsPictureLimits(picture.size()))
    throw ImagingError(QStringLiteral("The picture on the clipboard is too large (%1 × %2 pixels).")
                           .arg(picture.width())
                           .arg(picture.height()));
  image_ = MakeOpaque(picture);
}

void KitImage::LoadDeviceContext(const QImage& surface, int x, int y, int width, int height) {
  if (surface.isNull()) throw ImagingError(QStringLiteral("There is no picture to copy from."));
  CheckResultSize(width, height);
  image_ = Compose(width, height, qRgb(255, 255, 255), MakeOpaque(surface), -x, -y);
}

void KitImage::NewImage(int width, int height, std::optional<BgrColor> color) {
  image_ = NewOpaqueImage(width, height, OrWhite(color));
}

PictureInfo KitImage::FileInfo(const QString& path) { return ProbePictureFile(path); }

// ---- Info

BgrColor KitImage::Pixel(int x, int y) const {
  RequirePicture("read");
  if (!image_.rect().contains(x, y))
    throw ImagingError(
        QStringLiteral("The point (%1, %2) lies outside the picture.").arg(x).arg(y));
  return RgbToBgr(image_.pixel(x, y));
}

// ---- Transform

void KitImage::Crop(int x, int y, int width, int height) {
  RequirePicture("crop");
  // In 64 bits: a rectangle near the ends of the int range must not wrap around.
  const qint64 left = std::max<qint64>(x, 0), top = std::max<qint64>(y, 0);
  const qint64 right = std::min<qint64>(qint64(x) + width, image_.width());
  const qint64 bottom = std::min<qint64>(qint64(y) + height, image_.height());
  if (width <= 0 || height <= 0 || right <= left || bottom <= top)
    throw ImagingError(QStringLiteral("The area to crop lies outside the picture."));
  image_ = image_.copy(int(left), int(top), int(right - left), int(bottom - top));
}

void KitImage::Flip(FlipMode mode) {
  RequirePicture("flip");
  switch (mode) {
    case FlipMode::LeftRight:
      image_ = std::move(image_).mirrored(true, false);
      return;
    case FlipMode::TopBottom:
      image_ = std::move(image_).mirrored(false, true);
      return;
  }
  throw ImagingError(QStringLiteral("Unknown flip code %1.").arg(static_cast<int>(mode)));
}

void KitImage::ResizeCanvas(int width, int height, std::optional<BgrColor> color, int x, int y) {
  RequirePicture("resize");
  image_ = Compose(width, height, OrWhite(color), image_, x, y);
}

void KitImage::Resample(int width, int height) {
  RequirePicture("resample");
  if (width <= 0 || height < 0)
    throw ImagingError(
        QStringLiteral("A picture cannot be resampled to %1 × %2 pixels.").arg(width).arg(height));
  if (height == 0) height = std::max(1, HalfEven(double(width) * image_.height() / image_.width()));
  CheckResultSize(width, height);
  if (width == image_.width() && height == image_.height()) return;
  QImage scaled = image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.isNull())
    throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  image_ = MakeOpaque(scaled);
}

void KitImage::Rotate(double degrees, std::optional<BgrColor> background) {
  RequirePicture("turn");
  const double angle = NormalAngle(degrees);
  const int quarters = QuarterTurns(angle);
  if (quarters >= 0) {
    // Whole quarter turns move the pixels exactly.
    switch (quarters) {
      case 0:
        return;
      case 2:
        image_ = std::move(image_).mirrored(true, true);
        return;
      default:
        image_ = MakeOpaque(image_.transformed(QTransform().rotate(quarters * 90.0)));
        return;
    }
  }
  const QSize turned = TurnedPictureSize(image_.size(), angle);
  const int turnedWidth = turned.width(), turnedHeight = turned.height();
  QImage canvas = NewOpaqueImage(turnedWidth, turnedHeight, OrWhite(background));
  // The canvas is painted in bands of kTurnBandRows rows, large pictures on the worker loop,
  // each band into its own part of the canvas's memory. The painter's smoothing of the
  // picture's outline depends a little on where its band begins, so the bands lie the same on
  // every machine, and a window of the turn across the canvas's width paints the same bands.
  const int bands = (turnedHeight + kTurnBandRows - 1) / kTurnBandRows;
  const qint64 pixels = qint64(turnedWidth) * turnedHeight;
  const unsigned threads = pixels < 1'000'000 ? 1u : kTurnThreads;
  uchar* const bits = canvas.bits();
  auto paintBand = [&](int band) {
    const int top = band * kTurnBandRows;
    const int height = std::min(kTurnBandRows, turnedHeight - top);
    QImage part(bits + qsizetype(top) * canvas.bytesPerLine(), turnedWidth, height,
                canvas.bytesPerLine(), canvas.format());
    PaintTurnedBand(part, image_, angle, turned, top);
  };
  ParallelForUpTo(static_cast<std::size_t>(bands), threads,
                  [&](std::size_t band) { paintBand(static_cast<int>(band)); });
  image_ = std::move(canvas);
}

void KitImage::Trim(double tolerance, std::optional<BgrColor> color) {
  RequirePicture("trim");
  const double limit = ChannelTolerance(tolerance);
  const QRgb border = color ? BgrToRgb(*color) : image_.pixel(0, 0);
  const int w = image_.width(), h = image_.height();
  auto rowIsBorder = [&](int y, int x0, int x1) {
    const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    for (int x = x0; x < x1; ++x)
      if (!SameColor(line[x], border, limit)) return false;
    return true;
  };
  auto columnIsBorder = [&](int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      if (!SameColor(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x], border, limit))
        return false;
    return true;
  };
  int top = 0, bottom = h, left = 0, right = w;
  while (top < h && rowIsBorder(top, 0, w)) ++top;
  if (top == h) return;  // all border: nothing would be left, keep the picture
  while (rowIsBorder(bottom - 1, 0, w)) --bottom;
  while (columnIsBorder(left, top, bottom)) ++left;
  while (columnIsBorder(right - 1, top, bottom)) --right;
  if (top == 0 && left == 0 && bottom == h && right == w) return;
  image_ = image_.copy(left, top, right - left, bottom - top);
}

void KitImage::Offset(int dx, int dy, std::optional<BgrColor> fill) {
  RequirePicture("move");
  image_ = Compose(image_.width(), image_.height(), OrWhite(fill), image_, dx, dy);
}

// ---- Adjust

void KitImage::BrightnessContrast(int brightness, int contrast) {
  RequirePicture("adjust");
  if (brightness < -100 || brightness > 100 || contrast < -100 || contrast > 100)
    throw ImagingError(QStringLiteral("Brightness and contrast must lie between -100 and 100."));
  std::array<uchar, 256> table{};
  const double gain = 1.0 + contrast / 100.0, shift = 128.0 + 2.55 * brightness;
  for (int v = 0; v < 256; ++v)
    table[v] = static_cast<uchar>(std::clamp(HalfEven((v - 128) * gain + shift), 0, 255));
  for (int y = 0; y < image_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int x = 0; x < image_.width(); ++x) {
      const QRgb p = line[x];
      line[x] = qRgb(table[qRed(p)], table[qGreen(p)], table[qBlue(p)]);
    }
  }
}

// ---- Settings

void KitImage::SetLineWidth(int width) {
  if (width < 1) throw ImagingError(QStringLiteral("A line must be at least 1 pixel wide."));
  lineWidth_ = width;
}

void KitImage::SetSaveQuality(int quality) {
  if (quality < 1 || quality > 100)
    throw ImagingError(QStringLiteral("The picture quality must lie between 1 and 100."));
  saveQuality_ = quality;
}

// ---- Output

void KitImage::DrawToDC(QPainter& painter, const QRect& target, RasterOp op) const {
  RequirePicture("draw");
  QImage shown = image_;
  if (op == RasterOp::NotSrcCopy) shown.invertPixels();
  if (target.isEmpty())
    painter.drawImage(QPoint(0, 0), shown);
  else
    painter.drawImage(target, shown);
}

void KitImage::SaveFile(const QString& path, SaveFormat format) const {
  RequirePicture("save");
  const char* name = nullptr;
  switch (format) {
    case SaveFormat::Jpeg:
      name = "jpeg";
      break;
    case SaveFormat::Png:
      name = "png";
      break;
    case SaveFormat::Bmp:
      name = "bmp";
      break;
  }
  if (name == nullptr)
    throw ImagingError(
        QStringLiteral("Unknown picture format code %1.").arg(static_cast<int>(format)));
  auto failed = [&](const QString& reason) {
    return ImagingError(
        QStringLiteral("The picture cannot be saved as %1: %2").arg(Quoted(path), reason));
  };
  if (!FitsPictureLimits(image_.size())) throw failed(PictureLimitsText(image_.size()));
  // Encoded whole first, then written beside the target with every write checked and renamed
  // over it only when complete: a failed save, a full disk included, keeps the old file.
  // Pictures are working files or previews made again from the document, so they are not
  // flushed to the disk one by one.
  // The resolution a file records is the same on every screen (96 dots per inch), so the same
  // picture always gives the same bytes.
  constexpr int kDotsPerMeter = 3780;
  QByteArray bytes;
  if (format == SaveFormat::Png) {
    bytes = EncodePng(image_, kDotsPerMeter);  // our own writer: see png_encoder.h
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, name);
    if (format == SaveFormat::Jpeg) writer.setQuality(saveQuality_);
    QImage picture = image_;
    if (picture.dotsPerMeterX() != kDotsPerMeter || picture.dotsPerMeterY() != kDotsPerMeter) {
      picture.setDotsPerMeterX(kDotsPerMeter);
      picture.setDotsPerMeterY(kDotsPerMeter);
    }
    if (!writer.write(picture)) throw failed(writer.errorString());
  }
  QString reason;
  if (!files::WriteChecked(path, bytes, &reason)) throw failed(reason);
}

void KitImage::CopyToClipboard(desktop::Clipboard& clipboard) const {
  RequirePicture("copy");
  clipboard.SetImage(image_);
}

// ---- Turned windows

QImage ReservedPicture(QSize full) {
  struct Reservation {
    void* at;
    std::size_t bytes;
  };
  CheckResultSize(full.width(), full.height());
  const qsizetype line = qsizetype(full.width()) * 4;
  const std::size_t bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(full.height());
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED)
    throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  // Only the pages the parts' rows touch are taken: no huge pages, which would take the whole
  // width of the picture over many rows for each row of a part.
  madvise(memory, bytes, MADV_NOHUGEPAGE);
  return QImage(
      static_cast<uchar*>(memory), full.width(), full.height(), line, QImage::Format_RGB32,
      [](void* info) {
        const auto* reservation = static_cast<Reservation*>(info);
        munmap(reservation->at, reservation->bytes);
        delete reservation;
      },
      new Reservation{memory, bytes});
}

void PutPart(const QImage& reserved, const QImage& part, QPoint offset) {
  const QRect inside = QRect(offset, part.size()).intersected(reserved.rect());
  if (inside.isEmpty()) return;
  const QImage opaque = MakeOpaque(part);
  // Written in place: a detach would copy the whole picture.
  auto* bits = const_cast<uchar*>(reserved.constBits());
  const qsizetype line = reserved.bytesPerLine();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    std::memcpy(bits + qsizetype(y) * line + qsizetype(inside.left()) * 4,
                opaque.constScanLine(y - offset.y()) + qsizetype(inside.left() - offset.x()) * 4,
                static_cast<std::size_t>(inside.width()) * 4);
}

namespace {

// Whether a window of a turned canvas of size turned covers the canvas's whole width, and so is
// painted in Rotate's bands (PaintRowsAsRotateDoes) rather than alone.
bool AcrossTheCanvas(QRect window, QSize turned) {
  return window.intersected(QRect(QPoint(0, 0), turned)).width() == turned.width();
}

// The rows of window (as wide as the turned canvas) painted into result in the bands Rotate
// paints them in, so every pixel is exactly the whole turn's: the painter samples a turned
// picture at positions it steps along each row in fixed point from where the picture's outline
// starts on that row, so a part drawn on its own, whose outline starts elsewhere, would be
// sampled a rounding step away here and there. Drawn as the whole picture (a part put into
// reserved memory), every pixel the part covers is sampled where the whole turn samples it.
void PaintRowsAsRotateDoes(QImage& result, QRect window, const QImage& picture, QPoint offset,
                           QSize full, double angle, QRgb back) {
  const QSize turned = TurnedPictureSize(full, angle);
  const QRect onCanvas = window.intersected(QRect(QPoint(0, 0), turned));
  QImage whole = picture;
  if (offset != QPoint(0, 0) || picture.size() != full) {
    whole = ReservedPicture(full);
    PutPart(whole, picture, offset);
  }
  QPainter painter(&result);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // One band's memory serves every band: a band of a large turn is several megabytes, which
  // fresh from the system would cost its pages' faults and clearing each time.
  QImage band;
  for (int top = onCanvas.top() / kTurnBandRows * kTurnBandRows; top <= onCanvas.bottom();
       top += kTurnBandRows) {
    const int height = std::min(kTurnBandRows, turned.height() - top);
    if (band.height() == height) band.fill(back);
    else band = NewOpaqueImage(turned.width(), height, back);
    PaintTurnedBand(band, whole, angle, turned, top);
    const QRect rows = onCanvas.intersected(QRect(0, top, turned.width(), band.height()));
    painter.drawImage(rows.topLeft() - window.topLeft(), band,
                      QRect(rows.left(), rows.top() - top, rows.width(), rows.height()));
  }
}

}  // namespace

QImage TurnedPictureWindow(const QImage& source, double degrees, BgrColor background,
                           QRect window) {
  if (source.isNull()) throw ImagingError(QStringLiteral("There is no picture to turn."));
  return TurnedPartWindow(source, QPoint(0, 0), source.size(), degrees, background, window);
}

qint64 TurnedPartWindowPeakPixels(QSize part, QSize full, double degrees, QRect window) {
  const qint64 shown = qint64(window.width()) * window.height();
  const double angle = NormalAngle(degrees);
  // A quarter turn moves a copy of the window's pixels; a window narrower than the canvas is
  // painted alone; one across the canvas's width paints it band by band, from the part put
  // into the whole picture's reserved memory.
  if (QuarterTurns(angle) >= 0) return 2 * shown;
  const QSize turned = TurnedPictureSize(full, angle);
  if (!AcrossTheCanvas(window, turned)) return shown;
  const qint64 copy = part == full ? 0 : qint64(part.width()) * part.height();
  return copy + qint64(turned.width()) * std::min(kTurnBandRows, turned.height()) + shown;
}

QImage TurnedPartWindow(const QImage& source, QPoint offset, QSize full, double degrees,
                        BgrColor background, QRect window) {
  if (source.isNull()) throw ImagingError(QStringLiteral("There is no picture to turn."));
  CheckResultSize(window.width(), window.height());
  const QRgb back = BgrToRgb(background);
  const double angle = NormalAngle(degrees);
  const int quarters = QuarterTurns(angle);
  const QImage picture = MakeOpaque(source);
  const int w = full.width(), h = full.height();
  const int x0 = window.x(), y0 = window.y(), ww = window.width(), wh = window.height();
  const int ox = offset.x(), oy = offset.y();
  if (quarters >= 0) {
    // The part of the unturned picture that the window shows, padded with the background
    // where the window leaves the canvas, then moved as the quarter turn moves it.
    switch (quarters) {
      case 0:
        return Compose(ww, wh, back, picture, ox - x0, oy - y0);
      case 2:
        return Compose(ww, wh, back, picture, ox + x0 + ww - w, oy + y0 + wh - h)
            .mirrored(true, true);
      case 1:
        return Compose(wh, ww, back, picture, ox - y0, oy + x0 + ww - h)
            .transformed(QTransform().rotate(90.0));
      default:
        return Compose(wh, ww, back, picture, ox + y0 + wh - w, oy - x0)
            .transformed(QTransform().rotate(270.0));
    }
  }
  const QSize turned = TurnedPictureSize(full, angle);
  QImage result = NewOpaqueImage(ww, wh, back);
  const QRect onCanvas = window.intersected(QRect(QPoint(0, 0), turned));
  if (onCanvas.isEmpty()) return result;
  if (AcrossTheCanvas(window, turned)) {
    PaintRowsAsRotateDoes(result, window, picture, offset, full, angle, back);
    return result;
  }
  // A window narrower than the canvas (a sheet's crop square, a quadrant's centre) is painted
  // alone, the part drawn where it lies on the picture: only the window's pixels are sampled.
  // The painter steps its samples in fixed point from where each row's span starts, so they
  // may lie a rounding step (a sixteenth of a pixel at most) from where the whole turn's wider
  // spans take them.
  QPainter painter(&result);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.translate(turned.width() / 2.0 - x0, turned.height() / 2.0 - y0);
  painter.rotate(angle);  // y points down, so a positive angle turns clockwise on screen
  painter.translate(-w / 2.0, -h / 2.0);
  painter.drawImage(ox, oy, picture);
  return result;
}

}  // namespace trinkora::imaging
