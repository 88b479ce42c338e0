// Face textures, the transparency key and back-buffer snapshots.

#include "preview/ornament_preview.h"
#include "preview/texture_files.h"

namespace trinkora {

std::shared_ptr<const render3d::Texture> OrnamentPreview::CreateTextureFromFile(
    const QString& file) {
  const QString png = services_.slices.CurrentTexturePNG();
  if (!png.isEmpty() && services_.host.TransparentMode()) {
    if (auto keyed = LoadTextureFile(png, TransparentColorKey)) return keyed;
  }
  return LoadTextureFile(file);
}

bool OrnamentPreview::SetAllTextures(const QString& textureFile, std::int16_t /*slice*/) {
  auto texture = CreateTextureFromFile(textureFile);
  if (!texture) return false;
  const std::int16_t current = services_.slices.CurrentSlice();
  for (int k = 0; k < kFaceCount; ++k) {
    FaceTexture[static_cast<std::size_t>(k)] = texture;
    TextureInfo[static_cast<std::size_t>(k)] = current;
  }
  return true;
}

void OrnamentPreview::CheckForTransparentGreen() { TransparentColorKey = 0x00FF00; }

void OrnamentPreview::SaveBackbufferToFile(const QString& file) {
  if (const auto* device = d3d.D3DDevice()) SaveImageFile(device->BackBuffer(), file, "BMP");
}

}  // namespace trinkora
