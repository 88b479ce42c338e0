/*
 * Reads and writes the saved main-window placement and converts it between twips and screen
 * pixels. FormatWindowData writes the state and then, only for state 0, the four twip values, in
 * the order ParseWindowData reads them back. DefaultWindowData takes ResetWindowData's size and
 * adds a centred position. TwipsToPixels and PixelsToTwips convert through TwipsPerPixel at the
 * same display scale, and FitOnScreens keeps a restored pixel frame within reach on some screen.
 */
#include "session/window_data.h"

#include "common/number_text.h"
#include "common/rounding.h"
#include "common/screen_scale.h"
#include "common/text_fields.h"

#include <algorithm>

namespace trinkora {

std::optional<WindowData> ParseWindowData(const QString& text) {
  FieldReader reader(text);
  WindowData data;
  const auto state = reader.Int32();
  // Only states 0, 1 and 2 are accepted; a missing or out-of-range state rejects the whole text.
  if (!state || *state < 0 || *state > 2) return std::nullopt;
  data.state = *state;
  // For a minimised or maximised window the rectangle is not read: left, top, width and height
  // stay 0.
  if (data.state != 0) return data;
  const auto left = reader.Int32(), top = reader.Int32(), width = reader.Int32(),
             height = reader.Int32();
  // Left and top may be zero or negative, but width and height must be positive.
  if (!left || !top || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  data.left = *left;
  data.top = *top;
  data.width = *width;
  data.height = *height;
  return data;
}

QString FormatWindowData(const WindowData& data) {
  QString text = PrintNum(data.state) + QStringLiteral("\n");
  // The second line is written only for state 0, matching what ParseWindowData reads back.
  if (data.state == 0)
    text += PrintNum(data.left) + PrintNum(data.top) + PrintNum(data.width) +
            PrintNum(data.height) + QStringLiteral("\n");
  return text;
}

namespace {
QRect ScreenArea(const desktop::ScreenMetrics& screen) {
  // Falls back to a 1024 by 768 area at the origin when no valid primary area is known.
  return screen.primaryAvailable.isValid() ? screen.primaryAvailable : QRect(0, 0, 1024, 768);
}
}  // namespace

WindowData DefaultWindowData(const desktop::ScreenMetrics& screen, float displayScale) {
  const double tpp = TwipsPerPixel(displayScale);
  const QRect area = ScreenArea(screen);
  WindowData data = ResetWindowData(displayScale);
  // The window is centred across the width and placed a third of the free height down, all in
  // twips. For example, with tpp 15 on a 1920-pixel area at left 0 and a width of 12000 twips:
  // left = (28800 - 12000) / 2 = 8400.
  data.left = RoundToInt((area.width() * tpp - data.width) / 2 + area.left() * tpp);
  data.top = RoundToInt((area.height() * tpp - data.height) / 3 + area.top() * tpp);
  return data;
}

WindowData ResetWindowData(float displayScale) {
  const double tpp = TwipsPerPixel(displayScale);
  WindowData data;
  // Width is 800 design pixels scaled by displayScale, then turned into twips. Left and top stay
  // 0, the top left corner.
  data.width = RoundToInt(800 * tpp * displayScale);
  data.height = RoundToInt(600 * tpp * displayScale);
  return data;
}

QRect TwipsToPixels(const WindowData& data, float displayScale) {
  const double tpp = TwipsPerPixel(displayScale);
  // Each of the four values is divided by tpp and rounded on its own.
  return QRect(RoundToInt(data.left / tpp), RoundToInt(data.top / tpp),
               RoundToInt(data.width / tpp), RoundToInt(data.height / tpp));
}

WindowData PixelsToTwips(const QRect& frame, std::int32_t state, float displayScale) {
  const double tpp = TwipsPerPixel(displayScale);
  WindowData data;
  data.state = state;
  data.left = RoundToInt(frame.left() * tpp);
  data.top = RoundToInt(frame.top() * tpp);
  data.width = RoundToInt(frame.width() * tpp);
  data.height = RoundToInt(frame.height() * tpp);
  return data;
}

QRect FitOnScreens(const QRect& frame, const desktop::ScreenMetrics& screen) {
  QList<QRect> areas = screen.screensAvailable;
  // Without a screen list, the primary available area (or its fallback) is the only area tried.
  if (areas.isEmpty()) areas << ScreenArea(screen);
  // Enough of the window must show on one screen to take hold of it again.
  constexpr int kGrip = 48;
  for (const QRect& area : areas) {
    const QRect shown = area.intersected(frame);
    // A screen is taken only if at least kGrip pixels of the frame show on it in both directions,
    // or the whole frame where it is smaller. The frame's top may also be at most kGrip above the
    // screen's top.
    if (shown.width() < std::min(kGrip, frame.width()) ||
        shown.height() < std::min(kGrip, frame.height()) || frame.top() < area.top() - kGrip)
      continue;
    // A frame that fits the screen's size comes back unchanged, even if part of it lies off the
    // screen.
    if (frame.width() <= area.width() && frame.height() <= area.height()) return frame;
    // Otherwise the size is cut to the screen's and the position clamped so the frame lies wholly
    // inside. For example, an area spanning 0..1919 and a frame 2000 wide at left 100 become width
    // 1920 at left 0.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
  }
  // No screen shows enough of the frame: it is cut to the first area's size and centred on that
  // area.
  const QRect& primary = areas.constFirst();
  QRect fitted(QPoint(), frame.size().boundedTo(primary.size()));
  fitted.moveTopLeft(primary.topLeft() + QPoint((primary.width() - fitted.width()) / 2,
                                                (primary.height() - fitted.height()) / 2));
  return fitted;
}

}  // namespace trinkora
