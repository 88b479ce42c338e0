#pragma once
// A 3D preview without a view: every call does nothing, reads as a preview without a device,
// a mesh or a spin, and draws nothing. Fakes derive from it and override what they watch.

#include "services/preview_services.h"

namespace trinkora::testing {

class StillPreview : public PreviewServices {
 public:
  bool DeviceStarts() override { return true; }
  bool CheckDevice() override { return true; }
  void SetUpScene() override {}
  void BuildOrnamentModel(bool) override {}
  void SetAllTextures(const QString&, int) override {}
  void ShowSliceOnAllFaces(int) override {}
  void UpdateScreen_Click() override {}
  bool ModelTilted() const override { return false; }
  bool RenderLoopRunning() const override { return false; }
  void StopRenderLoopAndCloseAfter() override {}
  void ReleaseDevice() override {}

  std::vector<std::int16_t> FaceSlices() const override { return {}; }
  void SetFaceTextures(const std::vector<std::int16_t>&, const QString&) override {}
  // Pictures decoded already change nothing of what the faces show.
  void SetDecodedFaceTextures(const std::vector<std::int16_t>& faceSlices, const QString& folder,
                              const DecodedPictures&) override {
    SetFaceTextures(faceSlices, folder);
  }
  std::vector<float> TexCoords() const override { return {}; }
  void SetTexCoords(const std::vector<float>&) override {}
  std::int32_t ModelBackColor() const override { return 0; }
  void SetModelBackColor(std::int32_t) override {}
  bool SaveModelSnapshot(const QString&) override { return false; }

  void ModifyOrnamentSelection(const std::array<float, 8>&) override {}
  void SetSliceTexture(const QImage&, int, bool) override {}
  void SetEditorRedrawPending() override {}
  bool SaveSheetSnapshot(const QString&) override { return false; }

  void StopSpin() override {}
  void SpinIcon_Click(int) override {}
  void SetModelTilt(bool) override {}
  bool GifCellMode() const override { return false; }
  void SetGifCellMode(bool) override {}
  QString CellsFolder() const override { return {}; }
  void SetCellsFolder(const QString&) override {}
  bool AssignFace(int, const QString&, bool) override { return false; }
  void RotateToSquareStart(int) override {}
  QImage ModelPicture(std::uint32_t) override { return {}; }
  std::vector<float> AllTexCoords() const override { return {}; }
  void Pic_Paint() override {}
  void SetDeviceFailedHandler(std::function<void()>) override {}
  bool ResetDevice() override { return false; }
  void RestoreLight() override {}
};

}  // namespace trinkora::testing
