#pragma once
// Stand-ins for the subsystems that are not in the program yet: they keep the window's
// start-up and shut-down running and do nothing else. Each goes when its subsystem arrives.

#include "services/document_services.h"
#include "services/editor_services.h"
#include "services/preview_services.h"

namespace trinkora {

class PendingDocument final : public DocumentServices {
 public:
  int AddStockSlice() override { return current_ = 1; }
  int CurrentSlice() const override { return current_; }
  int ThumbCount() const override { return 0; }
  void ShowCurrentSlice() override {}
  QString CurrentTextureFile() const override { return {}; }
  bool LoadOrnament(const QString&) override { return false; }
  bool SaveLastOrnament() override { return true; }
  void ReadRecentOrnaments() override {}
  void WriteRecentOrnaments() override {}
  QString OrnamentName() const override { return {}; }
  bool OrnamentChanged() const override { return false; }

 private:
  int current_ = 0;
};

class PendingPreview final : public PreviewServices {
 public:
  bool DeviceStarts() override { return true; }
  bool CheckDevice() override { return true; }
  void SetUpScene() override {}
  void BuildOrnamentModel(bool) override {}
  void SetAllTextures(const QString&, int) override {}
  void UpdateScreen_Click() override {}
  bool ModelTilted() const override { return false; }
  bool RenderLoopRunning() const override { return false; }
  void StopRenderLoopAndCloseAfter() override {}
  void ReleaseDevice() override {}
};

class PendingEditor final : public EditorServices {
 public:
  void SliceManagement_Click() override {}
  bool CalculateSliceAndTriangles() override { return true; }
  void DrawCRTPicture_Click() override {}
  void DrawTriangle() override {}
  void RotateSliceTexture(float&) override {}
  void LoadCurrentPicture(bool) override {}
  void ZoomIcon_Click(int) override {}
  float MouseMove(std::int16_t, float, float) override { return 0; }
  void mnuEditPic_Click() override {}
};

}  // namespace trinkora
