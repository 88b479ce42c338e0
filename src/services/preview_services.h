#pragma once
// What start-up, shut-down, the document, the slice editor and the main window ask of the 3D
// preview. Implemented by the preview itself (OrnamentPreview); every call is pure, so a
// preview or a fake that leaves one out does not compile.

#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace trinkora {

// Face textures are scaled down on loading so that their longer side is at most this: a face
// is at most about 400 pixels on screen, and the halved copies serve the smaller sizes.
inline constexpr int kFaceTextureSide = 1024;

// Pictures a caller has already decoded, by file path: a face texture's picture scaled down to
// at most kFaceTextureSide on its longer side, or any other picture at full size.
using DecodedPictures = QHash<QString, QImage>;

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
  // Every face shows slice, with no texture until the slice editor turns the slice's picture
  // onto them (SetSliceTexture): for a picture about to be loaded, so that its texture file
  // is not decoded as well.
  virtual void ShowSliceOnAllFaces(int slice) = 0;
  // One frame.
  virtual void UpdateScreen_Click() = 0;
  virtual bool ModelTilted() const = 0;
  virtual bool RenderLoopRunning() const = 0;
  // Stops the spin loop and asks it to close the window when it has ended.
  virtual void StopRenderLoopAndCloseAfter() = 0;
  // Lights off, pieces cleared, device released.
  virtual void ReleaseDevice() = 0;

  // ---- What a document load and save read and restore.
  // The slice each of the 24 faces shows (TextureInfo), 0 for none; empty without a mesh.
  virtual std::vector<std::int16_t> FaceSlices() const = 0;
  // Sets every face's slice and its texture from folder's Texture<n>.jpg: each file is decoded
  // once and the faces of one file share one texture; a face whose file is missing or
  // unreadable gets none.
  virtual void SetFaceTextures(const std::vector<std::int16_t>& faceSlices,
                               const QString& folder) = 0;
  // The same, taking a face texture's picture from pictures where it holds the file, so that a
  // load that decoded the textures already does not decode them again.
  virtual void SetDecodedFaceTextures(const std::vector<std::int16_t>& faceSlices,
                                      const QString& folder, const DecodedPictures& pictures) = 0;
  // tu and tv of the mesh's vertices 0 to 95, pair by pair; empty without a mesh.
  virtual std::vector<float> TexCoords() const = 0;
  // Replaces tu and tv of vertices 0 to 95 (pairs as TexCoords gives them), keeping positions
  // and normals; nothing without a mesh.
  virtual void SetTexCoords(const std::vector<float>& pairs) = 0;
  // The model's background, 0x00RRGGBB.
  virtual std::int32_t ModelBackColor() const = 0;
  virtual void SetModelBackColor(std::int32_t color) = 0;
  // Renders one frame on black and writes the whole back buffer as a BMP file, then gives the
  // model the 3D view's own background again and redraws. False when no picture was written.
  virtual bool SaveModelSnapshot(const QString& bmpFile) = 0;

  // ---- What the slice editor asks.
  // Writes the texture coordinates (origin, midpoint, tip A, tip B; u and v each) into every
  // face that shows the current slice, then draws a frame (none while start-up runs: it draws
  // its own at its end). Nothing without a mesh.
  virtual void ModifyOrnamentSelection(const std::array<float, 8>& coords) = 0;
  // Gives every face that shows slice a texture made from picture (the slice's turned
  // picture, as its Texture<n>.jpg holds it); in transparent mode pure green is see-through.
  virtual void SetSliceTexture(const QImage& picture, int slice, bool transparent) = 0;
  // Leaves the editor's redraw to the spin loop's next frame.
  virtual void SetEditorRedrawPending() = 0;
  // The same as SaveModelSnapshot on white, for the title block of an ornament sheet.
  virtual bool SaveSheetSnapshot(const QString& bmpFile) = 0;

  // ---- What the main window asks of the 3D view.
  // The spin loop stops after its current pass (a click on the model, the face map, a sheet).
  virtual void StopSpin() = 0;
  // The spin pictures: 0 starts the spin (recording animation cells in cell mode), 1 stops it.
  // A press of the icon is refused while the window is busy by its command's guard.
  virtual void SpinIcon_Click(int index) = 0;
  // The tilt: the model turned to its tilted pose (true) or set upright; then a frame.
  virtual void SetModelTilt(bool tilted) = 0;
  // Whether a spin started with the spin picture records animation cells, and their folder.
  virtual bool GifCellMode() const = 0;
  virtual void SetGifCellMode(bool on) = 0;
  virtual QString CellsFolder() const = 0;
  virtual void SetCellsFolder(const QString& folder) = 0;
  // Face (0-23) takes a texture from textureFile and the current slice, or (clear) none and
  // slice 0. False, and nothing changed, for a face out of range or a file that cannot be read.
  virtual bool AssignFace(int face, const QString& textureFile, bool clear) = 0;
  // The animated turn to preset view (1-14); a tilted model is set upright first.
  virtual void RotateToSquareStart(int view) = 0;
  // The model as it stands drawn on backColor (0x00RRGGBB), cut to its extent; null without a
  // device or mesh.
  virtual QImage ModelPicture(std::uint32_t backColor) = 0;
  // tu and tv of every vertex of the mesh, pair by pair; empty without a mesh.
  virtual std::vector<float> AllTexCoords() const = 0;
  // The view asked for a paint: a frame follows after a short pause.
  virtual void Pic_Paint() = 0;
  // What the device's failure to take a new size of the view does.
  virtual void SetDeviceFailedHandler(std::function<void()> handler) = 0;
  // After the view changed size: the device anew at that size and its states and the scene's
  // light again, without a frame. False when the device could not be made.
  virtual bool ResetDevice() = 0;
  // The scene's light on again (a fresh device has only the ambient light).
  virtual void RestoreLight() = 0;
};

}  // namespace trinkora
