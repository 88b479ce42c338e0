#include "platform/render3d/device.h"

#include "platform/render3d/math3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trinkora::render3d {

namespace {

constexpr int kSubPixelBits = 4;  // vertices snap to 1/16 pixel
constexpr float kSubPixel = 1 << kSubPixelBits;
// Triangles are clipped to this many view widths around the view, which keeps the fixed-point
// edge arithmetic far inside 64 bits.
constexpr float kGuardBand = 8.0f;

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t Div255(std::uint32_t x) { return ((x + 128u) * 257u) >> 16; }  // x <= 65025

int ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<int>(v * 255.0f + 0.5f);
}

bool Compare(std::uint32_t func, float a, float b) {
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

Rgba Unpack(std::uint32_t p) {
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

constexpr int kRunLength = 32;
constexpr float kRunError = 1.0f / 128.0f;
constexpr auto kInverse = [] {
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
void TexturedRun(std::uint32_t* row, float* zrow, int x, int end, int xs, float zs, float dz,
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

// Pixels xs..xe of one row; z, q, uq and vq are the values at xs, each d* the step per pixel.
void PlainTexturedSpan(std::uint32_t* row, float* zrow, int xs, int xe, float z, float dz,
                       float q, float dq, float uq, float du, float vq, float dv, bool zWrite,
                       const LevelView& tex, bool wrapU, bool wrapV, bool linear,
                       const BorderTest& border, const Modulator& mod) {
  struct Point {
    std::int64_t cu, cv;  // fixed-point texel coordinates
    double bendU, bendV;  // half their second derivative per pixel, in 1/65536 texel
    float growth;         // how fast the parabola strays from the true coordinates
  };
  const float width = static_cast<float>(tex.width), height = static_cast<float>(tex.height);
  auto at = [&](int x) {
    const float k = static_cast<float>(x - xs);
    const float inv = 1.0f / (q + k * dq);
    const float u = (uq + k * du) * inv, v = (vq + k * dv) * inv;
    // With r the relative change of 1/w per pixel and u' the texels per pixel, u'' is
    // -2 r u'; a parabola through both ends of n pixels that bends as u'' does misses the
    // true coordinates by at most about 0.4 |u'| r^2 n^3 texel.
    const float r = dq * inv;
    const float du1 = (du - u * dq) * inv * width;
    const float dv1 = (dv - v * dq) * inv * height;
    float growth = std::max(std::fabs(du1), std::fabs(dv1)) * r * r;
    double bendU = -static_cast<double>(r * du1) * 65536.0;
    double bendV = -static_cast<double>(r * dv1) * 65536.0;
    // Where the picture bends wildly (or the numbers have broken down) every pixel is worked
    // out exactly, and the stepping stays far inside 64 bits.
    constexpr double kMaxBend = 1099511627776.0;  // 2^40
    if (!(std::fabs(bendU) < kMaxBend && std::fabs(bendV) < kMaxBend)) {
      bendU = bendV = 0.0;
      growth = std::numeric_limits<float>::infinity();
    }
    return Point{TexelFixed(u, tex.width, linear), TexelFixed(v, tex.height, linear), bendU,
                 bendV, growth};
  };
  auto run = [&](int from, int to, std::int64_t cu, std::int64_t stepU, std::int64_t bendU,
                 std::int64_t cv, std::int64_t stepV, std::int64_t bendV) {
    auto go = [&](auto linearTag, auto borderTag) {
      TexturedRun<decltype(linearTag)::value, decltype(borderTag)::value>(
          row, zrow, from, to, xs, z, dz, zWrite, cu, stepU, bendU, cv, stepV, bendV, tex, wrapU,
          wrapV, border, mod);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (linear)
      border.any ? go(Yes{}, Yes{}) : go(Yes{}, No{});
    else
      border.any ? go(No{}, Yes{}) : go(No{}, No{});
  };
  Point p0 = at(xs);
  int x = xs;
  while (x < xe) {
    int n = 1;
    // Twice n pixels miss by about 0.4 * (2n)^3 * growth, a little over 3 n^3 growth.
    while (n < kRunLength && 4.0f * static_cast<float>(n * n * n) * p0.growth <= kRunError)
      n *= 2;
    // Runs do not cross whole multiples of kRunLength, so where they fall depends little on
    // where the span starts.
    const int len = std::min({n, (x / kRunLength + 1) * kRunLength - x, xe - x});
    const Point p1 = at(x + len);
    // The parabola p(k) = c0 + a k + b k (k - len) through both ends, b the mean of the bends
    // at the ends; stepped by its differences a + b (1 - len) + 2 b k. A multiplication by
    // the run's reciprocal stands in for a 64-bit division; what the roundings lose stays far
    // below a texel.
    const double inv = kInverse[len];
    const double bu = 0.5 * (p0.bendU + p1.bendU), bv = 0.5 * (p0.bendV + p1.bendV);
    const double lead = 1.0 - len;
    run(x, x + len, p0.cu,
        RoundToInt64(static_cast<double>(p1.cu - p0.cu) * inv + bu * lead), RoundToInt64(2 * bu),
        p0.cv, RoundToInt64(static_cast<double>(p1.cv - p0.cv) * inv + bv * lead),
        RoundToInt64(2 * bv));
    x += len;
    p0 = p1;
  }
  run(xe, xe + 1, p0.cu, 0, 0, p0.cv, 0, 0);  // the last pixel, exact
}

}  // namespace

// ---- Texture ---------------------------------------------------------------------------------

std::shared_ptr<const Texture> Texture::FromPixels(int width, int height,
                                                   std::vector<std::uint32_t> pixels,
                                                   std::optional<std::uint32_t> colorKey) {
  if (width <= 0 || height <= 0 || width > Device::kMaxSize || height > Device::kMaxSize)
    return nullptr;
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return nullptr;
  if (colorKey) {
    const std::uint32_t key = *colorKey & 0x00FFFFFFu;
    for (auto& p : pixels)
      if ((p & 0x00FFFFFFu) == key) p = 0;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->levels_.push_back(Level{width, height, std::move(pixels)});
  while (t->levels_.back().width > 1 || t->levels_.back().height > 1) {
    const Level& big = t->levels_.back();
    Level small;
    small.width = std::max(1, big.width / 2);
    small.height = std::max(1, big.height / 2);
    small.pixels.resize(static_cast<std::size_t>(small.width) *
                        static_cast<std::size_t>(small.height));
    // Each channel is the rounded mean of a 2 x 2 block, two channels at a time in 16-bit lanes
    // (a lane's sum of four stays below 1024).
    auto mean = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
      constexpr std::uint32_t kLanes = 0x00FF00FFu, kHalf = 0x00020002u;
      const std::uint32_t rb = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
      const std::uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) +
                               ((d >> 8) & kLanes) + kHalf;
      return ((rb >> 2) & kLanes) | (((ag >> 2) & kLanes) << 8);
    };
    for (int y = 0; y < small.height; ++y) {
      const int y0 = std::min(2 * y, big.height - 1), y1 = std::min(2 * y + 1, big.height - 1);
      const std::uint32_t* row0 = big.pixels.data() + static_cast<std::size_t>(y0) * big.width;
      const std::uint32_t* row1 = big.pixels.data() + static_cast<std::size_t>(y1) * big.width;
      std::uint32_t* out = small.pixels.data() + static_cast<std::size_t>(y) * small.width;
      for (int x = 0; x < small.width; ++x) {
        const int x0 = std::min(2 * x, big.width - 1), x1 = std::min(2 * x + 1, big.width - 1);
        out[x] = mean(row0[x0], row0[x1], row1[x0], row1[x1]);
      }
    }
    t->levels_.push_back(std::move(small));
  }
  return t;
}

// ---- Device set-up ---------------------------------------------------------------------------

std::unique_ptr<Device> Device::Create(int width, int height) {
  std::unique_ptr<Device> d(new Device());
  if (!d->Allocate(width, height)) return nullptr;
  d->SetDefaults();
  return d;
}

bool Device::Reset(int width, int height) {
  if (!Allocate(width, height)) return false;
  SetDefaults();
  return true;
}

bool Device::Allocate(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) return false;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  try {
    std::vector<std::uint32_t> pixels(n, kOpaque);
    std::vector<float> depth(n, 1.0f);
    back_.pixels.swap(pixels);
    depth_.swap(depth);
  } catch (const std::bad_alloc&) {
    return false;
  }
  back_.width = width;
  back_.height = height;
  heldTriangles_.clear();  // drawn into buffers that are gone
  heldDraws_.clear();
  clearedColor_ = kOpaque;  // fresh buffers: opaque black, depth 1
  clearedDepth_ = 1.0f;
  drawn_ = Span{};
  changed_ = Span{0, 0, width - 1, height - 1};
  return true;
}

void Device::SetDefaults() {
  viewport_ = Viewport{0, 0, back_.width, back_.height, 0.0f, 1.0f};
  inScene_ = false;
  world_ = view_ = projection_ = MatrixIdentity();
  std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
  auto rs = [&](RenderState s, std::uint32_t v) { renderStates_[static_cast<int>(s)] = v; };
  rs(RenderState::ZEnable, 1);
  rs(RenderState::FillMode, kFillSolid);
  rs(RenderState::ShadeMode, kShadeGouraud);
  rs(RenderState::ZWriteEnable, 1);
  rs(RenderState::AlphaTestEnable, 0);
  rs(RenderState::SrcBlend, kBlendOne);
  rs(RenderState::DestBlend, kBlendZero);
  rs(RenderState::CullMode, kCullCCW);
  rs(RenderState::ZFunc, kCmpLessEqual);
  rs(RenderState::AlphaRef, 0);
  rs(RenderState::AlphaFunc, kCmpAlways);
  rs(RenderState::DitherEnable, 0);
  rs(RenderState::AlphaBlendEnable, 0);
  rs(RenderState::SpecularEnable, 0);
  rs(RenderState::Lighting, 1);
  rs(RenderState::Ambient, 0);
  rs(RenderState::NormalizeNormals, 0);
  std::fill(std::begin(stageStates_), std::end(stageStates_), 0u);
  auto ts = [&](TextureStageState s, std::uint32_t v) { stageStates_[static_cast<int>(s)] = v; };
  ts(TextureStageState::ColorOp, kTopModulate);
  ts(TextureStageState::ColorArg1, kTaTexture);
  ts(TextureStageState::ColorArg2, kTaCurrent);
  ts(TextureStageState::AlphaOp, kTopSelectArg1);
  ts(TextureStageState::AlphaArg1, kTaTexture);
  ts(TextureStageState::AlphaArg2, kTaCurrent);
  ts(TextureStageState::AddressU, kAddressWrap);
  ts(TextureStageState::AddressV, kAddressWrap);
  ts(TextureStageState::MagFilter, kFilterLinear);
  ts(TextureStageState::MinFilter, kFilterLinear);
  ts(TextureStageState::MipFilter, kFilterPoint);
  texture_.reset();
  material_ = Material{};
  for (int i = 0; i < kMaxLights; ++i) {
    lights_[i] = Light{};
    lightSet_[i] = false;
    lightEnabled_[i] = false;
  }
}

Caps Device::GetDeviceCaps() const { return Caps{0xFFu}; }

void Device::Span::Add(int ax0, int ay0, int ax1, int ay1) {
  if (x1 < x0) {
    *this = Span{ax0, ay0, ax1, ay1};
    return;
  }
  x0 = std::min(x0, ax0);
  y0 = std::min(y0, ay0);
  x1 = std::max(x1, ax1);
  y1 = std::max(y1, ay1);
}

void Device::Clear(std::uint32_t flags, std::uint32_t color, float z) {
  DrawHeld();
  const std::uint32_t fillColor = color | kOpaque;
  const float fillDepth = std::clamp(z, 0.0f, 1.0f);
  const bool colorOnly = (flags & kClearTarget) && clearedColor_ == fillColor;
  const bool depthOnly = (flags & kClearZBuffer) && clearedDepth_ == fillDepth;
  const std::size_t w = static_cast<std::size_t>(back_.width);
  if (flags & kClearTarget) {
    if (colorOnly) {
      if (drawn_.x1 >= drawn_.x0) changed_.Add(drawn_.x0, drawn_.y0, drawn_.x1, drawn_.y1);
      for (int y = drawn_.y0; y <= drawn_.y1 && drawn_.x1 >= drawn_.x0; ++y)
        std::fill_n(back_.pixels.begin() + static_cast<long>(y * w + drawn_.x0),
                    drawn_.x1 - drawn_.x0 + 1, fillColor);
    } else {
      std::fill(back_.pixels.begin(), back_.pixels.end(), fillColor);
      changed_.Add(0, 0, back_.width - 1, back_.height - 1);
    }
    clearedColor_ = fillColor;
  }
  if (flags & kClearZBuffer) {
    if (depthOnly) {
      for (int y = drawn_.y0; y <= drawn_.y1 && drawn_.x1 >= drawn_.x0; ++y)
        std::fill_n(depth_.begin() + static_cast<long>(y * w + drawn_.x0),
                    drawn_.x1 - drawn_.x0 + 1, fillDepth);
    } else {
      std::fill(depth_.begin(), depth_.end(), fillDepth);
    }
    clearedDepth_ = fillDepth;
  }
  // What was drawn is now cleared only when both buffers were.
  if ((flags & (kClearTarget | kClearZBuffer)) == (kClearTarget | kClearZBuffer)) drawn_ = Span{};
  else if (flags & kClearTarget) clearedDepth_.reset();
  else if (flags & kClearZBuffer) clearedColor_.reset();
}

bool Device::BeginScene() {
  if (inScene_) return false;
  inScene_ = true;
  return true;
}

bool Device::EndScene() {
  if (!inScene_) return false;
  DrawHeld();
  inScene_ = false;
  return true;
}

void Device::SetTransform(TransformType type, const Matrix& m) {
  switch (type) {
    case TransformType::World: world_ = m; break;
    case TransformType::View: view_ = m; break;
    case TransformType::Projection: projection_ = m; break;
  }
}

Matrix Device::GetTransform(TransformType type) const {
  switch (type) {
    case TransformType::World: return world_;
    case TransformType::View: return view_;
    case TransformType::Projection: return projection_;
  }
  return MatrixIdentity();
}

void Device::SetRenderState(RenderState state, std::uint32_t value) {
  const int i = static_cast<int>(state);
  if (i >= 0 && i < 256) renderStates_[i] = value;
}

std::uint32_t Device::GetRenderState(RenderState state) const {
  const int i = static_cast<int>(state);
  return i >= 0 && i < 256 ? renderStates_[i] : 0u;
}

void Device::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) {
  const int i = static_cast<int>(state);
  if (stage == 0 && i >= 0 && i < 32) stageStates_[i] = value;
}

std::uint32_t Device::GetTextureStageState(int stage, TextureStageState state) const {
  const int i = static_cast<int>(state);
  return stage == 0 && i >= 0 && i < 32 ? stageStates_[i] : 0u;
}

void Device::SetTexture(int stage, std::shared_ptr<const Texture> texture) {
  if (stage == 0) texture_ = std::move(texture);
}

void Device::SetLight(int index, const Light& light) {
  if (index < 0 || index >= kMaxLights) return;
  lights_[index] = light;
  lightSet_[index] = true;
}

std::optional<Light> Device::GetLight(int index) const {
  if (index < 0 || index >= kMaxLights || !lightSet_[index]) return std::nullopt;
  return lights_[index];
}

void Device::LightEnable(int index, bool enable) {
  if (index < 0 || index >= kMaxLights) return;
  lightEnabled_[index] = enable;
}

bool Device::IsLightEnabled(int index) const {
  return index >= 0 && index < kMaxLights && lightEnabled_[index];
}

void Device::SetViewport(const Viewport& vp) {
  Viewport v = vp;
  v.x = std::clamp(v.x, 0, back_.width);
  v.y = std::clamp(v.y, 0, back_.height);
  v.width = std::clamp(v.width, 0, back_.width - v.x);
  v.height = std::clamp(v.height, 0, back_.height - v.y);
  viewport_ = v;
}

void Device::Present() {
  DrawHeld();
  ++presentCount_;
  presentChange_ = changed_;
  changed_ = Span{};
  if (presenter_) presenter_(back_);
}

// ---- Drawing ---------------------------------------------------------------------------------

// A vertex after the transforms: clip-space position and what is interpolated.
struct Device::ClipVertex {
  float x, y, z, w;
  float r, g, b, a;  // lit colour 0..1
  float u, v;
};

struct Device::HeldTriangle {
  ClipVertex v[3];
};

// The states a held draw was made with.
struct Device::HeldDraw {
  std::uint32_t renderStates[256];
  std::uint32_t stageStates[32];
  std::shared_ptr<const Texture> texture;
  Viewport viewport;
  std::size_t firstTriangle, endTriangle;
};

Device::~Device() = default;

bool Device::CanHold() const {
  return inScene_ && GetRenderState(RenderState::ZEnable) != 0 &&
         GetRenderState(RenderState::ZWriteEnable) != 0 &&
         GetRenderState(RenderState::ZFunc) == kCmpLessEqual &&
         GetRenderState(RenderState::AlphaBlendEnable) == 0 &&
         GetRenderState(RenderState::AlphaTestEnable) == 0;
}

void Device::DrawHeld() {
  if (heldDraws_.empty()) return;
  // The current states are kept aside while each draw's own are put back.
  HeldDraw current;
  std::copy(std::begin(renderStates_), std::end(renderStates_), current.renderStates);
  std::copy(std::begin(stageStates_), std::end(stageStates_), current.stageStates);
  current.texture = texture_;
  current.viewport = viewport_;
  auto restore = [this](const HeldDraw& d) {
    std::copy(std::begin(d.renderStates), std::end(d.renderStates), renderStates_);
    std::copy(std::begin(d.stageStates), std::end(d.stageStates), stageStates_);
    texture_ = d.texture;
    viewport_ = d.viewport;
  };
  for (const bool depthOnly : {true, false}) {
    for (const HeldDraw& d : heldDraws_) {
      restore(d);
      for (std::size_t t = d.firstTriangle; t < d.endTriangle; ++t) {
        const HeldTriangle& h = heldTriangles_[t];
        RasterTriangle(h.v[0], h.v[1], h.v[2], depthOnly);
      }
    }
  }
  restore(current);
  heldDraws_.clear();
  heldTriangles_.clear();
}

void Device::DrawIndexedTriangles(const MeshVertex* vertices, std::size_t vertexCount,
                                  const std::uint16_t* indices, std::size_t triangleCount,
                                  const std::uint32_t* attributes, std::uint32_t attribute) {
  if (!vertices || !indices || viewport_.width <= 0 || viewport_.height <= 0) return;
  if (CanHold()) {
    HeldDraw& d = heldDraws_.emplace_back();
    std::copy(std::begin(renderStates_), std::end(renderStates_), d.renderStates);
    std::copy(std::begin(stageStates_), std::end(stageStates_), d.stageStates);
    d.texture = texture_;
    d.viewport = viewport_;
    d.firstTriangle = d.endTriangle = heldTriangles_.size();
  } else {
    DrawHeld();  // what was drawn before comes first
  }
  const Matrix wvp = MatrixMultiply(MatrixMultiply(world_, view_), projection_);
  const bool lighting = GetRenderState(RenderState::Lighting) != 0;
  const bool normalize = GetRenderState(RenderState::NormalizeNormals) != 0;
  Matrix normalMatrix = world_;
  if (lighting) {
    if (auto inv = MatrixInverse(world_)) normalMatrix = MatrixTranspose(*inv);
  }
  // The ambient render state is 0xAARRGGBB; its alpha does not count.
  const std::uint32_t amb = GetRenderState(RenderState::Ambient);
  const ColorValue ambient{((amb >> 16) & 0xFF) / 255.0f, ((amb >> 8) & 0xFF) / 255.0f,
                           (amb & 0xFF) / 255.0f, 1.0f};

  auto transform = [&](const MeshVertex& mv) {
    ClipVertex c{};
    const Vector3 p{mv.x, mv.y, mv.z};
    c.x = p.x * wvp.m[0][0] + p.y * wvp.m[1][0] + p.z * wvp.m[2][0] + wvp.m[3][0];
    c.y = p.x * wvp.m[0][1] + p.y * wvp.m[1][1] + p.z * wvp.m[2][1] + wvp.m[3][1];
    c.z = p.x * wvp.m[0][2] + p.y * wvp.m[1][2] + p.z * wvp.m[2][2] + wvp.m[3][2];
    c.w = p.x * wvp.m[0][3] + p.y * wvp.m[1][3] + p.z * wvp.m[2][3] + wvp.m[3][3];
    c.u = mv.tu;
    c.v = mv.tv;
    if (!lighting) {
      c.r = c.g = c.b = c.a = 1.0f;
      return c;
    }
    Vector3 n = Vec3TransformNormal({mv.nx, mv.ny, mv.nz}, normalMatrix);
    if (normalize) n = Vec3Normalize(n);
    const Material& m = material_;
    float r = m.ambient.r * ambient.r + m.emissive.r;
    float g = m.ambient.g * ambient.g + m.emissive.g;
    float b = m.ambient.b * ambient.b + m.emissive.b;
    for (int i = 0; i < kMaxLights; ++i) {
      if (!lightEnabled_[i] || lights_[i].type != LightType::Directional) continue;
      const Light& l = lights_[i];
      r += m.ambient.r * l.ambient.r;
      g += m.ambient.g * l.ambient.g;
      b += m.ambient.b * l.ambient.b;
      const float d = Vec3Dot(n, Vec3Scale(Vec3Normalize(l.direction), -1.0f));
      if (d > 0.0f) {
        r += m.diffuse.r * l.diffuse.r * d;
        g += m.diffuse.g * l.diffuse.g * d;
        b += m.diffuse.b * l.diffuse.b * d;
      }
    }
    c.r = std::clamp(r, 0.0f, 1.0f);
    c.g = std::clamp(g, 0.0f, 1.0f);
    c.b = std::clamp(b, 0.0f, 1.0f);
    c.a = std::clamp(m.diffuse.a, 0.0f, 1.0f);
    return c;
  };

  for (std::size_t t = 0; t < triangleCount; ++t) {
    if (attributes && attributes[t] != attribute) continue;
    const std::uint16_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const ClipVertex tri[3] = {transform(vertices[i0]), transform(vertices[i1]),
                               transform(vertices[i2])};
    DrawClippedTriangle(tri);
  }
}

void Device::DrawClippedTriangle(const ClipVertex (&tri)[3]) {
  for (const ClipVertex& v : tri)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w))
      return;  // a broken position draws nothing
  // Sutherland-Hodgman against the near and far planes, the guard band and w > 0.
  constexpr int kPlanes = 7;
  constexpr int kMaxPoly = 3 + kPlanes;
  ClipVertex bufA[kMaxPoly + 1], bufB[kMaxPoly + 1];
  int count = 3;
  for (int i = 0; i < 3; ++i) bufA[i] = tri[i];
  ClipVertex* in = bufA;
  ClipVertex* out = bufB;
  auto plane = [](int p, const ClipVertex& v) {
    switch (p) {
      case 0: return v.z;                      // near: z >= 0
      case 1: return v.w - v.z;                // far: z <= w
      case 2: return kGuardBand * v.w + v.x;   // x >= -G w
      case 3: return kGuardBand * v.w - v.x;   // x <= G w
      case 4: return kGuardBand * v.w + v.y;
      case 5: return kGuardBand * v.w - v.y;
      default: return v.w - 1e-5f;            // in front of the eye
    }
  };
  auto lerp = [](const ClipVertex& a, const ClipVertex& b, float t) {
    auto l = [t](float x, float y) { return x + (y - x) * t; };
    return ClipVertex{l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.r, b.r),
                      l(a.g, b.g), l(a.b, b.b), l(a.a, b.a), l(a.u, b.u), l(a.v, b.v)};
  };
  for (int p = 0; p < kPlanes; ++p) {
    bool allIn = true;
    for (int i = 0; i < count; ++i)
      if (!(plane(p, in[i]) >= 0.0f)) allIn = false;
    if (allIn) continue;
    int n = 0;
    for (int i = 0; i < count; ++i) {
      const ClipVertex& a = in[i];
      const ClipVertex& b = in[(i + 1) % count];
      const float da = plane(p, a), db = plane(p, b);
      const bool aIn = da >= 0.0f, bIn = db >= 0.0f;
      if (aIn && n < kMaxPoly) out[n++] = a;
      if (aIn != bIn && n < kMaxPoly) out[n++] = lerp(a, b, da / (da - db));
    }
    count = n;
    std::swap(in, out);
    if (count < 3) return;
  }
  for (int i = 1; i + 1 < count; ++i) {
    if (!heldDraws_.empty() && CanHold()) {
      heldTriangles_.push_back(HeldTriangle{{in[0], in[i], in[i + 1]}});
      heldDraws_.back().endTriangle = heldTriangles_.size();
    } else {
      RasterTriangle(in[0], in[i], in[i + 1]);
    }
  }
}

void Device::RasterTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                            bool depthOnly) {
  struct ScreenVertex {
    std::int64_t fx, fy;  // 1/16 pixel fixed point
    float z, q;           // depth, 1/w
    float r, g, b, a, u, v;  // each divided by w
    float cr, cg, cb, ca;    // the colour itself
  };
  const Viewport& vp = viewport_;
  auto toScreen = [&](const ClipVertex& v) {
    const float q = 1.0f / v.w;
    const float sx = vp.x + (1.0f + v.x * q) * vp.width * 0.5f;
    const float sy = vp.y + (1.0f - v.y * q) * vp.height * 0.5f;
    ScreenVertex s;
    s.fx = static_cast<std::int64_t>(std::lround(sx * kSubPixel));
    s.fy = static_cast<std::int64_t>(std::lround(sy * kSubPixel));
    s.z = vp.minZ + v.z * q * (vp.maxZ - vp.minZ);
    s.q = q;
    s.r = v.r * q;
    s.g = v.g * q;
    s.b = v.b * q;
    s.a = v.a * q;
    s.u = v.u * q;
    s.v = v.v * q;
    s.cr = v.r;
    s.cg = v.g;
    s.cb = v.b;
    s.ca = v.a;
    return s;
  };
  ScreenVertex v0 = toScreen(a), v1 = toScreen(b), v2 = toScreen(c);
  const std::int64_t area =
      (v1.fx - v0.fx) * (v2.fy - v0.fy) - (v2.fx - v0.fx) * (v1.fy - v0.fy);
  if (area == 0) return;
  // area > 0: the corners run clockwise on the screen (y downwards).
  const std::uint32_t cull = GetRenderState(RenderState::CullMode);
  if (cull == kCullCCW && area < 0) return;
  if (cull == kCullCW && area > 0) return;
  const bool flatShade = GetRenderState(RenderState::ShadeMode) == kShadeFlat;
  const ScreenVertex provoking = v0;
  if (area < 0) std::swap(v1, v2);
  const std::int64_t absArea = area < 0 ? -area : area;

  // Edge e runs from corner e+1 to corner e+2, so its function weights corner e.
  const ScreenVertex* vs[3] = {&v0, &v1, &v2};
  std::int64_t ex[3], ey[3], bias[3];
  for (int e = 0; e < 3; ++e) {
    const ScreenVertex& p = *vs[(e + 1) % 3];
    const ScreenVertex& q = *vs[(e + 2) % 3];
    ex[e] = q.fx - p.fx;
    ey[e] = q.fy - p.fy;
    // Top-left rule: a pixel exactly on a top or left edge belongs to the triangle.
    const bool topLeft = ey[e] < 0 || (ey[e] == 0 && ex[e] > 0);
    bias[e] = topLeft ? 0 : -1;
  }
  auto edgeAt = [&](int e, std::int64_t px, std::int64_t py) {
    const ScreenVertex& p = *vs[(e + 1) % 3];
    return ex[e] * (py - p.fy) - ey[e] * (px - p.fx);
  };

  const std::int64_t minFx = std::min({v0.fx, v1.fx, v2.fx});
  const std::int64_t maxFx = std::max({v0.fx, v1.fx, v2.fx});
  const std::int64_t minFy = std::min({v0.fy, v1.fy, v2.fy});
  const std::int64_t maxFy = std::max({v0.fy, v1.fy, v2.fy});
  const std::int64_t sub = static_cast<std::int64_t>(kSubPixel);
  auto ceilDiv = [sub](std::int64_t v) { return v >= 0 ? (v + sub - 1) / sub : -((-v) / sub); };
  auto floorDiv = [sub](std::int64_t v) { return v >= 0 ? v / sub : -((-v + sub - 1) / sub); };
  const int x0 = static_cast<int>(std::max<std::int64_t>(ceilDiv(minFx), vp.x));
  const int x1 = static_cast<int>(std::min<std::int64_t>(floorDiv(maxFx), vp.x + vp.width - 1));
  const int y0 = static_cast<int>(std::max<std::int64_t>(ceilDiv(minFy), vp.y));
  const int y1 = static_cast<int>(std::min<std::int64_t>(floorDiv(maxFy), vp.y + vp.height - 1));
  if (x0 > x1 || y0 > y1) return;
  drawn_.Add(x0, y0, x1, y1);
  changed_.Add(x0, y0, x1, y1);

  const float invArea = 1.0f / static_cast<float>(absArea);
  const bool zEnable = GetRenderState(RenderState::ZEnable) != 0;
  const bool zWrite = GetRenderState(RenderState::ZWriteEnable) != 0;
  const std::uint32_t zFunc = GetRenderState(RenderState::ZFunc);
  const bool alphaTest = GetRenderState(RenderState::AlphaTestEnable) != 0;
  const std::uint32_t alphaFunc = GetRenderState(RenderState::AlphaFunc);
  const float alphaRef = static_cast<float>(GetRenderState(RenderState::AlphaRef) & 0xFFu);
  const bool blend = GetRenderState(RenderState::AlphaBlendEnable) != 0;
  const std::uint32_t srcBlend = GetRenderState(RenderState::SrcBlend);
  const std::uint32_t destBlend = GetRenderState(RenderState::DestBlend);
  const std::uint32_t colorOp = stageStates_[static_cast<int>(TextureStageState::ColorOp)];
  const std::uint32_t colorArg1 = stageStates_[static_cast<int>(TextureStageState::ColorArg1)];
  const std::uint32_t colorArg2 = stageStates_[static_cast<int>(TextureStageState::ColorArg2)];
  const std::uint32_t alphaOp = stageStates_[static_cast<int>(TextureStageState::AlphaOp)];
  const std::uint32_t alphaArg1 = stageStates_[static_cast<int>(TextureStageState::AlphaArg1)];
  const std::uint32_t alphaArg2 = stageStates_[static_cast<int>(TextureStageState::AlphaArg2)];
  const std::uint32_t addressU = stageStates_[static_cast<int>(TextureStageState::AddressU)];
  const std::uint32_t addressV = stageStates_[static_cast<int>(TextureStageState::AddressV)];
  const bool wrapU = addressU != kAddressClamp;
  const bool wrapV = addressV != kAddressClamp;
  const bool linear =
      stageStates_[static_cast<int>(TextureStageState::MagFilter)] != kFilterPoint ||
      stageStates_[static_cast<int>(TextureStageState::MinFilter)] != kFilterPoint;
  const Texture* tex = texture_.get();
  const bool needTexture =
      tex && ((colorOp != kTopDisable && (colorArg1 == kTaTexture || colorArg2 == kTaTexture)) ||
              (alphaOp != kTopDisable && (alphaArg1 == kTaTexture || alphaArg2 == kTaTexture)));
  auto sameColor = [](const ScreenVertex& p, const ScreenVertex& q) {
    return p.cr == q.cr && p.cg == q.cg && p.cb == q.cb && p.ca == q.ca;
  };
  // Flat normals give one colour per triangle, which needs no interpolation.
  const bool constantColor = flatShade || (sameColor(v0, v1) && sameColor(v0, v2));
  Rgba flatDiffuse{};
  if (constantColor) {
    const ScreenVertex& s = flatShade ? provoking : v0;
    flatDiffuse = {static_cast<std::uint32_t>(ToByte(s.cr)),
                   static_cast<std::uint32_t>(ToByte(s.cg)),
                   static_cast<std::uint32_t>(ToByte(s.cb)),
                   static_cast<std::uint32_t>(ToByte(s.ca))};
  }

  auto select = [](std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2, std::uint32_t tex,
                   std::uint32_t diff) -> std::uint32_t {
    auto arg = [&](std::uint32_t a) { return a == kTaTexture ? tex : diff; };
    switch (op) {
      case kTopSelectArg1: return arg(arg1);
      case kTopSelectArg2: return arg(arg2);
      case kTopModulate: return Div255(arg(arg1) * arg(arg2));
      default: return diff;  // a disabled stage passes the diffuse colour on
    }
  };
  auto blendFactor = [](std::uint32_t mode, std::uint32_t srcAlpha) -> std::uint32_t {
    switch (mode) {
      case kBlendZero: return 0;
      case kBlendSrcAlpha: return srcAlpha;
      case kBlendInvSrcAlpha: return 255 - srcAlpha;
      default: return 255;
    }
  };

  // Attributes as planes over the barycentric weights: value = sum(b_e * a_e), and
  // b_e = E_e / area grows by s_e / area per pixel to the right.
  std::int64_t step[3];
  float db[3];
  for (int e = 0; e < 3; ++e) {
    step[e] = -ey[e] * sub;
    db[e] = static_cast<float>(step[e]) * invArea;
  }
  struct Plane {
    float a0, a1, a2, dx;
    float At(const float (&b)[3]) const { return b[0] * a0 + b[1] * a1 + b[2] * a2; }
  };
  auto plane = [&](float a0, float a1, float a2) {
    return Plane{a0, a1, a2, db[0] * a0 + db[1] * a1 + db[2] * a2};
  };
  const Plane pz = plane(v0.z, v1.z, v2.z), pq = plane(v0.q, v1.q, v2.q);
  const Plane pu = plane(v0.u, v1.u, v2.u), pv = plane(v0.v, v1.v, v2.v);
  const Plane pr = plane(v0.r, v1.r, v2.r), pg = plane(v0.g, v1.g, v2.g);
  const Plane pb = plane(v0.b, v1.b, v2.b), pa = plane(v0.a, v1.a, v2.a);

  // The texture level for the whole triangle: the nearest one, as the usual point mip filter
  // picks it (log2 of texels per pixel along a side, rounded).
  const Texture::Level* level = tex ? &tex->LevelAt(0) : nullptr;
  if (tex && stageStates_[static_cast<int>(TextureStageState::MipFilter)] != kFilterNone) {
    const float du1 = v1.u / v1.q - v0.u / v0.q;
    const float dv1 = v1.v / v1.q - v0.v / v0.q;
    const float du2 = v2.u / v2.q - v0.u / v0.q;
    const float dv2 = v2.v / v2.q - v0.v / v0.q;
    const double uvArea = std::fabs(static_cast<double>(du1) * dv2 - static_cast<double>(du2) * dv1);
    const double pixelArea = static_cast<double>(absArea) / (kSubPixel * kSubPixel);
    double texels = uvArea * tex->Width() * tex->Height() / pixelArea;  // per pixel
    int chosen = 0;
    while (chosen + 1 < tex->LevelCount() && texels >= 2.0) {
      texels /= 4.0;
      ++chosen;
    }
    level = &tex->LevelAt(chosen);
  }

  const LevelView levelView = level ? LevelView{level->pixels.data(), level->width, level->height}
                                    : LevelView{nullptr, 0, 0};
  const bool borderU = addressU == kAddressBorder, borderV = addressV == kAddressBorder;
  const BorderTest border =
      level && (borderU || borderV)
          ? BorderTest(borderU, borderV, level->width, level->height, linear,
                       stageStates_[static_cast<int>(TextureStageState::BorderColor)])
          : BorderTest();

  // The usual frame takes a shorter path with the same results.
  const bool modulate =
      colorOp == kTopModulate &&
      ((colorArg1 == kTaTexture && (colorArg2 == kTaCurrent || colorArg2 == kTaDiffuse)) ||
       (colorArg2 == kTaTexture && (colorArg1 == kTaCurrent || colorArg1 == kTaDiffuse)));
  const bool plain = constantColor && zEnable && zFunc == kCmpLessEqual && !blend && !alphaTest &&
                     (modulate || (!needTexture && colorOp != kTopDisable &&
                                   colorArg1 != kTaTexture && colorArg2 != kTaTexture));
  const std::uint32_t plainColor =
      kOpaque | (flatDiffuse.r << 16) | (flatDiffuse.g << 8) | flatDiffuse.b;
  std::optional<Modulator> modulator;
  if (plain && needTexture && !depthOnly) modulator.emplace(flatDiffuse.r, flatDiffuse.g, flatDiffuse.b);

  // Floor and ceiling of n / d for d > 0.
  auto floorDivBy = [](std::int64_t n, std::int64_t d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
  };
  auto ceilDivBy = [](std::int64_t n, std::int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); };

  const std::size_t stride = static_cast<std::size_t>(back_.width);
  for (int y = y0; y <= y1; ++y) {
    const std::int64_t py = static_cast<std::int64_t>(y) * sub;
    const std::int64_t px0 = static_cast<std::int64_t>(x0) * sub;
    // The pixels of this row inside all three edges: k from kMin to kMax past x0.
    std::int64_t kMin = 0, kMax = x1 - x0;
    std::int64_t w[3];
    for (int e = 0; e < 3; ++e) {
      w[e] = edgeAt(e, px0, py);
      const std::int64_t need = -bias[e] - w[e];  // k * step >= need
      if (step[e] > 0) {
        kMin = std::max(kMin, ceilDivBy(need, step[e]));
      } else if (step[e] < 0) {
        kMax = std::min(kMax, floorDivBy(-need, -step[e]));
      } else if (need > 0) {
        kMax = -1;
      }
    }
    if (kMin > kMax) continue;
    const int xs = x0 + static_cast<int>(kMin), xe = x0 + static_cast<int>(kMax);
    float b[3];
    for (int e = 0; e < 3; ++e)
      b[e] = static_cast<float>(w[e] + kMin * step[e]) * invArea;
    float z = pz.At(b), q = pq.At(b), uq = pu.At(b), vq = pv.At(b);
    float rq = pr.At(b), gq = pg.At(b), bq = pb.At(b), aq = pa.At(b);
    std::uint32_t* row = back_.pixels.data() + static_cast<std::size_t>(y) * stride;
    float* zrow = depth_.data() + static_cast<std::size_t>(y) * stride;
    if (depthOnly) {
      // z is worked out exactly as in the colour passes below, so both passes agree to the bit.
      float* out = zrow + xs;
      const int count = xe - xs + 1;
      for (int k = 0; k < count; ++k) {
        const float zk = DepthAt(z, pz.dx, k);
        out[k] = zk <= out[k] ? zk : out[k];
      }
      continue;
    }
    if (plain) {
      if (!needTexture) {
        for (int x = xs; x <= xe; ++x) {
          const float zx = DepthAt(z, pz.dx, x - xs);
          if (!(zx <= zrow[x])) continue;
          if (zWrite) zrow[x] = zx;
          row[x] = plainColor;
        }
      } else {
        PlainTexturedSpan(row, zrow, xs, xe, z, pz.dx, q, pq.dx, uq, pu.dx, vq, pv.dx, zWrite,
                          levelView, wrapU, wrapV, linear, border, *modulator);
      }
      continue;
    }
    for (int x = xs; x <= xe; ++x, q += pq.dx, uq += pu.dx, vq += pv.dx,
             rq += pr.dx, gq += pg.dx, bq += pb.dx, aq += pa.dx) {
      const float zx = DepthAt(z, pz.dx, x - xs);
      if (zEnable && !Compare(zFunc, zx, zrow[x])) continue;
      const float invQ = 1.0f / q;
      Rgba diff;
      if (constantColor) {
        diff = flatDiffuse;
      } else {
        diff = {static_cast<std::uint32_t>(ToByte(rq * invQ)),
                static_cast<std::uint32_t>(ToByte(gq * invQ)),
                static_cast<std::uint32_t>(ToByte(bq * invQ)),
                static_cast<std::uint32_t>(ToByte(aq * invQ))};
      }
      Rgba texel{255, 255, 255, 255};
      if (needTexture) {
        const float u = uq * invQ, v = vq * invQ;
        texel = Unpack((borderU && OutsideBorder(u, levelView.width)) ||
                               (borderV && OutsideBorder(v, levelView.height))
                           ? border.color
                           : SampleTexture(levelView, u, v, wrapU, wrapV, linear));
      }
      Rgba out;
      out.r = select(colorOp, colorArg1, colorArg2, texel.r, diff.r);
      out.g = select(colorOp, colorArg1, colorArg2, texel.g, diff.g);
      out.b = select(colorOp, colorArg1, colorArg2, texel.b, diff.b);
      out.a = select(alphaOp, alphaArg1, alphaArg2, texel.a, diff.a);
      if (alphaTest && !Compare(alphaFunc, static_cast<float>(out.a), alphaRef)) continue;
      if (blend) {
        const Rgba dst = Unpack(row[x]);
        const std::uint32_t fs = blendFactor(srcBlend, out.a);
        const std::uint32_t fd = blendFactor(destBlend, out.a);
        out.r = std::min(255u, Div255(out.r * fs) + Div255(dst.r * fd));
        out.g = std::min(255u, Div255(out.g * fs) + Div255(dst.g * fd));
        out.b = std::min(255u, Div255(out.b * fs) + Div255(dst.b * fd));
      }
      row[x] = kOpaque | (out.r << 16) | (out.g << 8) | out.b;
      if (zEnable && zWrite) zrow[x] = zx;
    }
  }
}

}  // namespace trinkora::render3d
