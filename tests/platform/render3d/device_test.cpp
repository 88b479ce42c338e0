#include "platform/render3d/device.h"

#include "golden_image.h"
#include "platform/render3d/math3d.h"
#include "platform/render3d/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

namespace trinkora::render3d {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A square in normalised device coordinates (identity transforms), facing the viewer (its
// corners run clockwise on the screen), from (x0, y0) to (x1, y1), at depth z.
struct Quad {
  std::array<MeshVertex, 4> v;
  std::array<std::uint16_t, 6> i{0, 1, 2, 2, 1, 3};
};

Quad MakeQuad(float x0, float y0, float x1, float y1, float z, float u0 = 0, float u1 = 1) {
  Quad q;
  q.v[0] = {x0, y1, z, 0, 0, -1, u0, 0};  // top left
  q.v[1] = {x1, y1, z, 0, 0, -1, u1, 0};  // top right
  q.v[2] = {x0, y0, z, 0, 0, -1, u0, 1};  // bottom left
  q.v[3] = {x1, y0, z, 0, 0, -1, u1, 1};  // bottom right
  return q;
}

void Draw(Device& d, const Quad& q) {
  d.DrawIndexedTriangles(q.v.data(), q.v.size(), q.i.data(), 2, nullptr, 0);
}

std::unique_ptr<Device> UnlitDevice(int size = 32) {
  auto d = Device::Create(size, size);
  d->SetRenderState(RenderState::Lighting, 0);
  d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
  return d;
}

std::uint32_t Rgb(std::uint32_t p) { return p & 0x00FFFFFF; }

TEST(Device, CreateRefusesEmptyOrHugeViews) {
  EXPECT_FALSE(Device::Create(0, 10));
  EXPECT_FALSE(Device::Create(10, -1));
  EXPECT_FALSE(Device::Create(Device::kMaxSize + 1, 10));
  auto d = Device::Create(40, 30);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->BackBuffer().width, 40);
  EXPECT_EQ(d->BackBuffer().height, 30);
  EXPECT_EQ(d->GetViewport(), (Viewport{0, 0, 40, 30, 0, 1}));
  EXPECT_TRUE(d->GetDeviceCaps().alphaCmpCaps & kCmpCapsGreaterEqual);
}

TEST(Device, ClearGivesAnOpaqueBackgroundWhateverTheAlpha) {
  auto d = Device::Create(4, 4);
  d->Clear(kClearTarget, 0x00123456, 1.0f);
  EXPECT_EQ(d->BackBuffer().Pixel(3, 3), 0xFF123456u);
}

TEST(Device, EveryClearLeavesTheWholeBufferCleared) {
  auto d = UnlitDevice(16);
  auto all = [&](std::uint32_t colour) {
    for (std::uint32_t p : d->BackBuffer().pixels)
      if (p != colour) return false;
    return true;
  };
  struct Step {
    std::uint32_t flags, colour;
  } steps[] = {{kClearTarget | kClearZBuffer, kBlack}, {kClearTarget | kClearZBuffer, kRed},
               {kClearTarget, kRed}, {kClearTarget | kClearZBuffer, kRed},
               {kClearTarget, kBlue}, {kClearTarget | kClearZBuffer, kBlue}};
  for (const auto& step : steps) {
    Draw(*d, MakeQuad(-0.5f, -0.5f, 0.2f, 0.6f, 0.5f));
    d->Clear(step.flags, step.colour, 1.0f);
    EXPECT_TRUE(all(step.colour)) << step.flags << " " << step.colour;
    if (step.flags & kClearZBuffer) {
      // The depth went back too: a far square shows everywhere.
      Draw(*d, MakeQuad(-1, -1, 1, 1, 0.99f));
      EXPECT_TRUE(all(kWhite));
      d->Clear(step.flags, step.colour, 1.0f);
      EXPECT_TRUE(all(step.colour));
    }
  }
}

TEST(Device, LightingAddsAmbientAndDiffuseOfTheMaterial) {
  auto d = Device::Create(32, 32);
  d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
  d->SetRenderState(RenderState::Ambient, 0xFF404040);  // 0.25
  Material m;
  m.ambient = m.diffuse = {1, 1, 1, 1};
  d->SetMaterial(m);
  Light l;
  l.diffuse = {0.5f, 0.25f, 0.0f, 1};
  l.direction = {0, 0, 2};  // into the screen, towards the face's front; not unit length
  d->SetLight(1, l);
  d->LightEnable(1, true);
  Draw(*d, MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  // No texture: white paper under the lights.
  EXPECT_EQ(Rgb(d->BackBuffer().Pixel(16, 16)), 0xC08040u);  // 64/255 + 0.5, 0.25, 64/255
  EXPECT_EQ(d->BackBuffer().Pixel(1, 1), kBlack);
  // A light behind the face adds nothing.
  l.direction = {0, 0, -1};
  d->SetLight(1, l);
  Draw(*d, MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.4f));
  EXPECT_EQ(Rgb(d->BackBuffer().Pixel(16, 16)), 0x404040u);
}

TEST(Device, CullsCounterClockwiseTrianglesByDefault) {
  auto d = UnlitDevice();
  Quad back = MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
  back.i = {0, 2, 1, 2, 3, 1};  // the same square seen from behind
  Draw(*d, back);
  EXPECT_EQ(d->BackBuffer().Pixel(16, 16), kBlack);
  d->SetRenderState(RenderState::CullMode, kCullNone);
  Draw(*d, back);
  EXPECT_EQ(d->BackBuffer().Pixel(16, 16), kWhite);
  d->SetRenderState(RenderState::CullMode, kCullCW);
  d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
  Draw(*d, MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(d->BackBuffer().Pixel(16, 16), kBlack);
}

std::shared_ptr<const Texture> Solid(std::uint32_t argb) {
  return Texture::FromPixels(1, 1, {argb});
}

TEST(Device, DepthTestIsLessOrEqual) {
  auto d = UnlitDevice();
  d->SetTexture(0, Solid(kRed));
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f));
  d->SetTexture(0, Solid(kGreen));
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f));  // equal depth wins
  EXPECT_EQ(d->BackBuffer().Pixel(16, 16), kGreen);
  d->SetTexture(0, Solid(kBlue));
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.7f));  // farther: hidden
  EXPECT_EQ(d->BackBuffer().Pixel(16, 16), kGreen);
  d->SetRenderState(RenderState::ZEnable, 0);
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.7f));
  EXPECT_EQ(d->BackBuffer().Pixel(16, 16), kBlue);
}

TEST(Device, TextureModulatesTheLitColour) {
  auto d = Device::Create(16, 16);
  d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
  d->SetRenderState(RenderState::Ambient, 0xFF808080);
  Material m;
  m.ambient = m.diffuse = {1, 1, 1, 1};
  d->SetMaterial(m);
  d->SetTexture(0, Solid(0xFFFF8000));
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f));
  EXPECT_EQ(Rgb(d->BackBuffer().Pixel(8, 8)), 0x804000u);
}

TEST(Device, ColourKeyMakesPureGreenTransparent) {
  // Left column pure green, right column red.
  const auto keyed = Texture::FromPixels(2, 1, {kGreen, kRed}, 0x0000FF00);
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->Pixels()[0], 0u);
  EXPECT_EQ(keyed->Pixels()[1], kRed);
  // Nearly green is not the key.
  EXPECT_EQ(Texture::FromPixels(1, 1, {0xFF01FF00}, 0x0000FF00)->Pixels()[0], 0xFF01FF00u);

  auto d = UnlitDevice(32);
  d->Clear(kClearTarget | kClearZBuffer, kBlue, 1.0f);
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
  d->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
  d->SetRenderState(RenderState::AlphaTestEnable, 1);
  d->SetRenderState(RenderState::AlphaRef, 8);
  d->SetRenderState(RenderState::AlphaFunc, kCmpGreaterEqual);
  d->SetTextureStageState(0, TextureStageState::MagFilter, kFilterPoint);
  d->SetTextureStageState(0, TextureStageState::MinFilter, kFilterPoint);
  d->SetTexture(0, keyed);
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f));
  EXPECT_EQ(d->BackBuffer().Pixel(4, 16), kBlue);   // keyed half: the background shows
  EXPECT_EQ(d->BackBuffer().Pixel(28, 16), kRed);   // opaque half drawn
  // The dropped pixels wrote no depth: something behind still shows there.
  d->SetTexture(0, Solid(kWhite));
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.9f));
  EXPECT_EQ(d->BackBuffer().Pixel(4, 16), kWhite);
  EXPECT_EQ(d->BackBuffer().Pixel(28, 16), kRed);
}

TEST(Device, HalfTransparentTextureBlendsOnce) {
  // Two triangles share the diagonal: with the fill rule no pixel is blended twice or missed.
  auto d = UnlitDevice(33);
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
  d->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
  d->SetTexture(0, Solid(0x80FFFFFF));
  Draw(*d, MakeQuad(-0.8f, -0.7f, 0.6f, 0.9f, 0.5f));
  std::set<std::uint32_t> colours;
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 33; ++x) colours.insert(d->BackBuffer().Pixel(x, y));
  EXPECT_EQ(colours, (std::set<std::uint32_t>{kBlack, 0xFF808080}));
}

TEST(Device, TextureCoordinatesWrap) {
  // A 4 x 4 picture of four colours; u from 1 to 2 must look like u from 0 to 1.
  std::vector<std::uint32_t> px(16);
  for (int i = 0; i < 16; ++i) px[i] = (i % 4 < 2) == (i / 4 < 2) ? kRed : kBlue;
  const auto tex = Texture::FromPixels(4, 4, px);
  auto a = UnlitDevice(24), b = UnlitDevice(24);
  a->SetTexture(0, tex);
  b->SetTexture(0, tex);
  Draw(*a, MakeQuad(-1, -1, 1, 1, 0.5f, 0, 1));
  Draw(*b, MakeQuad(-1, -1, 1, 1, 0.5f, 1, 2));
  // The same picture, up to the last bit of the interpolated coordinates.
  int worst = 0;
  for (std::size_t i = 0; i < a->BackBuffer().pixels.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int ca = (a->BackBuffer().pixels[i] >> shift) & 0xFF;
      const int cb = (b->BackBuffer().pixels[i] >> shift) & 0xFF;
      worst = std::max(worst, std::abs(ca - cb));
    }
  EXPECT_LE(worst, 2);
  // Wild coordinates are sampled without harm.
  Draw(*b, MakeQuad(-1, -1, 1, 1, 0.4f, -1e30f, std::numeric_limits<float>::infinity()));
}

TEST(Device, BorderAddressingShowsTheBorderColourOffThePictureOnly) {
  // A 4 x 4 picture of four colours, none of them the border's.
  std::vector<std::uint32_t> px(16);
  for (int i = 0; i < 16; ++i) px[i] = (i % 4 < 2) == (i / 4 < 2) ? kRed : kBlue;
  const auto tex = Texture::FromPixels(4, 4, px);
  constexpr std::uint32_t kBorder = 0xFFFFFFF0;
  auto bordered = [&tex](bool blend) {
    auto d = UnlitDevice(32);
    d->SetTexture(0, tex);
    d->SetTextureStageState(0, TextureStageState::AddressU, kAddressBorder);
    d->SetTextureStageState(0, TextureStageState::AddressV, kAddressBorder);
    d->SetTextureStageState(0, TextureStageState::BorderColor, kBorder);
    // Blending takes the general path instead of the usual textured span.
    if (blend) {
      d->SetRenderState(RenderState::AlphaBlendEnable, 1);
      d->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
      d->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    }
    return d;
  };
  for (bool blend : {false, true}) {
    SCOPED_TRACE(blend ? "general path" : "textured span");
    // On the picture, border addressing draws exactly what wrapping draws.
    auto wrapped = UnlitDevice(32), inside = bordered(blend);
    wrapped->SetTexture(0, tex);
    Draw(*wrapped, MakeQuad(-1, -1, 1, 1, 0.5f, 0, 1));
    Draw(*inside, MakeQuad(-1, -1, 1, 1, 0.5f, 0, 1));
    EXPECT_EQ(inside->BackBuffer().pixels, wrapped->BackBuffer().pixels);
    // u from -0.5 to 1.5: the outer quarters are the border colour, the middle half is the
    // picture at its own place (point sampled: its left column red from the top, blue from
    // the bottom).
    auto d = bordered(blend);
    d->SetTextureStageState(0, TextureStageState::MagFilter, kFilterPoint);
    d->SetTextureStageState(0, TextureStageState::MinFilter, kFilterPoint);
    Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f, -0.5f, 1.5f));
    const Image& f = d->BackBuffer();
    for (int y = 0; y < 32; ++y) {
      for (int x : {0, 5, 27, 31}) EXPECT_EQ(Rgb(f.Pixel(x, y)), Rgb(kBorder)) << x << "," << y;
      EXPECT_EQ(f.Pixel(9, y), y < 16 ? kRed : kBlue) << y;
      EXPECT_EQ(f.Pixel(22, y), y < 16 ? kBlue : kRed) << y;
    }
  }
  // Only the axis set to border addressing has a border.
  auto d = UnlitDevice(32);
  d->SetTexture(0, tex);
  d->SetTextureStageState(0, TextureStageState::AddressV, kAddressBorder);
  d->SetTextureStageState(0, TextureStageState::BorderColor, kBorder);
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f, -0.5f, 1.5f));
  for (std::uint32_t p : d->BackBuffer().pixels) EXPECT_NE(Rgb(p), Rgb(kBorder));
}

TEST(Device, SmallShownPicturesDrawFromAHalvedCopy) {
  // A 64 x 64 one-pixel black-and-white checker drawn into 8 x 8 pixels.
  std::vector<std::uint32_t> px(64 * 64);
  for (int i = 0; i < 64 * 64; ++i) px[i] = ((i % 64) + (i / 64)) % 2 ? kWhite : kBlack;
  const auto tex = Texture::FromPixels(64, 64, px);
  ASSERT_EQ(tex->LevelCount(), 7);
  EXPECT_EQ(tex->LevelAt(1).width, 32);
  EXPECT_EQ(tex->LevelAt(1).pixels[0], 0xFF808080u);  // four pixels averaged
  auto d = UnlitDevice(8);
  d->SetTexture(0, tex);
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f));
  for (std::uint32_t p : d->BackBuffer().pixels) EXPECT_EQ(p, 0xFF808080u);
  // Without the mip filter the full picture is sampled and the checker aliases.
  d->SetTextureStageState(0, TextureStageState::MipFilter, kFilterNone);
  d->SetTextureStageState(0, TextureStageState::MagFilter, kFilterPoint);
  d->SetTextureStageState(0, TextureStageState::MinFilter, kFilterPoint);
  d->Clear(kClearTarget | kClearZBuffer, kRed, 1.0f);
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0.5f));
  for (std::uint32_t p : d->BackBuffer().pixels) EXPECT_TRUE(p == kWhite || p == kBlack);
  // Odd sizes halve down to one pixel.
  const auto odd = Texture::FromPixels(5, 3, std::vector<std::uint32_t>(15, kRed));
  ASSERT_EQ(odd->LevelCount(), 3);
  EXPECT_EQ(odd->LevelAt(1).width, 2);
  EXPECT_EQ(odd->LevelAt(1).height, 1);
  EXPECT_EQ(odd->LevelAt(2).pixels, std::vector<std::uint32_t>{kRed});
  // Every channel of a halved pixel is the rounded mean of its four, on its own.
  const auto mixed = Texture::FromPixels(2, 2, {0x00FF0102u, 0x10FF0203u, 0x20000304u, 0x3001FF05u});
  EXPECT_EQ(mixed->LevelAt(1).pixels, std::vector<std::uint32_t>{0x18804104u});
}

TEST(Device, OpaqueTexturedFramesMatchTheFullPipeline) {
  // An opaque textured frame takes a shorter path (coordinates stepped between exact points);
  // an alpha test that passes everything sends the same frame through the full pipeline, which
  // divides at every pixel. Steep turns, repeats, negative coordinates, clamping and point
  // sampling must all come out the same to within a step of rounding.
  constexpr int kSide = 48;
  std::vector<std::uint32_t> px(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      px[static_cast<std::size_t>(y * kSide + x)] =
          0xFF000000u | static_cast<std::uint32_t>(((x * 37 + y * 11) & 0xFF) << 16) |
          static_cast<std::uint32_t>(((x ^ y) * 5 & 0xFF) << 8) | ((y * 29) & 0xFFu);
  const auto tex = Texture::FromPixels(kSide, kSide, px);
  struct Case {
    float turnY, turnX, u0, u1;
    std::uint32_t address, filter;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0, 1, kAddressWrap, kFilterLinear},
      {1.2f, 0.3f, 0, 1, kAddressWrap, kFilterLinear},     // receding steeply
      {-0.7f, 1.1f, -2.5f, 3, kAddressWrap, kFilterLinear},  // repeats, below zero
      {0.9f, -0.4f, -0.5f, 1.5f, kAddressClamp, kFilterLinear},
      {0.6f, 0.8f, -1, 2, kAddressWrap, kFilterPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turnY);
    std::unique_ptr<Device> frames[2];
    for (int i = 0; i < 2; ++i) {
      auto& d = frames[i];
      d = Device::Create(96, 96);
      d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
      d->SetRenderState(RenderState::Lighting, 0);
      d->SetRenderState(RenderState::CullMode, kCullNone);
      d->SetTransform(TransformType::World,
                      MatrixMultiply(MatrixRotationY(c.turnY), MatrixRotationX(c.turnX)));
      d->SetTransform(TransformType::View, MatrixLookAtLH({0, 0, -2.5f}, {0, 0, 0}, {0, 1, 0}));
      d->SetTransform(TransformType::Projection,
                      MatrixPerspectiveFovLH(3.14159f / 3, 1.0f, 0.5f, 50.0f));
      d->SetTextureStageState(0, TextureStageState::AddressU, c.address);
      d->SetTextureStageState(0, TextureStageState::AddressV, c.address);
      d->SetTextureStageState(0, TextureStageState::MagFilter, c.filter);
      d->SetTextureStageState(0, TextureStageState::MinFilter, c.filter);
      d->SetTexture(0, tex);
      if (i == 1) {
        d->SetRenderState(RenderState::AlphaTestEnable, 1);
        d->SetRenderState(RenderState::AlphaFunc, kCmpAlways);
      }
      Quad q = MakeQuad(-1, -1, 1, 1, 0, c.u0, c.u1);
      for (auto& v : q.v) v.tv = v.tv * (c.u1 - c.u0) + c.u0;
      Draw(*d, q);
    }
    const auto& a = frames[0]->BackBuffer().pixels;
    const auto& b = frames[1]->BackBuffer().pixels;
    int worst = 0, drawn = 0, off = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (b[i] != kBlack) ++drawn;
      int d = 0;
      for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                 static_cast<int>((b[i] >> shift) & 0xFF)));
      worst = std::max(worst, d);
      if (d > 3) ++off;
    }
    EXPECT_GT(drawn, 1500);
    // Point sampling may pick the neighbouring texel where a coordinate falls on a texel edge.
    EXPECT_LE(off, c.filter == kFilterPoint ? static_cast<int>(a.size()) / 100 : 0);
    if (c.filter != kFilterPoint) {
      EXPECT_LE(worst, 3);
    }
  }
}

TEST(Device, HeldSceneDrawsTheSamePixelsAsDrawingAtOnce) {
  // Opaque triangles drawn inside a scene are held and drawn at its end, depth first; outside a
  // scene they are drawn at once. Every sequence must give the same pixels to the bit: nearer
  // first or last, equal depths (the later one wins), tilted planes, several textures and
  // materials, and a blended draw in between that takes the triangles before it along.
  const auto red = Texture::FromPixels(1, 1, {kRed});
  std::vector<std::uint32_t> px(16 * 16);
  for (int i = 0; i < 16 * 16; ++i) px[static_cast<std::size_t>(i)] = 0xFF000000u | (i * 977u);
  const auto photo = Texture::FromPixels(16, 16, px);
  struct Step {
    float x0, y0, x1, y1, z, turn;
    const std::shared_ptr<const Texture>* texture;
    bool blend;
  };
  using Steps = std::vector<Step>;
  const Steps cases[] = {
      {{-0.8f, -0.8f, 0.5f, 0.5f, 0.6f, 0, &photo, false},
       {-0.5f, -0.5f, 0.8f, 0.8f, 0.3f, 0, &red, false}},  // nearer last
      {{-0.5f, -0.5f, 0.8f, 0.8f, 0.3f, 0, &red, false},
       {-0.8f, -0.8f, 0.5f, 0.5f, 0.6f, 0, &photo, false}},  // nearer first
      {{-0.8f, -0.8f, 0.5f, 0.5f, 0.5f, 0, &photo, false},
       {-0.5f, -0.5f, 0.8f, 0.8f, 0.5f, 0, &red, false},
       {-0.9f, -0.2f, 0.9f, 0.2f, 0.5f, 0, nullptr, false}},  // equal depths
      {{-0.9f, -0.9f, 0.9f, 0.9f, 0.5f, 0.9f, &photo, false},
       {-0.9f, -0.9f, 0.9f, 0.9f, 0.5f, -0.7f, &red, false},
       {-0.6f, -0.6f, 0.6f, 0.6f, 0.5f, 0.3f, nullptr, false}},  // planes crossing
      {{-0.9f, -0.9f, 0.9f, 0.9f, 0.5f, 0.6f, &photo, false},
       {-0.5f, -0.5f, 0.5f, 0.5f, 0.2f, 0, &red, true},
       {-0.7f, -0.7f, 0.3f, 0.3f, 0.4f, -0.5f, &photo, false}},  // blended in between
  };
  int caseNo = 0;
  for (const Steps& steps : cases) {
    SCOPED_TRACE(caseNo++);
    std::unique_ptr<Device> frames[2];
    for (int held = 0; held < 2; ++held) {
      auto& d = frames[held];
      d = Device::Create(64, 64);
      d->Clear(kClearTarget | kClearZBuffer, kBlue, 1.0f);
      d->SetRenderState(RenderState::Ambient, 0xFF606060);
      Light light;
      light.diffuse = {1, 1, 1, 1};
      light.direction = {0.3f, -0.2f, 1};
      d->SetLight(0, light);
      d->LightEnable(0, true);
      d->SetRenderState(RenderState::CullMode, kCullNone);
      if (held) {
        EXPECT_TRUE(d->BeginScene());
      }
      float shade = 0.3f;
      for (const Step& s : steps) {
        Material m;
        m.diffuse = m.ambient = {shade, 1 - shade, 0.5f, 0.5f};
        shade += 0.25f;
        d->SetMaterial(m);
        d->SetTexture(0, s.texture ? *s.texture : nullptr);
        d->SetTransform(TransformType::World, MatrixRotationY(s.turn));
        d->SetRenderState(RenderState::AlphaBlendEnable, s.blend ? 1 : 0);
        d->SetRenderState(RenderState::SrcBlend, s.blend ? kBlendSrcAlpha : kBlendOne);
        d->SetRenderState(RenderState::DestBlend, s.blend ? kBlendInvSrcAlpha : kBlendZero);
        Draw(*d, MakeQuad(s.x0, s.y0, s.x1, s.y1, s.z));
      }
      // States set after the last draw do not reach the held triangles.
      d->SetTexture(0, nullptr);
      d->SetViewport(Viewport{0, 0, 8, 8, 0, 1});
      if (held) {
        EXPECT_TRUE(d->EndScene());
      }
      d->Present();
    }
    EXPECT_EQ(frames[0]->BackBuffer().pixels, frames[1]->BackBuffer().pixels);
    EXPECT_EQ(frames[0]->PresentChange(), frames[1]->PresentChange());
  }
}

TEST(Device, PresentHandsOverTheFrameAndKeepsIt) {
  auto d = UnlitDevice(8);
  d->Clear(kClearTarget, kRed, 1.0f);
  int calls = 0;
  std::uint32_t seen = 0;
  d->SetPresenter([&](const Image& image) {
    ++calls;
    seen = image.Pixel(0, 0);
  });
  d->Present();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, kRed);
  EXPECT_EQ(d->BackBuffer().Pixel(7, 7), kRed);
  EXPECT_EQ(d->PresentCount(), 1u);
}

TEST(Device, PresentReportsWhatChangedSinceThePreviousPresent) {
  using Span = Device::Span;
  auto d = UnlitDevice(16);  // cleared black
  d->Present();
  EXPECT_EQ(d->PresentChange(), (Span{0, 0, 15, 15}));  // a new device: everything
  d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
  d->Present();
  EXPECT_TRUE(d->PresentChange().Empty());  // cleared again to the same colour: nothing
  // The change covers what was drawn and may take in the pixels on the far edges.
  auto between = [](const Span& s, const Span& inner, const Span& outer) {
    return s.x0 <= inner.x0 && s.y0 <= inner.y0 && s.x1 >= inner.x1 && s.y1 >= inner.y1 &&
           s.x0 >= outer.x0 && s.y0 >= outer.y0 && s.x1 <= outer.x1 && s.y1 <= outer.y1;
  };
  Draw(*d, MakeQuad(-0.5f, -0.5f, 0, 0, 0.5f));  // columns 4..7, rows 8..11
  d->Present();
  EXPECT_TRUE(between(d->PresentChange(), Span{4, 8, 7, 11}, Span{4, 8, 8, 12}));
  d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
  Draw(*d, MakeQuad(0, 0, 0.5f, 0.5f, 0.5f));  // columns 8..11, rows 4..7
  d->Present();
  // The old square cleared away and the new one.
  EXPECT_TRUE(between(d->PresentChange(), Span{4, 4, 11, 11}, Span{4, 4, 12, 12}));
  d->Clear(kClearZBuffer, kBlack, 0.5f);  // depth alone shows nothing
  d->Present();
  EXPECT_TRUE(d->PresentChange().Empty());
  d->Clear(kClearTarget, kRed, 1.0f);  // another colour: everything
  d->Present();
  EXPECT_EQ(d->PresentChange(), (Span{0, 0, 15, 15}));
  ASSERT_TRUE(d->Reset(8, 4));
  d->Present();
  EXPECT_EQ(d->PresentChange(), (Span{0, 0, 7, 3}));
}

TEST(Device, ResetTakesTheNewSizeAndForgetsTheStates) {
  auto d = Device::Create(20, 20);
  d->SetRenderState(RenderState::Ambient, 0xFFB2B2B2);
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  d->SetLight(1, Light{});
  d->LightEnable(1, true);
  d->SetTexture(0, Solid(kRed));
  d->SetTransform(TransformType::World, MatrixTranslation(1, 2, 3));
  ASSERT_TRUE(d->Reset(50, 30));
  EXPECT_EQ(d->BackBuffer().width, 50);
  EXPECT_EQ(d->BackBuffer().height, 30);
  EXPECT_EQ(d->GetViewport(), (Viewport{0, 0, 50, 30, 0, 1}));
  EXPECT_EQ(d->GetRenderState(RenderState::Ambient), 0u);
  EXPECT_EQ(d->GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(d->GetRenderState(RenderState::CullMode), kCullCCW);
  EXPECT_EQ(d->GetRenderState(RenderState::ZFunc), kCmpLessEqual);
  EXPECT_FALSE(d->IsLightEnabled(1));
  EXPECT_FALSE(d->GetLight(1));
  EXPECT_FALSE(d->GetTexture());
  EXPECT_EQ(d->GetTransform(TransformType::World), MatrixIdentity());
  // A refused size changes nothing.
  EXPECT_FALSE(d->Reset(0, 30));
  EXPECT_EQ(d->BackBuffer().width, 50);
}

TEST(Device, SceneCannotBeginTwice) {
  auto d = Device::Create(4, 4);
  EXPECT_TRUE(d->BeginScene());
  EXPECT_FALSE(d->BeginScene());
  EXPECT_TRUE(d->EndScene());
  EXPECT_FALSE(d->EndScene());
}

TEST(Device, GeometryBehindTheCameraIsClippedAway) {
  auto d = Device::Create(32, 32);
  d->SetRenderState(RenderState::Lighting, 0);
  d->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f);
  d->SetTransform(TransformType::View, MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
  d->SetTransform(TransformType::Projection,
                  MatrixPerspectiveFovLH(1.5707963f, 1.0f, 1.0f, 100.0f));
  // A floor that runs from behind the camera far into the distance.
  Quad floor;
  floor.v[0] = {-3, -1, 50, 0, 1, 0, 0, 0};
  floor.v[1] = {3, -1, 50, 0, 1, 0, 1, 0};
  floor.v[2] = {-3, -1, -20, 0, 1, 0, 0, 1};
  floor.v[3] = {3, -1, -20, 0, 1, 0, 1, 1};
  Draw(*d, floor);
  EXPECT_EQ(d->BackBuffer().Pixel(16, 31), kWhite);  // the floor under the camera
  EXPECT_EQ(d->BackBuffer().Pixel(16, 2), kBlack);   // the sky
}

TEST(Device, BrokenOrDegenerateGeometryDrawsNothing) {
  auto d = UnlitDevice(16);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, 1e30f}) {
    Quad q = MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    q.v[1].x = bad;
    Draw(*d, q);
  }
  // A projection that puts every point at w = 0.
  Matrix flat = MatrixIdentity();
  flat.m[3][3] = 0;
  d->SetTransform(TransformType::Projection, flat);
  Draw(*d, MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(d->BackBuffer().Pixel(2, 2), kBlack);
}

TEST(Device, TexturedTurnedSquareMatchesGolden) {
  auto d = Device::Create(64, 64);
  d->Clear(kClearTarget | kClearZBuffer, 0xFF203040, 1.0f);
  d->SetTransform(TransformType::World, MatrixRotationY(0.5f));
  d->SetTransform(TransformType::View, MatrixLookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0}));
  d->SetTransform(TransformType::Projection,
                  MatrixPerspectiveFovLH(3.141596f / 4, 1.0f, 1.0f, 15000.0f));
  d->SetRenderState(RenderState::Ambient, 0xFFB2B2B2);
  Material m;
  m.ambient = m.diffuse = {1, 1, 1, 1};
  d->SetMaterial(m);
  Light l;
  l.diffuse = {0.98f, 0.99f, 0.72f, 1};
  l.direction = {0.3f, -0.5f, 0.8f};
  d->SetLight(1, l);
  d->LightEnable(1, true);
  std::vector<std::uint32_t> px(64);
  const std::uint32_t colours[4] = {kRed, kGreen, kBlue, 0xFFFFFF00};
  for (int i = 0; i < 64; ++i) px[i] = colours[(i % 8) / 4 + 2 * ((i / 8) / 4)];
  d->SetTexture(0, Texture::FromPixels(8, 8, px));
  Draw(*d, MakeQuad(-1, -1, 1, 1, 0));
  EXPECT_TRUE(testing::MatchesGolden(d->BackBuffer(), QStringLiteral("turned_square")));
}

}  // namespace
}  // namespace trinkora::render3d
