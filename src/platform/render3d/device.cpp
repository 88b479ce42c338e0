/*
 * Implements a software device that keeps fixed-function render states, stage-0 states,
 * transforms, a material and lights, and draws into its own color and depth buffers.
 * DrawIndexedTriangles transforms and lights each vertex and clips the triangle, then either
 * rasterizes it at once or holds it. Inside a scene, a triangle is held when depth testing is
 * LessEqual with depth writes on and neither blending nor alpha testing is used. DrawHeld replays
 * held draws twice, depthOnly first, each with the states it was made with. Clear, Present,
 * EndScene and any draw that cannot be held flush the held draws first. drawn_ and changed_ are
 * rectangles that let Clear and Present avoid touching the whole buffer.
 */
#include "platform/render3d/device.h"

#include "platform/render3d/math3d.h"
#include "platform/render3d/raster_pixels.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace trinkora::render3d {

using raster::kOpaque;

namespace {

// Triangles are clipped to this many view widths around the view, which keeps the fixed-point
// edge arithmetic far inside 64 bits.
constexpr float kGuardBand = 8.0f;

}  // namespace

// ---- Device set-up ---------------------------------------------------------------------------

std::unique_ptr<Device> Device::Create(int width, int height) {
  // Returns null when the size is out of range or memory runs out.
  std::unique_ptr<Device> d(new Device());
  if (!d->Allocate(width, height)) return nullptr;
  d->SetDefaults();
  return d;
}

// Also drops held draws and restores every state, transform, light and the texture to its default.
bool Device::Reset(int width, int height) {
  if (!Allocate(width, height)) return false;
  SetDefaults();
  return true;
}

bool Device::Allocate(int width, int height) {
  // The area is computed in size_t, so width times height cannot overflow int.
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) return false;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  try {
    // The new buffers are built before any swap, so on bad_alloc the old buffers and size are left
    // untouched.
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
  // Nothing drawn yet, while the whole buffer counts as changed so the first Present reports all
  // of it.
  drawn_ = Span{};
  changed_ = Span{0, 0, width - 1, height - 1};
  return true;
}

// Zero-fills both state tables before setting the listed defaults, so any state not named here
// reads 0. All lights become unset and disabled.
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

// A span with x1 < x0 is empty and is replaced outright. For example, adding (0,4,3,9) to
// (2,3,5,7) gives (0,3,5,9).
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

// Held triangles are drawn first, so they land before the clear rather than over it. When the fill
// matches the last clear value, only drawn_ is refilled, on the assumption that pixels outside it
// still hold that value. drawn_ is emptied only when both buffers are cleared; clearing one
// forgets the other's clear value, so that buffer's next clear fills it whole.
void Device::Clear(std::uint32_t flags, std::uint32_t color, float z) {
  DrawHeld();
  // The color is forced opaque. Color 0 on fresh buffers equals clearedColor_, so with nothing
  // drawn nothing is refilled.
  const std::uint32_t fillColor = color | kOpaque;
  const float fillDepth = std::clamp(z, 0.0f, 1.0f);
  const bool colorOnly = (flags & kClearTarget) && clearedColor_ == fillColor;
  const bool depthOnly = (flags & kClearZBuffer) && clearedDepth_ == fillDepth;
  const std::size_t w = static_cast<std::size_t>(back_.width);
  if (flags & kClearTarget) {
    if (colorOnly) {
      // changed_ grows only by the refilled rectangle, not the whole buffer.
      if (drawn_.x1 >= drawn_.x0) changed_.Add(drawn_.x0, drawn_.y0, drawn_.x1, drawn_.y1);
      // The x test in the loop condition skips an empty drawn_ span.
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
  // Nested scenes are refused.
  if (inScene_) return false;
  inScene_ = true;
  return true;
}

bool Device::EndScene() {
  if (!inScene_) return false;
  // Held draws exist only inside a scene, so they are flushed before leaving it.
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
  // Reached only for a value outside the enum.
  return MatrixIdentity();
}

void Device::SetRenderState(RenderState state, std::uint32_t value) {
  const int i = static_cast<int>(state);
  // An index outside the table is ignored, and GetRenderState reads it as 0.
  if (i >= 0 && i < 256) renderStates_[i] = value;
}

std::uint32_t Device::GetRenderState(RenderState state) const {
  const int i = static_cast<int>(state);
  return i >= 0 && i < 256 ? renderStates_[i] : 0u;
}

void Device::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) {
  const int i = static_cast<int>(state);
  // Only stage 0 is stored; other stages are ignored and read as 0.
  if (stage == 0 && i >= 0 && i < 32) stageStates_[i] = value;
}

std::uint32_t Device::GetTextureStageState(int stage, TextureStageState state) const {
  const int i = static_cast<int>(state);
  return stage == 0 && i >= 0 && i < 32 ? stageStates_[i] : 0u;
}

void Device::SetTexture(int stage, std::shared_ptr<const Texture> texture) {
  // Shared ownership keeps the texture alive while held draws still refer to it.
  if (stage == 0) texture_ = std::move(texture);
}

void Device::SetLight(int index, const Light& light) {
  if (index < 0 || index >= kMaxLights) return;
  lights_[index] = light;
  // lightSet_ only governs GetLight; an enabled light that was never set is lit with a default
  // Light.
  lightSet_[index] = true;
}

std::optional<Light> Device::GetLight(int index) const {
  // nullopt both for an index out of range and for a light never set.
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

// For example, on a 640×480 buffer, x = 600 with width 100 clamps to width 40. A viewport can end
// up zero-sized, and then draws do nothing. The depth range is not clamped.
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
  // presentChange_ is the area changed since the previous Present; changed_ then starts again from
  // empty.
  presentChange_ = changed_;
  changed_ = Span{};
  if (presenter_) presenter_(back_);
}

// ---- Drawing ---------------------------------------------------------------------------------

struct Device::HeldTriangle {
  // Clip-space vertices after lighting and clipping, so replay needs no transform.
  ClipVertex v[3];
};

// The states a held draw was made with.
struct Device::HeldDraw {
  // A full copy of both state tables, so states changed later do not affect the replay.
  std::uint32_t renderStates[256];
  std::uint32_t stageStates[32];
  std::shared_ptr<const Texture> texture;
  Viewport viewport;
  // A half-open range of indices into heldTriangles_.
  std::size_t firstTriangle, endTriangle;
};

Device::~Device() = default;

// With LessEqual and depth writes on, a triangle replayed after the depthOnly pass still passes at
// the depth it wrote. Blending and alpha testing would change the result of drawing twice.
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
  // Snapshot of the caller's states, put back at the end so replaying does not change them.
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
  // Every draw goes through the depthOnly pass before any goes through the second pass.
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
  // Both lists are emptied together, so triangle ranges never point into a stale list.
  heldDraws_.clear();
  heldTriangles_.clear();
}

void Device::DrawIndexedTriangles(const MeshVertex* vertices, std::size_t vertexCount,
                                  const std::uint16_t* indices, std::size_t triangleCount,
                                  const std::uint32_t* attributes, std::uint32_t attribute) {
  // Null arrays or an empty viewport draw nothing and leave held draws as they are.
  if (!vertices || !indices || viewport_.width <= 0 || viewport_.height <= 0) return;
  if (CanHold()) {
    HeldDraw& d = heldDraws_.emplace_back();
    std::copy(std::begin(renderStates_), std::end(renderStates_), d.renderStates);
    std::copy(std::begin(stageStates_), std::end(stageStates_), d.stageStates);
    d.texture = texture_;
    d.viewport = viewport_;
    // The range starts empty and grows as DrawClippedTriangle appends this call's triangles.
    d.firstTriangle = d.endTriangle = heldTriangles_.size();
  } else {
    DrawHeld();  // what was drawn before comes first
  }
  // Row-vector convention: a point is multiplied by world, then view, then projection. The
  // transform lambda below takes each output column from m[0..3][col].
  const Matrix wvp = MatrixMultiply(MatrixMultiply(world_, view_), projection_);
  const bool lighting = GetRenderState(RenderState::Lighting) != 0;
  const bool normalize = GetRenderState(RenderState::NormalizeNormals) != 0;
  Matrix normalMatrix = world_;
  if (lighting) {
    // Normals use the inverse transpose of world, which stays right under non-uniform scaling; a
    // singular world falls back to world itself.
    if (auto inv = MatrixInverse(world_)) normalMatrix = MatrixTranspose(*inv);
  }
  // The ambient render state is 0xAARRGGBB; its alpha does not count.
  const std::uint32_t amb = GetRenderState(RenderState::Ambient);
  // For example, 0xFF336699 gives r 0.2, g 0.4 and b 0.6.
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
    // Without lighting every vertex is opaque white.
    if (!lighting) {
      c.r = c.g = c.b = c.a = 1.0f;
      return c;
    }
    Vector3 n = Vec3TransformNormal({mv.nx, mv.ny, mv.nz}, normalMatrix);
    if (normalize) n = Vec3Normalize(n);
    const Material& m = material_;
    // The color is material ambient times global ambient plus emissive, plus, for each enabled
    // directional light, ambient times light ambient and diffuse times light diffuse times N·(−L).
    // Other light types are skipped, and alpha comes from the material's diffuse.
    float r = m.ambient.r * ambient.r + m.emissive.r;
    float g = m.ambient.g * ambient.g + m.emissive.g;
    float b = m.ambient.b * ambient.b + m.emissive.b;
    for (int i = 0; i < kMaxLights; ++i) {
      if (!lightEnabled_[i] || lights_[i].type != LightType::Directional) continue;
      const Light& l = lights_[i];
      r += m.ambient.r * l.ambient.r;
      g += m.ambient.g * l.ambient.g;
      b += m.ambient.b * l.ambient.b;
      // The light direction is always normalized, the normal only under NormalizeNormals. For
      // example, n (0,0,−1) with direction (0,0,1) gives d = 1.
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
    // With an attribute array, only triangles tagged with the requested attribute are drawn.
    if (attributes && attributes[t] != attribute) continue;
    const std::uint16_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
    // A triangle with any index past vertexCount is skipped. Shared vertices are transformed again
    // for each triangle.
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const ClipVertex tri[3] = {transform(vertices[i0]), transform(vertices[i1]),
                               transform(vertices[i2])};
    DrawClippedTriangle(tri);
  }
}

void Device::DrawClippedTriangle(const ClipVertex (&tri)[3]) {
  // Any non-finite coordinate drops the whole triangle.
  for (const ClipVertex& v : tri)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w))
      return;  // a broken position draws nothing
  // Sutherland-Hodgman against the near and far planes, the guard band and w > 0.
  constexpr int kPlanes = 7;
  // Each plane adds at most one vertex to a convex polygon, so 3 + 7 bounds the count.
  constexpr int kMaxPoly = 3 + kPlanes;
  ClipVertex bufA[kMaxPoly + 1], bufB[kMaxPoly + 1];
  int count = 3;
  for (int i = 0; i < 3; ++i) bufA[i] = tri[i];
  ClipVertex* in = bufA;
  ClipVertex* out = bufB;
  // Each function is at least 0 on the inside of its plane.
  auto plane = [](int p, const ClipVertex& v) {
    switch (p) {
      case 0: return v.z;                      // near: z >= 0
      case 1: return v.w - v.z;                // far: z <= w
      case 2: return kGuardBand * v.w + v.x;   // x >= -G w
      case 3: return kGuardBand * v.w - v.x;   // x <= G w
      case 4: return kGuardBand * v.w + v.y;
      case 5: return kGuardBand * v.w - v.y;
      // Keeping w above a small positive value keeps the later divide by w away from zero and from
      // behind the eye.
      default: return v.w - 1e-5f;            // in front of the eye
    }
  };
  // Every attribute is interpolated linearly in clip space, where the planes are linear.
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
      // t is where the distance reaches zero; for example, da = 2 and db = −2 give t = 0.5.
      if (aIn != bIn && n < kMaxPoly) out[n++] = lerp(a, b, da / (da - db));
    }
    count = n;
    std::swap(in, out);
    // Fewer than three vertices leave nothing to draw.
    if (count < 3) return;
  }
  // A fan from vertex 0: five vertices give the triangles (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < count; ++i) {
    // DrawIndexedTriangles either started a held draw for this call or flushed all held draws. A
    // non-empty list therefore means this call is being held, and its triangles extend the last
    // draw's range.
    if (!heldDraws_.empty() && CanHold()) {
      heldTriangles_.push_back(HeldTriangle{{in[0], in[i], in[i + 1]}});
      heldDraws_.back().endTriangle = heldTriangles_.size();
    } else {
      RasterTriangle(in[0], in[i], in[i + 1]);
    }
  }
}

}  // namespace trinkora::render3d
