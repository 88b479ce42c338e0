#include "mainwindow/window_caption_hint.h"

#include <QWidget>

namespace trinkora {

void WindowCaptionHint::ShowHint(const QString& hint) {
  saved_ = window_.windowTitle();
  window_.setWindowTitle(hint);
}

void WindowCaptionHint::EndHint() {
  if (saved_.isEmpty()) return;
  window_.setWindowTitle(saved_);
  saved_.clear();
}

}  // namespace trinkora
