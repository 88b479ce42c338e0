// Face textures: from the slices' files, from pictures a load decoded already and from the
// editor's turned pictures; which slice each face shows; the transparency key.

#include "preview/ornament_preview.h"
#include "preview/texture_files.h"

#include "common/file_utils.h"
#include "common/parallel.h"

#include <algorithm>

namespace trinkora {

// With transparency on and a PNG for the current slice, that PNG is loaded with the colour key in
// place of file. If it cannot be loaded, or either condition fails, file itself is loaded with no
// key.
std::shared_ptr<const render3d::Texture> OrnamentPreview::CreateTextureFromFile(
    const QString& file) {
  const QString png = services_.slices.CurrentTexturePNG();
  if (!png.isEmpty() && transparent_) {
    if (auto keyed = LoadTextureFile(png, model_.TransparentColorKey)) return keyed;
  }
  return LoadTextureFile(file);
}

std::vector<std::shared_ptr<const render3d::Texture>> OrnamentPreview::CreateTexturesFromFiles(
    const QStringList& files, const DecodedPictures& pictures) {
  std::vector<std::shared_ptr<const render3d::Texture>> textures(
      static_cast<std::size_t>(files.size()));
  // A picture already decoded under the same path becomes a texture without reading the disk; any
  // other path is loaded from its file.
  auto make = [&pictures](const QString& path, std::optional<std::uint32_t> key) {
    const auto found = pictures.constFind(path);
    return found != pictures.cend() ? TextureFromImage(*found, key) : LoadTextureFile(path, key);
  };
  const QString png = services_.slices.CurrentTexturePNG();
  // An empty list skips this step and returns an empty result. Otherwise one shared texture fills
  // every slot, so the slots stay lined up with files.
  if (!files.isEmpty() && !png.isEmpty() && transparent_) {
    // Every face takes the current slice's PNG twin with the key, whichever file it names.
    if (auto keyed = make(png, model_.TransparentColorKey)) {
      textures.assign(textures.size(), keyed);
      return textures;
    }
  }
  // The vector is sized before the loop and each call writes only its own slot, so the parallel
  // loads need no lock.
  ParallelFor(textures.size(), [&](std::size_t i) {
    textures[i] = make(files[static_cast<qsizetype>(i)], std::nullopt);
  });
  return textures;
}

void OrnamentPreview::SetAllTextures(const QString& textureFile, int /*slice*/) {
  // The faces take the current slice; a file that cannot be read changes nothing.
  auto texture = CreateTextureFromFile(textureFile);
  if (!texture) return;
  // The faces are stamped with the current slice; the slice argument is ignored.
  const std::int16_t current = services_.slices.CurrentSlice();
  for (int k = 0; k < kFaceCount; ++k) {
    model_.FaceTexture[static_cast<std::size_t>(k)] = texture;
    model_.TextureInfo[static_cast<std::size_t>(k)] = current;
  }
}

void OrnamentPreview::ShowSliceOnAllFaces(int slice) {
  // Textures are dropped and only the slice is recorded. SetSliceTexture, which matches faces by
  // this slice, can later give them a texture.
  for (int k = 0; k < kFaceCount; ++k) {
    model_.FaceTexture[static_cast<std::size_t>(k)] = nullptr;
    model_.TextureInfo[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(slice);
  }
}

std::vector<std::int16_t> OrnamentPreview::FaceSlices() const {
  return {model_.TextureInfo.begin(), model_.TextureInfo.begin() + kFaceCount};
}

void OrnamentPreview::SetFaceTextures(const std::vector<std::int16_t>& faceSlices,
                                      const QString& folder) {
  SetDecodedFaceTextures(faceSlices, folder, {});
}

void OrnamentPreview::SetDecodedFaceTextures(const std::vector<std::int16_t>& faceSlices,
                                             const QString& folder,
                                             const DecodedPictures& pictures) {
  // Each slice's file once, however many faces show it.
  std::array<std::int16_t, kFaceCount> slices{};
  QStringList files;
  std::vector<std::int16_t> fileSlices;
  for (int k = 0; k < kFaceCount; ++k) {
    const auto face = static_cast<std::size_t>(k);
    // Faces beyond the given list show slice 0.
    const std::int16_t n = face < faceSlices.size() ? faceSlices[face] : std::int16_t{0};
    slices[face] = n;
    if (std::find(fileSlices.begin(), fileSlices.end(), n) != fileSlices.end()) continue;
    const QString file = folder + QStringLiteral("/Texture%1.jpg").arg(n);
    // A missing file is not recorded, so each later face of that slice checks the disk again and
    // ends up with no texture.
    if (!FileExists(file)) continue;
    files << file;
    fileSlices.push_back(n);
  }
  const auto textures = CreateTexturesFromFiles(files, pictures);
  for (std::size_t face = 0; face < slices.size(); ++face) {
    model_.TextureInfo[face] = slices[face];
    const auto at = std::find(fileSlices.begin(), fileSlices.end(), slices[face]);
    model_.FaceTexture[face] =
        at != fileSlices.end() ? textures[static_cast<std::size_t>(at - fileSlices.begin())]
                               : nullptr;
  }
}

void OrnamentPreview::OfferFaceTexture(const QImage& picture,
                                       std::shared_ptr<const render3d::Texture> texture) {
  // The offer is keyed by the picture's cache key, with 0 meaning no offer; a null picture or
  // texture clears it.
  offeredPicture_ = picture.isNull() || !texture ? 0 : picture.cacheKey();
  offeredTexture_ = offeredPicture_ != 0 ? std::move(texture) : nullptr;
}

void OrnamentPreview::SetSliceTexture(const QImage& picture, int slice, bool transparent) {
  // The offered texture is reused only for an opaque load of the very image it was offered for. It
  // is moved out, and the offer is cleared right after in every case, so one offer serves at most
  // one call.
  const bool offered = !transparent && offeredTexture_ && !picture.isNull() &&
                       picture.cacheKey() == offeredPicture_;
  auto texture = transparent ? TextureFromImage(picture, model_.TransparentColorKey)
                 : offered   ? std::move(offeredTexture_)
                             : OpaqueFaceTexture(picture);
  OfferFaceTexture({}, nullptr);
  for (int k = 0; k < kFaceCount; ++k) {
    const auto face = static_cast<std::size_t>(k);
    // Only faces whose recorded slice equals slice change; the others keep their texture.
    if (model_.TextureInfo[face] == slice) model_.FaceTexture[face] = texture;
  }
}

}  // namespace trinkora
