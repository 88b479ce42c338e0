// The rasteriser: one triangle in screen space, set up once (corners on the sub-pixel grid,
// culling, edges, the pixels it may cover, the states and attribute planes it is drawn with)
// and then filled row by row with the span loop its states call for.

#include "platform/render3d/device.h"
#include "platform/render3d/raster_pixels.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace trinkora::render3d {

using namespace raster;

namespace {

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

// ---- Set-up --------------------------------------------------------------------------------

struct ScreenVertex {
  std::int64_t fx, fy;     // 1/16 pixel fixed point
  float z, q;              // depth, 1/w
  float r, g, b, a, u, v;  // each divided by w
  float cr, cg, cb, ca;    // the colour itself
};

ScreenVertex ToScreen(const detail::ClipVertex& v, const Viewport& vp) {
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
}

// The triangle's edges on the sub-pixel grid and the pixels of its bounding box in the view.
struct Edges {
  // Edge e runs from corner e+1 to corner e+2 (ox, oy), so its function weights corner e.
  std::int64_t ex[3], ey[3], ox[3], oy[3], bias[3];
  std::int64_t step[3];  // growth of each edge function per pixel to the right
  std::int64_t absArea;
  float invArea;
  int x0, x1, y0, y1;

  std::int64_t At(int e, std::int64_t px, std::int64_t py) const {
    return ex[e] * (py - oy[e]) - ey[e] * (px - ox[e]);
  }
};

constexpr std::int64_t kSub = static_cast<std::int64_t>(kSubPixel);

// Puts the corners in clockwise order (culling those the cull mode drops) and works out the
// edges and bounds; false when the triangle covers no pixel of the view.
bool SetupEdges(ScreenVertex& v0, ScreenVertex& v1, ScreenVertex& v2, std::uint32_t cull,
                const Viewport& vp, Edges& out) {
  const std::int64_t area =
      (v1.fx - v0.fx) * (v2.fy - v0.fy) - (v2.fx - v0.fx) * (v1.fy - v0.fy);
  if (area == 0) return false;
  // area > 0: the corners run clockwise on the screen (y downwards).
  if (cull == kCullCCW && area < 0) return false;
  if (cull == kCullCW && area > 0) return false;
  if (area < 0) std::swap(v1, v2);
  out.absArea = area < 0 ? -area : area;

  const ScreenVertex* vs[3] = {&v0, &v1, &v2};
  for (int e = 0; e < 3; ++e) {
    const ScreenVertex& p = *vs[(e + 1) % 3];
    const ScreenVertex& q = *vs[(e + 2) % 3];
    out.ex[e] = q.fx - p.fx;
    out.ey[e] = q.fy - p.fy;
    out.ox[e] = p.fx;
    out.oy[e] = p.fy;
    // Top-left rule: a pixel exactly on a top or left edge belongs to the triangle.
    const bool topLeft = out.ey[e] < 0 || (out.ey[e] == 0 && out.ex[e] > 0);
    out.bias[e] = topLeft ? 0 : -1;
  }

  const std::int64_t minFx = std::min({v0.fx, v1.fx, v2.fx});
  const std::int64_t maxFx = std::max({v0.fx, v1.fx, v2.fx});
  const std::int64_t minFy = std::min({v0.fy, v1.fy, v2.fy});
  const std::int64_t maxFy = std::max({v0.fy, v1.fy, v2.fy});
  auto ceilDiv = [](std::int64_t v) { return v >= 0 ? (v + kSub - 1) / kSub : -((-v) / kSub); };
  auto floorDiv = [](std::int64_t v) { return v >= 0 ? v / kSub : -((-v + kSub - 1) / kSub); };
  out.x0 = static_cast<int>(std::max<std::int64_t>(ceilDiv(minFx), vp.x));
  out.x1 = static_cast<int>(std::min<std::int64_t>(floorDiv(maxFx), vp.x + vp.width - 1));
  out.y0 = static_cast<int>(std::max<std::int64_t>(ceilDiv(minFy), vp.y));
  out.y1 = static_cast<int>(std::min<std::int64_t>(floorDiv(maxFy), vp.y + vp.height - 1));
  if (out.x0 > out.x1 || out.y0 > out.y1) return false;
  out.invArea = 1.0f / static_cast<float>(out.absArea);
  for (int e = 0; e < 3; ++e) out.step[e] = -out.ey[e] * kSub;
  return true;
}

// An attribute as a plane over the barycentric weights: value = sum(b_e * a_e), and
// b_e = E_e / area grows by step_e / area per pixel to the right.
struct Plane {
  float a0, a1, a2, dx;
  float At(const float (&b)[3]) const { return b[0] * a0 + b[1] * a1 + b[2] * a2; }
};

// What a triangle is drawn with: the states read once, the attribute planes, the texture level
// and the path its pixels take.
struct Shading {
  bool zEnable, zWrite, alphaTest, blend;
  std::uint32_t zFunc, alphaFunc, srcBlend, destBlend;
  float alphaRef;
  std::uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
  bool wrapU, wrapV, borderU, borderV, linear, needTexture;
  bool constantColor;  // one colour for the whole triangle: flatDiffuse
  Rgba flatDiffuse{};
  Plane pz, pq, pu, pv, pr, pg, pb, pa;
  LevelView levelView{nullptr, 0, 0};
  BorderTest border;
  // The usual frame's shorter path with the same results: one lit colour (times the texture
  // when there is one), depth less-or-equal, no blending, no alpha test.
  bool plain;
  std::uint32_t plainColor;
  std::optional<Modulator> modulator;
};

void ReadStates(const std::uint32_t (&rs)[256], const std::uint32_t (&ss)[32], const Texture* tex,
                Shading& s) {
  auto render = [&rs](RenderState state) { return rs[static_cast<int>(state)]; };
  auto stage = [&ss](TextureStageState state) { return ss[static_cast<int>(state)]; };
  s.zEnable = render(RenderState::ZEnable) != 0;
  s.zWrite = render(RenderState::ZWriteEnable) != 0;
  s.zFunc = render(RenderState::ZFunc);
  s.alphaTest = render(RenderState::AlphaTestEnable) != 0;
  s.alphaFunc = render(RenderState::AlphaFunc);
  s.alphaRef = static_cast<float>(render(RenderState::AlphaRef) & 0xFFu);
  s.blend = render(RenderState::AlphaBlendEnable) != 0;
  s.srcBlend = render(RenderState::SrcBlend);
  s.destBlend = render(RenderState::DestBlend);
  s.colorOp = stage(TextureStageState::ColorOp);
  s.colorArg1 = stage(TextureStageState::ColorArg1);
  s.colorArg2 = stage(TextureStageState::ColorArg2);
  s.alphaOp = stage(TextureStageState::AlphaOp);
  s.alphaArg1 = stage(TextureStageState::AlphaArg1);
  s.alphaArg2 = stage(TextureStageState::AlphaArg2);
  const std::uint32_t addressU = stage(TextureStageState::AddressU);
  const std::uint32_t addressV = stage(TextureStageState::AddressV);
  s.wrapU = addressU != kAddressClamp;
  s.wrapV = addressV != kAddressClamp;
  s.borderU = addressU == kAddressBorder;
  s.borderV = addressV == kAddressBorder;
  s.linear = stage(TextureStageState::MagFilter) != kFilterPoint ||
             stage(TextureStageState::MinFilter) != kFilterPoint;
  s.needTexture = tex && ((s.colorOp != kTopDisable &&
                           (s.colorArg1 == kTaTexture || s.colorArg2 == kTaTexture)) ||
                          (s.alphaOp != kTopDisable &&
                           (s.alphaArg1 == kTaTexture || s.alphaArg2 == kTaTexture)));
}

void SetupColour(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                 const ScreenVertex& provoking, bool flatShade, Shading& s) {
  auto sameColor = [](const ScreenVertex& p, const ScreenVertex& q) {
    return p.cr == q.cr && p.cg == q.cg && p.cb == q.cb && p.ca == q.ca;
  };
  // Flat normals give one colour per triangle, which needs no interpolation.
  s.constantColor = flatShade || (sameColor(v0, v1) && sameColor(v0, v2));
  if (s.constantColor) {
    const ScreenVertex& c = flatShade ? provoking : v0;
    s.flatDiffuse = {static_cast<std::uint32_t>(ToByte(c.cr)),
                     static_cast<std::uint32_t>(ToByte(c.cg)),
                     static_cast<std::uint32_t>(ToByte(c.cb)),
                     static_cast<std::uint32_t>(ToByte(c.ca))};
  }
}

void SetupPlanes(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                 const Edges& edges, Shading& s) {
  float db[3];
  for (int e = 0; e < 3; ++e) db[e] = static_cast<float>(edges.step[e]) * edges.invArea;
  auto plane = [&db](float a0, float a1, float a2) {
    return Plane{a0, a1, a2, db[0] * a0 + db[1] * a1 + db[2] * a2};
  };
  s.pz = plane(v0.z, v1.z, v2.z);
  s.pq = plane(v0.q, v1.q, v2.q);
  s.pu = plane(v0.u, v1.u, v2.u);
  s.pv = plane(v0.v, v1.v, v2.v);
  s.pr = plane(v0.r, v1.r, v2.r);
  s.pg = plane(v0.g, v1.g, v2.g);
  s.pb = plane(v0.b, v1.b, v2.b);
  s.pa = plane(v0.a, v1.a, v2.a);
}

// The texture level for the whole triangle: with a mip filter the nearest one, as the usual
// point mip filter picks it (log2 of texels per pixel along a side, rounded); else the picture.
const Texture::Level* ChooseLevel(const Texture* tex, bool mip, const ScreenVertex& v0,
                                  const ScreenVertex& v1, const ScreenVertex& v2,
                                  std::int64_t absArea) {
  if (!tex) return nullptr;
  if (!mip) return &tex->LevelAt(0);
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
  return &tex->LevelAt(chosen);
}

void SetupTexturing(const Texture::Level* level, std::uint32_t borderColor, Shading& s) {
  if (level) s.levelView = LevelView{level->pixels.data(), level->width, level->height};
  if (level && (s.borderU || s.borderV))
    s.border = BorderTest(s.borderU, s.borderV, level->width, level->height, s.linear, borderColor);
}

void ChoosePath(bool depthOnly, Shading& s) {
  const bool modulate =
      s.colorOp == kTopModulate &&
      ((s.colorArg1 == kTaTexture && (s.colorArg2 == kTaCurrent || s.colorArg2 == kTaDiffuse)) ||
       (s.colorArg2 == kTaTexture && (s.colorArg1 == kTaCurrent || s.colorArg1 == kTaDiffuse)));
  s.plain = s.constantColor && s.zEnable && s.zFunc == kCmpLessEqual && !s.blend && !s.alphaTest &&
            (modulate || (!s.needTexture && s.colorOp != kTopDisable &&
                          s.colorArg1 != kTaTexture && s.colorArg2 != kTaTexture));
  s.plainColor = kOpaque | (s.flatDiffuse.r << 16) | (s.flatDiffuse.g << 8) | s.flatDiffuse.b;
  if (s.plain && s.needTexture && !depthOnly)
    s.modulator.emplace(s.flatDiffuse.r, s.flatDiffuse.g, s.flatDiffuse.b);
}

// ---- Span loops ------------------------------------------------------------------------------

// Floor and ceiling of n / d for d > 0.
inline std::int64_t FloorDivBy(std::int64_t n, std::int64_t d) {
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
inline std::int64_t CeilDivBy(std::int64_t n, std::int64_t d) {
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

// The pixels xs..xe of row y inside all three edges and the barycentric weights b at xs;
// false when there are none.
inline bool RowSpan(const Edges& edges, int y, int& xs, int& xe, float (&b)[3]) {
  const std::int64_t py = static_cast<std::int64_t>(y) * kSub;
  const std::int64_t px0 = static_cast<std::int64_t>(edges.x0) * kSub;
  std::int64_t kMin = 0, kMax = edges.x1 - edges.x0;
  std::int64_t w[3];
  for (int e = 0; e < 3; ++e) {
    w[e] = edges.At(e, px0, py);
    const std::int64_t need = -edges.bias[e] - w[e];  // k * step >= need
    const std::int64_t step = edges.step[e];
    if (step > 0) {
      kMin = std::max(kMin, CeilDivBy(need, step));
    } else if (step < 0) {
      kMax = std::min(kMax, FloorDivBy(-need, -step));
    } else if (need > 0) {
      kMax = -1;
    }
  }
  if (kMin > kMax) return false;
  xs = edges.x0 + static_cast<int>(kMin);
  xe = edges.x0 + static_cast<int>(kMax);
  for (int e = 0; e < 3; ++e)
    b[e] = static_cast<float>(w[e] + kMin * edges.step[e]) * edges.invArea;
  return true;
}

// The depth pass of held triangles: z worked out exactly as in the colour passes, so both
// passes agree to the bit.
inline void DepthOnlySpan(float* zrow, int xs, int xe, float z, float dz) {
  float* out = zrow + xs;
  const int count = xe - xs + 1;
  for (int k = 0; k < count; ++k) {
    const float zk = DepthAt(z, dz, k);
    out[k] = zk <= out[k] ? zk : out[k];
  }
}

inline void PlainSpan(std::uint32_t* row, float* zrow, int xs, int xe, const float (&b)[3],
                      const Shading& s) {
  const float z = s.pz.At(b), dz = s.pz.dx;
  const bool zWrite = s.zWrite;
  if (!s.needTexture) {
    const std::uint32_t color = s.plainColor;
    for (int x = xs; x <= xe; ++x) {
      const float zx = DepthAt(z, dz, x - xs);
      if (!(zx <= zrow[x])) continue;
      if (zWrite) zrow[x] = zx;
      row[x] = color;
    }
    return;
  }
  PlainTexturedSpan(row, zrow, xs, xe, z, dz, s.pq.At(b), s.pq.dx, s.pu.At(b), s.pu.dx, s.pv.At(b),
                    s.pv.dx, zWrite, s.levelView, s.wrapU, s.wrapV, s.linear, s.border,
                    *s.modulator);
}

inline std::uint32_t SelectArg(std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2,
                               std::uint32_t tex, std::uint32_t diff) {
  auto arg = [&](std::uint32_t a) { return a == kTaTexture ? tex : diff; };
  switch (op) {
    case kTopSelectArg1: return arg(arg1);
    case kTopSelectArg2: return arg(arg2);
    case kTopModulate: return Div255(arg(arg1) * arg(arg2));
    default: return diff;  // a disabled stage passes the diffuse colour on
  }
}

inline std::uint32_t BlendFactor(std::uint32_t mode, std::uint32_t srcAlpha) {
  switch (mode) {
    case kBlendZero: return 0;
    case kBlendSrcAlpha: return srcAlpha;
    case kBlendInvSrcAlpha: return 255 - srcAlpha;
    default: return 255;
  }
}

// Every state the device knows, pixel by pixel: the general path.
void ShadedSpan(std::uint32_t* row, float* zrow, int xs, int xe, const float (&b)[3],
                const Shading& shading) {
  const Shading& s = shading;
  const float z = s.pz.At(b);
  float q = s.pq.At(b), uq = s.pu.At(b), vq = s.pv.At(b);
  float rq = s.pr.At(b), gq = s.pg.At(b), bq = s.pb.At(b), aq = s.pa.At(b);
  const LevelView levelView = s.levelView;
  for (int x = xs; x <= xe; ++x, q += s.pq.dx, uq += s.pu.dx, vq += s.pv.dx,
           rq += s.pr.dx, gq += s.pg.dx, bq += s.pb.dx, aq += s.pa.dx) {
    const float zx = DepthAt(z, s.pz.dx, x - xs);
    if (s.zEnable && !Compare(s.zFunc, zx, zrow[x])) continue;
    const float invQ = 1.0f / q;
    Rgba diff;
    if (s.constantColor) {
      diff = s.flatDiffuse;
    } else {
      diff = {static_cast<std::uint32_t>(ToByte(rq * invQ)),
              static_cast<std::uint32_t>(ToByte(gq * invQ)),
              static_cast<std::uint32_t>(ToByte(bq * invQ)),
              static_cast<std::uint32_t>(ToByte(aq * invQ))};
    }
    Rgba texel{255, 255, 255, 255};
    if (s.needTexture) {
      const float u = uq * invQ, v = vq * invQ;
      texel = Unpack((s.borderU && OutsideBorder(u, levelView.width)) ||
                             (s.borderV && OutsideBorder(v, levelView.height))
                         ? s.border.color
                         : SampleTexture(levelView, u, v, s.wrapU, s.wrapV, s.linear));
    }
    Rgba out;
    out.r = SelectArg(s.colorOp, s.colorArg1, s.colorArg2, texel.r, diff.r);
    out.g = SelectArg(s.colorOp, s.colorArg1, s.colorArg2, texel.g, diff.g);
    out.b = SelectArg(s.colorOp, s.colorArg1, s.colorArg2, texel.b, diff.b);
    out.a = SelectArg(s.alphaOp, s.alphaArg1, s.alphaArg2, texel.a, diff.a);
    if (s.alphaTest && !Compare(s.alphaFunc, static_cast<float>(out.a), s.alphaRef)) continue;
    if (s.blend) {
      const Rgba dst = Unpack(row[x]);
      const std::uint32_t fs = BlendFactor(s.srcBlend, out.a);
      const std::uint32_t fd = BlendFactor(s.destBlend, out.a);
      out.r = std::min(255u, Div255(out.r * fs) + Div255(dst.r * fd));
      out.g = std::min(255u, Div255(out.g * fs) + Div255(dst.g * fd));
      out.b = std::min(255u, Div255(out.b * fs) + Div255(dst.b * fd));
    }
    row[x] = kOpaque | (out.r << 16) | (out.g << 8) | out.b;
    if (s.zEnable && s.zWrite) zrow[x] = zx;
  }
}

}  // namespace

void Device::RasterTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                            bool depthOnly) {
  ScreenVertex v0 = ToScreen(a, viewport_), v1 = ToScreen(b, viewport_), v2 = ToScreen(c, viewport_);
  const ScreenVertex provoking = v0;
  Edges edges;
  if (!SetupEdges(v0, v1, v2, GetRenderState(RenderState::CullMode), viewport_, edges)) return;
  drawn_.Add(edges.x0, edges.y0, edges.x1, edges.y1);
  changed_.Add(edges.x0, edges.y0, edges.x1, edges.y1);

  Shading s;
  const Texture* tex = texture_.get();
  ReadStates(renderStates_, stageStates_, tex, s);
  SetupColour(v0, v1, v2, provoking, GetRenderState(RenderState::ShadeMode) == kShadeFlat, s);
  SetupPlanes(v0, v1, v2, edges, s);
  const bool mip = stageStates_[static_cast<int>(TextureStageState::MipFilter)] != kFilterNone;
  SetupTexturing(ChooseLevel(tex, mip, v0, v1, v2, edges.absArea),
                 stageStates_[static_cast<int>(TextureStageState::BorderColor)], s);
  ChoosePath(depthOnly, s);

  const std::size_t stride = static_cast<std::size_t>(back_.width);
  for (int y = edges.y0; y <= edges.y1; ++y) {
    int xs, xe;
    float bary[3];
    if (!RowSpan(edges, y, xs, xe, bary)) continue;
    std::uint32_t* row = back_.pixels.data() + static_cast<std::size_t>(y) * stride;
    float* zrow = depth_.data() + static_cast<std::size_t>(y) * stride;
    if (depthOnly)
      DepthOnlySpan(zrow, xs, xe, s.pz.At(bary), s.pz.dx);
    else if (s.plain)
      PlainSpan(row, zrow, xs, xe, bary, s);
    else
      ShadedSpan(row, zrow, xs, xe, bary, s);
  }
}

}  // namespace trinkora::render3d
