#pragma once
// A small software 3D device: the fixed-function pipeline the ornament preview draws with.
//
// It implements the subset the preview relies on, with the classic fixed-function defaults:
//  - one back buffer (32-bit, opaque) and a float depth buffer of the view's size; Present hands
//    the back buffer to the presenter and keeps it, so snapshots can read it afterwards;
//  - world, view and projection transforms (left-handed, row vectors, see math3d.h);
//  - lighting per vertex: the ambient render state times the material's ambient colour, plus for
//    each enabled directional light the material's diffuse colour times the light's diffuse colour
//    times max(0, N . -direction), plus the material's emissive colour, held to 0..1; the alpha is
//    the material's diffuse alpha. Normals go through the world matrix's inverse transpose and
//    are not renormalised (as with the classic NORMALIZENORMALS off). Only directional lights;
//    specular light is not computed;
//  - Gouraud shading, perspective-correct interpolation, culling of counter-clockwise triangles
//    (as seen on the screen), depth test less-or-equal with depth writes, a top-left fill rule on
//    a 1/16 pixel grid, pixel centres on whole pixel coordinates;
//  - texture stage 0 only: colour and alpha operations Disable, SelectArg1, SelectArg2 and
//    Modulate over the arguments Diffuse, Current and Texture; wrap, clamp or border addressing
//    (border: a point more than half a texel outside the picture takes the BorderColor stage
//    state, 0xAARRGGBB; points on the picture are addressed and filtered as with wrap);
//    bilinear or point filtering. With a mip filter other than None (the default here is Point) each
//    triangle draws from the halved copy of its texture whose texels come nearest to one per
//    pixel, so a large photo on a small face neither shimmers nor reads far more memory than
//    the frame shows; with None the full picture is always used. A stage
//    with no texture samples opaque white, so an untextured face shows the lit material (white
//    paper under the lights);
//  - alpha test and alpha blending (Zero, One, SrcAlpha, InvSrcAlpha) as set;
//  - dithering and fill modes other than solid are accepted and ignored.
// Everything is computed the same way on every machine: the same scene gives the same pixels.

#include "platform/render3d/math_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace trinkora::render3d {

// A picture of 32-bit pixels 0xAARRGGBB, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t Pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The vertex every mesh uses: position, normal and one pair of texture coordinates, 32 bytes.
struct MeshVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  float tu = 0, tv = 0;
  friend bool operator==(const MeshVertex&, const MeshVertex&) = default;
};
static_assert(sizeof(MeshVertex) == 32);

// Render states, numbered as in the classic fixed-function interface.
enum class RenderState : int {
  ZEnable = 7,
  FillMode = 8,
  ShadeMode = 9,
  ZWriteEnable = 14,
  AlphaTestEnable = 15,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  ZFunc = 23,
  AlphaRef = 24,
  AlphaFunc = 25,
  DitherEnable = 26,
  AlphaBlendEnable = 27,
  SpecularEnable = 29,
  Lighting = 137,
  Ambient = 139,
  NormalizeNormals = 143,
};

enum class TextureStageState : int {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  AddressU = 13,
  AddressV = 14,
  BorderColor = 15,
  MagFilter = 16,
  MinFilter = 17,
  MipFilter = 18,
};

enum class TransformType : int { View = 2, Projection = 3, World = 256 };

// Values of the states above.
inline constexpr std::uint32_t kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3;
inline constexpr std::uint32_t kShadeFlat = 1, kShadeGouraud = 2;
inline constexpr std::uint32_t kCullNone = 1, kCullCW = 2, kCullCCW = 3;
inline constexpr std::uint32_t kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4,
                               kCmpGreater = 5, kCmpNotEqual = 6, kCmpGreaterEqual = 7,
                               kCmpAlways = 8;
inline constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcAlpha = 5,
                               kBlendInvSrcAlpha = 6;
inline constexpr std::uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3,
                               kTopModulate = 4;
inline constexpr std::uint32_t kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2;
inline constexpr std::uint32_t kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3,
                               kAddressBorder = 4;
inline constexpr std::uint32_t kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2;

// Clear flags.
inline constexpr std::uint32_t kClearTarget = 1, kClearZBuffer = 2;

// Bits of Caps::alphaCmpCaps, one per comparison kCmpNever ... kCmpAlways (bit = 1 << (cmp-1)).
inline constexpr std::uint32_t kCmpCapsGreaterEqual = 0x40;

struct Caps {
  std::uint32_t alphaCmpCaps = 0;
};

enum class LightType : int { Point = 1, Spot = 2, Directional = 3 };

struct Light {
  LightType type = LightType::Directional;
  ColorValue diffuse, specular, ambient;
  Vector3 position, direction;
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
  float theta = 0, phi = 0;
};

struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
};

// A texture: 32-bit pixels 0xAARRGGBB, shared by reference between faces. Besides the picture
// itself it keeps copies halved again and again down to one pixel (each pixel the average of
// four), which the device draws from when a triangle shows the picture smaller than its size.
class Texture {
 public:
  // A texture from pixels (rows from the top). With a colour key, every pixel whose red, green
  // and blue equal the key's becomes transparent black (alpha 0); the key's alpha is not
  // compared. Nothing when the size is empty, too large or does not match the pixels.
  static std::shared_ptr<const Texture> FromPixels(int width, int height,
                                                   std::vector<std::uint32_t> pixels,
                                                   std::optional<std::uint32_t> colorKey = {});
  struct Level {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
  };
  int Width() const { return levels_[0].width; }
  int Height() const { return levels_[0].height; }
  const std::vector<std::uint32_t>& Pixels() const { return levels_[0].pixels; }
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  const Level& LevelAt(int level) const { return levels_[static_cast<std::size_t>(level)]; }

 private:
  Texture() = default;
  std::vector<Level> levels_;
};

namespace detail {
// A vertex after the transforms: clip-space position and what is interpolated.
struct ClipVertex {
  float x, y, z, w;
  float r, g, b, a;  // lit colour 0..1
  float u, v;
};
}  // namespace detail

class Device {
 public:
  static constexpr int kMaxSize = 8192;
  static constexpr int kMaxLights = 8;

  // A device drawing into a view of width x height pixels; nothing when the size is empty or
  // larger than kMaxSize, or the buffers cannot be allocated.
  static std::unique_ptr<Device> Create(int width, int height);
  ~Device();

  // New buffers for a view of the new size; every state, transform, light, the material and
  // the texture go back to their defaults (meshes and textures themselves survive). False, with
  // nothing changed, for a size Create would refuse.
  bool Reset(int width, int height);

  int Width() const { return back_.width; }
  int Height() const { return back_.height; }
  Caps GetDeviceCaps() const;
  // 0: the device can draw. A software device is never lost.
  int TestCooperativeLevel() const { return 0; }

  // color is 0xAARRGGBB; the back buffer is opaque, so its alpha is ignored.
  void Clear(std::uint32_t flags, std::uint32_t color, float z);
  bool BeginScene();
  bool EndScene();

  void SetTransform(TransformType type, const Matrix& m);
  Matrix GetTransform(TransformType type) const;
  void SetRenderState(RenderState state, std::uint32_t value);
  std::uint32_t GetRenderState(RenderState state) const;
  // Only stage 0 exists; other stages are ignored and read as 0.
  void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value);
  std::uint32_t GetTextureStageState(int stage, TextureStageState state) const;
  void SetTexture(int stage, std::shared_ptr<const Texture> texture);
  const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
  void SetMaterial(const Material& material) { material_ = material; }
  // Light indices 0 .. kMaxLights - 1; others are ignored.
  void SetLight(int index, const Light& light);
  std::optional<Light> GetLight(int index) const;
  void LightEnable(int index, bool enable);
  bool IsLightEnabled(int index) const;
  void SetViewport(const Viewport& viewport);
  Viewport GetViewport() const { return viewport_; }

  // Draws those of triangleCount triangles (three indices each) whose attribute equals
  // attribute; attributes may be null to draw them all. Triangles that name a vertex outside
  // vertexCount are skipped.
  void DrawIndexedTriangles(const MeshVertex* vertices, std::size_t vertexCount,
                            const std::uint16_t* indices, std::size_t triangleCount,
                            const std::uint32_t* attributes, std::uint32_t attribute);

  // A rectangle of pixels, corners inclusive; empty when x1 < x0.
  struct Span {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0 || y1 < y0; }
    void Add(int ax0, int ay0, int ax1, int ay1);
    friend bool operator==(const Span&, const Span&) = default;
  };

  // Shows the back buffer: the presenter (if any) receives it. The back buffer is kept.
  using Presenter = std::function<void(const Image&)>;
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  void Present();
  std::uint64_t PresentCount() const { return presentCount_; }
  // During and after a present: the part of the back buffer that may differ from what the
  // previous present showed (everything after a new size). Outside it every pixel is as it
  // was, so a view that keeps a copy of each frame need only refresh this part.
  const Span& PresentChange() const { return presentChange_; }

  // The whole back buffer, as the last frame left it.
  const Image& BackBuffer() const { return back_; }

 private:
  Device() = default;
  bool Allocate(int width, int height);
  void SetDefaults();

  using ClipVertex = detail::ClipVertex;
  struct HeldTriangle;
  struct HeldDraw;
  void DrawClippedTriangle(const ClipVertex (&tri)[3]);
  // With depthOnly, only the depth test and depth writes, no colour.
  void RasterTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                      bool depthOnly = false);
  // Opaque triangles drawn inside a scene with the usual less-or-equal depth test are held
  // until the scene's pixels are needed, then drawn twice: first their depth alone, then their
  // colour, which is then worked out only where a triangle is the nearest. A pixel shows the
  // last drawn of the nearest triangles either way, so the picture is the same; it just skips
  // shading what later triangles hide.
  bool CanHold() const;
  void DrawHeld();

  Image back_;
  std::vector<float> depth_;
  // Clearing refills only the rows and columns drawn since the last clear when the colour
  // (or depth) is the one the buffer was last cleared to: the result is the same.
  Span drawn_;
  // What was written since the last present, and what the last present reported.
  Span changed_, presentChange_;
  std::optional<std::uint32_t> clearedColor_;
  std::optional<float> clearedDepth_;
  Viewport viewport_;
  bool inScene_ = false;
  Matrix world_, view_, projection_;
  std::uint32_t renderStates_[256] = {};
  std::uint32_t stageStates_[32] = {};
  std::shared_ptr<const Texture> texture_;
  Material material_;
  Light lights_[kMaxLights];
  bool lightSet_[kMaxLights] = {};
  bool lightEnabled_[kMaxLights] = {};
  Presenter presenter_;
  std::uint64_t presentCount_ = 0;
  // Kept between frames so that holding triangles allocates nothing once warm.
  std::vector<HeldTriangle> heldTriangles_;
  std::vector<HeldDraw> heldDraws_;
};

}  // namespace trinkora::render3d
