#pragma once
// The face map: the 24 faces drawn twice (six square views and eight corner views) as a
// 347 x 123 picture, the selection it holds, and the marks on it. Drawn in code: every
// position is a polygon, so a lookup is a point-in-triangle test and a mark fills exactly
// its triangle.

#include "preview/face_picking.h"

#include <QImage>
#include <QPolygon>
#include <QRgb>

#include <map>

namespace trinkora {

inline constexpr QRgb kMarkClicked = qRgb(255, 128, 128);
inline constexpr QRgb kMarkPicked = qRgb(0, 255, 255);
inline constexpr QRgb kMarkHover = qRgb(253, 165, 39);

class FaceMap {
 public:
  static constexpr int kWidth = 347, kHeight = 123;

  // The triangle of a region code on the picture; empty for a code with no position.
  static QPolygon RegionOf(int code);
  // The region code under a point; 0 for the background and outside the picture.
  static int CodeAt(QPoint p);
  // The unmarked map.
  static QImage Blank();

  // Selects a position and marks it and its partner. view > 0 names the position (with
  // triangle); view 0 looks the position up under point at (the background clears the
  // selection and the marks). keepMarks adds the marks to those already there. Returns
  // false when nothing was selected.
  bool Decode(QPoint at, int view, int triangle, QRgb colour, bool keepMarks = false);
  void ClearMarks() { marks_.clear(); }
  // The map with its marks.
  QImage Picture() const;

  MapPosition Selected, Partner;
  int SelectedFace = -1;

 private:
  std::map<int, QRgb> marks_;  // region code -> colour
};

}  // namespace trinkora
