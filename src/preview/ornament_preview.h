#pragma once
// The 3D ornament preview: the scene (PreviewScene: camera, lights, pieces and the device),
// the ornament model (OrnamentModel: mesh, tilt and face textures), frame drawing with
// animation cells, and the spin loop (SpinLoop).
//
// It is the program's PreviewServices itself: the rest of the program asks for what it needs
// through that interface and the few calls of the view's own below, and reads the parts
// through their const views. Its state is its own.

#include "platform/desktop/clock.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/prompts.h"
#include "platform/render3d/device.h"
#include "platform/render3d/math_types.h"
#include "preview/d3d_init.h"
#include "preview/face_picking.h"
#include "preview/ornament_model.h"
#include "preview/preview_host.h"
#include "preview/render_view.h"
#include "preview/scene.h"
#include "preview/spin_loop.h"
#include "services/preview_services.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace trinkora {

class OrnamentPreview final : public PreviewServices {
 public:
  struct Services {
    PreviewHost& host;
    SliceSource& slices;
    desktop::Prompts& prompts;
    const desktop::Clock& clock;
    const desktop::InputState* input = nullptr;
    D3DInit::DeviceFactory deviceFactory = {};
    // What the device reports it can do, when a test stands in a device that can do less.
    std::optional<render3d::Caps> deviceCaps = {};
  };

  // pic is the 3D view (it must outlive this object).
  OrnamentPreview(Services services, RenderView* pic);
  ~OrnamentPreview() override;
  OrnamentPreview(const OrnamentPreview&) = delete;
  OrnamentPreview& operator=(const OrnamentPreview&) = delete;

  // ---- What its owner tells it as it changes ---------------------------------------------
  // Start-up has not finished: paints and the editor's coordinates draw no frame yet (start-up
  // draws its own at its end).
  void SetStartingUp(bool startingUp) { startingUp_ = startingUp; }
  // The document's "Pure Green is Transparent": faces take the PNG twin with the colour key.
  void SetTransparentMode(bool on) { transparent_ = on; }
  // The colour turned slice pictures lie on (blue-green-red): faces show it wherever their
  // crop square reaches past the picture.
  void SetRotateBackColor(std::int32_t color) { rotateBackColor_ = color; }
  // The window is a small one: the scene set-up and the mesh are made for it.
  void SetSmallWindow(bool small) { smallWindow_ = small; }

  // ---- PreviewServices: start-up and shut-down (ornament_preview.cpp) ---------------------
  bool DeviceStarts() override;
  bool CheckDevice() override;
  void SetUpScene() override;
  void BuildOrnamentModel(bool tilt) override;
  bool ModelTilted() const override { return model_.ModelTilted; }
  bool RenderLoopRunning() const override;
  void StopRenderLoopAndCloseAfter() override;
  void ReleaseDevice() override;
  bool ResetDevice() override;
  void RestoreLight() override;
  void SetDeviceFailedHandler(std::function<void()> handler) override;
  // The 3D part of start-up in one call, as the window makes it: template, device check,
  // scene, mesh, the tilt when RotateModel.txt exists in dataFolder, camera, light. False when
  // no device could be made. mainBackColor is the main window's background, blue-green-red.
  bool StartScene(bool smallWindow, std::int32_t mainBackColor, const QString& dataFolder);

  // ---- PreviewServices: the mesh, its pose and its texture coordinates (ornament_preview.cpp)
  void SetModelTilt(bool tilted) override;
  void ModifyOrnamentSelection(const std::array<float, 8>& coords) override;
  std::vector<float> TexCoords() const override;
  void SetTexCoords(const std::vector<float>& pairs) override;
  std::vector<float> AllTexCoords() const override;
  // Turns the ornament to the three angles (radians) about X, Z and Y and places it so; no
  // frame. What a drag or a preset turn ends in, set at once.
  void SetOrnamentRotation(const render3d::Vector3& rotation);

  // ---- PreviewServices: face textures (face_textures.cpp) --------------------------------
  void SetAllTextures(const QString& textureFile, int slice) override;
  void ShowSliceOnAllFaces(int slice) override;
  std::vector<std::int16_t> FaceSlices() const override;
  void SetFaceTextures(const std::vector<std::int16_t>& faceSlices, const QString& folder) override;
  void SetDecodedFaceTextures(const std::vector<std::int16_t>& faceSlices, const QString& folder,
                              const DecodedPictures& pictures) override;
  void SetSliceTexture(const QImage& picture, int slice, bool transparent) override;
  // A texture made ahead, on another thread, from picture by OpaqueFaceTexture: the next
  // SetSliceTexture takes it instead of making it again if it is handed that same picture
  // (the same pixels, not a copy) and opaque. Any SetSliceTexture ends the offer.
  void OfferFaceTexture(const QImage& picture, std::shared_ptr<const render3d::Texture> texture);

  // ---- PreviewServices: frames and snapshots (frame_render.cpp) --------------------------
  void UpdateScreen_Click() override;
  void Pic_Paint() override;
  std::int32_t ModelBackColor() const override { return scene_.ModelBackColor; }
  void SetModelBackColor(std::int32_t color) override { scene_.ModelBackColor = color; }
  bool SaveModelSnapshot(const QString& bmpFile) override;
  bool SaveSheetSnapshot(const QString& bmpFile) override;
  // The frame step (keyboard, motion, camera) and the drawing step of one frame; the spin
  // loop runs both each frame.
  void AdvanceFrame();
  void Render_Click();
  // The paint pause ran out: a frame unless start-up runs.
  void Repaint_Timer();

  // ---- PreviewServices: the spin loop (ornament_preview.cpp) -----------------------------
  void SpinIcon_Click(int index) override;
  void StopSpin() override;
  bool GifCellMode() const override { return spin_.GifCellMode; }
  void SetGifCellMode(bool on) override { spin_.GifCellMode = on; }
  QString CellsFolder() const override { return spin_.CellsFolder; }
  void SetCellsFolder(const QString& folder) override { spin_.CellsFolder = folder; }
  void SetEditorRedrawPending() override { spin_.EditorRedrawPending = true; }
  void StartShowPolyRunning_Timer();
  // One pass of the loop: a frame when more than 0.033 s passed; ends the loop when the spin
  // was stopped. Driven by a timer; tests call it directly.
  void ShowPolyPass();
  bool LoopActive() const { return spin_.LoopActive(); }
  // The 3D view's drags (SpinLoop's BeginDrag, Drag, EndDrag and StopAtOnce); a drag ends a
  // preset turn.
  void BeginDrag(std::int16_t button);
  void Drag(float dx, float dy);
  bool EndDrag();
  void StopSpinAtOnce();

  // ---- PreviewServices: picking, faces and preset views (model_picking.cpp) --------------
  bool AssignFace(int face, const QString& textureFile, bool clear) override;
  // The animated turn of the ornament to preset view (1-14), 50 steps on a 10 ms timer; a
  // tilted model is set upright first.
  void RotateToSquareStart(int view) override;
  // The model as it stands now drawn on backColor (0x00RRGGBB) into memory, cut to the
  // model's extent; the view's own frame is drawn again. Works while the model spins. Null
  // without a device or mesh.
  QImage ModelPicture(std::uint32_t backColor) override;
  void RotateToSquare_Timer();
  // The face under pixel (x, y) of the 3D view, with the ornament as it is drawn now.
  PickResult MousePick(float x, float y) const;

  // ---- What others read ------------------------------------------------------------------
  const PreviewScene& Scene() const { return scene_; }
  const OrnamentModel& Model() const { return model_; }
  const SpinLoop& Spin() const { return spin_; }
  // The preset turn's timer (10 ms) and the paint pause's (one-shot, 300 ms).
  const QTimer& RotateToSquareTimer() const { return RotateToSquare; }
  const QTimer& RepaintTimer() const { return Repaint; }

 private:
  // The 3D view's own background, blue-green-red; black without a view.
  std::int32_t ViewBackColor() const;
  // The mesh and its piece, once per run, with one first frame.
  void BuildMesh(bool smallWindow);
  // A face texture from a Texture<n>.jpg file; in transparent mode from the current slice's
  // PNG twin with the colour key, falling back to file. Nothing when file cannot be read.
  std::shared_ptr<const render3d::Texture> CreateTextureFromFile(const QString& file);
  // CreateTextureFromFile for several files at once: each file is decoded once (the PNG twin
  // of transparent mode once for all), on several threads; a picture in pictures under a
  // file's path is used instead of decoding that file. One entry per file, empty where the
  // file cannot be read.
  std::vector<std::shared_ptr<const render3d::Texture>> CreateTexturesFromFiles(
      const QStringList& files, const DecodedPictures& pictures);
  // Renders one frame on backColor (0x00RRGGBB), writes the whole back buffer as a BMP file,
  // then gives the model the view's background again and redraws.
  bool Snapshot(const QString& bmpFile, std::int32_t backColor);
  void RenderObject(std::int16_t index);
  void WriteCell(int number);
  // The piece of the ornament, when the mesh was made.
  PieceRecord* OrnamentPieceRecord();

  Services services_;
  PreviewScene scene_;
  OrnamentModel model_;
  SpinLoop spin_;
  QTimer Repaint;         // one-shot, 300 ms
  QTimer RotateToSquare;  // 10 ms, the preset turn
  PresetTurn presetTurn_;
  qint64 offeredPicture_ = 0;  // the cache key of the picture the offered texture is made from
  std::shared_ptr<const render3d::Texture> offeredTexture_;
  bool startingUp_ = false;
  bool transparent_ = false;
  std::int32_t rotateBackColor_ = 0xFFFFFF;
  bool smallWindow_ = false;
};

}  // namespace trinkora
