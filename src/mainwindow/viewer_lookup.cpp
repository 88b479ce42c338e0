#include "mainwindow/viewer_lookup.h"

namespace trinkora {

ViewerLookup::~ViewerLookup() {
  if (ahead_.valid()) ahead_.wait();
}

void ViewerLookup::AskAhead(const QString& mimeType) {
  if (ahead_.valid()) ahead_.wait();
  aheadType_ = mimeType;
  ahead_ = std::async(std::launch::async,
                      [&shell = shell_, mimeType] { return shell.HasDefaultApplication(mimeType); });
}

bool ViewerLookup::HasDefaultApplication(const QString& mimeType) {
  if (ahead_.valid()) {
    const bool answer = ahead_.get();  // taken once; an answer for another type is dropped
    if (aheadType_ == mimeType) return answer;
  }
  return shell_.HasDefaultApplication(mimeType);
}

}  // namespace trinkora
