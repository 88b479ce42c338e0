// The preview as one whole: it makes its scene, model and spin loop, and carries out the steps
// that reach more than one of them (start-up, the mesh's first frame, a tilt's redraw).

#include "preview/ornament_preview.h"

#include "common/file_utils.h"

#include <QDir>

namespace trinkora {

OrnamentPreview::OrnamentPreview(Services services, RenderView* pic)
    : services_(std::move(services)),
      scene_(services_.prompts, services_.input, services_.deviceFactory, pic),
      spin_(services_.host, services_.prompts, services_.clock, scene_, [this] {
        AdvanceFrame();
        Render_Click();
      }) {
  RotateToSquare.setInterval(10);
  QObject::connect(&RotateToSquare, &QTimer::timeout, [this] { RotateToSquare_Timer(); });
  Repaint.setSingleShot(true);
  Repaint.setInterval(300);
  QObject::connect(&Repaint, &QTimer::timeout, [this] { Repaint_Timer(); });
}

OrnamentPreview::~OrnamentPreview() = default;

bool OrnamentPreview::StartScene(bool smallWindow, std::int32_t mainBackColor,
                                 const QString& dataFolder) {
  scene_.ZotPiece();
  scene_.SetTemplateDefaults();
  if (!scene_.d3d.CheckDirectX8()) return false;
  scene_.D3DSceneReady = false;
  if (!scene_.D3DInitResult) scene_.SetupDX8Stuff(smallWindow, mainBackColor);
  if (!scene_.D3DSceneReady) return false;
  BuildOrnamentModel(smallWindow);
  if (FileExists(QDir(dataFolder).filePath(QStringLiteral("RotateModel.txt"))))
    SetModelTilt(true);
  scene_.Preset();
  scene_.AimLightFromAngles();
  return true;
}

bool OrnamentPreview::FinishResize() {
  if (!ResetDevice()) return false;
  UpdateScreen_Click();
  return true;
}

bool OrnamentPreview::ResetDevice() { return scene_.ResetDevice(); }

void OrnamentPreview::UpdateLight(std::int16_t index) { scene_.UpdateLight(index); }

void OrnamentPreview::MakeTransformMatrix(std::int16_t index) { scene_.MakeTransformMatrix(index); }

void OrnamentPreview::ReleaseScene() { scene_.ReleaseScene(); }

void OrnamentPreview::SetModelBackColor(std::int32_t color) { scene_.ModelBackColor = color; }

void OrnamentPreview::BuildOrnamentModel(bool smallWindow) {
  if (!model_.Build(scene_, smallWindow)) return;
  if (render3d::Device* device = scene_.d3d.D3DDevice()) {
    // One first frame, drawn inside a scene so the device is ready for the next full frame.
    device->BeginScene();
    RenderObject(static_cast<std::int16_t>(model_.OrnamentPiece));
    device->EndScene();
    scene_.d3d.PresentScene(scene_.d3d.FocusWindow);
  }
}

void OrnamentPreview::SetModelTilt(bool tilted) {
  model_.SetTilt(tilted);
  if (model_.ModelMesh) UpdateScreen_Click();
}

void OrnamentPreview::RotateModelVerts(float a, float b, float c) {
  if (!model_.ModelMesh) return;
  model_.RotateModelVerts(a, b, c);
  UpdateScreen_Click();
}

void OrnamentPreview::ModifyOrnamentSelection() {
  if (!model_.ModifyOrnamentSelection(services_.slices.CurrentSlice())) return;
  // Start-up draws its first frame once, at its end, when the window is laid out.
  if (!services_.host.StartingUp()) UpdateScreen_Click();
}

void OrnamentPreview::SpinIcon_Click(std::int16_t index) { spin_.SpinIcon_Click(index); }

void OrnamentPreview::StartShowPolyRunning_Timer() { spin_.StartShowPolyRunning_Timer(); }

void OrnamentPreview::ShowPolyPass() { spin_.ShowPolyPass(); }

void OrnamentPreview::StopSpin() { spin_.RenderLoopRunning = false; }

bool OrnamentPreview::DeferCloseForRenderLoop() { return spin_.DeferCloseForRenderLoop(); }

void OrnamentPreview::SetGifCellMode(bool on) { spin_.GifCellMode = on; }

void OrnamentPreview::SetCellsFolder(const QString& folder) { spin_.CellsFolder = folder; }

void OrnamentPreview::SetEditorRedrawPending() { spin_.EditorRedrawPending = true; }

void OrnamentPreview::BeginDrag(std::int16_t button) {
  // A preset turn would fight the drag.
  RotateToSquare.stop();
  spin_.BeginDrag(button);
}

void OrnamentPreview::Drag(float dx, float dy) { spin_.Drag(dx, dy); }

bool OrnamentPreview::EndDrag() { return spin_.EndDrag(); }

void OrnamentPreview::StopSpinAtOnce() { spin_.StopAtOnce(); }

PieceRecord* OrnamentPreview::OrnamentPieceRecord() {
  return model_.OrnamentPiece >= 1 ? scene_.Piece(model_.OrnamentPiece) : nullptr;
}

}  // namespace trinkora
