// Frame rendering: the frame step, the drawing step, the animation cells and the snapshots.

#include "common/colors.h"
#include "common/file_utils.h"
#include "platform/render3d/math3d.h"
#include "preview/ornament_preview.h"
#include "preview/texture_files.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace trinkora {

using namespace render3d;

namespace {

// A face whose plane lies this close to the line of sight (the sine of the angle) is not
// drawn. At the preset views two of the three squares are seen edge-on, give or take a
// fraction of a degree: they cover next to no area, yet their triangles, rounded onto the
// pixel grid, light a broken line of pixels along the diagonals of the square in front, a
// seam in the colours of their pictures squeezed flat.
constexpr float kEdgeOnSine = 0.01f;

// Whether face, placed by world, is seen edge-on from eye.
bool SeenEdgeOn(const std::vector<MeshVertex>& vertices, int face, const Matrix& world,
                const Vector3& eye) {
  std::array<Vector3, 3> corners{};  // the origin and the two tips
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(4 * face + i);
    if (k >= vertices.size()) return false;
    const Vector3 at = Vec3TransformCoord(Vector3{vertices[k].x, vertices[k].y, vertices[k].z}, world);
    switch (RoleOf(face, i)) {
      case VertexRole::C: corners[0] = at; break;
      case VertexRole::A: corners[1] = at; break;
      case VertexRole::B: corners[2] = at; break;
      case VertexRole::M: break;
    }
  }
  const Vector3 normal = Vec3Cross(Vec3Subtract(corners[1], corners[0]),
                                   Vec3Subtract(corners[2], corners[0]));
  const Vector3 sight = Vec3Subtract(corners[0], eye);
  const float scale = Vec3Length(normal) * Vec3Length(sight);
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  return std::fabs(Vec3Dot(normal, sight)) < kEdgeOnSine * scale;
}

}  // namespace

void OrnamentPreview::UpdateScreen_Click() {
  // The spin loop draws the next frame anyway.
  if (spin_.RenderLoopRunning) return;
  spin_.DragDeltaX = 0;
  spin_.DragDeltaY = 0;
  spin_.MotionMode = 3;
  AdvanceFrame();
  spin_.MotionMode = 0;
  Render_Click();
}

void OrnamentPreview::AdvanceFrame() {
  scene_.keyboard.PollKeyboard();
  [[maybe_unused]] const bool space = scene_.keyboard.KeyIsDown(KeyboardDevice::kSpaceBar);
  spin_.Advance();
  if (Device* device = scene_.d3d.D3DDevice())
    device->SetTransform(TransformType::View, scene_.ViewMatrix());
}

void OrnamentPreview::Render_Click() {
  Device* device = scene_.d3d.D3DDevice();
  if (!device || device->TestCooperativeLevel() != 0) return;
  device->Clear(kClearTarget | kClearZBuffer, static_cast<std::uint32_t>(scene_.ModelBackColor),
                1.0f);
  device->SetRenderState(RenderState::FillMode, kFillSolid);
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::SpecularEnable, 0);
  device->BeginScene();
  RenderObject(1);
  device->SetTransform(TransformType::World, scene_.IdentityMatrix);
  device->EndScene();
  scene_.d3d.PresentScene(scene_.d3d.FocusWindow);

  if (const int cell = spin_.NextCell()) WriteCell(cell);
}

void OrnamentPreview::WriteCell(int number) {
  const QString name = QStringLiteral("Cell%1.png").arg(number, 3, 10, QLatin1Char('0'));
  const QString path = QDir(spin_.CellsFolder).filePath(name);
  if (const Device* device = scene_.d3d.D3DDevice())
    SaveImageFile(device->BackBuffer(), path, "PNG");
}

void OrnamentPreview::RenderObject(std::int16_t index) {
  Device* device = scene_.d3d.D3DDevice();
  if (!device || !model_.ModelMesh || index < 0 ||
      static_cast<std::size_t>(index) >= scene_.Pieces.size())
    return;
  device->SetTransform(TransformType::World, scene_.Pieces[static_cast<std::size_t>(index)].World);
  device->SetTextureStageState(
      0, TextureStageState::BorderColor,
      0xFF000000u |
          (static_cast<std::uint32_t>(SwapRedBlue(rotateBackColor_)) & 0xFFFFFFu));
  if (transparent_) {
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    if (scene_.d3d.DeviceCaps.alphaCmpCaps & kCmpCapsGreaterEqual) {
      device->SetRenderState(RenderState::AlphaTestEnable, 1);
      device->SetRenderState(RenderState::AlphaRef, 8);
      device->SetRenderState(RenderState::AlphaFunc, kCmpGreaterEqual);
    }
  }
  const std::vector<MeshVertex> vertices = model_.ModelMesh->GetVertices();
  const Matrix& world = scene_.Pieces[static_cast<std::size_t>(index)].World;
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kFaceCount); ++s) {
    if (SeenEdgeOn(vertices, static_cast<int>(s), world, scene_.EyePoint)) continue;
    device->SetMaterial(model_.ModelMaterial);
    device->SetTexture(0, model_.FaceTexture[s]);
    model_.ModelMesh->DrawSubset(*device, s);
  }
}

bool OrnamentPreview::SaveModelSnapshot(const QString& bmpFile) { return Snapshot(bmpFile, 0); }

bool OrnamentPreview::SaveSheetSnapshot(const QString& bmpFile) {
  return Snapshot(bmpFile, SwapRedBlue(0xFFFFFF));
}

bool OrnamentPreview::Snapshot(const QString& bmpFile, std::int32_t backColor) {
  QFile::remove(bmpFile);
  scene_.ModelBackColor = backColor;
  Render_Click();
  // The whole back buffer; a file that cannot be written is simply missing afterwards.
  if (const Device* device = scene_.d3d.D3DDevice())
    SaveImageFile(device->BackBuffer(), bmpFile, "BMP");
  scene_.ModelBackColor = SwapRedBlue(ViewBackColor());
  UpdateScreen_Click();
  return FileExists(bmpFile);
}

void OrnamentPreview::Pic_Paint() {
  if (!Repaint.isActive()) Repaint.start();
}

void OrnamentPreview::Repaint_Timer() {
  Repaint.stop();
  if (!startingUp_) UpdateScreen_Click();
}

}  // namespace trinkora
