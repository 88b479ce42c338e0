#pragma once
// The 3D preview as the main window's start-up, shut-down and document code see it.

#include "preview/ornament_preview.h"
#include "services/preview_services.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace trinkora {

class OrnamentPreviewServices final : public PreviewServices {
 public:
  // What the scene set-up reads of the main window at that moment.
  struct WindowFacts {
    bool smallWindow = false;
    std::int32_t backColor = 0;  // the 3D view's background, blue-green-red
  };

  OrnamentPreviewServices(OrnamentPreview& preview, std::function<WindowFacts()> windowFacts)
      : preview_(preview), windowFacts_(std::move(windowFacts)) {}

  bool DeviceStarts() override;
  bool CheckDevice() override;
  void SetUpScene() override;
  void BuildOrnamentModel(bool tilt) override;
  void SetAllTextures(const QString& textureFile, int slice) override;
  void ShowSliceOnAllFaces(int slice) override;
  void UpdateScreen_Click() override { preview_.UpdateScreen_Click(); }
  bool ModelTilted() const override { return preview_.model_.ModelTilted; }
  bool RenderLoopRunning() const override {
    return preview_.spin_.RenderLoopRunning || preview_.LoopActive();
  }
  void StopRenderLoopAndCloseAfter() override { preview_.DeferCloseForRenderLoop(); }
  void ReleaseDevice() override { preview_.ReleaseScene(); }

  std::vector<std::int16_t> FaceSlices() const override;
  void SetFaceTextures(const std::vector<std::int16_t>& faceSlices, const QString& folder) override;
  void SetDecodedFaceTextures(const std::vector<std::int16_t>& faceSlices, const QString& folder,
                              const DecodedPictures& pictures) override;
  std::vector<float> TexCoords() const override;
  void SetTexCoords(const std::vector<float>& pairs) override;
  std::int32_t ModelBackColor() const override { return preview_.scene_.ModelBackColor; }
  void SetModelBackColor(std::int32_t color) override { preview_.scene_.ModelBackColor = color; }
  bool SaveModelSnapshot(const QString& bmpFile) override;
  void ModifyOrnamentSelection(const std::array<float, 8>& coords) override;
  void SetSliceTexture(const QImage& picture, int slice, bool transparent) override;
  // The texture SetSliceTexture makes from an opaque picture; safe on any thread.
  static std::shared_ptr<const render3d::Texture> OpaqueFaceTexture(const QImage& picture);
  // A texture made ahead, on another thread, from picture by OpaqueFaceTexture: the next
  // SetSliceTexture takes it instead of making it again if it is handed that same picture
  // (the same pixels, not a copy) and opaque. Any SetSliceTexture ends the offer.
  void OfferFaceTexture(const QImage& picture, std::shared_ptr<const render3d::Texture> texture);
  void SetEditorRedrawPending() override { preview_.spin_.EditorRedrawPending = true; }
  bool SaveSheetSnapshot(const QString& bmpFile) override;

  void StopSpin() override;
  void SpinIcon_Click(int index) override;
  void SetModelTilt(bool tilted) override;
  bool GifCellMode() const override;
  void SetGifCellMode(bool on) override;
  QString CellsFolder() const override;
  void SetCellsFolder(const QString& folder) override;
  bool AssignFace(int face, const QString& textureFile, bool clear) override;
  void RotateToSquareStart(int view) override;
  QImage ModelPicture(std::uint32_t backColor) override;
  std::vector<float> AllTexCoords() const override;
  void Pic_Paint() override;
  void SetDeviceFailedHandler(std::function<void()> handler) override;
  bool ResetDevice() override;
  void RestoreLight() override;

 private:
  // Renders one frame on backColor (0x00RRGGBB), writes the back buffer, then restores the view.
  bool Snapshot(const QString& bmpFile, std::int32_t backColor);
  OrnamentPreview& preview_;
  std::function<WindowFacts()> windowFacts_;
  qint64 offeredPicture_ = 0;  // the cache key of the picture the offered texture is made from
  std::shared_ptr<const render3d::Texture> offeredTexture_;
};

}  // namespace trinkora
