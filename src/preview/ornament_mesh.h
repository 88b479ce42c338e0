#pragma once
// The ornament mesh: three perpendicular squares through the origin, each cut along its axes
// into four right triangles; every triangle exists once per side, giving 24 faces of two
// triangles each. Face k owns vertices 4k..4k+3, triangles 2k and 2k+1 and subset k.
//
// This header holds the tables every face-related piece of the program goes by: the vertex
// roles and their storage order, the tips of each face, the triangles, the default texture
// coordinates, and the pure steps of building, shading and texturing the mesh.

#include "platform/render3d/device.h"
#include "platform/render3d/math_types.h"
#include "platform/render3d/mesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace trinkora {

using ModelVertex = render3d::MeshVertex;

inline constexpr int kFaceCount = 24;
inline constexpr int kModelVertexCount = 96;
inline constexpr int kModelTriangleCount = 48;
inline constexpr float kModelScale = 16.0f;  // tips at +-16 on the axes

// The four vertex roles of a face: the centre (origin), the hypotenuse's midpoint, two tips.
enum class VertexRole { C, M, A, B };

// Texture coordinates of the four roles: centre u, v, midpoint u, v, tip A u, v, tip B u, v.
struct RoleTexCoords {
  float cu = 0.5f, cv = 0.5f;
  float mu = 0.5f, mv = 1.0f;
  float au = 0.0f, av = 1.0f;
  float bu = 1.0f, bv = 1.0f;
  friend bool operator==(const RoleTexCoords&, const RoleTexCoords&) = default;
};

struct FaceLayout {
  std::array<VertexRole, 4> order;  // roles of vertices 4k .. 4k+3
  render3d::Vector3 tipA, tipB;     // before scaling
  render3d::Vector3 facesTowards;   // unit direction of the face's normal
};

// The face table.
const FaceLayout& FaceLayoutOf(int face);
// The role of vertex 4k + i of face k.
VertexRole RoleOf(int face, int i);

// The build lists: room for vertices 0-96 and index entries 0-143.
struct ModelBuildLists {
  std::array<ModelVertex, kModelVertexCount + 1> ModelVerts{};
  std::array<std::int16_t, kModelTriangleCount * 3> ModelIndices{};
  std::int32_t LastModelVert = -1;
  std::int32_t LastModelIndex = -1;
  RoleTexCoords TriangleTexCoords;

  // Adds a vertex at 16 times the given position; its normal stays as the list had it.
  // Returns its index.
  std::int16_t AddModelVert(float x, float y, float z, float tu, float tv);
  void AddModelTriangle(std::int16_t i1, std::int16_t i2, std::int16_t i3);
  // Fills the lists with the 24 faces and resets the texture coordinates to their defaults.
  void BuildSkeletalOctahedronMesh();
};

// The normalised (p0 - p1) x (p1 - p2): the side from which the corners run clockwise in a
// left-handed view.
render3d::Vector3 FaceNormal(const render3d::Vector3& p0, const render3d::Vector3& p1,
                             const render3d::Vector3& p2);
// Gives every triangle's three vertices that triangle's own normal.
void FlatShadeMesh(render3d::Mesh& mesh);

// Copies coords into every face that shows currentSlice (textureInfo), by role; positions and
// normals stay.
void ModifyOrnamentSelection(render3d::Mesh& mesh, const RoleTexCoords& coords,
                             const std::array<std::int16_t, 25>& textureInfo,
                             std::int16_t currentSlice);

// The tilt: turns one point by a, b, c degrees, in the order and with the axis exchange the
// saved ornaments were made with (the result's y takes the turned z and z takes y2).
void RotateModelVert(float& x, float& y, float& z, float a, float b, float c);

}  // namespace trinkora
