#pragma once
// The standard window sizes of "Preferences" > "Window Size", the special screen-recording
// layout, the start-up arrangement of the panels and icons (FixupScreen) and the picture
// title's size.

#include <QRect>
#include <QString>
#include <array>
#include <vector>

#include "mainwindow/layout/icon_pair.h"
#include "platform/desktop/screen_metrics.h"

class QLabel;
class QWidget;

namespace trinkora {

struct StandardWindowSize {
  const char* menuName;  // the menu command's object name
  const char* caption;
  int width, height;
};

// The menu's sizes in design pixels; the last entry, "Special", is the recording layout, which
// takes the 800 x 600 size.
inline constexpr std::array<StandardWindowSize, 5> kStandardWindowSizes{{
    {"mnu480x360", "480x360", 480, 360},
    {"mnu640x480", "640x480", 640, 480},
    {"mnu800x480", "800x480", 800, 480},
    {"mnu800x600", "800x600", 800, 600},
    {"mnu640x480Spec", "Special", 800, 600},
}};
// The smallest standard window's width: a window no wider is laid out as a small window.
inline constexpr int kSmallWindowWidth = 480;

inline constexpr const char* kSpecialNoteText =
    "Special layout for recording a 640x40 portion of the screen";
inline constexpr QRect kSpecialPicGeometry{8, 36, 640, 480};
inline constexpr QPoint kSpecialNotePosition{480, 520};
inline constexpr std::int32_t kFixupBackColor = 0x252833;  // blue-green-red: the model's "Black"
inline constexpr std::int32_t kSpecialBackColor = 0xFF;    // red

// The outer frame of a W x H window (design pixels times DisplayScale), centred across the
// primary screen and a third of the way down, then kept on the screens: a frame that would be
// larger than the screen or off every screen comes back onto the primary screen.
QRect StandardWindowFrame(int W, int H, float displayScale, const desktop::ScreenMetrics& screens);

// The size a top-level window's borders and title bar add to its client area, as far as the
// window system has told it (nothing before the window is first shown).
QSize WindowBorders(const QWidget* window);
// Gives a top-level window an outer size: the client area is that size less the borders.
void SetOuterSize(QWidget* window, QSize size);
// Sets a top-level window's outer frame (a maximised window goes back to normal first).
void SetOuterFrame(QWidget* window, const QRect& frame);
void ResizeWindowToStandardSize(QWidget* window, int W, int H, float displayScale,
                                const desktop::ScreenMetrics& screens);

// The recording layout's widgets; the caller sets SpecialLayout and lays the window out after.
struct SpecialLayoutWidgets {
  QWidget* window = nullptr;      // the top-level window
  QWidget* background = nullptr;  // the widget whose background is the window's (client area)
  QLabel* SpecialPic = nullptr;
  QLabel* SpecialNote = nullptr;
};
void ApplySpecialRecordingLayout(const SpecialLayoutWidgets& widgets, float displayScale,
                                 const desktop::ScreenMetrics& screens);

// A widget's background in blue-green-red order, as the window's colours are kept.
void SetBackColor(QWidget* widget, std::int32_t bgr);
std::int32_t BackColor(const QWidget* widget);

struct FixupScreenWidgets {
  QWidget* background = nullptr;  // the window's client area
  QWidget* Pic = nullptr;
  QWidget* SplashRaft = nullptr;
  QWidget* SelectionShapeRaft = nullptr;
  QWidget* SelectionControlRaft = nullptr;
  QWidget* ModelControlraft = nullptr;
  QWidget* DirRaft = nullptr;
  IconPairGroup* TriIcon = nullptr;     // TriIcon / TriIconON, shapes 0-7
  IconPairGroup* AdjustIcon = nullptr;  // AdjustIcon / AdjustIconON, modes 0-2
  IconPair* ZoomIcon = nullptr;
  IconPair* ShowPicIcon = nullptr;
  IconPair* OrientBut = nullptr;
  std::vector<QWidget*> NewDirLab;
};

// The start-up arrangement: colours, the panel sizes the layout then reads, every icon pair in
// its starting state. Returns the new ModelTilted (always false).
bool FixupScreen(const FixupScreenWidgets& widgets, float displayScale, bool showAdvancedControls);

// SetTriIcon and SetAdjustIcon: light the chosen pair of a group.
inline bool SetTriIcon(IconPairGroup& group, int shape) { return group.Select(shape); }
inline bool SetAdjustIcon(IconPairGroup& group, int mode) { return group.Select(mode); }

// The picture title's caption size in the label's font (several lines allowed).
QSize PictureTitleSize(const QLabel* OText);

}  // namespace trinkora
