#pragma once
// What the rest of the program asks of the slice picture editor. Implemented by the editor;
// the window, the slice table and the 3D preview call it through this interface.

#include <cstdint>

namespace trinkora {

// Editor fields that other code reads or sets.
struct EditorState {
  // The angle RotateSliceTexture last applied; -1233 after start-up and -987 after every
  // picture load, values no real angle equals, so the next turn always runs.
  float LastRotationAngle = -1233.0f;
  // Background of turned pictures and of crop padding, blue-green-red.
  std::int32_t RotateBackColor = 0xFFFFFF;
};

class EditorServices {
 public:
  virtual ~EditorServices() = default;

  // Applies the queued editor mouse event (or only recalculates) to the current slice, then
  // redraws the editor and the faces showing the slice.
  virtual void SliceManagement_Click() = 0;
  // Computes the current slice's crop square and triangle texture coordinates; false when the
  // crop fails its bounds test.
  virtual bool CalculateSliceAndTriangles() = 0;
  // Redraws the editor view and writes the current slice's coordinates into the mesh.
  virtual void DrawCRTPicture_Click() = 0;
  virtual void DrawTriangle() = 0;
  // Turns the slice texture to angle degrees (nothing when it already is) and renews the
  // texture files and the faces' textures.
  virtual void RotateSliceTexture(float& angle) = 0;
  // Loads the current slice's picture into the editor; keepPlacement false resets X, Y, Rot
  // and Zoom. Throws when the picture cannot be loaded.
  virtual void LoadCurrentPicture(bool keepPlacement) = 0;
  // 0 shows the zoomed view, any other index the triangle view.
  virtual void ZoomIcon_Click(int index) = 0;
  // The relative-drag routine: mode 0 start, 1 move (returns the larger delta), 2 clear, 3 end.
  virtual float MouseMove(std::int16_t mode, float x, float y) = 0;
  // The crop and edit dialog on the current picture ("Edit Picture...").
  virtual void mnuEditPic_Click() = 0;
};

}  // namespace trinkora
