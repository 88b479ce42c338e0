/*
 * Checks the octahedron skeleton that ModelBuildLists builds against kTable, a hand-written table
 * of its 24 faces, then the helpers that work on that mesh: flat shading, FaceNormal,
 * ModifyOrnamentSelection and the RotateModelVert tilt. Each face owns four consecutive vertices
 * (face k holds 4k to 4k+3) and six consecutive indices, so the tests find a face's vertices by
 * multiplying by four. BuildMesh copies the built lists into a render3d mesh for the tests that
 * need one. A last test checks the points CobjNeedle computes for the direction needle.
 */
#include "preview/direction_needle.h"
#include "preview/ornament_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace trinkora {
namespace {

using render3d::Vector3;

// The face table as the design lays it down: storage order of the roles, tips A and B, and the
// two triangles in vertex numbers.
struct FaceRow {
  // Letters name the role of each of the face's four vertices in storage order: C lies at the
  // origin, A and B at the tips, M at the midpoint between the tips.
  const char* order;
  Vector3 a, b;
  std::array<int, 6> triangles;
  Vector3 normal;
};

// Tips are unit axes that the tests scale by 16; the normal column is what flat shading must give
// all four vertices of that face.
const FaceRow kTable[24] = {
    {"CBMA", {1, 0, 0}, {0, 1, 0}, {0, 1, 2, 0, 2, 3}, {0, 0, -1}},
    {"CBMA", {0, -1, 0}, {1, 0, 0}, {4, 5, 6, 4, 6, 7}, {0, 0, -1}},
    {"CBMA", {-1, 0, 0}, {0, -1, 0}, {8, 9, 10, 8, 10, 11}, {0, 0, -1}},
    {"CBMA", {0, 1, 0}, {-1, 0, 0}, {12, 13, 14, 12, 14, 15}, {0, 0, -1}},
    {"CAMB", {0, 1, 0}, {1, 0, 0}, {16, 18, 17, 16, 19, 18}, {0, 0, 1}},
    {"CAMB", {1, 0, 0}, {0, -1, 0}, {20, 22, 21, 20, 23, 22}, {0, 0, 1}},
    {"CAMB", {0, -1, 0}, {-1, 0, 0}, {24, 26, 25, 24, 27, 26}, {0, 0, 1}},
    {"CBAM", {-1, 0, 0}, {0, 1, 0}, {28, 31, 30, 28, 29, 31}, {0, 0, 1}},
    {"CBMA", {1, 0, 0}, {0, 0, 1}, {32, 33, 34, 32, 34, 35}, {0, 1, 0}},
    {"CBMA", {0, 0, -1}, {1, 0, 0}, {36, 37, 38, 36, 38, 39}, {0, 1, 0}},
    {"CBMA", {-1, 0, 0}, {0, 0, -1}, {40, 41, 42, 40, 42, 43}, {0, 1, 0}},
    {"CABM", {0, 0, 1}, {-1, 0, 0}, {44, 46, 47, 44, 47, 45}, {0, 1, 0}},
    {"CAMB", {0, 0, 1}, {1, 0, 0}, {48, 50, 49, 48, 51, 50}, {0, -1, 0}},
    {"CAMB", {1, 0, 0}, {0, 0, -1}, {52, 54, 53, 52, 55, 54}, {0, -1, 0}},
    {"CAMB", {0, 0, -1}, {-1, 0, 0}, {56, 58, 57, 56, 59, 58}, {0, -1, 0}},
    {"CBAM", {-1, 0, 0}, {0, 0, 1}, {60, 63, 62, 60, 61, 63}, {0, -1, 0}},
    {"CBMA", {0, 1, 0}, {0, 0, 1}, {64, 65, 66, 64, 66, 67}, {-1, 0, 0}},
    {"CBMA", {0, 0, -1}, {0, 1, 0}, {68, 69, 70, 68, 70, 71}, {-1, 0, 0}},
    {"CBMA", {0, -1, 0}, {0, 0, -1}, {72, 73, 74, 72, 74, 75}, {-1, 0, 0}},
    {"CABM", {0, 0, 1}, {0, -1, 0}, {76, 78, 79, 76, 79, 77}, {-1, 0, 0}},
    {"CAMB", {0, 0, 1}, {0, 1, 0}, {80, 82, 81, 80, 83, 82}, {1, 0, 0}},
    {"CAMB", {0, 1, 0}, {0, 0, -1}, {84, 86, 85, 84, 87, 86}, {1, 0, 0}},
    {"CAMB", {0, 0, -1}, {0, -1, 0}, {88, 90, 89, 88, 91, 90}, {1, 0, 0}},
    {"CBAM", {0, -1, 0}, {0, 0, 1}, {92, 95, 94, 92, 93, 95}, {1, 0, 0}},
};

Vector3 Scaled(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// Only the 96 vertices the build fills are copied, four per face.
std::unique_ptr<render3d::Mesh> BuildMesh(ModelBuildLists& lists) {
  lists.BuildSkeletalOctahedronMesh();
  auto mesh = render3d::Mesh::Create(48, 96);
  mesh->SetVertices(std::span<const ModelVertex>(lists.ModelVerts.data(), 96));
  mesh->SetIndices(std::vector<std::uint16_t>(lists.ModelIndices.begin(), lists.ModelIndices.end()));
  return mesh;
}

TEST(OrnamentMesh, BuildFollowsTheFaceTable) {
  ModelBuildLists lists;
  lists.BuildSkeletalOctahedronMesh();
  // 95 and 143 are the last slots used: 96 vertices and 144 indices, six per face.
  EXPECT_EQ(lists.LastModelVert, 95);
  EXPECT_EQ(lists.LastModelIndex, 143);
  for (int k = 0; k < 24; ++k) {
    SCOPED_TRACE(k);
    const FaceRow& row = kTable[k];
    for (int t = 0; t < 6; ++t) EXPECT_EQ(lists.ModelIndices[6 * k + t], row.triangles[t]);
    for (int i = 0; i < 4; ++i) {
      const ModelVertex& v = lists.ModelVerts[4 * k + i];
      const Vector3 p{v.x, v.y, v.z};
      Vector3 expected;
      switch (row.order[i]) {
        case 'C': expected = {0, 0, 0}; break;
        case 'A': expected = Scaled(row.a, 16); break;
        case 'B': expected = Scaled(row.b, 16); break;
        // M is (a + b) * 8, the midpoint of the two 16-long tips: face 0's tips (16,0,0) and
        // (0,16,0) give (8,8,0).
        case 'M': expected = Scaled({row.a.x + row.b.x, row.a.y + row.b.y, row.a.z + row.b.z}, 8); break;
      }
      EXPECT_EQ(p, expected) << "vertex " << 4 * k + i;
      // The string turns RoleOf's value into a letter, so RoleOf must number the roles C, M, A, B
      // in that order.
      const char role = "CMAB"[static_cast<int>(RoleOf(k, i))];
      EXPECT_EQ(role, row.order[i]);
    }
  }
}

TEST(OrnamentMesh, DefaultTextureCoordinatesByRole) {
  ModelBuildLists lists;
  lists.BuildSkeletalOctahedronMesh();
  struct Case {
    int vertex;
    float u, v;
  } cases[] = {{0, 0.5f, 0.5f}, {1, 1, 1}, {3, 0, 1}, {17, 0, 1}, {19, 1, 1}, {31, 0.5f, 1},
               {46, 1, 1}, {47, 0.5f, 1}};
  // Together these pin each role's default: C (0.5, 0.5), A (0, 1), B (1, 1), M (0.5, 1). Vertex
  // 31 is face 7's M and 46 is face 11's B, faces whose storage order differs from face 0's.
  for (const auto& c : cases) {
    EXPECT_EQ(lists.ModelVerts[c.vertex].tu, c.u) << c.vertex;
    EXPECT_EQ(lists.ModelVerts[c.vertex].tv, c.v) << c.vertex;
  }
}

TEST(OrnamentMesh, FlatShadingGivesEveryVertexItsFacesDirection) {
  ModelBuildLists lists;
  auto mesh = BuildMesh(lists);
  FlatShadeMesh(*mesh);
  const auto v = mesh->GetVertices();
  for (int i = 0; i < 96; ++i) {
    // i / 4 is the face that owns vertex i.
    const Vector3 n = kTable[i / 4].normal;
    EXPECT_NEAR(v[i].nx, n.x, 1e-6f) << i;
    EXPECT_NEAR(v[i].ny, n.y, 1e-6f) << i;
    EXPECT_NEAR(v[i].nz, n.z, 1e-6f) << i;
    EXPECT_EQ(v[i].tu, lists.ModelVerts[i].tu);  // texture coordinates pass through
  }
}

TEST(OrnamentMesh, FaceNormalIsTheClockwiseSideAndSizeFree) {
  // The normal has unit length whatever the triangle's size, so the half-size copy below gives the
  // same (0, 0, -1).
  const Vector3 n = FaceNormal({0, 0, 0}, {0, 16, 0}, {8, 8, 0});
  EXPECT_EQ(n, (Vector3{0, 0, -1}));
  EXPECT_EQ(FaceNormal({0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}), n);
}

TEST(OrnamentMesh, SelectionCoordinatesGoToTheFacesOfTheCurrentSlice) {
  ModelBuildLists lists;
  auto mesh = BuildMesh(lists);
  const auto before = mesh->GetVertices();
  // The pairs follow role order C, M, A, B, as the expectations below show.
  RoleTexCoords c{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
  std::array<std::int16_t, 25> info{};
  info.fill(2);
  // Faces 1 and 7 show slice 5, the current slice passed in; every other face shows slice 2 and
  // must be left alone.
  info[1] = 5;
  info[7] = 5;
  ModifyOrnamentSelection(*mesh, c, info, 5);
  const auto v = mesh->GetVertices();
  auto uv = [&](int i) { return std::make_pair(v[i].tu, v[i].tv); };
  using P = std::pair<float, float>;
  // Face 7: C, tip B, tip A, M.
  EXPECT_EQ(uv(28), (P{0.1f, 0.2f}));
  EXPECT_EQ(uv(29), (P{0.7f, 0.8f}));
  EXPECT_EQ(uv(30), (P{0.5f, 0.6f}));
  EXPECT_EQ(uv(31), (P{0.3f, 0.4f}));
  // Face 1: C, tip B, M, tip A.
  EXPECT_EQ(uv(5), (P{0.7f, 0.8f}));
  EXPECT_EQ(uv(6), (P{0.3f, 0.4f}));
  EXPECT_EQ(uv(7), (P{0.5f, 0.6f}));
  // Faces of other slices keep theirs; positions never change.
  for (int i = 0; i < 96; ++i) {
    if (i / 4 != 1 && i / 4 != 7) {
      EXPECT_EQ(v[i], before[i]) << i;
    }
    EXPECT_EQ(v[i].x, before[i].x);
  }
  // The current slice 0 reaches the faces that show none.
  info.fill(0);
  ModifyOrnamentSelection(*mesh, RoleTexCoords{}, info, 0);
  // Vertex 29, face 7's B, which was set to 0.7 above, is back to the build's default u of 1 once
  // slice 0 is current and every face shows 0.
  EXPECT_EQ(mesh->GetVertices()[29].tu, 1.0f);
}

TEST(OrnamentMesh, TiltExchangesTheLastAxes) {
  // a turns about x, b about z, then c mixes x and the turned z into x and y, and z takes y2.
  float x = 0, y = 1, z = 0;
  RotateModelVert(x, y, z, 90, 0, 0);  // y1 = 0, z1 = 1, and with c = 0 z1 lands in y
  EXPECT_NEAR(x, 0, 1e-6f);
  EXPECT_NEAR(y, 1, 1e-6f);
  EXPECT_NEAR(z, 0, 1e-6f);
  x = 1, y = 0, z = 0;
  RotateModelVert(x, y, z, 0, 90, 90);  // x2 = 0, y2 = 1; then x = 0, y = 0, z = 1
  EXPECT_NEAR(x, 0, 1e-6f);
  EXPECT_NEAR(y, 0, 1e-6f);
  EXPECT_NEAR(z, 1, 1e-6f);
}

}  // namespace
}  // namespace trinkora

namespace trinkora::testing {
namespace {

TEST(DirectionNeedle, PointsUpTurnsClockwiseAndScales) {
  struct Case {
    float rot, scale;
    QPointF red;
  } cases[] = {
      {0, 1, {35, 17}},                           // straight up
      {90, 1, {53, 35}},                          // to the right
      {-45, 1, {35 - 12.7279f, 35 - 12.7279f}},   // up and to the left
      {0, 2, {70, 34}},
  };
  for (const auto& c : cases) {
    // At scale 1 the centre is (35,35) and the red tip lies 18 pixels out, turning clockwise on
    // screen: 90 gives (53,35), and -45 gives 18 times sin 45 = 12.7279 along each axis. Scale 2
    // doubles both, giving a centre of 70 and a tip at 70 - 36 = 34.
    const DirectionNeedle n = CobjNeedle(c.rot, c.scale);
    EXPECT_NEAR(n.redTip.x(), c.red.x(), 1e-3) << c.rot;
    EXPECT_NEAR(n.redTip.y(), c.red.y(), 1e-3) << c.rot;
    EXPECT_EQ(n.centre, QPointF(35 * c.scale, 35 * c.scale));
  }
  // The black line stops 3 pixels short of the red tip.
  const DirectionNeedle up = CobjNeedle(0, 1);
  EXPECT_NEAR(up.blackTip.y(), 20, 1e-3);
}

}  // namespace
}  // namespace trinkora::testing
