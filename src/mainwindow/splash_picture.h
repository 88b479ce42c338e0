#pragma once
// The picture of the start-up splash: the program's name over an ornament, 646 x 207 pixels.

#include <QImage>

namespace trinkora {

inline constexpr int kOrnaImageWidth = 646;
inline constexpr int kOrnaImageHeight = 207;

QImage MakeOrnaImage();

}  // namespace trinkora
