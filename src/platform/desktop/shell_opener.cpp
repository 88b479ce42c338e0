/*
 * Opens URLs through QDesktopServices, starts programs detached, and checks for a default
 * application by running xdg-mime and waiting for it.
 */
#include "platform/desktop/shell_opener.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>

namespace trinkora::desktop {

QString DefaultApplicationType(const QUrl& url) {
  if (url.isLocalFile()) return QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
  return QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
}

bool ShellOpener::OpenWithDefaultApplication(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  // The check runs first, so nothing opens when no handler is named.
  return HasDefaultApplication(DefaultApplicationType(url)) && OpenUrl(url);
}

bool QtShellOpener::OpenUrl(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

bool QtShellOpener::StartProgram(const QString& program, const QStringList& arguments,
                                 const QString& workDir) {
  if (program.isEmpty()) return false;
  return QProcess::startDetached(program, arguments, workDir);
}

bool QtShellOpener::HasDefaultApplication(const QString& mimeType) {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  // Up to five seconds; a timeout, crash or nonzero exit counts as no application, and kill ends a
  // query still running.
  if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit ||
      query.exitCode() != 0) {
    query.kill();
    return false;
  }
  // xdg-mime prints the handler's desktop file name; empty output means none is set.
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace trinkora::desktop
