#pragma once
// Picture files to face textures and the back buffer to picture files. The one place where the
// preview decodes or encodes pictures.

#include "platform/render3d/device.h"
#include "services/preview_services.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace trinkora {

// Texture sides above this are halved for the faces an editor step renews: the 3D view never
// shows a face with more texels than that, and a halved photo makes its texture in a quarter
// of the time. (Halving averages 2 x 2 pixels, which would blur a colour key's edges, so
// keyed pictures keep their size.)
inline constexpr int kLiveTextureSide = 2048;

// A face is at most a few hundred pixels on screen: a texture picture is scaled down on loading
// so that its longer side is at most kFaceTextureSide (services/preview_services.h), and a
// picture of any size the imaging kit can open shows on its faces.

// The texture picture of a file (JPEG, PNG, BMP, by content), already scaled down to the
// texture size; a null picture when the file is missing, unreadable, damaged or beyond the
// imaging kit's limits. Safe to call on several threads at once.
QImage DecodeTexturePicture(const QString& path);

// A texture from a picture in memory (scaled down to the texture size first when it is
// larger: smoothly, or pixel for pixel with a colour key, so the key's edges stay exact); with
// a colour key, pixels of exactly that red, green and blue become transparent. Nothing for a
// null picture. Safe to call on several threads at once.
std::shared_ptr<const render3d::Texture> TextureFromImage(
    const QImage& picture, std::optional<std::uint32_t> colorKey = {});

// The texture an editor step gives the faces of an opaque picture: a picture with a side above
// kLiveTextureSide is halved (2 x 2 averages, in bands on the program's worker threads) until
// it fits, then made as TextureFromImage makes it. Safe to call on any thread.
std::shared_ptr<const render3d::Texture> OpaqueFaceTexture(const QImage& picture);

// A texture from a picture file: DecodeTexturePicture (with a colour key, reduced pixel for
// pixel, never held whole where the decoder reads row by row), then TextureFromImage.
std::shared_ptr<const render3d::Texture> LoadTextureFile(
    const QString& path, std::optional<std::uint32_t> colorKey = {});

// Writes the picture in format ("BMP", "PNG", ...); with none, the one the file name's
// extension names.
bool SaveImageFile(const render3d::Image& image, const QString& path,
                   const char* format = nullptr);

}  // namespace trinkora
