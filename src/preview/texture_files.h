#pragma once
// Picture files to face textures and the back buffer to picture files. The one place where the
// preview decodes or encodes pictures, so it can move onto the imaging kit in one step.

#include "platform/render3d/device.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace trinkora {

// Pictures larger than this on either side are refused (the imaging kit's own limits apply
// first).
inline constexpr int kMaxTextureSide = 8192;

// A texture from a picture file (JPEG, PNG, BMP); with a colour key, pixels of exactly that
// red, green and blue become transparent. Nothing when the file is missing, unreadable,
// not a picture or too large.
std::shared_ptr<const render3d::Texture> LoadTextureFile(
    const QString& path, std::optional<std::uint32_t> colorKey = {});

// A texture from a picture in memory, with the same colour key rule; nothing for a null or
// too large picture.
std::shared_ptr<const render3d::Texture> TextureFromImage(
    const QImage& picture, std::optional<std::uint32_t> colorKey = {});

// Writes the picture in format ("BMP", "PNG", ...); with none, the one the file name's
// extension names.
bool SaveImageFile(const render3d::Image& image, const QString& path,
                   const char* format = nullptr);

}  // namespace trinkora
