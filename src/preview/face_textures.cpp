// Face textures, the transparency key and back-buffer snapshots.

#include "preview/ornament_preview.h"
#include "preview/texture_files.h"

#include "common/parallel.h"

namespace trinkora {

std::shared_ptr<const render3d::Texture> OrnamentPreview::CreateTextureFromFile(
    const QString& file) {
  const QString png = services_.slices.CurrentTexturePNG();
  if (!png.isEmpty() && services_.host.TransparentMode()) {
    if (auto keyed = LoadTextureFile(png, model_.TransparentColorKey)) return keyed;
  }
  return LoadTextureFile(file);
}

std::vector<std::shared_ptr<const render3d::Texture>> OrnamentPreview::CreateTexturesFromFiles(
    const QStringList& files, const DecodedPictures& pictures) {
  std::vector<std::shared_ptr<const render3d::Texture>> textures(
      static_cast<std::size_t>(files.size()));
  auto make = [&pictures](const QString& path, std::optional<std::uint32_t> key) {
    const auto found = pictures.constFind(path);
    return found != pictures.cend() ? TextureFromImage(*found, key) : LoadTextureFile(path, key);
  };
  const QString png = services_.slices.CurrentTexturePNG();
  if (!files.isEmpty() && !png.isEmpty() && services_.host.TransparentMode()) {
    // Every face takes the current slice's PNG twin with the key, whichever file it names.
    if (auto keyed = make(png, model_.TransparentColorKey)) {
      textures.assign(textures.size(), keyed);
      return textures;
    }
  }
  ParallelFor(textures.size(), [&](std::size_t i) {
    textures[i] = make(files[static_cast<qsizetype>(i)], std::nullopt);
  });
  return textures;
}

bool OrnamentPreview::SetAllTextures(const QString& textureFile, std::int16_t /*slice*/) {
  auto texture = CreateTextureFromFile(textureFile);
  if (!texture) return false;
  const std::int16_t current = services_.slices.CurrentSlice();
  for (int k = 0; k < kFaceCount; ++k) {
    model_.FaceTexture[static_cast<std::size_t>(k)] = texture;
    model_.TextureInfo[static_cast<std::size_t>(k)] = current;
  }
  return true;
}

void OrnamentPreview::CheckForTransparentGreen() { model_.TransparentColorKey = 0x00FF00; }

void OrnamentPreview::SaveBackbufferToFile(const QString& file) {
  if (const auto* device = scene_.d3d.D3DDevice()) SaveImageFile(device->BackBuffer(), file, "BMP");
}

}  // namespace trinkora
