#pragma once
// 32-bit floats from 64-bit work, as the carried procedures store their results: a value past
// the float range becomes an infinity instead of an undefined conversion.

#include <cmath>
#include <limits>

namespace trinkora::carried {

inline float ToSingle(double x) {
  constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
  if (std::isfinite(x) && std::fabs(x) > kMax)
    return x < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

}  // namespace trinkora::carried
