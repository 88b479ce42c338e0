#pragma once
// The tests' way into a preview's parts, to set up a state the calls reach only slowly (a pose,
// a face's texture, a drag in progress).

#include "preview/ornament_preview.h"

namespace trinkora {

struct PreviewPeer {
  static PreviewScene& Scene(OrnamentPreview& p) { return p.scene_; }
  static OrnamentModel& Model(OrnamentPreview& p) { return p.model_; }
  static SpinLoop& Spin(OrnamentPreview& p) { return p.spin_; }
};

}  // namespace trinkora
