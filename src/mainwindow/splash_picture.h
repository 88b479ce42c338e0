#pragma once
// The picture of the start-up splash: the program's name over an ornament, 646 x 207 pixels.

#include <QImage>

class QLabel;
class QWidget;

namespace trinkora {

inline constexpr int kOrnaImageWidth = 646;
inline constexpr int kOrnaImageHeight = 207;

QImage MakeOrnaImage();

// The splash panel over parent, hidden, with the picture in a label (image) at its full size.
QWidget* MakeSplashRaft(QWidget* parent, QLabel*& image);

}  // namespace trinkora
