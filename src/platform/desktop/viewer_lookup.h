#pragma once
// The desktop's answer whether it has a default application for a type of file, asked ahead.
// xdg-mime answers through a shell script that starts some forty processes, 0.1 to 0.8 s on a
// busy machine; a sheet for the viewer asks as its build starts, on a worker thread, so the
// answer is there when the sheet is written and the viewer starts at once. The question is
// still asked anew for every sheet, so a viewer installed meanwhile is found.

#include "platform/desktop/shell_opener.h"
#include "platform/threads/background_result.h"

#include <QString>

namespace trinkora::desktop {

class ViewerLookup {
 public:
  explicit ViewerLookup(ShellOpener& shell) : shell_(shell) {}
  ViewerLookup(const ViewerLookup&) = delete;
  ViewerLookup& operator=(const ViewerLookup&) = delete;

  // Asks for mimeType now, on a worker thread; an answer asked for earlier and not taken is
  // dropped.
  void AskAhead(const QString& mimeType);
  // Whether the desktop names a default application for mimeType: the answer asked ahead for
  // that type (taken once), else asked now (an answer asked ahead for another type is dropped).
  bool HasDefaultApplication(const QString& mimeType);
  // Opens the file at path in the desktop's default application for mimeType; false when
  // there is none or it did not start.
  bool OpenInViewer(const QString& path, const QString& mimeType);

 private:
  ShellOpener& shell_;
  QString aheadType_;
  BackgroundResult<bool> ahead_;  // waits for a question under way when the lookup goes
};

}  // namespace trinkora::desktop
