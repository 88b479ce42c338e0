#pragma once
// Colours at the imaging kit's surface are the platform's packed blue-green-red values,
// 0x00BBGGRR: red in the lowest byte. The top byte is ignored: kit images are opaque.

#include <QColor>
#include <QRgb>

#include <cstdint>
#include <optional>

namespace trinkora::imaging {

using BgrColor = std::int32_t;

// "No colour" where a colour is optional: the kit paints white there.
inline constexpr std::optional<BgrColor> kNoColor = std::nullopt;
inline constexpr BgrColor kWhite = 0xFFFFFF;
inline constexpr BgrColor kBlack = 0x000000;

inline constexpr QRgb BgrToRgb(BgrColor bgr) {
  const auto v = static_cast<std::uint32_t>(bgr);
  return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

inline constexpr BgrColor RgbToBgr(QRgb rgb) {
  return static_cast<BgrColor>(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
}

inline QColor BgrToQColor(BgrColor bgr) { return QColor::fromRgb(BgrToRgb(bgr)); }
inline BgrColor QColorToBgr(const QColor& color) { return RgbToBgr(color.rgb()); }

// The colour to paint for an optional colour: white when there is none.
inline constexpr QRgb OrWhite(std::optional<BgrColor> color) {
  return BgrToRgb(color.value_or(kWhite));
}

}  // namespace trinkora::imaging
