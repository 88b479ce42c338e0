#pragma once
// Turning fractional values into whole numbers. A value exactly halfway goes to the even
// neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), the rule for every size, position and index.

#include <cstdint>
#include <optional>

namespace trinkora {

// Nearest whole value, halves to even; NaN and infinities come back unchanged.
double RoundHalfEven(double x);

// Halves to even, then the range check a 16- or 32-bit store needs: nullopt for a value that
// does not fit or is not a number.
std::optional<std::int16_t> ToInt16(double x);
std::optional<std::int32_t> ToInt32(double x);

// Halves to even, held to the 32-bit range (NaN gives 0). For pixel geometry, where an out of
// range value can only come from a degenerate size and clamping is the useful answer.
std::int32_t RoundToInt(double x);

}  // namespace trinkora
