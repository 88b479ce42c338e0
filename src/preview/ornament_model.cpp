// The ornament mesh build, its tilt and the slice texture coordinates on its faces.

#include "platform/render3d/math3d.h"
#include "preview/ornament_preview.h"

namespace trinkora {

using namespace render3d;

void OrnamentPreview::BuildOrnamentModel(bool smallWindow) {
  ModelBuildLists lists;
  // The mesh is made once per run of the program.
  if (meshBuilt_) return;
  meshBuilt_ = true;

  ++PieceCount;
  if (static_cast<std::size_t>(PieceCount) >= Pieces.size())
    Pieces.resize(Pieces.size() + 200, PieceRecord{});
  OrnamentPiece = PieceCount;
  PieceRecord& piece = Pieces[static_cast<std::size_t>(OrnamentPiece)];
  piece.Name = CurrentPiece.Name.trimmed();
  piece.Kind = kPieceOrnament;
  piece.Id1 = 0;
  piece.Id2 = -1;
  piece.Id3 = 1;
  piece.Id4 = 0;
  piece.Id5 = 0;
  piece.Id6 = CurrentPiece.CopiedId1;
  piece.Id7 = CurrentPiece.CopiedId2;
  piece.Scale = {1, 1, 1};
  piece.Rotation = {0, 0, 0};
  piece.Translation = {CurrentPiece.Position.x, -CurrentPiece.Position.z,
                       CurrentPiece.Position.y};
  // A small window moves the ornament one unit down.
  if (smallWindow) piece.Translation.y -= 1.0f;

  ModelMaterial = Material{};
  ModelMaterial.ambient = D3DColor(1, 1, 1, 1);
  ModelMaterial.diffuse = ModelMaterial.ambient;

  std::vector<std::int32_t> attributes(51);
  lists.BuildSkeletalOctahedronMesh();
  TriangleTexCoords = lists.TriangleTexCoords;
  const int triangles = (lists.LastModelIndex + 1) / 3;
  auto mesh = Mesh::Create(triangles, lists.LastModelVert + 1);
  mesh->SetVertices(std::span<const ModelVertex>(lists.ModelVerts.data(),
                                                 static_cast<std::size_t>(lists.LastModelVert + 1)));
  std::vector<std::uint16_t> indices(lists.ModelIndices.begin(),
                                     lists.ModelIndices.begin() + lists.LastModelIndex + 1);
  mesh->SetIndices(indices);
  SetPieceAttributes(*mesh, attributes);
  FlatShadeMesh(*mesh);
  CloneToStandardFormat(mesh);
  ModelMesh = std::move(mesh);

  piece.Id3 = 1;
  piece.Base = MatrixIdentity();
  MakeTransformMatrix(static_cast<std::int16_t>(OrnamentPiece));
  if (Device* device = d3d.D3DDevice()) {
    // One first frame, drawn inside a scene so the device is ready for the next full frame.
    device->BeginScene();
    RenderObject(static_cast<std::int16_t>(OrnamentPiece));
    device->EndScene();
    d3d.PresentScene(d3d.FocusWindow);
  }
}

void OrnamentPreview::SetModelTilt(bool tilted) {
  ModelTilted = tilted;
  if (tilted)
    RotateModelVerts(45, 55, 90);
  else
    RotateModelVerts(0, 0, 0);
}

void OrnamentPreview::RotateModelVerts(float a, float b, float c) {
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
  if (a != 0)
    for (auto& v : vertices) RotateModelVert(v.x, v.y, v.z, a, b, c);
  ModelMesh->SetVertices(vertices);
  UpdateScreen_Click();
}

void OrnamentPreview::ModifyOrnamentSelection() {
  if (!ModelMesh) return;
  trinkora::ModifyOrnamentSelection(*ModelMesh, TriangleTexCoords, TextureInfo,
                                    services_.slices.CurrentSlice());
  // Start-up draws its first frame once, at its end, when the window is laid out.
  if (!services_.host.StartingUp()) UpdateScreen_Click();
}

}  // namespace trinkora
