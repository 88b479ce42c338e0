// Face picking, the face map tables and the preset turns.

#include "preview/face_picking.h"

#include "common/angles.h"
#include "platform/render3d/math3d.h"

#include <QString>

#include <cmath>

namespace trinkora {

using namespace render3d;

namespace {

// Packs one row and narrows each number to int16. The columns are code, view, triangle, partner
// view, partner triangle, face, and the mark point's x and y.
constexpr FaceMapEntry E(int code, int v, int t, int pv, int pt, int face, int mx, int my) {
  return FaceMapEntry{static_cast<std::int16_t>(code),
                      {static_cast<std::int16_t>(v), static_cast<std::int16_t>(t)},
                      {static_cast<std::int16_t>(pv), static_cast<std::int16_t>(pt)},
                      static_cast<std::int16_t>(face),
                      QPoint(mx, my)};
}

// The first 24 rows are the square positions, codes 1-24, and the last 24 are the corner
// positions, codes 31-54. The two rows of one face name each other as partner: code 1 (view 1,
// triangle 1) and code 32 (view 7, triangle 2) both show face 0.
const std::array<FaceMapEntry, kFaceMapPositions> kTable = {{
    E(1, 1, 1, 7, 2, 0, 35, 19),      E(2, 1, 2, 8, 1, 1, 47, 37),
    E(3, 1, 3, 11, 3, 2, 38, 50),     E(4, 1, 4, 10, 2, 3, 22, 32),
    E(5, 2, 1, 14, 2, 6, 37, 72),     E(6, 2, 2, 12, 1, 5, 50, 87),
    E(7, 2, 3, 9, 3, 4, 39, 99),      E(8, 2, 4, 13, 2, 7, 21, 84),
    E(9, 3, 1, 7, 3, 9, 139, 23),     E(10, 3, 2, 10, 1, 10, 153, 33),
    E(11, 3, 3, 13, 3, 11, 136, 49),  E(12, 3, 4, 9, 2, 8, 123, 33),
    E(13, 4, 1, 14, 1, 15, 138, 72),  E(14, 4, 2, 11, 1, 14, 151, 87),
    E(15, 4, 3, 8, 3, 13, 139, 99),   E(16, 4, 4, 12, 2, 12, 125, 86),
    E(17, 5, 1, 14, 3, 19, 89, 72),   E(18, 5, 2, 13, 1, 16, 103, 88),
    E(19, 5, 3, 10, 3, 17, 88, 101),  E(20, 5, 4, 11, 2, 18, 74, 86),
    E(21, 6, 1, 7, 1, 21, 89, 21),    E(22, 6, 2, 9, 1, 20, 103, 35),
    E(23, 6, 3, 12, 3, 23, 86, 49),   E(24, 6, 4, 8, 2, 22, 71, 32),
    E(31, 7, 1, 6, 1, 21, 238, 19),   E(32, 7, 2, 1, 1, 0, 249, 22),
    E(33, 7, 3, 3, 1, 9, 244, 30),    E(34, 8, 1, 1, 2, 1, 296, 56),
    E(35, 8, 2, 6, 4, 22, 283, 55),   E(36, 8, 3, 4, 3, 13, 290, 45),
    E(37, 9, 1, 6, 2, 20, 248, 55),   E(38, 9, 2, 3, 4, 8, 236, 57),
    E(39, 9, 3, 2, 3, 4, 243, 46),    E(40, 10, 1, 3, 2, 10, 200, 56),
    E(41, 10, 2, 1, 4, 3, 188, 55),   E(42, 10, 3, 5, 3, 17, 194, 45),
    E(43, 11, 1, 4, 2, 14, 309, 65),  E(44, 11, 2, 5, 4, 18, 320, 64),
    E(45, 11, 3, 1, 3, 2, 316, 74),   E(46, 12, 1, 2, 2, 5, 261, 65),
    E(47, 12, 2, 4, 4, 12, 273, 66),  E(48, 12, 3, 6, 3, 23, 266, 75),
    E(49, 13, 1, 5, 2, 16, 214, 63),  E(50, 13, 2, 2, 4, 7, 222, 64),
    E(51, 13, 3, 3, 3, 11, 219, 75),  E(52, 14, 1, 4, 1, 15, 272, 101),
    E(53, 14, 2, 2, 1, 6, 262, 103),  E(54, 14, 3, 5, 1, 19, 265, 90),
}};

// Rows for the triangle pairs of faces 0-3, 8-11 and 16-19: the position seen on screen when
// the triangle turns clockwise, then counter-clockwise.
struct WindingRow {
  // The even triangle of a face; the row also covers the odd triangle after it.
  std::uint32_t firstTriangle;
  MapPosition clockwise, counterClockwise;
};
// Twelve rows, one per lower face. Faces 0-3 map onto square views 1 and 2, faces 8-11 onto views
// 3 and 4, and faces 16-19 onto views 5 and 6. E.g. triangle 19 falls in row 18, so a clockwise
// hit names view 4, triangle 3.
constexpr std::array<WindingRow, 12> kWinding = {{
    {0, {2, 3}, {1, 1}},  {2, {2, 2}, {1, 2}},  {4, {2, 1}, {1, 3}},  {6, {2, 4}, {1, 4}},
    {16, {4, 4}, {3, 4}}, {18, {4, 3}, {3, 1}}, {20, {4, 2}, {3, 2}}, {22, {4, 1}, {3, 3}},
    {32, {6, 2}, {5, 2}}, {34, {6, 1}, {5, 3}}, {36, {6, 4}, {5, 4}}, {38, {6, 3}, {5, 1}},
}};

// One row per preset view 1-14, in degrees X, Y, Z; PresetAngles reads row view-1.
constexpr std::array<std::array<float, 3>, kPresetViews> kPresets = {{
    {45, 15, 35},  {45, 255, 215}, {45, 255, 35}, {45, 15, 215}, {45, 135, 215},
    {45, 135, 35}, {0, 90, 0},     {65, 62, 43},  {25, 207, 43}, {45, 314, 10},
    {90, 0, 0},    {95, 85, 90},   {0, 270, 0},   {225, 315, 20},
}};

// Brings an angle into [0, 2 pi). fmod keeps the sign of a, so a negative remainder is moved up
// one turn, e.g. -1 becomes about 5.28. NaN and infinity become 0.
float Normalised(float a) {
  if (!std::isfinite(a)) return 0.0f;
  const auto twoPi = static_cast<float>(kTwoPi);
  a = std::fmod(a, twoPi);
  if (a < 0) a += twoPi;
  return a;
}

// The plain difference of the two angles (it may turn the long way round).
float Distance(float from, float to) { return DegToRad(RadToDeg(to) - RadToDeg(from)); }

// A step too small to change the angle (the two differ only by rounding) also lands, so the
// turn always ends.
bool StepAngle(float& angle, float target, float step) {
  // Landing as soon as the step reaches or passes the target puts the last of the kSteps steps
  // exactly on it, not a rounding error away.
  if (std::fabs(step) >= std::fabs(angle - target) || angle + step == angle) {
    angle = target;
    return false;
  }
  angle += step;
  return true;
}

}  // namespace

const std::array<FaceMapEntry, kFaceMapPositions>& FaceMapTable() { return kTable; }

// A linear scan of all 48 rows. Code 0, codes 25-30 and any other code without a row give null.
const FaceMapEntry* FaceMapEntryOfCode(int code) {
  for (const FaceMapEntry& e : kTable)
    if (e.code == code) return &e;
  return nullptr;
}

// Worked: view 3, triangle 2 gives (3-1)*4+2 = 10. View 9, triangle 3 gives 31+2*3+2 = 39. A
// triangle out of range for its view, such as 4 in a corner view, gives 0.
int FaceMapCode(MapPosition p) {
  if (p.view >= 1 && p.view <= 6 && p.triangle >= 1 && p.triangle <= 4)
    return (p.view - 1) * 4 + p.triangle;
  if (p.view >= 7 && p.view <= 14 && p.triangle >= 1 && p.triangle <= 3)
    return 31 + (p.view - 7) * 3 + (p.triangle - 1);
  return 0;
}

// Only the 24 square rows are searched, so the corner position of a face is never returned. A face
// outside 0-23 gives view 0, triangle 0, which FaceMapCode turns into 0.
MapPosition SquarePositionOfFace(int face) {
  for (int i = 0; i < 24; ++i)
    if (kTable[static_cast<std::size_t>(i)].face == face)
      return kTable[static_cast<std::size_t>(i)].position;
  return {};
}

// Face f owns triangles 2f and 2f+1, so triangle/2 is the face. Faces whose number mod 8 is 4-7
// step down by 8 triangles: triangle 10 (face 5) gives 2, while triangle 18 (face 9) stays 18.
std::uint32_t LowerTwinTriangle(std::uint32_t triangle) {
  return (triangle / 2) % 8 >= 4 ? triangle - 8 : triangle;
}

// A triangle matches a row when it is either triangle of that row's face. Triangles of faces
// without a row, including upper twins not yet lowered, give nothing.
std::optional<MapPosition> WindingPosition(std::uint32_t triangle, bool clockwise) {
  for (const WindingRow& row : kWinding)
    if (triangle == row.firstTriangle || triangle == row.firstTriangle + 1)
      return clockwise ? row.clockwise : row.counterClockwise;
  return std::nullopt;
}

bool IsClockwise(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  // The z part of the 2D cross product of edges p1->p2 and p2->p3, ignoring depth. E.g. (0,0),
  // (1,0), (1,1) gives 1*1 - 0*0 = 1, which is not clockwise. Collinear points give 0 and also
  // count as not clockwise.
  return (p2.x - p1.x) * (p3.y - p2.y) - (p2.y - p1.y) * (p3.x - p2.x) < 0;
}

PickResult PickFace(const PickInput& in, float x, float y) {
  PickResult r;
  // The projection's x and y scale terms; dividing by them undoes the projection when the ray is
  // built.
  const float p11 = in.projection.m[0][0], p22 = in.projection.m[1][1];
  const auto inverseView = MatrixInverse(in.view);
  const auto inverseWorld = MatrixInverse(in.world);
  // Every check runs before any division, so a zero size or scale never reaches the ray maths. On
  // failure, hit stays false.
  if (!in.mesh || in.viewSize.width() <= 0 || in.viewSize.height() <= 0 || p11 == 0 ||
      p22 == 0 || !inverseView || !inverseWorld) {
    r.failed = true;
    return r;
  }
  // The pixel in view space on the plane z = 1. x runs from -1 to 1 across the width, and y is
  // flipped so it grows upwards. E.g. the centre pixel gives (0, 0, 1), straight ahead.
  const Vector3 v{(2 * x / static_cast<float>(in.viewSize.width()) - 1) / p11,
                  -(2 * y / static_cast<float>(in.viewSize.height()) - 1) / p22, 1};
  const Vector3 d = Vec3Normalize(Vec3TransformNormal(v, *inverseView));
  // The eye is moved into the mesh's own space as a point (with translation) and the direction
  // without translation, so Intersect works on the raw vertex positions.
  const Vector3 origin = Vec3TransformCoord(in.eye, *inverseWorld);
  const Vector3 dir = Vec3TransformNormal(d, *inverseWorld);
  const IntersectResult hit = Intersect(*in.mesh, origin, dir);
  // A miss is not a failure: hit and failed both stay false and position stays empty.
  if (!hit.hit) return r;
  r.hit = true;
  // From here on, the triangle reported and projected is the lower twin, not the index Intersect
  // returned.
  r.triangle = LowerTwinTriangle(hit.faceIndex);
  const auto indices = in.mesh->GetIndices();
  const auto vertices = in.mesh->GetVertices();
  std::array<Vector3, 3> screen{};
  for (std::size_t i = 0; i < 3; ++i) {
    // Indices come in threes per triangle. An index or vertex list too short for this triangle
    // fails the pick, even though hit is already true.
    const std::size_t at = std::size_t{r.triangle} * 3 + i;
    if (at >= indices.size() || indices[at] >= vertices.size()) {
      r.failed = true;
      return r;
    }
    const MeshVertex& c = vertices[indices[at]];
    // Each corner is projected with the input's viewport, projection, view and world, so the
    // winding is judged in screen space.
    screen[i] = Vec3Project(Vector3{c.x, c.y, c.z}, in.viewport, in.projection,
                            in.view, in.world);
  }
  r.clockwise = IsClockwise(screen[0], screen[1], screen[2]);
  // The winding chooses between the row's two square positions; a triangle with no row leaves
  // position empty.
  r.position = WindingPosition(r.triangle, r.clockwise);
  return r;
}

QString PickLabel(const PickResult& result) {
  // E.g. triangle 18 hit clockwise gives " 18 CW".
  return QStringLiteral(" %1%2").arg(result.triangle).arg(result.clockwise ? " CW" : " CCW");
}

Vector3 PresetAngles(int view) {
  // Views outside 1-14 give all zeros.
  if (view < 1 || view > kPresetViews) return {};
  const auto& a = kPresets[static_cast<std::size_t>(view - 1)];
  return {a[0], a[1], a[2]};
}

void PresetTurn::Start(int view, Vector3& rotation) {
  // An out-of-range view leaves target_ as the last turn set it, which is zeros before any turn.
  if (view >= 1 && view <= kPresetViews) {
    const Vector3 deg = PresetAngles(view);
    target_ = {DegToRad(deg.x), DegToRad(deg.y), DegToRad(deg.z)};
  }
  // Normalising first means each distance is a difference of two angles that are each under one
  // turn.
  rotation = {Normalised(rotation.x), Normalised(rotation.y), Normalised(rotation.z)};
  const auto steps = static_cast<float>(kSteps);
  // Worked: rotation.y of -pi/2 becomes 270 degrees. View 1 wants 15, so the distance is -255
  // degrees and each of the 50 steps turns -5.1 degrees, not +105 degrees in total.
  step_ = {Distance(rotation.x, target_.x) / steps, Distance(rotation.y, target_.y) / steps,
           Distance(rotation.z, target_.z) / steps};
}

bool PresetTurn::Tick(Vector3& rotation) const {
  // Each axis is stepped before the ||, so a finished axis never keeps the others from moving. The
  // tick on which the last axis lands already returns false.
  bool moving = StepAngle(rotation.x, target_.x, step_.x);
  moving = StepAngle(rotation.y, target_.y, step_.y) || moving;
  moving = StepAngle(rotation.z, target_.z, step_.z) || moving;
  return moving;
}

}  // namespace trinkora
