#include "mainwindow/window_caption_hint.h"

#include <QWidget>

namespace trinkora {

void WindowCaptionHint::ShowHint(const QString& hint) {
  // A hint over a hint (a second button pressed during a drag on the 3D view) keeps the
  // caption the first one replaced: saving the first hint instead would leave it in the
  // caption for good once both buttons are up.
  if (saved_.isEmpty()) saved_ = window_.windowTitle();
  window_.setWindowTitle(hint);
}

void WindowCaptionHint::EndHint() {
  if (saved_.isEmpty()) return;
  window_.setWindowTitle(saved_);
  saved_.clear();
}

}  // namespace trinkora
