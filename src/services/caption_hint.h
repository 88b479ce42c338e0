#pragma once
// The hint that stands in the window's caption while a drag or a hover lasts. The window owns
// the caption and the one hint in it; the 3D view's mouse and the slice editor show theirs
// through this interface.

#include <QString>

namespace trinkora {

class CaptionHint {
 public:
  virtual ~CaptionHint() = default;
  // Shows hint as the window's caption; the caption it replaces comes back at EndHint. A hint
  // shown over another replaces it, and EndHint still brings back the caption.
  virtual void ShowHint(const QString& hint) = 0;
  // Puts back the caption the hint replaced; nothing when no hint shows.
  virtual void EndHint() = 0;
};

}  // namespace trinkora
