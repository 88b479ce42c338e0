#include "mainwindow/viewer_lookup.h"

namespace trinkora {

void ViewerLookup::AskAhead(const QString& mimeType) {
  ahead_.Wait();  // one question at a time: the one under way ends before this one starts
  aheadType_ = mimeType;
  ahead_ = BackgroundResult<bool>(
      [&shell = shell_, mimeType] { return shell.HasDefaultApplication(mimeType); });
}

bool ViewerLookup::HasDefaultApplication(const QString& mimeType) {
  if (ahead_.Valid()) {
    const bool answer = ahead_.Take();  // taken once; an answer for another type is dropped
    if (aheadType_ == mimeType) return answer;
  }
  return shell_.HasDefaultApplication(mimeType);
}

}  // namespace trinkora
