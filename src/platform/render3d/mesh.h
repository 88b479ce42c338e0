#pragma once
// An indexed triangle mesh in the one vertex format of the layer (MeshVertex: position, normal,
// one pair of texture coordinates), with 16-bit indices and one attribute (subset number) per
// triangle, and the nearest-hit ray test used for picking.

#include "platform/render3d/device.h"
#include "platform/render3d/math_types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace trinkora::render3d {

class Mesh {
 public:
  static constexpr int kMaxVertices = 65536;  // 16-bit indices

  // A mesh of numFaces triangles and numVertices vertices, all zero; nothing for sizes that are
  // not positive or too large.
  static std::unique_ptr<Mesh> Create(int numFaces, int numVertices);

  int NumFaces() const { return static_cast<int>(attributes_.size()); }
  int NumVertices() const { return static_cast<int>(vertices_.size()); }

  // The whole vertex, index or attribute buffer as a copy, and writing it back. A write of the
  // wrong length is refused (false) and changes nothing.
  std::vector<MeshVertex> GetVertices() const { return vertices_; }
  bool SetVertices(std::span<const MeshVertex> vertices);
  std::vector<std::uint16_t> GetIndices() const { return indices_; }
  bool SetIndices(std::span<const std::uint16_t> indices);
  std::vector<std::uint32_t> GetAttributes() const { return attributes_; }
  bool SetAttributes(std::span<const std::uint32_t> attributes);

  // Draws the triangles whose attribute is subset, in triangle order.
  void DrawSubset(Device& device, std::uint32_t subset) const;
  // An independent copy.
  std::unique_ptr<Mesh> Clone() const;

 private:
  Mesh() = default;
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint16_t> indices_;
  std::vector<std::uint32_t> attributes_;
};

struct IntersectResult {
  bool hit = false;
  std::uint32_t faceIndex = 0;  // the triangle hit
  float u = 0, v = 0;           // barycentric: hit = p0 + u (p1 - p0) + v (p2 - p0)
  float distance = 0;           // along dir, in units of dir's length
};

// The nearest triangle that the ray from origin along dir meets in front of the origin (distance
// >= 0), whichever side it faces; on equal distances the lower triangle number.
IntersectResult Intersect(const Mesh& mesh, const Vector3& origin, const Vector3& dir);

}  // namespace trinkora::render3d
