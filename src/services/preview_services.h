#pragma once
// What start-up, shut-down and the document ask of the 3D preview.

#include <QString>

namespace trinkora {

class PreviewServices {
 public:
  virtual ~PreviewServices() = default;
  // Whether a 3D device can be started on the view at all (tested before any folder is made).
  virtual bool DeviceStarts() = 0;
  // Re-checks the device when the scene is set up; shows its own message when it fails.
  virtual bool CheckDevice() = 0;
  // The scene template, device scene set-up, camera and lights.
  virtual void SetUpScene() = 0;
  // Builds the 24-face ornament mesh; tilt turns the model to its tilted pose; then the
  // preset view and light 1.
  virtual void BuildOrnamentModel(bool tilt) = 0;
  // The face textures of every face showing slice from textureFile.
  virtual void SetAllTextures(const QString& textureFile, int slice) = 0;
  // One frame.
  virtual void UpdateScreen_Click() = 0;
  virtual bool ModelTilted() const = 0;
  virtual bool RenderLoopRunning() const = 0;
  // Stops the spin loop and asks it to close the window when it has ended.
  virtual void StopRenderLoopAndCloseAfter() = 0;
  // Lights off, pieces cleared, device released.
  virtual void ReleaseDevice() = 0;
};

}  // namespace trinkora
