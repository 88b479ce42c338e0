#pragma once
// Stand-in for the slice editor, which is not in the program yet: it keeps start-up, the
// slice selection and the window's commands running and does nothing else. It goes when the
// editor arrives.

#include "services/editor_services.h"

namespace trinkora {

class PendingEditor final : public EditorServices {
 public:
  void SliceManagement_Click() override {}
  bool CalculateSliceAndTriangles() override { return true; }
  void DrawCRTPicture_Click() override {}
  void DrawTriangle() override {}
  void RotateSliceTexture(float&) override {}
  void LoadCurrentPicture(bool) override {}
  void ZoomIcon_Click(int) override {}
  float MouseMove(std::int16_t, float, float) override { return 0; }
  void mnuEditPic_Click() override {}
};

}  // namespace trinkora
