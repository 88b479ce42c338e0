/*
 * Adapts OrnamentPreview to the PreviewServices calls of the main window's start-up, shut-down and
 * document code, mostly by forwarding to the preview and its scene_, model_ and spin_. Window
 * facts come from the windowFacts_ callback at each use, or are defaults when it is empty. Each
 * face is described by two parallel arrays: TextureInfo holds its slice number and FaceTexture the
 * texture it shows, so loading, clearing and slice edits write both. A texture made ahead on
 * another thread can be offered with OfferFaceTexture, and the next SetSliceTexture takes it when
 * given the same picture.
 */
#include "preview/ornament_preview_services.h"

#include "common/colors.h"
#include "common/file_utils.h"
#include "preview/texture_files.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>
#include <thread>
#include <vector>

namespace trinkora {

bool OrnamentPreviewServices::DeviceStarts() { return preview_.scene_.d3d.DeviceAvailable(); }

// Returns only the DirectX 8 check's result; the template reset runs first either way.
bool OrnamentPreviewServices::CheckDevice() {
  // The piece template comes first, as it does not depend on the device.
  preview_.scene_.ZotPiece();
  // Must follow ZotPiece, which replaces the whole template and sets CopiedId1 to 0; these
  // defaults then overwrite position, scale, rotation and CopiedId1.
  preview_.scene_.SetTemplateDefaults();
  return preview_.scene_.d3d.CheckDirectX8();
}

void OrnamentPreviewServices::SetUpScene() {
  // The scene counts as not ready from here on, and only a fresh SetupDX8Stuff can set it ready
  // again.
  preview_.scene_.D3DSceneReady = false;
  // Setup runs only while no earlier initialisation has succeeded, so calling this again after a
  // success leaves the scene not ready.
  if (!preview_.scene_.D3DInitResult) {
    const WindowFacts facts = windowFacts_ ? windowFacts_() : WindowFacts{};
    preview_.scene_.SetupDX8Stuff(facts.smallWindow, facts.backColor);
  }
}

void OrnamentPreviewServices::BuildOrnamentModel(bool tilt) {
  const WindowFacts facts = windowFacts_ ? windowFacts_() : WindowFacts{};
  preview_.BuildOrnamentModel(facts.smallWindow);
  // A false tilt does not untilt: the model keeps whatever tilt it already had.
  if (tilt) preview_.SetModelTilt(true);
  // Preset puts the camera back at its start position before the light is aimed, so each rebuild
  // starts from the same view.
  preview_.scene_.Preset();
  preview_.scene_.AimLightFromAngles();
}

void OrnamentPreviewServices::SetAllTextures(const QString& textureFile, int slice) {
  preview_.SetAllTextures(textureFile, static_cast<std::int16_t>(slice));
}

void OrnamentPreviewServices::ShowSliceOnAllFaces(int slice) {
  for (int k = 0; k < kFaceCount; ++k) {
    // Dropping the texture leaves the face showing only its slice number until a texture for that
    // slice is set.
    preview_.model_.FaceTexture[static_cast<std::size_t>(k)] = nullptr;
    preview_.model_.TextureInfo[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(slice);
  }
}

std::vector<std::int16_t> OrnamentPreviewServices::FaceSlices() const {
  // Returns the first kFaceCount slice numbers, one per face in face order.
  return {preview_.model_.TextureInfo.begin(), preview_.model_.TextureInfo.begin() + kFaceCount};
}

void OrnamentPreviewServices::SetFaceTextures(const std::vector<std::int16_t>& faceSlices,
                                              const QString& folder) {
  // Same as the decoded variant with no pictures handed over.
  SetDecodedFaceTextures(faceSlices, folder, {});
}

void OrnamentPreviewServices::SetDecodedFaceTextures(const std::vector<std::int16_t>& faceSlices,
                                                     const QString& folder,
                                                     const DecodedPictures& pictures) {
  // Each slice's file once, however many faces show it.
  std::array<std::int16_t, kFaceCount> slices{};
  QStringList files;
  std::vector<std::int16_t> fileSlices;
  for (int k = 0; k < kFaceCount; ++k) {
    const auto face = static_cast<std::size_t>(k);
    // Faces beyond the end of faceSlices get slice 0.
    const std::int16_t n = face < faceSlices.size() ? faceSlices[face] : std::int16_t{0};
    slices[face] = n;
    // A slice already listed is skipped, so faces {3, 3, 5} load Texture3.jpg and Texture5.jpg
    // once each.
    if (std::find(fileSlices.begin(), fileSlices.end(), n) != fileSlices.end()) continue;
    const QString file = folder + QStringLiteral("/Texture%1.jpg").arg(n);
    // A slice whose file is missing gets no entry in fileSlices, so its faces end up with a null
    // texture but still record the slice number.
    if (!FileExists(file)) continue;
    files << file;
    fileSlices.push_back(n);
  }
  // files and fileSlices grow together, so the texture at position i belongs to fileSlices[i]; the
  // lookup below relies on one texture per file in that order.
  const auto textures = preview_.CreateTexturesFromFiles(files, pictures);
  for (std::size_t face = 0; face < slices.size(); ++face) {
    preview_.model_.TextureInfo[face] = slices[face];
    const auto at = std::find(fileSlices.begin(), fileSlices.end(), slices[face]);
    preview_.model_.FaceTexture[face] =
        at != fileSlices.end() ? textures[static_cast<std::size_t>(at - fileSlices.begin())]
                               : nullptr;
  }
}

// Flattens the first kModelVertexCount vertices as tu, tv pairs; empty when there is no mesh.
std::vector<float> OrnamentPreviewServices::TexCoords() const {
  std::vector<float> pairs;
  if (!preview_.model_.ModelMesh) return pairs;
  const auto vertices = preview_.model_.ModelMesh->GetVertices();
  for (int i = 0; i < kModelVertexCount && i < static_cast<int>(vertices.size()); ++i) {
    pairs.push_back(vertices[static_cast<std::size_t>(i)].tu);
    pairs.push_back(vertices[static_cast<std::size_t>(i)].tv);
  }
  return pairs;
}

void OrnamentPreviewServices::SetTexCoords(const std::vector<float>& pairs) {
  if (!preview_.model_.ModelMesh) return;
  auto vertices = preview_.model_.ModelMesh->GetVertices();
  // Stops at whichever runs out first: the vertex cap, the mesh's vertices or complete pairs, so a
  // trailing odd value is ignored and vertices past the pairs keep their coordinates.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kModelVertexCount) && i < vertices.size() &&
                          2 * i + 1 < pairs.size();
       ++i) {
    vertices[i].tu = pairs[2 * i];
    vertices[i].tv = pairs[2 * i + 1];
  }
  // The whole vertex list is written back, including vertices left unchanged.
  preview_.model_.ModelMesh->SetVertices(vertices);
}

bool OrnamentPreviewServices::SaveModelSnapshot(const QString& bmpFile) {
  return Snapshot(bmpFile, 0);
}

bool OrnamentPreviewServices::SaveSheetSnapshot(const QString& bmpFile) {
  // Pure white reads the same in either byte order, so the swap leaves it white.
  return Snapshot(bmpFile, SwapRedBlue(0xFFFFFF));
}

bool OrnamentPreviewServices::Snapshot(const QString& bmpFile, std::int32_t backColor) {
  // The old file is removed first so that the final existence check proves this save wrote it.
  QFile::remove(bmpFile);
  preview_.scene_.ModelBackColor = backColor;
  preview_.Render_Click();
  preview_.SaveBackbufferToFile(bmpFile);
  const WindowFacts facts = windowFacts_ ? windowFacts_() : WindowFacts{};
  // The window's background is stored blue-green-red and swapped to the model's order, undoing the
  // snapshot colour before the view is redrawn.
  preview_.scene_.ModelBackColor = SwapRedBlue(facts.backColor);
  preview_.UpdateScreen_Click();
  return FileExists(bmpFile);
}

void OrnamentPreviewServices::ModifyOrnamentSelection(const std::array<float, 8>& c) {
  // The eight values are passed in order as four coordinate pairs.
  preview_.model_.TriangleTexCoords = RoleTexCoords{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
  preview_.ModifyOrnamentSelection();
}

void OrnamentPreviewServices::StopSpin() { preview_.spin_.RenderLoopRunning = false; }

void OrnamentPreviewServices::SpinIcon_Click(int index) {
  preview_.SpinIcon_Click(static_cast<std::int16_t>(index));
}

void OrnamentPreviewServices::SetModelTilt(bool tilted) { preview_.SetModelTilt(tilted); }

bool OrnamentPreviewServices::GifCellMode() const { return preview_.spin_.GifCellMode; }

void OrnamentPreviewServices::SetGifCellMode(bool on) { preview_.spin_.GifCellMode = on; }

QString OrnamentPreviewServices::CellsFolder() const { return preview_.spin_.CellsFolder; }

void OrnamentPreviewServices::SetCellsFolder(const QString& folder) {
  preview_.spin_.CellsFolder = folder;
}

bool OrnamentPreviewServices::AssignFace(int face, const QString& textureFile, bool clear) {
  return preview_.AssignFace(face, textureFile, clear);
}

void OrnamentPreviewServices::RotateToSquareStart(int view) {
  preview_.RotateToSquareStart(view);
}

QImage OrnamentPreviewServices::ModelPicture(std::uint32_t backColor) {
  return preview_.ModelPicture(backColor);
}

// Unlike TexCoords, covers every vertex of the mesh with no kModelVertexCount cap.
std::vector<float> OrnamentPreviewServices::AllTexCoords() const {
  std::vector<float> pairs;
  if (!preview_.model_.ModelMesh) return pairs;
  for (const render3d::MeshVertex& v : preview_.model_.ModelMesh->GetVertices()) {
    pairs.push_back(v.tu);
    pairs.push_back(v.tv);
  }
  return pairs;
}

void OrnamentPreviewServices::Pic_Paint() { preview_.Pic_Paint(); }

void OrnamentPreviewServices::SetDeviceFailedHandler(std::function<void()> handler) {
  preview_.scene_.d3d.OnDeviceFailed = std::move(handler);
}

bool OrnamentPreviewServices::ResetDevice() { return preview_.ResetDevice(); }

void OrnamentPreviewServices::RestoreLight() { preview_.UpdateLight(1); }

namespace {

// Texture sides above this are halved for the faces an editor step renews: the 3D view never
// shows a face with more texels than that, and a halved photo makes its texture in a quarter
// of the time. (Halving averages 2 x 2 pixels, which would blur a colour key's edges, so
// keyed pictures keep their size.)
constexpr int kLiveTextureSide = 2048;

// Averages 2 x 2 pixels of picture into one for rows [from, to) of the half-size picture
// whose rows of width pixels start at out, bytesPerLine apart.
void HalveRows(const QImage& picture, uchar* out0, qsizetype bytesPerLine, int width, int from,
               int to) {
  for (int y = from; y < to; ++y) {
    // Row y of the half picture comes from source rows 2y and 2y+1; the source must be 32-bit so
    // each scan line reads as QRgb.
    const auto* a = reinterpret_cast<const QRgb*>(picture.constScanLine(2 * y));
    const auto* b = reinterpret_cast<const QRgb*>(picture.constScanLine(2 * y + 1));
    auto* out = reinterpret_cast<QRgb*>(out0 + qsizetype(y) * bytesPerLine);
    for (int x = 0; x < width; ++x) {
      // Red and blue summed side by side in 16-bit lanes, green on its own; rounded.
      const QRgb p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
      // Red and blue sit 16 bits apart, so four sums of at most 255 plus rounding (1022) never
      // spill into the other lane; adding 2 to each lane before dividing by 4 rounds, e.g. reds 1,
      // 1, 2, 2 give (6 + 2) >> 2 = 2.
      const std::uint32_t rb =
          (p0 & 0xFF00FFu) + (p1 & 0xFF00FFu) + (p2 & 0xFF00FFu) + (p3 & 0xFF00FFu) + 0x20002u;
      // Green is summed on its own because its sum would overflow into red's lane if added with
      // the others.
      const std::uint32_t g =
          (p0 & 0xFF00u) + (p1 & 0xFF00u) + (p2 & 0xFF00u) + (p3 & 0xFF00u) + 0x200u;
      // The result is always fully opaque, whatever alpha the source had.
      out[x] = 0xFF000000u | ((rb >> 2) & 0xFF00FFu) | ((g >> 2) & 0xFF00u);
    }
  }
}

// Halves repeatedly until both sides are at most kLiveTextureSide, e.g. 5000 x 3000 becomes 2500 x
// 1500; an odd side drops its last row or column.
QImage HalvedForFaces(QImage picture) {
  while ((picture.width() > kLiveTextureSide || picture.height() > kLiveTextureSide) &&
         picture.width() >= 2 && picture.height() >= 2) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QImage half(picture.width() / 2, picture.height() / 2, QImage::Format_RGB32);
    uchar* const out = half.bits();
    const qsizetype bytesPerLine = half.bytesPerLine();
    const int h = half.height(), w = half.width();
    constexpr int kThreads = 4;  // in bands, as the imaging kit turns large pictures
    // Rows per band, rounded up: for h = 1500, 375 rows each; std::min keeps bands within h, so a
    // picture with fewer rows than threads gets empty bands.
    const int rows = (h + kThreads - 1) / kThreads;
    std::vector<std::thread> workers;
    // picture is passed by reference so the workers read it without copying; it must stay alive
    // until the joins below.
    for (int t = 1; t < kThreads; ++t)
      workers.emplace_back(HalveRows, std::cref(picture), out, bytesPerLine, w,
                           std::min(t * rows, h), std::min((t + 1) * rows, h));
    // The calling thread does the first band itself while the three workers do the rest.
    HalveRows(picture, out, bytesPerLine, w, 0, std::min(rows, h));
    // Every band must be finished before half replaces picture.
    for (std::thread& worker : workers) worker.join();
    picture = std::move(half);
  }
  return picture;
}

}  // namespace

std::shared_ptr<const render3d::Texture> OrnamentPreviewServices::OpaqueFaceTexture(
    const QImage& picture) {
  // Only opaque pictures are halved; colour-keyed pictures go straight to TextureFromImage in
  // SetSliceTexture.
  return TextureFromImage(HalvedForFaces(picture));
}

void OrnamentPreviewServices::OfferFaceTexture(const QImage& picture,
                                               std::shared_ptr<const render3d::Texture> texture) {
  // A null picture or null texture withdraws any offer; key 0 means that nothing is offered.
  offeredPicture_ = picture.isNull() || !texture ? 0 : picture.cacheKey();
  offeredTexture_ = offeredPicture_ != 0 ? std::move(texture) : nullptr;
}

void OrnamentPreviewServices::SetSliceTexture(const QImage& picture, int slice, bool transparent) {
  // The cache key matches only the very picture offered, not a copy with the same pixels edited
  // since.
  const bool offered = !transparent && offeredTexture_ && !picture.isNull() &&
                       picture.cacheKey() == offeredPicture_;
  // Transparent pictures keep their size and use the model's colour key; otherwise the offered
  // texture is moved out or a new one made.
  auto texture = transparent ? TextureFromImage(picture, preview_.model_.TransparentColorKey)
                 : offered   ? std::move(offeredTexture_)
                             : OpaqueFaceTexture(picture);
  // Every call withdraws the offer, whether or not it was used.
  OfferFaceTexture({}, nullptr);
  for (int k = 0; k < kFaceCount; ++k) {
    const auto face = static_cast<std::size_t>(k);
    // Every face showing this slice gets the same texture object.
    if (preview_.model_.TextureInfo[face] == slice) preview_.model_.FaceTexture[face] = texture;
  }
}

}  // namespace trinkora
