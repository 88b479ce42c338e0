// Picking a face of the drawn ornament, giving a face its picture, and the preset turns.

#include "platform/render3d/math3d.h"
#include "preview/ornament_preview.h"

namespace trinkora {

using namespace render3d;

PickResult OrnamentPreview::MousePick(float x, float y) const {
  PickInput in;
  in.mesh = ModelMesh.get();
  in.viewSize = Pic ? Pic->ClientSize() : QSize();
  in.projection = ProjectionMatrix;
  in.eye = EyePoint;
  in.view = MatrixLookAtLH(EyePoint, LookAtPoint, UpVector);
  const Device* device = d3d.D3DDevice();
  if (device) {
    in.view = device->GetTransform(TransformType::View);
    in.viewport = device->GetViewport();
  }
  if (!device || static_cast<std::size_t>(OrnamentPiece) >= Pieces.size() || OrnamentPiece < 1) {
    PickResult failed;
    failed.failed = true;
    return failed;
  }
  in.world = Pieces[static_cast<std::size_t>(OrnamentPiece)].World;
  return PickFace(in, x, y);
}

bool OrnamentPreview::AssignFace(int face, const QString& textureFile, bool clear) {
  if (face < 0 || face >= kFaceCount) return false;
  const auto k = static_cast<std::size_t>(face);
  if (clear) {
    FaceTexture[k] = nullptr;
    TextureInfo[k] = 0;
    return true;
  }
  auto texture = CreateTextureFromFile(textureFile);
  if (!texture) return false;
  FaceTexture[k] = std::move(texture);
  TextureInfo[k] = services_.slices.CurrentSlice();
  return true;
}

void OrnamentPreview::RotateToSquareStart(int view) {
  RotateToSquare.stop();
  if (ModelTilted) SetModelTilt(false);
  if (static_cast<std::size_t>(OrnamentPiece) >= Pieces.size() || OrnamentPiece < 1) return;
  // A running spin would fight the turn.
  RenderLoopRunning = false;
  presetTurn_.Start(view, Pieces[static_cast<std::size_t>(OrnamentPiece)].Rotation);
  RotateToSquare.start();
}

void OrnamentPreview::RotateToSquare_Timer() {
  if (static_cast<std::size_t>(OrnamentPiece) >= Pieces.size() || OrnamentPiece < 1) {
    RotateToSquare.stop();
    return;
  }
  const bool moving = presetTurn_.Tick(Pieces[static_cast<std::size_t>(OrnamentPiece)].Rotation);
  MakeTransformMatrix(static_cast<std::int16_t>(OrnamentPiece));
  Render_Click();
  if (!moving) RotateToSquare.stop();
}

}  // namespace trinkora
