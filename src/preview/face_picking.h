#pragma once
// Which face of the ornament lies under a pixel of the 3D view, where each face sits on the
// face map, and the turns to the preset views. Pure geometry and tables: no widgets.
//
// The face map shows every face twice: once in one of six square views (1-6, triangles 1 top,
// 2 right, 3 bottom, 4 left) and once in one of eight corner views (7-14, three triangles
// each). The two places of a face are each other's partner.

#include "platform/render3d/math_types.h"
#include "platform/render3d/mesh.h"

#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>

namespace trinkora {

struct MapPosition {
  std::int16_t view = 0, triangle = 0;
  friend bool operator==(const MapPosition&, const MapPosition&) = default;
};

struct FaceMapEntry {
  std::int16_t code;  // square (view-1)*4 + triangle; corner 31 + (view-7)*3 + (triangle-1)
  MapPosition position, partner;
  std::int16_t face;
  QPoint mark;  // a point inside the position's triangle on the map picture
};

inline constexpr int kFaceMapPositions = 48;
const std::array<FaceMapEntry, kFaceMapPositions>& FaceMapTable();
// The entry of a region code, or nothing for a code with no position.
const FaceMapEntry* FaceMapEntryOfCode(int code);
int FaceMapCode(MapPosition position);
// The square position showing face (0-23).
MapPosition SquarePositionOfFace(int face);

// The nearest triangle's twin rule: triangles of faces 4-7, 12-15 and 20-23 lie exactly on
// triangle t-8 of faces 0-3, 8-11 and 16-19; a hit on either is handled as the lower one.
std::uint32_t LowerTwinTriangle(std::uint32_t triangle);

// The square position a hit on (lower-twin) triangle t names: clockwise on screen means the
// hit triangle's own face looks away, so its other-side twin is the one seen. Nothing for a
// triangle with no row.
std::optional<MapPosition> WindingPosition(std::uint32_t triangle, bool clockwise);

// True when the screen points turn the way the winding table calls clockwise.
bool IsClockwise(const render3d::Vector3& p1, const render3d::Vector3& p2,
                 const render3d::Vector3& p3);

struct PickInput {
  const render3d::Mesh* mesh = nullptr;
  QSize viewSize;  // the 3D view, in the same units as the pixel
  render3d::Matrix projection, view, world;
  render3d::Viewport viewport;
  render3d::Vector3 eye;
};

struct PickResult {
  bool failed = false;  // no mesh, an empty view or matrices that cannot be inverted
  bool hit = false;
  std::uint32_t triangle = 0;   // the lower twin of the triangle hit
  bool clockwise = false;       // of that triangle on screen
  std::optional<MapPosition> position;  // its square position; nothing for a miss
};

// The ray from the eye through pixel (x, y), against the mesh in its own space (so a tilt
// baked into the positions counts).
PickResult PickFace(const PickInput& in, float x, float y);
// The label of a hit: the triangle number with a leading blank and " CW" or " CCW".
QString PickLabel(const PickResult& result);

// ---- Preset views -------------------------------------------------------------------------

inline constexpr int kPresetViews = 14;
// The rotation angles of the ornament (degrees X, Y, Z) that show a view to the eye.
render3d::Vector3 PresetAngles(int view);

// The animated turn to a preset: 50 equal steps from the angles reached to the preset's.
class PresetTurn {
 public:
  static constexpr int kSteps = 50;
  // rotation (radians) is brought into [0, 2 pi); views outside 1-14 keep the last targets.
  void Start(int view, render3d::Vector3& rotation);
  // One step; false when nothing moved (the turn is over).
  bool Tick(render3d::Vector3& rotation) const;
  render3d::Vector3 Target() const { return target_; }

 private:
  render3d::Vector3 target_{}, step_{};
};

}  // namespace trinkora
