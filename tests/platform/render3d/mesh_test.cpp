#include "platform/render3d/mesh.h"

#include <gtest/gtest.h>

namespace trinkora::render3d {
namespace {

// Two triangles facing the viewer side by side in normalised device coordinates, and a third
// one of subset 1 behind the first.
std::unique_ptr<Mesh> ThreeTriangles() {
  auto m = Mesh::Create(3, 9);
  const std::vector<MeshVertex> v = {
      {-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, -1, 0.5f},  // left, subset 0
      {0, 1, 0.5f},  {1, 1, 0.5f}, {0, -1, 0.5f},   // right, subset 2
      {-1, 1, 0.7f}, {0, 1, 0.7f}, {-1, -1, 0.7f},  // behind the left one, subset 1
  };
  EXPECT_TRUE(m->SetVertices(v));
  EXPECT_TRUE(m->SetIndices(std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(m->SetAttributes(std::vector<std::uint32_t>{0, 2, 1}));
  return m;
}

TEST(Mesh, BuffersKeepTheirSizes) {
  EXPECT_FALSE(Mesh::Create(0, 3));
  EXPECT_FALSE(Mesh::Create(1, Mesh::kMaxVertices + 1));
  auto m = Mesh::Create(48, 96);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->NumFaces(), 48);
  EXPECT_EQ(m->NumVertices(), 96);
  EXPECT_FALSE(m->SetVertices(std::vector<MeshVertex>(95)));
  EXPECT_FALSE(m->SetIndices(std::vector<std::uint16_t>(143)));
  EXPECT_FALSE(m->SetAttributes(std::vector<std::uint32_t>(47)));
  EXPECT_EQ(m->GetVertices().size(), 96u);
}

TEST(Mesh, CloneIsIndependent) {
  auto m = ThreeTriangles();
  auto c = m->Clone();
  auto v = m->GetVertices();
  v[0].tu = 0.25f;
  m->SetVertices(v);
  EXPECT_EQ(c->GetVertices()[0].tu, 0.0f);
  EXPECT_EQ(c->GetAttributes(), m->GetAttributes());
}

TEST(Mesh, DrawSubsetDrawsOnlyItsTriangles) {
  auto m = ThreeTriangles();
  auto d = Device::Create(20, 20);
  d->SetRenderState(RenderState::Lighting, 0);
  d->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f);
  m->DrawSubset(*d, 2);
  EXPECT_EQ(d->BackBuffer().Pixel(11, 2), 0xFFFFFFFFu);  // right triangle
  EXPECT_EQ(d->BackBuffer().Pixel(2, 2), 0xFF000000u);   // left one not drawn
  m->DrawSubset(*d, 7);                                  // no such subset: nothing
  EXPECT_EQ(d->BackBuffer().Pixel(2, 2), 0xFF000000u);
}

TEST(Mesh, DrawSkipsTrianglesWithBadIndices) {
  // The left triangle names a vertex the mesh does not have; the right one is sound.
  auto m = Mesh::Create(2, 6);
  ASSERT_TRUE(m->SetVertices(std::vector<MeshVertex>{
      {-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, -1, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f}, {0, -1, 0.5f}}));
  ASSERT_TRUE(m->SetIndices(std::vector<std::uint16_t>{0, 1, 300, 3, 4, 5}));
  ASSERT_TRUE(m->SetAttributes(std::vector<std::uint32_t>{0, 0}));
  auto d = Device::Create(20, 20);
  d->SetRenderState(RenderState::Lighting, 0);
  d->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f);
  m->DrawSubset(*d, 0);  // must not read outside the vertices
  EXPECT_EQ(d->BackBuffer().Pixel(11, 2), 0xFFFFFFFFu);  // the sound triangle is drawn
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(d->BackBuffer().Pixel(x, y), 0xFF000000u) << x << "," << y;  // the bad one not
}

TEST(Mesh, IntersectFindsTheNearestHitOnEitherSide) {
  auto m = ThreeTriangles();
  struct Case {
    Vector3 origin, dir;
    bool hit;
    std::uint32_t face;
    float distance;
  } cases[] = {
      {{-0.8f, 0.5f, 0}, {0, 0, 1}, true, 0, 0.5f},   // front triangle first
      {{-0.8f, 0.5f, 1}, {0, 0, -1}, true, 2, 0.3f},  // from behind: the back one first
      {{-0.8f, 0.5f, 1}, {0, 0, 1}, false, 0, 0},     // both lie behind the origin
      {{0.5f, 0.5f, 0}, {0, 0, 2}, true, 1, 0.25f},   // distance in units of dir
      {{5, 5, 0}, {0, 0, 1}, false, 0, 0},            // miss
  };
  for (const auto& c : cases) {
    const auto r = Intersect(*m, c.origin, c.dir);
    EXPECT_EQ(r.hit, c.hit);
    if (!c.hit) continue;
    EXPECT_EQ(r.faceIndex, c.face);
    EXPECT_NEAR(r.distance, c.distance, 1e-5f);
  }
}

TEST(Mesh, IntersectPrefersTheLowerTriangleOnATie) {
  auto m = Mesh::Create(2, 3);
  m->SetVertices(std::vector<MeshVertex>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m->SetIndices(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 1});  // the same triangle, both sides
  const auto r = Intersect(*m, {0.2f, 0.2f, -1}, {0, 0, 1});
  ASSERT_TRUE(r.hit);
  EXPECT_EQ(r.faceIndex, 0u);
  EXPECT_NEAR(r.u + r.v, 0.4f, 1e-5f);
}

}  // namespace
}  // namespace trinkora::render3d
