#include "platform/desktop/viewer_lookup.h"

#include <QUrl>

namespace trinkora::desktop {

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

bool ViewerLookup::OpenInViewer(const QString& path, const QString& mimeType) {
  return HasDefaultApplication(mimeType) && shell_.OpenUrl(QUrl::fromLocalFile(path));
}

}  // namespace trinkora::desktop
