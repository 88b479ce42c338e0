#pragma once
// The main window's controls: plain children of the client area (no Qt layouts; LayoutScreen
// places them), named as the layout and the rest of the program know them. The two editor
// views are the slice editor's own widgets; the face map (model_wiring.cpp) and the slice
// command bar (slices/) fill their panels themselves.

#include "editing/editor_view.h"
#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/layout/screen_layout.h"
#include "mainwindow/layout/shape_palette.h"
#include "mainwindow/layout/window_sizing.h"

#include <array>

class QLabel;
class QListWidget;
class QPixmap;

namespace trinkora {

class PreviewWidget;
class ThumbnailStrip;

struct WindowControls {
  // Builds every control on client at the designed sizes, with their pictures drawn.
  explicit WindowControls(QWidget* client);

  // Draws the icons at their designed sizes times scale (1 on a normal screen) and puts them
  // in their places on the tool panels.
  void DrawIcons(float scale);

  // The controls as the layout reads and places them.
  LayoutWidgets Layout(const ThumbnailStrip& strip, QAction* mnuFancyModel) const;
  // The controls FixupScreen arranges.
  FixupScreenWidgets Fixup(QWidget* splashRaft);

  QWidget* client;

  PreviewWidget* Pic;       // the 3D view
  EditorView* rotPic;       // the triangle view
  EditorView* DisplayPic;   // the zoomed view, shown instead of rotPic
  QLabel* CropPic;          // the crop and cell pictures of the diagnostic set-up
  QLabel* cellPic;

  QWidget* SelectionControlRaft;
  IconPair* RotateSet;
  std::array<IconPair*, 3> AdjustIcon;  // picture 0 AdjustIcon(i), picture 1 AdjustIconON(i)
  IconPair* ZoomIcon;
  IconPair* SelectHelp;                 // SelectHelp(0): one picture

  ShapePalette* SelectionShapeRaft;
  std::array<IconPair*, 8> TriIcon;  // picture 0 TriIcon(i), picture 1 TriIconON(i)

  QWidget* ModelControlraft;
  IconPair* OrientBut;
  std::array<IconPair*, 3> PrintBut;  // the printer, the menu arrow and its pressed look
  IconPair* ShowPicIcon;
  IconPair* AnimateIcon;
  IconPair* SpinIcon;

  QWidget* DirRaft;
  QLabel* NewDir;
  std::array<QLabel*, 8> NewDirLab;

  QWidget* DumpInfoRaft;
  std::array<QListWidget*, 3> List;  // List1 to List3

  QLabel* OrnPic;
  QLabel* OrnPic2;
  QLabel* OText;
  QLabel* SpecialPic;
  QLabel* SpecialNote;
  QWidget* OButRaft;  // the face map's panel
  QWidget* PicRaft2;  // the slice command bar

  IconPairGroup TriIconRow;     // SetTriIcon
  IconPairGroup AdjustIconRow;  // SetAdjustIcon

 private:
  // The controls, group by group.
  void MakeViews();
  void MakeToolPanels();
  void MakeDirectionPicker();
  void MakeDiagnosticLists();
  void MakeBadgesAndPanels();
  // The icons asked for and put in place panel by panel, at scale s; the dial placed.
  struct IconSet;
  void SetSelectionIcons(IconSet& set, double s);
  void SetModelIcons(IconSet& set, double s);
  void PlaceDirectionPicker(const QPixmap& dialPicture, double s);
};

}  // namespace trinkora
