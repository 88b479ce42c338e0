#pragma once
// Colour packing. A packed colour is a signed 32-bit value whose lowest byte is byte 0; the
// program's colours are in the platform's blue-green-red order (0x00BBGGRR: red is byte 0),
// the 3D layer's in red-green-blue order. Pure green 0x00FF00 is the transparency key in both.

#include "platform/render3d/math_types.h"

#include <cstdint>

namespace trinkora {

struct ColorBytes {
  std::int16_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;  // each 0-255, b0 the lowest byte
  friend bool operator==(const ColorBytes&, const ColorBytes&) = default;
};

ColorBytes SplitColorBytes(std::int32_t packed);
ColorBytes ReorderColorBytes(const ColorBytes& bytes);  // bytes 0 and 2 exchanged
// r + 256 g + 65536 b with a in the top byte; a of 128 or more gives a negative value with the
// bit pattern of a * 2^24. Each argument counts with its low 8 bits.
std::int32_t PackColorBytes(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a);
std::int32_t PackColorRecord(const ColorBytes& bytes);
// Bytes 0 and 2 exchanged, 1 and 3 kept: blue-green-red to red-green-blue and back.
std::int32_t SwapRedBlue(std::int32_t packed);
// Each component times 255, halves to even, held to 0-255.
ColorBytes ColorValueToBytes(const render3d::ColorValue& color);

render3d::Vector3 MakeVector3(float x, float y, float z);

}  // namespace trinkora
