#pragma once
// The one owner of the hint in the main window's caption: the drags on the 3D view and on the
// editor's triangle view and the hover over the picture title show theirs here, and the
// caption the hint replaced comes back when the drag ends, the pointer leaves the title or
// moves over the bare window.

#include "services/caption_hint.h"

#include <QString>

class QWidget;

namespace trinkora {

class WindowCaptionHint final : public CaptionHint {
 public:
  explicit WindowCaptionHint(QWidget& window) : window_(window) {}

  void ShowHint(const QString& hint) override;
  void EndHint() override;
  // A hint shows (a caption is saved to come back).
  bool Showing() const { return !saved_.isEmpty(); }

 private:
  QWidget& window_;
  QString saved_;  // the caption the hint replaced; empty when no hint shows
};

}  // namespace trinkora
