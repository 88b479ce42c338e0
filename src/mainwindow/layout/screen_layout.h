#pragma once
// Applies the window geometry of layout_screen.h to the main window's widgets: reads the live
// panel sizes and toggle states, computes, moves and shows the widgets and makes the calls the
// layout asks for. The window keeps its own fields (SmallWindow, SpecialLayout …) and hands
// them in through ScreenLayoutCalls::State.

#include <functional>

#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/layout/layout_screen.h"

class QAction;
class QLabel;
class QWidget;

namespace trinkora {

// The controls the layout places. Any may be null: it is then neither read nor placed, and
// its designed size stands in.
struct LayoutWidgets {
  QWidget* client = nullptr;  // the client area: its size is SW x SH
  QWidget* Pic = nullptr;
  QWidget* rotPic = nullptr;
  QWidget* DisplayPic = nullptr;
  QWidget* SelectionControlRaft = nullptr;
  QWidget* SelectionShapeRaft = nullptr;
  QWidget* ModelControlraft = nullptr;
  QWidget* DirRaft = nullptr;
  QWidget* DumpInfoRaft = nullptr;
  QWidget* OrnPic = nullptr;
  QWidget* OrnPic2 = nullptr;
  QLabel* OText = nullptr;
  QWidget* CropPic = nullptr;
  QWidget* cellPic = nullptr;
  QWidget* OButRaft = nullptr;
  QWidget* PicRaft = nullptr;
  QWidget* PicRaft2 = nullptr;
  QWidget* PicBlock0 = nullptr;
  QWidget* PicBlock1 = nullptr;
  QWidget* SliderScroll = nullptr;
  QWidget* PicSlider = nullptr;
  QWidget* Thumb0 = nullptr;
  IconPair* OrientBut = nullptr;
  IconPair* RotateSet = nullptr;
  IconPair* ShowPicIcon = nullptr;
  IconPair* ZoomIcon = nullptr;
  QAction* mnuFancyModel = nullptr;
};

// The input of a layout: the window's fields from state, the sizes and toggle states from the
// widgets.
LayoutInput ReadLayoutInput(const LayoutWidgets& widgets, const LayoutState& state, bool Redraw);

// Moves, sizes and shows the widgets as the result says (geometry rounded halves to even).
// The check mark of mnuFancyModel changes with its signals blocked, so its handler does not run.
void ApplyLayout(const LayoutResult& result, const LayoutWidgets& widgets);

// The integer rectangle a place gives a widget whose present size is size.
QRect PixelRect(const Place& place, const QSize& size);

struct ScreenLayoutCalls {
  std::function<LayoutState()> State = {};        // the window's fields
  std::function<void(bool)> SetSmallWindow = {};  // the new SmallWindow
  std::function<void()> ZoomIcon_Click1 = {};     // the editor's ZoomIcon_Click(1)
  std::function<void(QSize)> ShowTriangleViewPicture =
      {};                                           // resample the turned picture into rotPic
  std::function<void()> DrawCRTPicture_Click = {};  // redraw the zoomed view
  std::function<void(const LayoutResult&)> ThumbStrip =
      {};  // ThumbPitch, ThumbsVisible, scroll bar
  std::function<void(ResizeTimerAction)> FinishResize = {};  // WindowResizer::Apply
};

class ScreenLayout {
 public:
  // Stacks the 3D view under the editor views and the zoomed view over the triangle view.
  ScreenLayout(LayoutWidgets widgets, ScreenLayoutCalls calls);

  // LayoutScreen(Redraw), with LayoutScreen_Pro in the advanced mode. Returns what was done.
  LayoutResult LayoutScreen(bool Redraw);
  // Places the picture title under the triangle view (after its caption changed).
  void PositionPictureTitle();

  const LayoutWidgets& Widgets() const { return widgets_; }

 private:
  LayoutWidgets widgets_;
  ScreenLayoutCalls calls_;
};

}  // namespace trinkora
