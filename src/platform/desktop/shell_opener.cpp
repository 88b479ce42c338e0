#include "platform/desktop/shell_opener.h"

#include <QDesktopServices>
#include <QProcess>

namespace trinkora::desktop {

bool QtShellOpener::OpenUrl(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

bool QtShellOpener::StartProgram(const QString& program, const QStringList& arguments,
                                 const QString& workDir) {
  if (program.isEmpty()) return false;
  return QProcess::startDetached(program, arguments, workDir);
}

}  // namespace trinkora::desktop
