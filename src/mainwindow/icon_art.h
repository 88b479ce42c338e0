#pragma once
// The pictures of the main window's tool icons, drawn with QPainter at any size: one small
// drawing per icon, so a larger display scale redraws them sharp instead of stretching them.
// Every icon comes in a plain and a lit look (the lit look is the second picture of a pair
// where the pair's state is a highlight, as for the shape and adjust rows).

#include <QPixmap>
#include <QSize>

#include <vector>

namespace trinkora {

enum class IconArt {
  TriShape,       // the triangle of a slice shape (0-7) inside its crop square
  Move,           // adjust mode 0: four arrows
  Rotate,         // adjust mode 1: a turning arrow
  Scale,          // adjust mode 2: a small and a large square
  ZoomedView,     // the zoomed editor: a magnifier
  TriangleView,   // back to the triangle view: a square with its diagonal
  EditPicture,    // the picture edit command: a picture with a pencil
  DirectionShut,  // the direction picker closed: a compass needle with a down mark (12 wide)
  DirectionOpen,  // the direction picker open: the needle with an up mark (12 wide)
  Tilt,           // tilt the model: an ornament on its point
  Upright,        // stand the model up again: an upright ornament
  Print,          // print the sheet: a printer
  PrintMenu,      // the print menu: a small down arrow (12 wide)
  ShowPicture,    // the editor shown: a picture with an eye
  HidePicture,    // the editor hidden: a picture crossed out
  Animate,        // the picture path animation: a film strip with a play mark
  StopAnimate,    // stop it: a film strip with a stop mark
  Spin,           // spin the model: a circling arrow round an ornament
  StopSpin,       // stop the spin: a stop square
  NewDir,         // the direction picker's dial (71 x 71)
};

// The icon at size (logical pixels). lit draws the highlighted look. shape is the slice shape
// for TriShape (0 lower-right half, 1 lower-left, 2 upper-left, 3 upper-right, 4 bottom quarter,
// 5 left, 6 top, 7 right); other icons ignore it.
QPixmap DrawIcon(IconArt art, QSize size, bool lit = false, int shape = 0);

// What DrawIcon is asked for.
struct IconRequest {
  IconArt art;
  QSize size;
  bool lit = false;
  int shape = 0;
};

// The icons of requests, in their order, the same as DrawIcon draws them: drawn as pictures on
// several threads at once, so a window's whole set does not hold up its construction.
std::vector<QPixmap> DrawIconSet(const std::vector<IconRequest>& requests);

// The small fixed picture at the bottom right of the simple layout: an ornament hanging from
// its loop.
QPixmap DrawOrnamentBadge(QSize size);

}  // namespace trinkora
