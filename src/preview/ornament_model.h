#pragma once
// The ornament model: its 24-face mesh and material, the texture coordinates of the current
// slice, the tilt, and which slice and texture each face shows.

#include "platform/render3d/device.h"
#include "platform/render3d/mesh.h"
#include "preview/ornament_mesh.h"
#include "preview/scene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace trinkora {

class OrnamentModel {
 public:
  // Makes the mesh and its piece in scene, once per run of the program; false (nothing
  // changed) when it was made already. A small window moves the ornament one unit down.
  bool Build(PreviewScene& scene, bool smallWindow);
  // The tilt: RotateModelVerts(45, 55, 90) on, (0, 0, 0) off. Draws nothing.
  void SetTilt(bool tilted);
  // The untilted positions turned by the three angles (none when a is 0). Draws nothing.
  void RotateModelVerts(float a, float b, float c);
  // Copies TriangleTexCoords into the faces that show slice. False without a mesh.
  bool ModifyOrnamentSelection(std::int16_t slice);

  static void CloneToStandardFormat(std::unique_ptr<render3d::Mesh>& mesh);
  static void SetPieceAttributes(render3d::Mesh& mesh, std::vector<std::int32_t>& attributes);

  std::unique_ptr<render3d::Mesh> ModelMesh;
  render3d::Material ModelMaterial;
  std::int32_t OrnamentPiece = 0;
  RoleTexCoords TriangleTexCoords;
  bool ModelTilted = false;
  std::vector<ModelVertex> OrigVerts;  // empty until the first tilt

  std::array<std::int16_t, 25> TextureInfo{};
  std::array<std::shared_ptr<const render3d::Texture>, 25> FaceTexture{};
  std::uint32_t TransparentColorKey = 0x00FF00;

 private:
  bool meshBuilt_ = false;
};

}  // namespace trinkora
