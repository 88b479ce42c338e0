// Picking a face of the drawn ornament, giving a face its picture, and the preset turns.

#include "common/colors.h"
#include "platform/imaging/kit_image.h"
#include "platform/render3d/math3d.h"
#include "preview/ornament_preview.h"

namespace trinkora {

using namespace render3d;

PickResult OrnamentPreview::MousePick(float x, float y) const {
  PickInput in;
  in.mesh = model_.ModelMesh.get();
  in.viewSize = scene_.Pic ? scene_.Pic->ClientSize() : QSize();
  in.projection = scene_.ProjectionMatrix;
  in.eye = scene_.EyePoint;
  in.view = MatrixLookAtLH(scene_.EyePoint, scene_.LookAtPoint, scene_.UpVector);
  const Device* device = scene_.d3d.D3DDevice();
  if (device) {
    in.view = device->GetTransform(TransformType::View);
    in.viewport = device->GetViewport();
  }
  if (!device || static_cast<std::size_t>(model_.OrnamentPiece) >= scene_.Pieces.size() ||
      model_.OrnamentPiece < 1) {
    PickResult failed;
    failed.failed = true;
    return failed;
  }
  in.world = scene_.Pieces[static_cast<std::size_t>(model_.OrnamentPiece)].World;
  return PickFace(in, x, y);
}

bool OrnamentPreview::AssignFace(int face, const QString& textureFile, bool clear) {
  if (face < 0 || face >= kFaceCount) return false;
  const auto k = static_cast<std::size_t>(face);
  if (clear) {
    model_.FaceTexture[k] = nullptr;
    model_.TextureInfo[k] = 0;
    return true;
  }
  if (textureFile.isEmpty()) return false;  // no slice to give the face
  auto texture = CreateTextureFromFile(textureFile);
  if (!texture) return false;
  model_.FaceTexture[k] = std::move(texture);
  model_.TextureInfo[k] = services_.slices.CurrentSlice();
  return true;
}

void OrnamentPreview::RotateToSquareStart(int view) {
  RotateToSquare.stop();
  if (model_.ModelTilted) SetModelTilt(false);
  PieceRecord* piece = OrnamentPieceRecord();
  if (!piece) return;
  // A running spin would fight the turn.
  spin_.RenderLoopRunning = false;
  presetTurn_.Start(view, piece->Rotation);
  RotateToSquare.start();
}

void OrnamentPreview::RotateToSquare_Timer() {
  PieceRecord* piece = OrnamentPieceRecord();
  if (!piece) {
    RotateToSquare.stop();
    return;
  }
  const bool moving = presetTurn_.Tick(piece->Rotation);
  scene_.MakeTransformMatrix(static_cast<std::int16_t>(model_.OrnamentPiece));
  Render_Click();
  if (!moving) RotateToSquare.stop();
}

QImage OrnamentPreview::ModelPicture(std::uint32_t backColor) {
  Device* device = scene_.d3d.D3DDevice();
  if (!device || !model_.ModelMesh || device->TestCooperativeLevel() != 0) return {};
  // Drawn straight into the back buffer and read from there, never presented: the view keeps
  // its frame, no cell is recorded, and a running spin simply draws its next frame over it.
  device->Clear(kClearTarget | kClearZBuffer, backColor, 1.0f);
  device->SetRenderState(RenderState::FillMode, kFillSolid);
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::SpecularEnable, 0);
  device->BeginScene();
  RenderObject(static_cast<std::int16_t>(model_.OrnamentPiece));
  device->SetTransform(TransformType::World, scene_.IdentityMatrix);
  device->EndScene();
  const Image& frame = device->BackBuffer();
  if (frame.width <= 0 || frame.height <= 0) return {};
  imaging::KitImage picture;
  picture.LoadPicture(QImage(reinterpret_cast<const uchar*>(frame.pixels.data()), frame.width,
                             frame.height, qsizetype{frame.width} * 4, QImage::Format_RGB32)
                          .copy());
  // The margin of the clear colour around the model is cut away.
  picture.Trim(1.0, SwapRedBlue(static_cast<std::int32_t>(backColor)));
  UpdateScreen_Click();
  return picture.Picture();
}

}  // namespace trinkora
