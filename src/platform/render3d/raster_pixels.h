#pragma once
// The pixel arithmetic of the software device's rasteriser: colour bytes, comparisons, texture
// sampling with wrap, clamp and border addressing, bilinear filtering, the lit-texel tables and
// the stepping of the usual textured span. Inside render3d only (device.cpp, raster_triangle.cpp);
// everything is inline, as it runs once per pixel.

#include "platform/render3d/device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trinkora::render3d::raster {

inline constexpr int kSubPixelBits = 4;  // vertices snap to 1/16 pixel
inline constexpr float kSubPixel = 1 << kSubPixelBits;

inline constexpr std::uint32_t kOpaque = 0xFF000000u;

inline std::uint32_t Div255(std::uint32_t x) { return ((x + 128u) * 257u) >> 16; }  // x <= 65025

inline int ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<int>(v * 255.0f + 0.5f);
}

inline bool Compare(std::uint32_t func, float a, float b) {
  switch (func) {
    case kCmpNever: return false;
    case kCmpLess: return a < b;
    case kCmpEqual: return a == b;
    case kCmpLessEqual: return a <= b;
    case kCmpGreater: return a > b;
    case kCmpNotEqual: return a != b;
    case kCmpGreaterEqual: return a >= b;
    default: return true;
  }
}

struct Rgba {
  std::uint32_t r, g, b, a;
};

inline Rgba Unpack(std::uint32_t p) {
  return {(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu, p >> 24};
}

// Texel index along one axis for coordinate t (already a fraction of the texture size).
struct AxisSample {
  int i0, i1;
  std::uint32_t w1;  // weight of i1, 0..256
};

// A coordinate beyond a million repeats of the picture is taken as 0, as is one that is not a
// number, so the integer arithmetic below never overflows.
inline AxisSample SampleAxis(float t, int size, bool wrap, bool linear) {
  if (!(t > -1e6f && t < 1e6f)) t = 0.0f;
  if (wrap) {
    int whole = static_cast<int>(t);
    if (t < static_cast<float>(whole)) --whole;
    t -= static_cast<float>(whole);  // 0 <= t < 1 (or exactly 1 after rounding)
  } else {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  }
  const float scaled = t * static_cast<float>(size);
  if (!linear) {
    int i = static_cast<int>(scaled);
    if (i >= size) i = wrap ? i - size : size - 1;
    return {i, i, 0};
  }
  const float f = scaled - 0.5f;           // -0.5 <= f <= size - 0.5
  const int i0 = static_cast<int>(f + 1.0f) - 1;  // floor, as f + 1 > 0
  std::uint32_t w1 = static_cast<std::uint32_t>((f - static_cast<float>(i0)) * 256.0f);
  if (w1 > 256u) w1 = 256u;
  int a = i0, b = i0 + 1;
  if (wrap) {
    if (a < 0) a += size;
    if (b >= size) b -= size;
    if (a >= size) a -= size;
  } else {
    if (a < 0) a = 0;
    if (b >= size) b = size - 1;
    if (a >= size) a = size - 1;
  }
  return {a, b, w1};
}

// The texture level as plain values, read once per triangle rather than once per pixel.
struct LevelView {
  const std::uint32_t* pixels;
  int width, height;
};

// Bilinear filtering on whole bytes: the four weights are in 1/256 and add up to 256, so each
// weighted sum of a channel stays below 65536. Spread out to 16 bits a channel in a 64-bit
// word, all four channels of a texel are weighted with one multiplication. p00 .. p11 are the
// four texels around a point, fx and fy (0..256) the weights of the second column and of the
// second row.
inline std::uint64_t SpreadChannels(std::uint32_t p) {
  return (p & 0x00FF00FFu) | (static_cast<std::uint64_t>(p & 0xFF00FF00u) << 24);
}

inline std::uint32_t Blend4(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                            std::uint32_t p11, std::uint32_t fx, std::uint32_t fy) {
  const std::uint32_t w11 = (fx * fy) >> 8;
  const std::uint32_t w10 = (fx * (256 - fy)) >> 8;
  const std::uint32_t w01 = ((256 - fx) * fy) >> 8;
  const std::uint32_t w00 = 256 - w11 - w10 - w01;
  const std::uint64_t sum = (SpreadChannels(p00) * w00 + SpreadChannels(p10) * w10 +
                             SpreadChannels(p01) * w01 + SpreadChannels(p11) * w11) >> 8 &
                            0x00FF00FF00FF00FFull;
  return static_cast<std::uint32_t>(sum & 0x00FF00FFu) |
         (static_cast<std::uint32_t>(sum >> 24) & 0xFF00FF00u);
}

inline std::uint32_t SampleTexture(LevelView tex, float u, float v, bool wrapU, bool wrapV,
                                   bool linear) {
  const AxisSample sx = SampleAxis(u, tex.width, wrapU, linear);
  const AxisSample sy = SampleAxis(v, tex.height, wrapV, linear);
  const std::uint32_t* px = tex.pixels;
  const std::size_t w = static_cast<std::size_t>(tex.width);
  const std::uint32_t* row0 = px + static_cast<std::size_t>(sy.i0) * w;
  const std::uint32_t p00 = row0[sx.i0];
  if (!linear) return p00;
  const std::uint32_t* row1 = px + static_cast<std::size_t>(sy.i1) * w;
  return Blend4(p00, row0[sx.i1], row1[sx.i0], row1[sx.i1], sx.w1, sy.w1);
}

// ---- The usual textured span -----------------------------------------------------------------
//
// One lit colour times the texture, depth less-or-equal, no blending: what nearly every frame
// of the preview draws. Texture coordinates are divided by the interpolated 1/w exactly at the
// ends of runs of pixels and stepped along a parabola in between, in whole numbers of 1/65536
// texel, so the inner loop has neither division nor floating-point texture arithmetic. The
// parabola meets the true coordinates at both ends of the run and bends as they do in its
// middle, so it strays only by the third-order term of the perspective division. A run is at
// most kRunLength pixels and shorter where the picture recedes steeply enough for that to
// exceed kRunError texel. Every step is exact or done the same way everywhere, so every
// machine draws the same.

inline constexpr int kRunLength = 32;
inline constexpr float kRunError = 1.0f / 128.0f;
inline constexpr auto kInverse = [] {
  std::array<double, kRunLength + 1> inv{};
  for (int i = 1; i <= kRunLength; ++i) inv[static_cast<std::size_t>(i)] = 1.0 / i;
  return inv;
}();

// Floor of a double that fits in 64 bits, without a library call.
inline std::int64_t FloorToInt64(double v) {
  std::int64_t i = static_cast<std::int64_t>(v);
  if (v < static_cast<double>(i)) --i;
  return i;
}

// The nearest whole number to a double that fits in 64 bits, halves rounding up.
inline std::int64_t RoundToInt64(double v) { return FloorToInt64(v + 0.5); }

// A texture coordinate (a fraction of the picture) in 1/65536 texel; with bilinear filtering
// the texel centres lie at whole texels. The product is exact in double precision.
inline std::int64_t TexelFixed(float t, int size, bool linear) {
  if (!(t > -1e6f && t < 1e6f)) t = 0.0f;
  double s = static_cast<double>(t) * static_cast<double>(size);
  if (linear) s -= 0.5;
  return FloorToInt64(s * 65536.0);
}

// The two texels along one axis around fixed-point coordinate c.
struct AxisTexels {
  int a, b;
};

inline AxisTexels AxisAt(std::int64_t c, int size, bool wrap) {
  const std::int64_t i = c >> 16;  // floor
  if (static_cast<std::uint64_t>(i) < static_cast<std::uint64_t>(size - 1))
    return {static_cast<int>(i), static_cast<int>(i) + 1};
  if (wrap) {
    std::int64_t a = i % size;
    if (a < 0) a += size;
    const int ai = static_cast<int>(a);
    return {ai, ai + 1 == size ? 0 : ai + 1};
  }
  auto clampTo = [size](std::int64_t v) {
    return static_cast<int>(v < 0 ? 0 : (v >= size ? size - 1 : v));
  };
  return {clampTo(i), clampTo(i + 1)};
}

inline std::uint32_t Nearest(const LevelView& tex, std::int64_t cu, std::int64_t cv, bool wrapU,
                             bool wrapV) {
  const int x = AxisAt(cu, tex.width, wrapU).a;
  const int y = AxisAt(cv, tex.height, wrapV).a;
  return tex.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.width) +
                    static_cast<std::size_t>(x)];
}

// The lit colour times a texel, a table per channel (each entry already in place), so a pixel
// costs three look-ups instead of three multiplications and divisions.
struct Modulator {
  std::uint32_t r[256], g[256], b[256];
#if defined(__SSE2__)
  __m128i lit;  // the lit colour, 16 bits a channel in the order of a pixel's bytes, alpha 0
#endif
  Modulator(std::uint32_t mr, std::uint32_t mg, std::uint32_t mb) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      r[i] = kOpaque | (Div255(i * mr) << 16);
      g[i] = Div255(i * mg) << 8;
      b[i] = Div255(i * mb);
    }
#if defined(__SSE2__)
    lit = _mm_setr_epi16(static_cast<short>(mb), static_cast<short>(mg), static_cast<short>(mr),
                         0, 0, 0, 0, 0);
#endif
  }
  std::uint32_t operator()(std::uint32_t t) const {
    return r[(t >> 16) & 0xFFu] | g[(t >> 8) & 0xFFu] | b[t & 0xFFu];
  }

  // Bilinear filtering of four texels and the lit colour in one, the same arithmetic as Blend4
  // followed by the tables: where the processor has 16-bit lanes, all four channels at once.
  std::uint32_t Filtered(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                         std::uint32_t p11, std::uint32_t fx, std::uint32_t fy) const {
#if defined(__SSE2__)
    const std::uint32_t w11 = (fx * fy) >> 8;
    const std::uint32_t w10 = (fx * (256 - fy)) >> 8;
    const std::uint32_t w01 = ((256 - fx) * fy) >> 8;
    const std::uint32_t w00 = 256 - w11 - w10 - w01;
    const __m128i zero = _mm_setzero_si128();
    auto pair = [&zero](std::uint32_t a, std::uint32_t b) {
      return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                  _mm_cvtsi32_si128(static_cast<int>(b))),
                               zero);
    };
    auto weights = [](std::uint32_t a, std::uint32_t b) {
      return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(a)),
                                _mm_set1_epi16(static_cast<short>(b)));
    };
    // Every channel's weighted sum is at most 255 * 256, so no lane overflows.
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(pair(p00, p10), weights(w00, w10)),
                                _mm_mullo_epi16(pair(p01, p11), weights(w01, w11)));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    const __m128i texel = _mm_srli_epi16(sum, 8);
    // Div255 of texel * lit: ((x + 128) * 257) >> 16, x + 128 still within 16 bits.
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(texel, lit), _mm_set1_epi16(128));
    const __m128i out = _mm_mulhi_epu16(product, _mm_set1_epi16(257));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))) | kOpaque;
#else
    return (*this)(Blend4(p00, p10, p01, p11, fx, fy));
#endif
  }
};

// The texel around cu, cv, filtered and lit.
inline std::uint32_t LitBilinear(const LevelView& tex, std::int64_t cu, std::int64_t cv,
                                 bool wrapU, bool wrapV, const Modulator& mod) {
  const AxisTexels sx = AxisAt(cu, tex.width, wrapU);
  const AxisTexels sy = AxisAt(cv, tex.height, wrapV);
  const std::uint32_t fx = static_cast<std::uint32_t>(cu >> 8) & 0xFFu;
  const std::uint32_t fy = static_cast<std::uint32_t>(cv >> 8) & 0xFFu;
  const std::size_t w = static_cast<std::size_t>(tex.width);
  const std::uint32_t* row0 = tex.pixels + static_cast<std::size_t>(sy.a) * w;
  const std::uint32_t* row1 = tex.pixels + static_cast<std::size_t>(sy.b) * w;
  return mod.Filtered(row0[sx.a], row0[sx.b], row1[sx.a], row1[sx.b], fx, fy);
}

// Border addressing: where a point lies more than half a texel outside the picture (so float
// error at a picture's very edge never shows), the border colour stands in for the texture.
// Bounds are in the fixed-point texel coordinates of the level drawn from; an axis without
// border addressing has none.
struct BorderTest {
  std::int64_t loU = std::numeric_limits<std::int64_t>::min();
  std::int64_t hiU = std::numeric_limits<std::int64_t>::max();
  std::int64_t loV = std::numeric_limits<std::int64_t>::min();
  std::int64_t hiV = std::numeric_limits<std::int64_t>::max();
  std::uint32_t color = 0;
  bool any = false;

  BorderTest() = default;
  BorderTest(bool borderU, bool borderV, int width, int height, bool linear, std::uint32_t c)
      : color(c), any(borderU || borderV) {
    // TexelFixed of -half a texel and of one and a half texels past the last.
    const std::int64_t lo = linear ? -65536 : -32768;
    auto hi = [linear](int size) {
      return static_cast<std::int64_t>(size) * 65536 + (linear ? 0 : 32768);
    };
    if (borderU) loU = lo, hiU = hi(width);
    if (borderV) loV = lo, hiV = hi(height);
  }
  bool Outside(std::int64_t cu, std::int64_t cv) const {
    return cu < loU || cu > hiU || cv < loV || cv > hiV;
  }
};

// The same test on a coordinate as a fraction of the picture (non-numbers count as 0, as
// sampling takes them).
inline bool OutsideBorder(float t, int size) {
  if (!(t > -1e6f && t < 1e6f)) return false;
  const float s = t * static_cast<float>(size);
  return s < -0.5f || s > static_cast<float>(size) + 0.5f;
}

// The depth k pixels along a row from one of depth zs. Worked out afresh at every pixel rather
// than summed step by step, so that the depth pass can do many pixels at once and still agree
// to the bit with every colour pass.
inline float DepthAt(float zs, float dz, int k) { return zs + static_cast<float>(k) * dz; }

// Steps cu and cv by du and dv, which themselves grow by ddu and ddv each pixel.
template <bool kLinear, bool kBorder>
inline void TexturedRun(std::uint32_t* row, float* zrow, int x, int end, int xs, float zs, float dz,
                 bool zWrite, std::int64_t cu, std::int64_t du, std::int64_t ddu, std::int64_t cv,
                 std::int64_t dv, std::int64_t ddv, const LevelView& tex, bool wrapU, bool wrapV,
                 const BorderTest& border, const Modulator& mod) {
  for (; x < end; ++x, cu += du, cv += dv, du += ddu, dv += ddv) {
    const float z = DepthAt(zs, dz, x - xs);
    if (!(z <= zrow[x])) continue;
    if (zWrite) zrow[x] = z;
    if constexpr (kBorder) {
      if (border.Outside(cu, cv)) {
        row[x] = mod(border.color);
        continue;
      }
    }
    row[x] = kLinear ? LitBilinear(tex, cu, cv, wrapU, wrapV, mod)
                     : mod(Nearest(tex, cu, cv, wrapU, wrapV));
  }
}


}  // namespace trinkora::render3d::raster
