// The face map's regions, lookup, selection and marks.

#include "preview/face_map.h"

#include <QPainter>

namespace trinkora {

namespace {

struct Box {
  int view, left, top, right, bottom;
};
// Inclusive pixel boxes: right and bottom are the last pixels inside, so the polygons run to right
// + 1 and bottom + 1.
constexpr Box kSquares[] = {{1, 12, 12, 59, 59},   {6, 64, 12, 111, 59}, {3, 116, 12, 163, 59},
                            {2, 12, 64, 59, 111},  {5, 64, 64, 111, 111}, {4, 116, 64, 163, 111}};
// Apex up (true) or down.
struct Corner {
  int view, left, top, right, bottom;
  bool up;
};
// Each corner triangle is split into three parts that meet near its centroid.
constexpr Corner kCorners[] = {{7, 220, 4, 265, 37, true},    {10, 172, 41, 217, 74, false},
                               {9, 220, 41, 265, 74, false},  {8, 268, 41, 314, 74, false},
                               {13, 195, 49, 241, 82, true},  {12, 244, 49, 289, 82, true},
                               {11, 292, 49, 337, 82, true},  {14, 244, 86, 289, 119, false}};

QPolygon Tri(QPoint a, QPoint b, QPoint c) { return QPolygon({a, b, c}); }

}  // namespace

QPolygon FaceMap::RegionOf(int code) {
  const FaceMapEntry* e = FaceMapEntryOfCode(code);
  // A code with no table entry, or whose view is in neither table, gives an empty polygon.
  if (!e) return {};
  const int view = e->position.view, tri = e->position.triangle;
  for (const Box& b : kSquares) {
    if (b.view != view) continue;
    // For view 1, the box 12..59 has edges at 12 and 60 and the centre (36, 36) where its four
    // triangles meet.
    const QPoint c((b.left + b.right + 1) / 2, (b.top + b.bottom + 1) / 2);
    const QPoint tl(b.left, b.top), tr(b.right + 1, b.top), br(b.right + 1, b.bottom + 1),
        bl(b.left, b.bottom + 1);
    // Triangle 1 is the top quarter, 2 the right, 3 the bottom, and any other number the left.
    switch (tri) {
      case 1: return Tri(tl, tr, c);
      case 2: return Tri(tr, br, c);
      case 3: return Tri(br, bl, c);
      default: return Tri(bl, tl, c);
    }
  }
  for (const Corner& k : kCorners) {
    if (k.view != view) continue;
    const int mid = (k.left + k.right + 1) / 2;
    if (k.up) {
      const QPoint apex(mid, k.top), bl(k.left, k.bottom + 1), br(k.right + 1, k.bottom + 1);
      // The integer centroid: for view 7, top 4 and base 38 give (4 + 76) / 3 = 26.
      const QPoint c(mid, (k.top + 2 * (k.bottom + 1)) / 3);
      // Parts 1 and 2 lie beside the left and right slopes; any other number gives the part on the
      // base.
      return tri == 1 ? Tri(apex, bl, c) : tri == 2 ? Tri(apex, br, c) : Tri(bl, br, c);
    }
    const QPoint apex(mid, k.bottom + 1), tl(k.left, k.top), tr(k.right + 1, k.top);
    // For a down triangle the base is on top: view 10 gives (82 + 75) / 3 = 52.
    const QPoint c(mid, (2 * k.top + k.bottom + 1) / 3);
    return tri == 1 ? Tri(apex, tr, c) : tri == 2 ? Tri(apex, tl, c) : Tri(tl, tr, c);
  }
  return {};
}

int FaceMap::CodeAt(QPoint p) {
  // Outside the picture, or in no region, gives 0; where regions overlap, the first in table order
  // wins.
  if (p.x() < 0 || p.y() < 0 || p.x() >= kWidth || p.y() >= kHeight) return 0;
  for (const FaceMapEntry& e : FaceMapTable())
    if (RegionOf(e.code).containsPoint(p, Qt::OddEvenFill)) return e.code;
  return 0;
}

QImage FaceMap::Blank() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(qRgb(255, 255, 192));
  QPainter painter(&img);
  painter.setPen(Qt::black);
  // Near-white interiors, a shade apart by triangle number (squares 255 down to 252, corners
  // 251 up to 253), so each triangle can be told apart on the picture itself.
  for (const FaceMapEntry& e : FaceMapTable()) {
    const int t = e.position.triangle;
    const int red = e.position.view <= 6 ? 256 - t : 250 + t;
    painter.setBrush(QColor(red, 255, 255));
    painter.drawPolygon(RegionOf(e.code));
  }
  return img;
}

bool FaceMap::Decode(QPoint at, int view, int triangle, QRgb colour, bool keepMarks) {
  // Marks are cleared before the lookup, so a miss without keepMarks still wipes them.
  if (!keepMarks) marks_.clear();
  int code = 0;
  if (view != 0) {
    code = FaceMapCode({static_cast<std::int16_t>(view), static_cast<std::int16_t>(triangle)});
  } else {
    // A click has no view: the point is looked up, and the mark takes the clicked colour whatever
    // colour was passed.
    code = CodeAt(at);
    colour = kMarkClicked;
    if (code == 0) {
      Selected = Partner = {};
      SelectedFace = -1;
      return false;
    }
  }
  const FaceMapEntry* e = FaceMapEntryOfCode(code);
  // A code with no entry returns false and leaves the earlier selection in place.
  if (!e) return false;
  Selected = e->position;
  Partner = e->partner;
  SelectedFace = e->face;
  // The partner gets the same colour; marks are keyed by code, so marking a triangle again only
  // changes its colour.
  marks_[code] = colour;
  marks_[FaceMapCode(e->partner)] = colour;
  return true;
}

QImage FaceMap::Picture() const {
  QImage img = Blank();
  QPainter painter(&img);
  painter.setPen(Qt::black);
  // Marks are filled over the blank map, each outline drawn again in black.
  for (const auto& [code, colour] : marks_) {
    painter.setBrush(QColor(colour));
    painter.drawPolygon(RegionOf(code));
  }
  return img;
}

}  // namespace trinkora
