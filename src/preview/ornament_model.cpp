// The ornament mesh build, its tilt, the slice texture coordinates on its faces and what each
// face shows.

#include "platform/render3d/math3d.h"
#include "preview/ornament_model.h"

#include <algorithm>

namespace trinkora {

using namespace render3d;

// The flag is checked before anything is touched, so a second call leaves the scene and its piece
// count as they were.
bool OrnamentModel::Build(PreviewScene& scene, bool smallWindow) {
  ModelBuildLists lists;
  // The mesh is made once per run of the program.
  if (meshBuilt_) return false;
  meshBuilt_ = true;

  ++scene.PieceCount;
  // The list grows by 200 records whenever the new piece number reaches its size, so the index
  // taken below exists.
  if (static_cast<std::size_t>(scene.PieceCount) >= scene.Pieces.size())
    scene.Pieces.resize(scene.Pieces.size() + 200, PieceRecord{});
  OrnamentPiece = scene.PieceCount;
  const PieceTemplate& current = scene.CurrentPiece;
  PieceRecord& piece = scene.Pieces[static_cast<std::size_t>(OrnamentPiece)];
  piece.Name = current.Name.trimmed();
  piece.Kind = kPieceOrnament;
  piece.Id1 = 0;
  piece.Id2 = -1;
  piece.Id3 = 1;
  piece.Id4 = 0;
  piece.Id5 = 0;
  piece.Id6 = current.CopiedId1;
  piece.Id7 = current.CopiedId2;
  piece.Scale = {1, 1, 1};
  piece.Rotation = {0, 0, 0};
  // The template's position enters with y and z exchanged and the new y negated: (1, 2, 3) becomes
  // (1, -3, 2).
  piece.Translation = {current.Position.x, -current.Position.z,
                       current.Position.y};
  // A small window moves the ornament one unit down.
  if (smallWindow) piece.Translation.y -= 1.0f;

  ModelMaterial = Material{};
  ModelMaterial.ambient = D3DColor(1, 1, 1, 1);
  ModelMaterial.diffuse = ModelMaterial.ambient;

  std::vector<std::int32_t> attributes(51);
  lists.BuildSkeletalOctahedronMesh();
  TriangleTexCoords = lists.TriangleTexCoords;
  // After a full build, LastModelIndex is 143 and LastModelVert is 95: 48 triangles and 96
  // vertices. The array's spare slot 96 is not passed on.
  const int triangles = (lists.LastModelIndex + 1) / 3;
  auto mesh = Mesh::Create(triangles, lists.LastModelVert + 1);
  mesh->SetVertices(std::span<const ModelVertex>(lists.ModelVerts.data(),
                                                 static_cast<std::size_t>(lists.LastModelVert + 1)));
  std::vector<std::uint16_t> indices(lists.ModelIndices.begin(),
                                     lists.ModelIndices.begin() + lists.LastModelIndex + 1);
  mesh->SetIndices(indices);
  // Attributes and normals are set before the clone, so the clone is made from the finished mesh.
  SetPieceAttributes(*mesh, attributes);
  FlatShadeMesh(*mesh);
  CloneToStandardFormat(mesh);
  ModelMesh = std::move(mesh);

  piece.Id3 = 1;
  piece.Base = MatrixIdentity();
  scene.MakeTransformMatrix(static_cast<std::int16_t>(OrnamentPiece));
  return true;
}

void OrnamentModel::CloneToStandardFormat(std::unique_ptr<Mesh>& mesh) {
  if (mesh) mesh = mesh->Clone();
}

// Triangles 2k and 2k+1 get attribute k, so subset k is face k; for example, triangle 5 goes to
// subset 2. Only the first NumFaces entries reach the mesh.
void OrnamentModel::SetPieceAttributes(Mesh& mesh, std::vector<std::int32_t>& attributes) {
  const std::size_t n = static_cast<std::size_t>(mesh.NumFaces());
  if (attributes.size() < std::max<std::size_t>(n, 48))
    attributes.resize(std::max<std::size_t>(n, 48));
  for (std::int32_t k = 0; k < kFaceCount; ++k) {
    attributes[static_cast<std::size_t>(2 * k)] = k;
    attributes[static_cast<std::size_t>(2 * k + 1)] = k;
  }
  mesh.SetAttributes(std::vector<std::uint32_t>(attributes.begin(), attributes.begin() +
                                                                       static_cast<long>(n)));
}

void OrnamentModel::SetTilt(bool tilted) {
  ModelTilted = tilted;
  if (tilted)
    RotateModelVerts(45, 55, 90);
  else
    RotateModelVerts(0, 0, 0);
}

void OrnamentModel::RotateModelVerts(float a, float b, float c) {
  if (!ModelMesh) return;
  auto vertices = ModelMesh->GetVertices();
  // The untilted positions are taken once and put back before every tilt.
  if (OrigVerts.empty()) {
    OrigVerts = vertices;
  } else {
    for (std::size_t i = 0; i < vertices.size() && i < OrigVerts.size(); ++i) {
      vertices[i].x = OrigVerts[i].x;
      vertices[i].y = OrigVerts[i].y;
      vertices[i].z = OrigVerts[i].z;
    }
  }
  // An a of 0 skips the turn whatever b and c are; RotateModelVert with zero angles would exchange
  // y and z.
  if (a != 0)
    for (auto& v : vertices) RotateModelVert(v.x, v.y, v.z, a, b, c);
  ModelMesh->SetVertices(vertices);
}

bool OrnamentModel::ModifyOrnamentSelection(std::int16_t slice) {
  if (!ModelMesh) return false;
  trinkora::ModifyOrnamentSelection(*ModelMesh, TriangleTexCoords, TextureInfo, slice);
  return true;
}

}  // namespace trinkora
