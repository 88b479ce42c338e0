#include "common/shell_exec.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace trinkora {

namespace {

QUrl UrlOf(const QString& file) {
  const QUrl url(file, QUrl::StrictMode);
  // A scheme of one letter is a Windows drive ("C:/x"), not an address.
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(file);
}

}  // namespace

bool ShellExec(const QString& file, std::int32_t /*show*/, const QString& params,
               const QString& dir, const QString& /*verb*/, desktop::ShellOpener& opener) {
  if (file.isEmpty()) return false;
  if (params.isEmpty() && dir.isEmpty()) return opener.OpenUrl(UrlOf(file));
  const QFileInfo info(file);
  if (info.isFile() && info.isExecutable())
    return opener.StartProgram(file, QProcess::splitCommand(params), dir);
  // A document: its application takes no arguments of ours.
  return opener.OpenUrl(UrlOf(file));
}

std::int16_t CountRunningInstances(const QStringList& processNames, const QString& programName) {
  std::int16_t count = 0;
  for (const QString& name : processNames) {
    if (name.compare(programName, Qt::CaseInsensitive) == 0 ||
        name.startsWith(programName + QLatin1Char('.'), Qt::CaseInsensitive))
      ++count;
  }
  return count;
}

}  // namespace trinkora
