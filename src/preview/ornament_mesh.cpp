/*
 * Builds the 24-face ornament from a fixed face table, and does the table lookups, flat shading,
 * per-slice texture coordinates and the tilt turn. BuildSkeletalOctahedronMesh walks the table
 * face by face, adding four vertices in the face's storage order and then two triangles, so face k
 * owns vertices 4k..4k+3 and triangles 2k and 2k+1. FlatShadeMesh and ModifyOrnamentSelection work
 * on the finished mesh and depend on that layout.
 */
#include "preview/ornament_mesh.h"

#include "platform/render3d/math3d.h"

#include "common/angles.h"

#include <cmath>
#include <stdexcept>

namespace trinkora {

namespace {

using render3d::Vector3;
using R = VertexRole;

// Storage orders of a face's four vertices; each names every role exactly once, which LocalIndexOf
// relies on.
constexpr std::array<R, 4> kCBMA{R::C, R::B, R::M, R::A};
constexpr std::array<R, 4> kCAMB{R::C, R::A, R::M, R::B};
constexpr std::array<R, 4> kCBAM{R::C, R::B, R::A, R::M};
constexpr std::array<R, 4> kCABM{R::C, R::A, R::B, R::M};

// Triangles are formed by role, so only the tips set the winding. For face 0 at 16 times scale,
// (C, B, M) gives FaceNormal (0, 0, -128) before normalising, matching facesTowards (0, 0, -1).
const std::array<FaceLayout, kFaceCount> kFaces = {{
    {kCBMA, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},     // 0  XY +x +y
    {kCBMA, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},    // 1  XY +x -y
    {kCBMA, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},   // 2  XY -x -y
    {kCBMA, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},    // 3  XY -x +y
    {kCAMB, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},      // 4
    {kCAMB, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},     // 5
    {kCAMB, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},    // 6
    {kCBAM, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},     // 7
    {kCBMA, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},      // 8  XZ +x +z
    {kCBMA, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},     // 9
    {kCBMA, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},    // 10
    {kCABM, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},     // 11
    {kCAMB, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},     // 12
    {kCAMB, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},    // 13
    {kCAMB, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},   // 14
    {kCBAM, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // 15
    {kCBMA, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},     // 16 YZ +y +z
    {kCBMA, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},    // 17
    {kCBMA, {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}},   // 18
    {kCABM, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},    // 19
    {kCAMB, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},      // 20
    {kCAMB, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},     // 21
    {kCAMB, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}},    // 22
    {kCBAM, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},     // 23
}};

// The first group of each plane draws (C, B, M) then (C, M, A); the other (C, M, A), (C, B, M).
bool FirstGroup(int face) { return (face / 4) % 2 == 0; }

// Position of role in the face's storage order: for face 4 (C, A, M, B), M gives 2. The fallback 0
// is not reached with the orders above.
int LocalIndexOf(int face, R role) {
  const auto& order = kFaces[static_cast<std::size_t>(face)].order;
  for (int i = 0; i < 4; ++i)
    if (order[static_cast<std::size_t>(i)] == role) return i;
  return 0;
}

}  // namespace

// Throws outside 0-23; RoleOf's at() also throws when i is outside 0-3.
const FaceLayout& FaceLayoutOf(int face) {
  if (face < 0 || face >= kFaceCount) throw std::out_of_range("face number");
  return kFaces[static_cast<std::size_t>(face)];
}

VertexRole RoleOf(int face, int i) {
  return FaceLayoutOf(face).order.at(static_cast<std::size_t>(i));
}

// The counter is pre-incremented, so after a reset to -1 the first vertex lands at 0; at() throws
// past index 96.
std::int16_t ModelBuildLists::AddModelVert(float x, float y, float z, float tu, float tv) {
  ++LastModelVert;
  ModelVertex& v = ModelVerts.at(static_cast<std::size_t>(LastModelVert));
  v.x = kModelScale * x;
  v.y = kModelScale * y;
  v.z = kModelScale * z;
  v.tu = tu;
  v.tv = tv;
  return static_cast<std::int16_t>(LastModelVert);
}

// at() throws past slot 143, the end of the 48th triangle.
void ModelBuildLists::AddModelTriangle(std::int16_t i1, std::int16_t i2, std::int16_t i3) {
  for (std::int16_t i : {i1, i2, i3}) ModelIndices.at(static_cast<std::size_t>(++LastModelIndex)) = i;
}

void ModelBuildLists::BuildSkeletalOctahedronMesh() {
  LastModelVert = -1;
  LastModelIndex = -1;
  TriangleTexCoords = RoleTexCoords{};
  const RoleTexCoords& t = TriangleTexCoords;
  for (int face = 0; face < kFaceCount; ++face) {
    const FaceLayout& f = kFaces[static_cast<std::size_t>(face)];
    // Taken before scaling; AddModelVert scales it with the tips, so face 0's midpoint lands at
    // (8, 8, 0).
    const Vector3 m{(f.tipA.x + f.tipB.x) / 2, (f.tipA.y + f.tipB.y) / 2,
                    (f.tipA.z + f.tipB.z) / 2};
    std::int16_t base = 0;
    for (int i = 0; i < 4; ++i) {
      std::int16_t index = 0;
      switch (f.order[static_cast<std::size_t>(i)]) {
        case R::C: index = AddModelVert(0, 0, 0, t.cu, t.cv); break;
        case R::M: index = AddModelVert(m.x, m.y, m.z, t.mu, t.mv); break;
        case R::A: index = AddModelVert(f.tipA.x, f.tipA.y, f.tipA.z, t.au, t.av); break;
        case R::B: index = AddModelVert(f.tipB.x, f.tipB.y, f.tipB.z, t.bu, t.bv); break;
      }
      // A face's vertices are consecutive, so the first one's index, 4k for face k, is the base.
      if (i == 0) base = index;
    }
    auto at = [&](R role) { return static_cast<std::int16_t>(base + LocalIndexOf(face, role)); };
    // Both groups make the same two triangles; the group only decides which one is triangle 2k and
    // which is 2k+1.
    if (FirstGroup(face)) {
      AddModelTriangle(at(R::C), at(R::B), at(R::M));
      AddModelTriangle(at(R::C), at(R::M), at(R::A));
    } else {
      AddModelTriangle(at(R::C), at(R::M), at(R::A));
      AddModelTriangle(at(R::C), at(R::B), at(R::M));
    }
  }
}

Vector3 FaceNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
  const Vector3 e1 = render3d::Vec3Subtract(p0, p1);
  const Vector3 e2 = render3d::Vec3Subtract(p1, p2);
  return render3d::Vec3Normalize(render3d::Vec3Cross(e1, e2));
}

void FlatShadeMesh(render3d::Mesh& mesh) {
  auto vertices = mesh.GetVertices();
  const auto indices = mesh.GetIndices();
  for (std::size_t t = 0; t < static_cast<std::size_t>(mesh.NumFaces()); ++t) {
    const std::size_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
    // Triangles pointing past the vertex list are skipped, and those vertices keep their normals.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    auto pos = [&](std::size_t i) { return Vector3{vertices[i].x, vertices[i].y, vertices[i].z}; };
    const Vector3 n = FaceNormal(pos(a), pos(b), pos(c));
    // A vertex shared by two triangles keeps the later triangle's normal; face 0's two triangles
    // both give (0, 0, -1), so its C and M agree.
    for (std::size_t i : {a, b, c}) {
      vertices[i].nx = n.x;
      vertices[i].ny = n.y;
      vertices[i].nz = n.z;
    }
  }
  mesh.SetVertices(vertices);
}

void ModifyOrnamentSelection(render3d::Mesh& mesh, const RoleTexCoords& coords,
                             const std::array<std::int16_t, 25>& textureInfo,
                             std::int16_t currentSlice) {
  auto vertices = mesh.GetVertices();
  for (int face = 0; face < kFaceCount; ++face) {
    // Slot 24 is never read. A face never given a slice, or cleared, holds 0, so a currentSlice of
    // 0 recolours it too.
    if (textureInfo[static_cast<std::size_t>(face)] != currentSlice) continue;
    for (int i = 0; i < 4; ++i) {
      const std::size_t index = static_cast<std::size_t>(4 * face + i);
      // Vertices are found by the build's layout 4k + i; a shorter vertex list ends the face
      // early.
      if (index >= vertices.size()) break;
      float u = 0, v = 0;
      switch (RoleOf(face, i)) {
        case R::C: u = coords.cu; v = coords.cv; break;
        case R::M: u = coords.mu; v = coords.mv; break;
        case R::A: u = coords.au; v = coords.av; break;
        case R::B: u = coords.bu; v = coords.bv; break;
      }
      vertices[index].tu = u;
      vertices[index].tv = v;
    }
  }
  mesh.SetVertices(vertices);
}

// Angles are in degrees: a turn about X by a, then about Z by b, then (x2, z1) turned by c into x
// and y while z takes y2. With all three angles 0 the point comes back as (x, z, y).
void RotateModelVert(float& x, float& y, float& z, float a, float b, float c) {
  const float ra = DegToRad(a), rb = DegToRad(b), rc = DegToRad(c);
  const float y1 = y * std::cos(ra) - z * std::sin(ra);
  const float z1 = y * std::sin(ra) + z * std::cos(ra);
  const float x2 = x * std::cos(rb) - y1 * std::sin(rb);
  const float y2 = x * std::sin(rb) + y1 * std::cos(rb);
  x = x2 * std::cos(rc) - z1 * std::sin(rc);
  y = x2 * std::sin(rc) + z1 * std::cos(rc);
  z = y2;
}

}  // namespace trinkora
