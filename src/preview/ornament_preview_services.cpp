#include "preview/ornament_preview_services.h"

#include "common/colors.h"
#include "common/file_utils.h"

#include <QFile>

namespace trinkora {

bool OrnamentPreviewServices::DeviceStarts() { return preview_.d3d.DeviceAvailable(); }

bool OrnamentPreviewServices::CheckDevice() {
  // The piece template comes first, as it does not depend on the device.
  preview_.ZotPiece();
  preview_.SetTemplateDefaults();
  return preview_.d3d.CheckDirectX8();
}

void OrnamentPreviewServices::SetUpScene() {
  preview_.D3DSceneReady = false;
  if (!preview_.D3DInitResult) {
    const WindowFacts facts = windowFacts_ ? windowFacts_() : WindowFacts{};
    preview_.SetupDX8Stuff(facts.smallWindow, facts.backColor);
  }
}

void OrnamentPreviewServices::BuildOrnamentModel(bool tilt) {
  const WindowFacts facts = windowFacts_ ? windowFacts_() : WindowFacts{};
  preview_.BuildOrnamentModel(facts.smallWindow);
  if (tilt) preview_.SetModelTilt(true);
  preview_.Preset();
  preview_.AimLightFromAngles();
}

void OrnamentPreviewServices::SetAllTextures(const QString& textureFile, int slice) {
  preview_.SetAllTextures(textureFile, static_cast<std::int16_t>(slice));
}

std::vector<std::int16_t> OrnamentPreviewServices::FaceSlices() const {
  return {preview_.TextureInfo.begin(), preview_.TextureInfo.begin() + kFaceCount};
}

void OrnamentPreviewServices::SetFaceTextures(const std::vector<std::int16_t>& faceSlices,
                                              const QString& folder) {
  QString lastFile;
  std::shared_ptr<const render3d::Texture> lastTexture;
  for (int k = 0; k < kFaceCount; ++k) {
    const auto face = static_cast<std::size_t>(k);
    const std::int16_t n = face < faceSlices.size() ? faceSlices[face] : std::int16_t{0};
    preview_.TextureInfo[face] = n;
    const QString file = folder + QStringLiteral("/Texture%1.jpg").arg(n);
    if (file == lastFile) {
      preview_.FaceTexture[face] = lastTexture;
    } else if (FileExists(file)) {
      lastTexture = preview_.CreateTextureFromFile(file);
      lastFile = file;
      preview_.FaceTexture[face] = lastTexture;
    } else {
      preview_.FaceTexture[face] = nullptr;
    }
  }
}

std::vector<float> OrnamentPreviewServices::TexCoords() const {
  std::vector<float> pairs;
  if (!preview_.ModelMesh) return pairs;
  const auto vertices = preview_.ModelMesh->GetVertices();
  for (int i = 0; i < kModelVertexCount && i < static_cast<int>(vertices.size()); ++i) {
    pairs.push_back(vertices[static_cast<std::size_t>(i)].tu);
    pairs.push_back(vertices[static_cast<std::size_t>(i)].tv);
  }
  return pairs;
}

void OrnamentPreviewServices::SetTexCoords(const std::vector<float>& pairs) {
  if (!preview_.ModelMesh) return;
  auto vertices = preview_.ModelMesh->GetVertices();
  for (std::size_t i = 0; i < static_cast<std::size_t>(kModelVertexCount) && i < vertices.size() &&
                          2 * i + 1 < pairs.size();
       ++i) {
    vertices[i].tu = pairs[2 * i];
    vertices[i].tv = pairs[2 * i + 1];
  }
  preview_.ModelMesh->SetVertices(vertices);
}

bool OrnamentPreviewServices::SaveModelSnapshot(const QString& bmpFile) {
  return Snapshot(bmpFile, 0);
}

bool OrnamentPreviewServices::SaveSheetSnapshot(const QString& bmpFile) {
  return Snapshot(bmpFile, SwapRedBlue(0xFFFFFF));
}

bool OrnamentPreviewServices::Snapshot(const QString& bmpFile, std::int32_t backColor) {
  QFile::remove(bmpFile);
  preview_.ModelBackColor = backColor;
  preview_.Render_Click();
  preview_.SaveBackbufferToFile(bmpFile);
  const WindowFacts facts = windowFacts_ ? windowFacts_() : WindowFacts{};
  preview_.ModelBackColor = SwapRedBlue(facts.backColor);
  preview_.UpdateScreen_Click();
  return FileExists(bmpFile);
}

}  // namespace trinkora
