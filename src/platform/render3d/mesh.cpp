/*
 * Holds a mesh's vertices, its triangle indices and one attribute per triangle, in arrays whose
 * lengths Create fixes. The setters accept only arrays of exactly the same length, so the three
 * stay in step. DrawSubset passes all three to Device::DrawIndexedTriangles with the chosen
 * attribute. Intersect casts a ray against every triangle and keeps the nearest hit.
 */
#include "platform/render3d/mesh.h"

#include "platform/render3d/math3d.h"

#include <cmath>

namespace trinkora::render3d {

std::unique_ptr<Mesh> Mesh::Create(int numFaces, int numVertices) {
  if (numFaces <= 0 || numVertices <= 0 || numVertices > kMaxVertices ||
      numFaces > 4 * kMaxVertices)
    return nullptr;
  std::unique_ptr<Mesh> m(new Mesh());
  m->vertices_.resize(static_cast<std::size_t>(numVertices));
  // Each face takes three indices; until SetIndices they are all zero, so every triangle names
  // vertex 0.
  m->indices_.resize(static_cast<std::size_t>(numFaces) * 3);
  m->attributes_.resize(static_cast<std::size_t>(numFaces));
  return m;
}

bool Mesh::SetVertices(std::span<const MeshVertex> vertices) {
  // On a length mismatch the current contents stay unchanged; the same holds for the other two
  // setters.
  if (vertices.size() != vertices_.size()) return false;
  vertices_.assign(vertices.begin(), vertices.end());
  return true;
}

bool Mesh::SetIndices(std::span<const std::uint16_t> indices) {
  if (indices.size() != indices_.size()) return false;
  indices_.assign(indices.begin(), indices.end());
  return true;
}

bool Mesh::SetAttributes(std::span<const std::uint32_t> attributes) {
  if (attributes.size() != attributes_.size()) return false;
  attributes_.assign(attributes.begin(), attributes.end());
  return true;
}

void Mesh::DrawSubset(Device& device, std::uint32_t subset) const {
  // The attribute count serves as the triangle count, since Create sized the attributes to
  // numFaces and SetAttributes keeps that length.
  device.DrawIndexedTriangles(vertices_.data(), vertices_.size(), indices_.data(),
                              attributes_.size(), attributes_.data(), subset);
}

std::unique_ptr<Mesh> Mesh::Clone() const { return std::unique_ptr<Mesh>(new Mesh(*this)); }

IntersectResult Intersect(const Mesh& mesh, const Vector3& origin, const Vector3& dir) {
  // Moeller-Trumbore, both sides, in double so that near-edge hits decide the same everywhere.
  IntersectResult best;
  const auto vertices = mesh.GetVertices();
  const auto indices = mesh.GetIndices();
  const double ox = origin.x, oy = origin.y, oz = origin.z;
  const double dx = dir.x, dy = dir.y, dz = dir.z;
  // Testing t * 3 + 2 drops any trailing group of fewer than three indices.
  for (std::size_t t = 0; t * 3 + 2 < indices.size(); ++t) {
    const std::size_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
    if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
    const MeshVertex &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
    const double e1x = b.x - a.x, e1y = b.y - a.y, e1z = b.z - a.z;
    const double e2x = c.x - a.x, e2y = c.y - a.y, e2z = c.z - a.z;
    // det = e1 . (dir x e2); near zero means the ray runs parallel to the plane or the triangle is
    // degenerate. No sign is tested, so both windings can be hit.
    const double px = dy * e2z - dz * e2y, py = dz * e2x - dx * e2z, pz = dx * e2y - dy * e2x;
    const double det = e1x * px + e1y * py + e1z * pz;
    if (std::fabs(det) < 1e-12) continue;
    const double inv = 1.0 / det;
    const double tx = ox - a.x, ty = oy - a.y, tz = oz - a.z;
    // u and v are the barycentric weights of b and c; edges count as hits because the bounds are
    // inclusive.
    const double u = (tx * px + ty * py + tz * pz) * inv;
    if (u < 0.0 || u > 1.0) continue;
    const double qx = ty * e1z - tz * e1y, qy = tz * e1x - tx * e1z, qz = tx * e1y - ty * e1x;
    const double v = (dx * qx + dy * qy + dz * qz) * inv;
    if (v < 0.0 || u + v > 1.0) continue;
    // dist is measured in lengths of dir; a negative value lies behind the origin.
    const double dist = (e2x * qx + e2y * qy + e2z * qz) * inv;
    if (dist < 0.0) continue;
    // The strict comparison keeps the earlier triangle when two hits are equally near.
    if (!best.hit || dist < best.distance) {
      best.hit = true;
      best.faceIndex = static_cast<std::uint32_t>(t);
      best.u = static_cast<float>(u);
      best.v = static_cast<float>(v);
      best.distance = static_cast<float>(dist);
    }
  }
  return best;
}

}  // namespace trinkora::render3d
