#pragma once
// The 3D ornament preview: the scene (camera, lights, pieces), the ornament mesh and its face
// textures, frame drawing with animation cells, and the spin loop.
//
// The fields carry the names the rest of the program uses for them; the main window owns one
// OrnamentPreview and reads and sets these fields directly, as it does its own state.
//
// The spin loop is driven by timers on the user-interface thread: no busy loop and no nested
// event loop. Elapsed time comes from the monotonic desktop Clock, so it never wraps.

#include "platform/desktop/clock.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/prompts.h"
#include "platform/render3d/device.h"
#include "platform/render3d/math_types.h"
#include "platform/render3d/mesh.h"
#include "preview/d3d_init.h"
#include "preview/face_picking.h"
#include "preview/keyboard_device.h"
#include "preview/ornament_mesh.h"
#include "preview/preview_host.h"
#include "preview/render_view.h"
#include "services/preview_services.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>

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

class OrnamentPreview {
 public:
  struct Services {
    PreviewHost& host;
    SliceSource& slices;
    desktop::Prompts& prompts;
    const desktop::Clock& clock;
    const desktop::InputState* input = nullptr;
    D3DInit::DeviceFactory deviceFactory = {};
  };

  // pic is the 3D view (it must outlive this object).
  OrnamentPreview(Services services, RenderView* pic);
  ~OrnamentPreview();
  OrnamentPreview(const OrnamentPreview&) = delete;
  OrnamentPreview& operator=(const OrnamentPreview&) = delete;

  // ---- Scene -----------------------------------------------------------------------------
  // mainBackColor is the main window's background in blue-green-red order.
  void SetupDX8Stuff(bool smallWindow, std::int32_t mainBackColor);
  void SetupLights();
  void UpdateLight(std::int16_t index);
  void RestoreDeviceObjects();
  void SetViewWidth(float fieldOfView);
  void Preset();
  void MakeTransformMatrix(std::int16_t index);
  void CloneToStandardFormat(std::unique_ptr<render3d::Mesh>& mesh);
  void SetPieceAttributes(render3d::Mesh& mesh, std::vector<std::int32_t>& attributes);
  void ZotPiece();
  // The template defaults start-up gives CurrentPiece after ZotPiece.
  void SetTemplateDefaults();
  // Start-up: light 1 points along the two angles kept in piece 0's rotation X and Y.
  void AimLightFromAngles();
  // The 3D part of start-up in its order: template, device check, scene, mesh, the tilt when
  // RotateModel.txt exists in dataFolder, camera, light. False when no device could be made.
  bool StartScene(bool smallWindow, std::int32_t mainBackColor, const QString& dataFolder);
  // After the view changed size: the device anew, its states and the light, then a redraw.
  bool FinishResize();
  // The same without the redraw.
  bool ResetDevice();
  // Shut-down: pieces and lights off and the device released.
  void ReleaseScene();

  // ---- Ornament mesh ---------------------------------------------------------------------
  void BuildOrnamentModel(bool smallWindow);
  // The tilt: RotateModelVerts(45, 55, 90) on, (0, 0, 0) off.
  void SetModelTilt(bool tilted);
  void RotateModelVerts(float a, float b, float c);
  // Copies TriangleTexCoords into the faces that show the current slice, then redraws.
  void ModifyOrnamentSelection();

  // ---- Face textures ---------------------------------------------------------------------
  // A face texture from a Texture<n>.jpg file; in transparent mode from the current slice's
  // PNG twin with the colour key, falling back to file. Nothing when file cannot be read.
  std::shared_ptr<const render3d::Texture> CreateTextureFromFile(const QString& file);
  // CreateTextureFromFile for several files at once: each file is decoded once (the PNG twin
  // of transparent mode once for all), on several threads; a picture in pictures under a
  // file's path is used instead of decoding that file. One entry per file, empty where the
  // file cannot be read.
  std::vector<std::shared_ptr<const render3d::Texture>> CreateTexturesFromFiles(
      const QStringList& files, const DecodedPictures& pictures = {});
  // Every face the same texture and the current slice; false (nothing changed) when the file
  // cannot be read. slice is not used: the faces take the current slice.
  bool SetAllTextures(const QString& textureFile, std::int16_t slice);
  void CheckForTransparentGreen();
  // Writes the whole back buffer as a BMP file; failures are silent.
  void SaveBackbufferToFile(const QString& file);

  // ---- Frames ----------------------------------------------------------------------------
  void UpdateScreen_Click();
  void AdvanceFrame();
  void Render_Click();
  void RenderObject(std::int16_t index);
  void Pic_Paint();
  void Repaint_Timer();

  // ---- Spin loop -------------------------------------------------------------------------
  void SpinIcon_Click(std::int16_t index);
  void StartShowPolyRunning_Timer();
  // One pass of the loop: a frame when more than 0.033 s passed; ends the loop when
  // RenderLoopRunning was cleared. Driven by a timer; tests call it directly.
  void ShowPolyPass();
  bool LoopActive() const { return loopActive_; }
  // A close request for the main window: true when it must wait for the spin loop to end
  // (the loop then closes the window itself).
  bool DeferCloseForRenderLoop();

  // ---- Picking and preset views ----------------------------------------------------------
  // The face under pixel (x, y) of the 3D view, with the ornament as it is drawn now.
  PickResult MousePick(float x, float y) const;
  // Face (0-23) takes a texture from textureFile and the current slice, or (clear) none and
  // slice 0. False, and nothing changed, for a face out of range or a file that cannot be read.
  bool AssignFace(int face, const QString& textureFile, bool clear);
  // The animated turn of the ornament to preset view (1-14), 50 steps on a 10 ms timer; a
  // tilted model is set upright first.
  void RotateToSquareStart(int view);
  void RotateToSquare_Timer();
  // The model as it stands now drawn on backColor (0x00RRGGBB) into memory, cut to the
  // model's extent; the view's own frame is drawn again. Works while the model spins. Null
  // without a device or mesh.
  QImage ModelPicture(std::uint32_t backColor);

  // ---- State -----------------------------------------------------------------------------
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

  std::unique_ptr<render3d::Mesh> ModelMesh;
  render3d::Material ModelMaterial;
  std::int32_t OrnamentPiece = 0;
  RoleTexCoords TriangleTexCoords;
  bool ModelTilted = false;
  std::vector<ModelVertex> OrigVerts;  // empty until the first tilt

  std::array<std::int16_t, 25> TextureInfo{};
  std::array<std::shared_ptr<const render3d::Texture>, 25> FaceTexture{};
  std::uint32_t TransparentColorKey = 0x00FF00;

  std::int16_t MotionMode = 0;
  float DragSpeed = 0;
  float SpinStepX = 0, SpinStepY = 0, SpinStepZ = 0;
  bool TiltSettling = false;
  std::int16_t DragButton = 0;
  float DragDeltaX = 0, DragDeltaY = 0;
  bool EditorRedrawPending = false;
  bool GifCellMode = false;
  std::int16_t GifCellCount = 0;
  QString CellsFolder;

  bool RenderLoopRunning = false;
  bool RenderLoopStarting = false;
  bool UnloadAfterRenderLoop = false;

  QTimer StartShowPolyRunning;  // one-shot, 1 ms
  QTimer Repaint;               // one-shot, 300 ms
  QTimer RotateToSquare;        // 10 ms, the preset turn

  static constexpr double kFrameInterval = 0.033;  // seconds
  static constexpr int kMaxCells = 18;

 private:
  void EndLoop();
  void ScheduleNextPass();
  void WriteCell();

  Services services_;
  bool meshBuilt_ = false;
  bool loopActive_ = false;
  bool recordingSpin_ = false;
  std::optional<double> lastFrame_;
  QTimer loopTimer_;
  PresetTurn presetTurn_;
};

}  // namespace trinkora
