// The preview as one whole: it makes its scene, model and spin loop, and carries out the steps
// that reach more than one of them (start-up, the mesh's first frame, a tilt's redraw), the
// mesh's texture coordinates and the spin loop's calls.

#include "preview/ornament_preview.h"

#include "common/file_utils.h"

#include <QDir>

namespace trinkora {

OrnamentPreview::OrnamentPreview(Services services, RenderView* pic)
    : services_(std::move(services)),
      scene_(services_.prompts, services_.input, services_.deviceFactory, pic,
             services_.deviceCaps),
      spin_(services_.host, services_.clock, scene_, [this] {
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

std::int32_t OrnamentPreview::ViewBackColor() const {
  return scene_.Pic ? scene_.Pic->BackColor() : 0;
}

// ---- Start-up and shut-down ------------------------------------------------------------

bool OrnamentPreview::DeviceStarts() { return scene_.d3d.DeviceAvailable(); }

bool OrnamentPreview::CheckDevice() {
  // The piece template comes first, as it does not depend on the device.
  scene_.ZotPiece();
  scene_.SetTemplateDefaults();
  return scene_.d3d.CheckDirectX8();
}

void OrnamentPreview::SetUpScene() {
  scene_.D3DSceneReady = false;
  if (!scene_.D3DInitResult) {
    scene_.SetupDX8Stuff(smallWindow_, ViewBackColor());
  }
}

void OrnamentPreview::BuildOrnamentModel(bool tilt) {
  BuildMesh(smallWindow_);
  if (tilt) SetModelTilt(true);
  scene_.Preset();
  scene_.AimLightFromAngles();
}

bool OrnamentPreview::StartScene(bool smallWindow, std::int32_t mainBackColor,
                                 const QString& dataFolder) {
  if (!CheckDevice()) return false;
  scene_.D3DSceneReady = false;
  if (!scene_.D3DInitResult) scene_.SetupDX8Stuff(smallWindow, mainBackColor);
  if (!scene_.D3DSceneReady) return false;
  BuildMesh(smallWindow);
  if (FileExists(QDir(dataFolder).filePath(QStringLiteral("RotateModel.txt"))))
    SetModelTilt(true);
  scene_.Preset();
  scene_.AimLightFromAngles();
  return true;
}

bool OrnamentPreview::RenderLoopRunning() const {
  return spin_.RenderLoopRunning || spin_.LoopActive();
}

void OrnamentPreview::StopRenderLoopAndCloseAfter() { spin_.DeferCloseForRenderLoop(); }

void OrnamentPreview::ReleaseDevice() { scene_.ReleaseScene(); }

bool OrnamentPreview::ResetDevice() { return scene_.ResetDevice(); }

void OrnamentPreview::RestoreLight() { scene_.UpdateLight(1); }

void OrnamentPreview::SetDeviceFailedHandler(std::function<void()> handler) {
  scene_.d3d.OnDeviceFailed = std::move(handler);
}

// ---- The mesh, its pose and its texture coordinates ------------------------------------

void OrnamentPreview::BuildMesh(bool smallWindow) {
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

void OrnamentPreview::ModifyOrnamentSelection(const std::array<float, 8>& c) {
  model_.TriangleTexCoords = RoleTexCoords{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
  if (!model_.ModifyOrnamentSelection(services_.slices.CurrentSlice())) return;
  // Start-up draws its first frame once, at its end, when the window is laid out.
  if (!startingUp_) UpdateScreen_Click();
}

std::vector<float> OrnamentPreview::TexCoords() const {
  std::vector<float> pairs = AllTexCoords();
  if (pairs.size() > 2 * static_cast<std::size_t>(kModelVertexCount))
    pairs.resize(2 * static_cast<std::size_t>(kModelVertexCount));
  return pairs;
}

void OrnamentPreview::SetTexCoords(const std::vector<float>& pairs) {
  if (!model_.ModelMesh) return;
  auto vertices = model_.ModelMesh->GetVertices();
  for (std::size_t i = 0; i < static_cast<std::size_t>(kModelVertexCount) && i < vertices.size() &&
                          2 * i + 1 < pairs.size();
       ++i) {
    vertices[i].tu = pairs[2 * i];
    vertices[i].tv = pairs[2 * i + 1];
  }
  model_.ModelMesh->SetVertices(vertices);
}

std::vector<float> OrnamentPreview::AllTexCoords() const {
  std::vector<float> pairs;
  if (!model_.ModelMesh) return pairs;
  for (const render3d::MeshVertex& v : model_.ModelMesh->GetVertices()) {
    pairs.push_back(v.tu);
    pairs.push_back(v.tv);
  }
  return pairs;
}

void OrnamentPreview::SetOrnamentRotation(const render3d::Vector3& rotation) {
  PieceRecord* piece = OrnamentPieceRecord();
  if (!piece) return;
  piece->Rotation = rotation;
  scene_.MakeTransformMatrix(static_cast<std::int16_t>(model_.OrnamentPiece));
}

PieceRecord* OrnamentPreview::OrnamentPieceRecord() {
  return model_.OrnamentPiece >= 1 ? scene_.Piece(model_.OrnamentPiece) : nullptr;
}

// ---- The spin loop ---------------------------------------------------------------------

void OrnamentPreview::SpinIcon_Click(int index) {
  spin_.SpinIcon_Click(static_cast<std::int16_t>(index));
}

void OrnamentPreview::StopSpin() { spin_.RenderLoopRunning = false; }

void OrnamentPreview::StartShowPolyRunning_Timer() { spin_.StartShowPolyRunning_Timer(); }

void OrnamentPreview::ShowPolyPass() { spin_.ShowPolyPass(); }

void OrnamentPreview::BeginDrag(std::int16_t button) {
  // A preset turn would fight the drag.
  RotateToSquare.stop();
  spin_.BeginDrag(button);
}

void OrnamentPreview::Drag(float dx, float dy) { spin_.Drag(dx, dy); }

bool OrnamentPreview::EndDrag() { return spin_.EndDrag(); }

void OrnamentPreview::StopSpinAtOnce() { spin_.StopAtOnce(); }

}  // namespace trinkora
