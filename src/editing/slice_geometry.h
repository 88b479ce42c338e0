#pragma once
// The geometry of a slice's placement: the crop square on the turned picture, the face
// triangle inside it as the editor views outline it, and the texture coordinates the 3D faces
// take from it. Pure functions of the slice record and the turned picture's size, so they can
// be tested with numbers alone.
//
// Shape codes (SliceRecord::Type): 0 lower-right half, 1 lower-left half, 2 upper-left half,
// 3 upper-right half (the right angle in the corner of that name); 4 bottom quarter, 5 left
// quarter, 6 top quarter, 7 right quarter (apex at the square's centre).

#include "document/slice_record.h"

#include <array>

namespace trinkora {

// Rounds to places decimals with halves going up (2.5 -> 3, -2.5 -> -2), as in exact decimal
// arithmetic. A result that is not a number or lies beyond the 32-bit range gives 0.
double RoundIt(double value, double places);

// A point in fractions of the turned picture: 0 at the left or top edge, 1 at the right or
// bottom edge; values outside 0 to 1 occur where the square reaches past the picture.
struct UV {
  double u = 0, v = 0;
  friend bool operator==(const UV&, const UV&) = default;
};

struct SliceGeometry {
  // The crop square in pixels of the turned picture: the corner from the unrounded side, the
  // side itself rounded (RoundIt). The corner may lie off the picture.
  double CropLeft = 0, CropTop = 0;
  int CropWidth = 0, CropHeight = 0;
  // The same as fractions of the turned picture.
  double CropU = 0, CropV = 0, CropUSize = 0, CropVSize = 0;
  // The face triangle as the triangle view outlines it.
  std::array<UV, 3> TriangleOutline{};
  // Origin, midpoint of the long side, tip A, tip B: (u, v) each, in that order.
  std::array<float, 8> TriangleTexCoords{0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  // This calculation cut Zoom down to the picture's height (shapes 0 to 3 only).
  bool ZoomClamped = false;
};

// The size of the turned picture the placement lies on, in whole pixels. Its centre, half of
// each side, is the point the slice's offset is measured from.
struct TurnedSize {
  int width = 0;
  int height = 0;
};

// Every triangle shape code a slice can take.
inline bool ValidSliceType(int type) { return type >= 0 && type <= MaxSliceType; }

// Whether a placement can be handed to the geometry at all: finite values, a positive zoom,
// a shape code 0 to 7 and a crop square of at least one pixel. Placements from documents are
// checked with this before anything is computed or allocated from them.
bool PlacementUsable(const SliceRecord& slice, float cropUnit);

// Computes geo from the slice's X, Y, Zoom and Type; true when the triangle lies on the
// picture (about 10 pixels in from every side) and the square is not too tall for it. A
// square too tall for the picture has Zoom cut down in the record and gives false; geo then
// still describes the uncut square. An unusable placement or picture gives false with geo's
// outline and texture coordinates unchanged.
bool CalculateSliceAndTriangles(SliceRecord& slice, float cropUnit, TurnedSize turned,
                                SliceGeometry& geo);

// The geometry when no placement of the slice is valid (a picture too small for any): the
// crop square is the smallest square around the whole turned picture, centred on it, so the
// faces show the picture whole. An unknown shape keeps the old triangles.
void WholePictureGeometry(int type, TurnedSize turned, SliceGeometry& geo);

// The triangle outline and texture coordinates of shape type on the square given by its
// edges (fractions): the shape table.
void ShapeTriangles(int type, double left, double top, double right, double bottom,
                    SliceGeometry& geo);

}  // namespace trinkora
