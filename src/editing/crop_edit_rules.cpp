/*
 * Works out the crop and edit dialog's sizes and mappings as pure functions of sizes, boxes and
 * paths: how the display copy fits the picture area, how the band maps back to picture pixels, the
 * border canvas, the slice and photo output sizes, the thumbnail's path and the caption shown
 * while dragging. No function touches a widget or keeps state, so they can be called in any order.
 */
#include "editing/crop_edit_rules.h"

#include "common/number_text.h"
#include "common/rounding.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace trinkora {

QSize CropDisplaySize(QSize picture, QSize area) {
  if (picture.isEmpty() || area.isEmpty()) return {};
  const float sW = static_cast<float>(static_cast<double>(picture.width()) / area.width());
  const float sH = static_cast<float>(static_cast<double>(picture.height()) / area.height());
  // The larger ratio makes the tighter side fit. For example, a 1000x500 picture in a 400x400 area
  // gives sW 2.5 and sH 1.25, so s is 2.5 and the display copy is 400x200.
  const float s = sH > sW ? sH : sW;
  const int w = std::max(1, RoundToInt(picture.width() / static_cast<double>(s)));
  const int h = std::max(1, RoundToInt(picture.height() / static_cast<double>(s)));
  return {w, h};
}

std::optional<QRect> MapCropBox(const CropBox& box, QSize display, QSize picture) {
  if (display.isEmpty() || picture.isEmpty()) return std::nullopt;
  const auto map = [](float v, int from, int to) {
    // Each band edge is rounded half to even to a whole display pixel before scaling. For example,
    // a left of 10.5 on a 400-wide display of a 1000-wide picture becomes 10, then 25.
    const double whole = RoundHalfEven(static_cast<double>(v));
    return RoundToInt(whole / from * to);
  };
  const int l = std::clamp(map(box.left, display.width(), picture.width()), 0, picture.width());
  const int r = std::clamp(map(box.right, display.width(), picture.width()), 0, picture.width());
  const int t = std::clamp(map(box.top, display.height(), picture.height()), 0, picture.height());
  const int b =
      std::clamp(map(box.bottom, display.height(), picture.height()), 0, picture.height());
  // Clamping collapses a box that lies wholly outside the picture to zero width or height, so this
  // test refuses it as well.
  if (r <= l || b <= t) return std::nullopt;
  return QRect(l, t, r - l, b - t);
}

BorderCanvas AddBorderCanvas(QSize picture) {
  BorderCanvas c;
  // Each side grows by a quarter. For example, a 200x80 picture gives a 250x100 canvas with the
  // picture at (25, 10).
  c.size = {RoundToInt(picture.width() * 1.25), RoundToInt(picture.height() * 1.25)};
  c.x = RoundToInt((c.size.width() - picture.width()) / 2.0);
  c.y = RoundToInt((c.size.height() - picture.height()) / 2.0);
  return c;
}

namespace {
// The kit's proportional resample: the height follows the width, at least one pixel.
QSize ToWidth(QSize picture, int width) {
  // Only reached with a positive width: SliceOkSizesFor returns early on an empty picture, and
  // PhotoSaveSize calls this only for widths over 800.
  const double h = static_cast<double>(picture.height()) * width / picture.width();
  return {width, std::max(1, RoundToInt(h))};
}
}  // namespace

SliceOkSizes SliceOkSizesFor(QSize picture, int thumbSide) {
  SliceOkSizes s;
  if (picture.isEmpty()) return s;
  const float ratio = static_cast<float>(static_cast<double>(picture.width()) / picture.height());
  // A narrow picture is widened with its proportions kept, so 300x200 becomes 600x400; a picture
  // 600 or more wide keeps its size.
  s.written = picture.width() < 600 ? ToWidth(picture, 600) : picture;
  const double tw = thumbSide;
  // A wide picture fills the thumbnail's width and is centred vertically. For example, 300x200
  // with side 64 gives a 64x43 picture at y 11; a square or tall picture fills the height and is
  // centred horizontally instead.
  if (ratio > 1.0f) {
    const double h = tw / static_cast<double>(ratio);
    s.thumbPicture = {thumbSide, std::max(1, RoundToInt(h))};
    s.thumbY = RoundToInt((tw - h) / 2);
  } else {
    const double w = static_cast<double>(ratio) * tw;
    s.thumbPicture = {std::max(1, RoundToInt(w)), thumbSide};
    s.thumbX = RoundToInt((tw - w) / 2);
  }
  return s;
}

QSize PhotoSaveSize(QSize picture) {
  if (picture.width() > 800) return ToWidth(picture, 800);
  return picture;
}

QString ThumbPathFor(const QString& picturePath) {
  const QFileInfo info(picturePath);
  static const QRegularExpression number(QStringLiteral("^Picture(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = number.match(info.fileName());
  // The digits pass through a number, so leading zeros drop: Picture007.png gives ThumbPic7.jpg.
  const QString n = m.hasMatch() ? QString::number(m.captured(1).toLongLong()) : QStringLiteral("0");
  return info.path() + QStringLiteral("/ThumbPic") + n + QStringLiteral(".jpg");
}

std::optional<QString> BandCaption(float width, float height) {
  const double w = RoundHalfEven(std::fabs(static_cast<double>(width)));
  const float h = std::fabs(height);
  // A zero height returns before the division, while a zero width still gives a caption with ratio
  // 0.
  if (h == 0.0f) return std::nullopt;
  const float ratio = static_cast<float>(w / static_cast<double>(h));
  return QStringLiteral("Rectangle Size: ") + StrNum(static_cast<double>(w)).trimmed() +
         QStringLiteral(" x ") + StrNum(h).trimmed() + QStringLiteral("   Ratio: ") +
         StrNum(ratio);
}

}  // namespace trinkora
