#pragma once
// The geometry of the main window as a pure function: from the client size, the live sizes of
// the panels and the window's flags to the place of every region, the visibilities the layout
// changes and the calls it makes. The widgets only apply the answer (screen_layout.h), so the
// rules are tested without a window.
//
// All sizes are in client pixels with the origin at the top left. Values the layout keeps as
// whole numbers are rounded to the nearest integer, halves to the even neighbour, in double
// precision. Positions that may hold a half (the centred 3D view, the centred toolbars) stay
// fractional here and are rounded the same way when applied.

#include <QSize>
#include <QSizeF>
#include <optional>

namespace trinkora {

// Where one control goes: its left and top, and its size when the layout sets it.
struct Place {
  double left = 0, top = 0;
  std::optional<double> width, height;  // nullopt: the control keeps its size
  friend bool operator==(const Place&, const Place&) = default;
};

// The sizes the layout reads from the panels at the time of the call (after FixupScreen).
// Defaults are the designed sizes of the panels at 96 dots per inch.
struct LayoutPanelSizes {
  QSizeF SelectionControlRaft{241, 77};
  double SelectionShapeRaftWidth = 69;
  double SelectionShapeRaftHeight = 236;           // the shapes down one column
  double SelectionShapeRaftTwoColumnHeight = 120;  // ... and in two columns of four
  double ModelControlraftWidth = 173;
  QSizeF DumpInfoRaft{500, 400};
  QSizeF OrnPic{0, 0};
  QSizeF OText{0, 0};  // the picture title sized to its caption
  double CropPicWidth = 0;
  QSizeF OButRaft{341, 133};
  double PicRaft2Height = 21;
  double Thumb0Width = 64;
  double PicBlock1Width = 18;
  double PicSliderWidth = 0;
};

// The window's fields and toggle states the layout reads.
struct LayoutState {
  bool PrintingSheet = false;
  bool ShowAdvancedControls = false;
  bool ModelTilted = false;
  bool SpecialLayout = false;
  bool ModelNotReady = false;
  bool SmallWindow = false;
  int EditorGap = 20;
  double RotatedPicWidth = 0, RotatedPicHeight = 0;
  bool DumpInfoRaftVisible = false;
  bool EditorHidden = false;     // ShowPicIcon(1) visible
  bool ZoomedViewShown = false;  // ZoomIcon(1) visible
  bool DisplayPicVisible = false;
  bool DirRaftVisible = false;
  bool mnuFancyModelChecked = false;
  // No live slice is current (the last one deleted, or a document opened with none): the
  // editor has no picture to show and nothing for its tool icons to change.
  bool NoSlice = false;
  // The zoom switch has already been asked for in this layout; set by the caller when it lays
  // out again after ZoomIcon_Click(1), so a busy editor that keeps the zoomed view is asked once.
  bool ZoomSwitchDone = false;
};

struct LayoutInput {
  double ClientWidth = 0, ClientHeight = 0;  // SW, SH
  bool Redraw = true;
  LayoutState state;
  LayoutPanelSizes sizes;
};

// What becomes of the resize timer FinishResize.
enum class ResizeTimerAction {
  Untouched,  // leave it as it is, running or not
  Stop,
  Restart,  // (re)start its 300 ms
};

struct LayoutResult {
  // False when the layout returned at once (a sheet is being printed): nothing else applies.
  bool ran = false;

  // Asked before anything is placed: the editor is hidden while the zoomed view shows, so the
  // triangle view comes back first. The caller calls ZoomIcon_Click(1), reads the state again,
  // sets ZoomSwitchDone and lays out again; the other fields are not meant to be applied.
  bool ZoomIconClick1 = false;

  std::optional<Place> Pic, rotPic, DisplayPic, SelectionControlRaft, SelectionShapeRaft,
      ModelControlraft, DumpInfoRaft, OrnPic, OrnPic2, OText, CropPic, cellPic, OButRaft, PicRaft,
      PicRaft2, PicBlock0, PicBlock1, SliderScroll;

  // Visibilities the layout sets (nullopt: unchanged).
  std::optional<bool> SelectionControlRaftVisible, SelectionShapeRaftVisible, rotPicVisible,
      OrnPicVisible, OrnPic2Visible, OTextVisible, OButRaftVisible, PicRaftVisible, PicRaft2Visible,
      DirRaftVisible, DisplayPicVisible;
  // The shape palette's columns: two where one column would run into the bottom band (or
  // past the window's bottom). The palette takes the height they need.
  std::optional<int> ShapePaletteColumns;
  // The tilt button pair: the index shown, -1 for both hidden.
  std::optional<int> OrientBut;
  // The direction pair when the direction picker was closed: index 0 shown.
  std::optional<int> RotateSet;
  std::optional<bool> mnuFancyModelChecked;

  bool SmallWindow = false;     // the window's new value; it only ever goes from clear to set
  QSize TriangleViewPicture;    // ew x eh: the rotated picture is resampled to this for rotPic
  bool DrawCRTPicture = false;  // redraw the zoomed view at its new size
  ResizeTimerAction FinishResize = ResizeTimerAction::Untouched;

  // The thumbnail strip's geometry (advanced layout only).
  std::optional<int> ThumbPitch, ThumbsVisible;
  std::optional<int> SliderScrollMin, SliderScrollMax, SliderScrollLargeChange;
};

inline constexpr double kBottomBandHeight = 140;  // the advanced layout's reserve at the bottom
inline constexpr int kFinishResizeMs = 300;
inline constexpr int kMaxThumbsVisible = 30;

// LayoutScreen and, with ShowAdvancedControls, LayoutScreen_Pro.
LayoutResult LayoutScreen(const LayoutInput& input);

// The picture title OText sized to its caption, 4 pixels below the triangle view and centred
// on it.
Place PositionPictureTitle(const Place& rotPic, const QSizeF& captionSize);

}  // namespace trinkora
