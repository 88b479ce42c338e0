#pragma once
// The picture of the start-up splash: the program's name over an ornament, 646 x 207 pixels.

#include <QImage>

class QLabel;
class QWidget;

namespace trinkora {

inline constexpr int kOrnaImageWidth = 646;
inline constexpr int kOrnaImageHeight = 207;

// Draws the picture; the build draws it once into the program's resources (make_splash_picture).
QImage MakeOrnaImage();

// The picture as the build drew it (in the program's resources, undecoded); drawn now only if
// that copy is missing.
QImage OrnaImage();

// The splash panel over parent, hidden, with the picture in a label (image) at its full size.
QWidget* MakeSplashRaft(QWidget* parent, QLabel*& image);

}  // namespace trinkora
