/*
 * Moves colours between packed 32-bit values, per-byte records and the 3D layer's float
 * components; SwapRedBlue is the split, reorder and repack chain of the three byte helpers.
 */
#include "common/colors.h"

#include "common/rounding.h"

#include <algorithm>

namespace trinkora {

ColorBytes SplitColorBytes(std::int32_t packed) {
  // Shifting the unsigned bit pattern keeps byte 3 within 0-255 even when the packed value is
  // negative.
  const auto bits = static_cast<std::uint32_t>(packed);
  return {static_cast<std::int16_t>(bits & 0xFF), static_cast<std::int16_t>((bits >> 8) & 0xFF),
          static_cast<std::int16_t>((bits >> 16) & 0xFF),
          static_cast<std::int16_t>((bits >> 24) & 0xFF)};
}

ColorBytes ReorderColorBytes(const ColorBytes& bytes) {
  // For 0x00112233 the split gives b0 0x33 and b2 0x11; after the exchange the repack yields
  // 0x00332211.
  return {bytes.b2, bytes.b1, bytes.b0, bytes.b3};
}

std::int32_t PackColorBytes(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a) {
  const std::uint32_t bits = (static_cast<std::uint32_t>(r) & 0xFF) |
                             ((static_cast<std::uint32_t>(g) & 0xFF) << 8) |
                             ((static_cast<std::uint32_t>(b) & 0xFF) << 16) |
                             ((static_cast<std::uint32_t>(a) & 0xFF) << 24);
  return static_cast<std::int32_t>(bits);
}

std::int32_t PackColorRecord(const ColorBytes& bytes) {
  return PackColorBytes(bytes.b0, bytes.b1, bytes.b2, bytes.b3);
}

std::int32_t SwapRedBlue(std::int32_t packed) {
  return PackColorRecord(ReorderColorBytes(SplitColorBytes(packed)));
}

ColorBytes ColorValueToBytes(const render3d::ColorValue& color) {
  auto byte = [](float v) {
    // The value is clamped after scaling: 1.2 gives 306, which is held to 255, and a negative
    // component gives 0.
    return static_cast<std::int16_t>(std::clamp(RoundToInt(static_cast<double>(v) * 255.0), 0, 255));
  };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

render3d::Vector3 MakeVector3(float x, float y, float z) { return {x, y, z}; }

}  // namespace trinkora
