// The scene: camera, lights, pieces and transforms, and the 3D steps of start-up, resize and
// shut-down.

#include "common/colors.h"
#include "platform/render3d/math3d.h"
#include "preview/scene.h"

#include <cmath>

namespace trinkora {

using namespace render3d;

// Packs the four channels in the order given.
ColorValue D3DColor(float r, float g, float b, float a) { return ColorValue{r, g, b, a}; }

PreviewScene::PreviewScene(desktop::Prompts& prompts, const desktop::InputState* input,
                           D3DInit::DeviceFactory deviceFactory, RenderView* pic,
                           std::optional<render3d::Caps> deviceCaps)
    : d3d(prompts, std::move(deviceFactory), deviceCaps),
      Pic(pic),
      prompts_(prompts),
      input_(input) {
  IdentityMatrix = MatrixIdentity();
}

void PreviewScene::SetupDX8Stuff(bool smallWindow, std::int32_t mainBackColor) {
  // The small window uses a narrower field of view: pi/5 against pi/4.
  FieldOfView = smallWindow ? kScenePi / 5 : kScenePi / 4;
  DragScale = 30;
  FarPlane = 15000;
  Lights.fill(Light{});
  LightStates.fill(LightStateRecord{});
  // Five empty piece slots, replacing any earlier pieces.
  Pieces.assign(5, PieceRecord{});
  UpVector = {0, 1, 0};
  IdentityMatrix = MatrixIdentity();
  D3DInitResult = d3d.D3DUtil_Init(Pic, 0, 1);
  D3DSceneReady = D3DInitResult;
  // On failure, input, device objects and lights are left unset and ModelBackColor keeps its old
  // value.
  if (!D3DSceneReady) return;
  keyboard.InitDirectInput(input_, prompts_);
  RestoreDeviceObjects();
  SetupLights();
  // The window's colour comes blue-green-red and is swapped into the model's order.
  ModelBackColor = SwapRedBlue(mainBackColor);
}

void PreviewScene::SetupLights() {
  Lights[0].ambient = D3DColor(0.7f, 0.7f, 0.7f, 1.0f);
  LightStates[0] = {0, true};
  // Light 0 is ambient only: it is disabled as a device light and applied through the ambient
  // render state in UpdateLight.
  if (auto* device = d3d.D3DDevice()) device->LightEnable(0, false);
  UpdateLight(0);
  Lights[1] = Light{};
  Lights[1].type = LightType::Directional;
  LightStates[1] = {3, true};
  Lights[1].diffuse = D3DColor(0.98f, 0.99f, 0.72f, 1.0f);
  Lights[1].direction = {0.82f, -0.53f, -0.22f};
  Lights[1].range = 1000;
  UpdateLight(1);
}

// Index 0 sets the ambient render state; other indices load and enable that device light. Without
// a device, or with an index outside Lights, nothing happens.
void PreviewScene::UpdateLight(std::int16_t index) {
  Device* device = d3d.D3DDevice();
  if (!device || index < 0 || index >= static_cast<std::int16_t>(Lights.size())) return;
  if (index != 0) {
    device->SetLight(index, Lights[static_cast<std::size_t>(index)]);
    device->LightEnable(index, true);
    return;
  }
  std::uint32_t ambient = 0;
  if (LightStates[0].Enabled) {
    const ColorBytes c = ColorValueToBytes(Lights[0].ambient);
    // Reorders the colour's four bytes into one 32-bit value with b3 in the top byte; when light 0
    // is disabled, ambient stays 0.
    ambient = (static_cast<std::uint32_t>(c.b3) << 24) | (static_cast<std::uint32_t>(c.b0) << 16) |
              (static_cast<std::uint32_t>(c.b1) << 8) | static_cast<std::uint32_t>(c.b2);
  }
  device->SetRenderState(RenderState::Ambient, ambient);
}

// Sets the projection, texture stage and render states and every light on the current device, so
// it must run again after a device reset.
void PreviewScene::RestoreDeviceObjects() {
  Device* device = d3d.D3DDevice();
  if (!device) return;
  SetViewWidth(FieldOfView);
  device->SetTextureStageState(0, TextureStageState::ColorOp, kTopModulate);
  device->SetTextureStageState(0, TextureStageState::ColorArg1, kTaTexture);
  device->SetTextureStageState(0, TextureStageState::AlphaOp, kTopSelectArg1);
  device->SetTextureStageState(0, TextureStageState::AlphaArg1, kTaTexture);
  device->SetTextureStageState(0, TextureStageState::MinFilter, kFilterLinear);
  device->SetTextureStageState(0, TextureStageState::MagFilter, kFilterLinear);
  // A face's crop square may reach past its turned picture: there it shows the picture's
  // background (the frame sets the colour), not the picture repeated.
  device->SetTextureStageState(0, TextureStageState::AddressU, kAddressBorder);
  device->SetTextureStageState(0, TextureStageState::AddressV, kAddressBorder);
  device->SetRenderState(RenderState::DitherEnable, 1);
  device->SetRenderState(RenderState::ZEnable, 1);
  // Runs up to and including LightCount, so light 0's ambient state is set as well.
  for (std::int16_t i = 0; i <= LightCount; ++i) UpdateLight(i);
}

void PreviewScene::SetViewWidth(float fieldOfView) {
  // Width over height: the view is kept square, and a view that is not stays undistorted.
  const QSize size = Pic ? Pic->ClientSize() : QSize();
  // Falls back to 1 when the view has no size yet; an 800 x 600 view gives 800 / 600 = 1.333.
  const float aspect = size.width() > 0 && size.height() > 0
                           ? static_cast<float>(size.width()) / static_cast<float>(size.height())
                           : 1.0f;
  ProjectionMatrix =
      MatrixPerspectiveFovLH(fieldOfView, aspect, 1.0f, static_cast<float>(FarPlane));
  if (Device* device = d3d.D3DDevice())
    device->SetTransform(TransformType::Projection, ProjectionMatrix);
}

void PreviewScene::Preset() {
  LookAtPoint = {0, 0, 0};
  EyePoint = {-27, 27, -27};
}

void PreviewScene::MakeTransformMatrix(std::int16_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= Pieces.size()) return;
  PieceRecord& p = Pieces[static_cast<std::size_t>(index)];
  // The product runs Base, X, Z and Y rotations, scale, then translation; reordering the factors
  // changes the piece's pose.
  Matrix m = MatrixMultiply(p.Base, MatrixRotationX(p.Rotation.x));
  m = MatrixMultiply(m, MatrixRotationZ(p.Rotation.z));
  m = MatrixMultiply(m, MatrixRotationY(p.Rotation.y));
  m = MatrixMultiply(m, MatrixScaling(p.Scale.x, p.Scale.y, p.Scale.z));
  p.World = MatrixMultiply(m, MatrixTranslation(p.Translation.x, p.Translation.y,
                                                p.Translation.z));
}

void PreviewScene::ZotPiece() {
  CurrentPiece = PieceTemplate{};
  CurrentPiece.Name = QString(25, QLatin1Char(' '));
  CurrentPiece.Id1 = -1;
  CurrentPiece.Id2 = -1;
  CurrentPiece.CopiedId1 = 0;
}

void PreviewScene::SetTemplateDefaults() {
  CurrentPiece.Position = {0, 0, 0};
  CurrentPiece.Scale = {1, 1, 1};
  CurrentPiece.Rotation = {0, 0, 0};
  CurrentPiece.CopiedId1 = 234;
}

void PreviewScene::AimLightFromAngles() {
  if (Pieces.empty()) return;
  Pieces[0].Rotation.x = 46.52f;
  Pieces[0].Rotation.y = 45.82f;
  const float a = kScenePi / 2 + Pieces[0].Rotation.x;
  const float b = kScenePi / 2 - Pieces[0].Rotation.y;
  // Spherical angles: a measures from the y axis and b turns around it, so the direction has
  // length 1.
  Lights[1].direction = {std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)};
  UpdateLight(1);
}

bool PreviewScene::ResetDevice() {
  // After a failed resize nothing is restored and the caller gets false.
  if (!d3d.D3DResizeWindowed(Pic)) return false;
  // Device states are set again after the resize, then the directional light.
  RestoreDeviceObjects();
  UpdateLight(1);
  return true;
}

Matrix PreviewScene::ViewMatrix() const { return MatrixLookAtLH(EyePoint, LookAtPoint, UpVector); }

PieceRecord* PreviewScene::Piece(std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < Pieces.size()
             ? &Pieces[static_cast<std::size_t>(index)]
             : nullptr;
}

const PieceRecord* PreviewScene::Piece(std::int32_t index) const {
  // Shares the bounds check of the non-const overload; returns null for an index outside Pieces.
  return const_cast<PreviewScene*>(this)->Piece(index);
}

void PreviewScene::ReleaseScene() {
  // A scene that never became ready, or was already released, is left alone.
  if (!D3DSceneReady) return;
  // Clears slots 0 through PieceCount inclusive, limited to slots that exist.
  for (std::int32_t i = 0; i <= PieceCount && static_cast<std::size_t>(i) < Pieces.size(); ++i) {
    Pieces[static_cast<std::size_t>(i)].Kind = kPieceUnused;
    Pieces[static_cast<std::size_t>(i)].Name.clear();
  }
  PieceCount = 0;
  // Starts at 1: light 0 is the ambient term, not an enabled device light.
  for (std::int16_t i = 1; i <= LightCount; ++i) {
    if (!LightStates[static_cast<std::size_t>(i)].Enabled) continue;
    if (Device* device = d3d.D3DDevice()) device->LightEnable(i, false);
    LightStates[static_cast<std::size_t>(i)].Enabled = false;
  }
  LightCount = 1;
  d3d.D3DReleaseAll();
  D3DSceneReady = false;
}

}  // namespace trinkora
