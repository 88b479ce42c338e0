#pragma once
// WindowData.txt: where the main window was when the program last ended. Line 1 holds the
// window state (0 normal, 1 minimised, 2 maximised); line 2, for state 0 only, Left, Top,
// Width and Height in twips (15 per pixel at the design resolution).

#include "platform/desktop/screen_metrics.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

namespace trinkora {

struct WindowData {
  std::int32_t state = 0;
  std::int32_t left = 0, top = 0, width = 0, height = 0;  // twips; used when state is 0
  friend bool operator==(const WindowData&, const WindowData&) = default;
};

inline constexpr const char* kWindowDataFile = "WindowData.txt";

// Parses the file's text; nullopt for an empty, damaged or out-of-range file.
std::optional<WindowData> ParseWindowData(const QString& text);
QString FormatWindowData(const WindowData& data);

// 800 x 600 design pixels, centred across the screen and a third of the way down.
WindowData DefaultWindowData(const desktop::ScreenMetrics& screen, float displayScale);
// The default size at the top left corner, as the program reset leaves it.
WindowData ResetWindowData(float displayScale);

// Twips to and from screen pixels at a display scale.
QRect TwipsToPixels(const WindowData& data, float displayScale);
WindowData PixelsToTwips(const QRect& frame, std::int32_t state, float displayScale);

// A window rectangle brought onto the screens: a window larger than its screen shrinks to fit,
// one that would be off every screen moves onto the primary screen.
QRect FitOnScreens(const QRect& frame, const desktop::ScreenMetrics& screen);

}  // namespace trinkora
