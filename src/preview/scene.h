#pragma once
// The preview's scene: the device's owner, the camera, the lights and the pieces with their
// transforms, and the 3D steps of start-up, resize and shut-down.
//
// Its state belongs to the OrnamentPreview that owns it; the rest of the program reads it
// through the preview's const view and changes it through the preview's calls.

#include "platform/desktop/input_state.h"
#include "platform/desktop/prompts.h"
#include "platform/render3d/device.h"
#include "platform/render3d/math_types.h"
#include "platform/render3d/mesh.h"
#include "preview/d3d_init.h"
#include "preview/keyboard_device.h"
#include "preview/render_view.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace trinkora {

inline constexpr float kScenePi = 3.141596f;  // the scene's own value of pi
inline constexpr std::int16_t kPieceUnused = 7;
inline constexpr std::int16_t kPieceOrnament = 10;

struct PieceRecord {
  QString Name;
  std::int16_t Kind = kPieceUnused;
  std::int16_t Id1 = 0, Id2 = 0;
  std::int32_t Id3 = 0;
  std::int16_t Id4 = 0, Id5 = 0;
  std::int32_t Id6 = 0, Id7 = 0;
  render3d::Vector3 Scale, Rotation, Translation;
  render3d::Matrix Base, World;
};

struct PieceTemplate {
  QString Name;  // 25 characters, blank-padded
  std::int32_t Id1 = 0, Id2 = 0, Field = 0;
  std::int32_t CopiedId1 = 0, CopiedId2 = 0;
  float Value = 0;
  render3d::Vector3 Position, Scale, Rotation;
};

struct LightStateRecord {
  std::int16_t Kind = -1;
  bool Enabled = false;
};

render3d::ColorValue D3DColor(float r, float g, float b, float a);

class PreviewScene {
 public:
  // pic is the 3D view (it must outlive this object); input feeds the keyboard device;
  // deviceFactory and deviceCaps go to the device's owner.
  PreviewScene(desktop::Prompts& prompts, const desktop::InputState* input,
               D3DInit::DeviceFactory deviceFactory, RenderView* pic,
               std::optional<render3d::Caps> deviceCaps = {});

  // mainBackColor is the main window's background in blue-green-red order.
  void SetupDX8Stuff(bool smallWindow, std::int32_t mainBackColor);
  void SetupLights();
  void UpdateLight(std::int16_t index);
  void RestoreDeviceObjects();
  void SetViewWidth(float fieldOfView);
  void Preset();
  void MakeTransformMatrix(std::int16_t index);
  void ZotPiece();
  // The template defaults start-up gives CurrentPiece after ZotPiece.
  void SetTemplateDefaults();
  // Start-up: light 1 points along the two angles kept in piece 0's rotation X and Y.
  void AimLightFromAngles();
  // After the view changed size: the device anew, its states and the light. False when the
  // device could not be made.
  bool ResetDevice();
  // Shut-down: pieces and lights off and the device released.
  void ReleaseScene();
  // The camera's view transform.
  render3d::Matrix ViewMatrix() const;
  // The piece at index, when there is one.
  PieceRecord* Piece(std::int32_t index);
  const PieceRecord* Piece(std::int32_t index) const;

  D3DInit d3d;
  KeyboardDevice keyboard;
  RenderView* Pic;

  float FieldOfView = kScenePi / 4;
  std::int32_t FarPlane = 15000;
  std::int32_t DragScale = 30;
  render3d::Matrix ProjectionMatrix;
  render3d::Matrix IdentityMatrix;
  render3d::Vector3 EyePoint, LookAtPoint, UpVector;
  std::vector<PieceRecord> Pieces;
  std::int32_t PieceCount = 0;
  PieceTemplate CurrentPiece;
  std::array<render3d::Light, 9> Lights{};
  std::array<LightStateRecord, 9> LightStates{};
  std::int16_t LightCount = 0;
  bool D3DInitResult = false;
  bool D3DSceneReady = false;
  std::int32_t ModelBackColor = 0;  // 0x00RRGGBB

 private:
  desktop::Prompts& prompts_;
  const desktop::InputState* input_;
};

}  // namespace trinkora
