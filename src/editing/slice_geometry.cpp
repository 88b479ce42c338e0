#include "editing/slice_geometry.h"

#include <algorithm>
#include <cmath>

namespace trinkora {

double RoundIt(double value, double places) {
  const double p = std::pow(10.0, places);
  const double scaled = value * p;
  constexpr double kLimit = 2147483648.0;  // 2^31
  if (!std::isfinite(scaled) || std::fabs(scaled) >= kLimit || p == 0 || !std::isfinite(p))
    return 0;
  // floor(x + 0.5) misrounds values just under a half; comparing the fraction does not.
  const double whole = std::floor(scaled);
  const double rounded = scaled - whole >= 0.5 ? whole + 1 : whole;
  return rounded / p;
}

bool PlacementUsable(const SliceRecord& slice, float cropUnit) {
  for (float value : {slice.X, slice.Y, slice.Rot, slice.Zoom, cropUnit})
    if (!std::isfinite(value)) return false;
  if (!(slice.Zoom > 0) || !(cropUnit > 0)) return false;
  if (!ValidSliceType(slice.Type)) return false;
  return static_cast<double>(slice.Zoom) * cropUnit >= 1.0;
}

void ShapeTriangles(int type, double L, double T, double R, double B, SliceGeometry& geo) {
  const double CU = (L + R) / 2, CV = (T + B) / 2;
  // Outline P1 P2 P3, then origin, midpoint, tip A, tip B.
  std::array<UV, 3> outline;
  std::array<UV, 4> roles;
  switch (type) {
    case 0:
      outline = {UV{R, T}, UV{L, B}, UV{R, B}};
      roles = {UV{R, T}, UV{R, B}, UV{L, B}, UV{L, B}};
      break;
    case 1:
      outline = {UV{L, T}, UV{L, B}, UV{R, B}};
      roles = {UV{L, T}, UV{L, B}, UV{R, B}, UV{R, B}};
      break;
    case 2:
      outline = {UV{L, T}, UV{R, T}, UV{L, B}};
      roles = {UV{L, B}, UV{L, T}, UV{R, T}, UV{R, T}};
      break;
    case 3:
      outline = {UV{L, T}, UV{R, T}, UV{R, B}};
      roles = {UV{R, B}, UV{R, T}, UV{L, T}, UV{L, T}};
      break;
    case 4:
      outline = {UV{CU, CV}, UV{L, B}, UV{R, B}};
      roles = {UV{CU, CV}, UV{CU, B}, UV{L, B}, UV{R, B}};
      break;
    case 5:
      outline = {UV{L, T}, UV{CU, CV}, UV{L, B}};
      roles = {UV{CU, CV}, UV{L, CV}, UV{L, T}, UV{L, B}};
      break;
    case 6:
      outline = {UV{L, T}, UV{R, T}, UV{CU, CV}};
      roles = {UV{CU, CV}, UV{CU, T}, UV{R, T}, UV{L, T}};
      break;
    case 7:
      outline = {UV{R, T}, UV{R, B}, UV{CU, CV}};
      roles = {UV{CU, CV}, UV{R, CV}, UV{R, B}, UV{R, T}};
      break;
    default:
      return;  // an unknown shape keeps what was there
  }
  geo.TriangleOutline = outline;
  for (std::size_t i = 0; i < 4; ++i) {
    geo.TriangleTexCoords[2 * i] = static_cast<float>(roles[i].u);
    geo.TriangleTexCoords[2 * i + 1] = static_cast<float>(roles[i].v);
  }
}

void WholePictureGeometry(int type, TurnedSize turned, SliceGeometry& geo) {
  geo.ZoomClamped = false;
  const double W = std::max(turned.width, 1), H = std::max(turned.height, 1);
  const double side = std::max(W, H);
  geo.CropLeft = (W - side) / 2;
  geo.CropTop = (H - side) / 2;
  geo.CropWidth = geo.CropHeight = static_cast<int>(side);
  geo.CropU = geo.CropLeft / W;
  geo.CropV = geo.CropTop / H;
  geo.CropUSize = side / W;
  geo.CropVSize = side / H;
  ShapeTriangles(type, geo.CropU, geo.CropV, geo.CropU + geo.CropUSize, geo.CropV + geo.CropVSize,
                 geo);
}

namespace {

// The placement tests: the part of the square that holds the triangle reaches about 10 pixels
// into the picture from every side. For the quarter shapes that part is the relevant half, so
// its inner edge runs through the square's centre. True when all pass.
bool OnPicture(int type, double left, double top, double S, double W, double H) {
  bool ok = true;
  auto fail = [&ok](bool condition) {
    if (condition) ok = false;
  };
  const bool quarterLeft = type == 5, quarterRight = type == 7;
  const bool quarterTop = type == 6, quarterBottom = type == 4;
  // Horizontal, far side (the square's right part left of the picture).
  if (quarterLeft) fail(-S / 2 > left - 10);
  else if (quarterRight) fail(-S > left - 10);
  else fail(left + S - 10 < 1);
  // Horizontal, near side.
  if (quarterRight) fail(W - S / 2 < left + 10);
  else fail(left + 10 > W);
  // Vertical, far side.
  if (quarterTop) fail(-S / 2 > top - 10);
  else fail(top + S - 10 < 1);
  // Vertical, near side.
  if (quarterBottom) fail(H - S / 2 < top + 10);
  else if (quarterTop) fail(top + 10 > H);
  else fail(top > H - 10);
  return ok;
}

}  // namespace

bool CalculateSliceAndTriangles(SliceRecord& slice, float cropUnit, TurnedSize turned,
                                SliceGeometry& geo) {
  geo.ZoomClamped = false;
  if (!PlacementUsable(slice, cropUnit) || turned.width <= 0 || turned.height <= 0) return false;
  const double W = turned.width, H = turned.height;
  const double S0 = static_cast<double>(slice.Zoom) * cropUnit;
  geo.CropLeft = slice.X + W / 2 - S0 / 2;
  geo.CropTop = slice.Y + H / 2 - S0 / 2;
  const double side = RoundIt(S0, 0);
  if (side < 1) return false;  // beyond the 32-bit range: RoundIt gave 0
  geo.CropWidth = geo.CropHeight = static_cast<int>(side);
  geo.CropU = geo.CropLeft / W;
  geo.CropV = geo.CropTop / H;
  geo.CropUSize = side / W;
  geo.CropVSize = side / H;
  ShapeTriangles(slice.Type, geo.CropU, geo.CropV, geo.CropU + geo.CropUSize,
                 geo.CropV + geo.CropVSize, geo);

  bool ok = OnPicture(slice.Type, geo.CropLeft, geo.CropTop, side, W, H);

  // A square too tall for the picture is cut down to it; the caller recomputes.
  if (slice.Type < 4) {
    if (side - 10 > H) {
      geo.ZoomClamped = true;
      slice.Zoom = static_cast<float>((H - 10) / cropUnit);
      ok = false;
    }
  } else if (side / 2 - 10 > H) {
    slice.Zoom = static_cast<float>((H - 10) / cropUnit);
    ok = false;
  }
  return ok;
}

}  // namespace trinkora
