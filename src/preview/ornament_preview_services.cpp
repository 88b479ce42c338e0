#include "preview/ornament_preview_services.h"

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

}  // namespace trinkora
