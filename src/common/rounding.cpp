#include "common/rounding.h"

#include <cmath>
#include <limits>

namespace trinkora {

double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  // rint rounds in the current rounding mode, which is round-to-nearest-even unless someone
  // changed it; do it by hand so the rule never depends on that global state.
  const double floor = std::floor(x);
  const double diff = x - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1.0;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

namespace {

template <class Int>
std::optional<Int> ToIntChecked(double x) {
  const double r = RoundHalfEven(x);
  if (!std::isfinite(r)) return std::nullopt;
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(r);
}

}  // namespace

std::optional<std::int16_t> ToInt16(double x) { return ToIntChecked<std::int16_t>(x); }
std::optional<std::int32_t> ToInt32(double x) { return ToIntChecked<std::int32_t>(x); }

std::int32_t RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEven(x);
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace trinkora
