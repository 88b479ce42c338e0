#pragma once
// The 3D ornament preview: the scene (PreviewScene: camera, lights, pieces and the device),
// the ornament model (OrnamentModel: mesh, tilt and face textures), frame drawing with
// animation cells, and the spin loop (SpinLoop).
//
// Its state is its own: the rest of the program asks for what it needs through
// PreviewServices (OrnamentPreviewServices) and the calls below, and reads the parts through
// their const views.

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

#include <cstdint>
#include <memory>
#include <vector>

namespace trinkora {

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
  // The 3D part of start-up in its order: template, device check, scene, mesh, the tilt when
  // RotateModel.txt exists in dataFolder, camera, light. False when no device could be made.
  // mainBackColor is the main window's background in blue-green-red order.
  bool StartScene(bool smallWindow, std::int32_t mainBackColor, const QString& dataFolder);
  // After the view changed size: the device anew, its states and the light, then a redraw.
  bool FinishResize();
  // The same without the redraw.
  bool ResetDevice();
  void UpdateLight(std::int16_t index);
  void MakeTransformMatrix(std::int16_t index);
  // Shut-down: pieces and lights off and the device released.
  void ReleaseScene();
  // The model's background, 0x00RRGGBB.
  void SetModelBackColor(std::int32_t color);

  // ---- Ornament mesh ---------------------------------------------------------------------
  // The mesh and its piece, once per run, with one first frame.
  void BuildOrnamentModel(bool smallWindow);
  // The tilt: RotateModelVerts(45, 55, 90) on, (0, 0, 0) off; then a frame.
  void SetModelTilt(bool tilted);
  void RotateModelVerts(float a, float b, float c);
  // Copies the model's triangle texture coordinates into the faces that show the current
  // slice, then redraws.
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
  // One pass of the loop: a frame when more than 0.033 s passed; ends the loop when the spin
  // was stopped. Driven by a timer; tests call it directly.
  void ShowPolyPass();
  bool LoopActive() const { return spin_.LoopActive(); }
  // The loop stops after its current pass.
  void StopSpin();
  // A close request for the main window: true when it must wait for the spin loop to end
  // (the loop then closes the window itself).
  bool DeferCloseForRenderLoop();
  void SetGifCellMode(bool on);
  void SetCellsFolder(const QString& folder);
  // The editor's redraw is left to the spin loop's next frame.
  void SetEditorRedrawPending();
  // The 3D view's drags (SpinLoop's BeginDrag, Drag, EndDrag and StopAtOnce); a drag ends a
  // preset turn.
  void BeginDrag(std::int16_t button);
  void Drag(float dx, float dy);
  bool EndDrag();
  void StopSpinAtOnce();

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

  // ---- What others read ------------------------------------------------------------------
  const PreviewScene& Scene() const { return scene_; }
  const OrnamentModel& Model() const { return model_; }
  const SpinLoop& Spin() const { return spin_; }
  // The preset turn's timer (10 ms) and the paint pause's (one-shot, 300 ms).
  const QTimer& RotateToSquareTimer() const { return RotateToSquare; }
  const QTimer& RepaintTimer() const { return Repaint; }

 private:
  // Its adapter to PreviewServices changes its parts directly; so do the tests and the
  // benchmarks, through a PreviewPeer of their own.
  friend class OrnamentPreviewServices;
  friend struct PreviewPeer;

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
};

}  // namespace trinkora
