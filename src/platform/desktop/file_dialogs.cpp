#include "platform/desktop/file_dialogs.h"

#include "platform/files/durable_file.h"
#include "platform/files/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace trinkora {

namespace {

// "*.jpg" as "*.[jJ][pP][gG]": the dialogs compare names with regard to case on Linux, the
// program's patterns were written for a file system that does not.
QString CaseFreePattern(const QString& pattern) {
  QString out;
  bool inClass = false;
  for (const QChar c : pattern) {
    if (c == QLatin1Char('[')) inClass = true;
    if (c == QLatin1Char(']')) inClass = false;
    if (!inClass && c.isLetter() && c.toLower() != c.toUpper())
      out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}

// The folder a purpose's file remembers: its first line. Nothing when the file is not a regular
// file of ours to read (never waiting on a named pipe), is empty, or is larger than any folder
// name.
std::optional<QString> RememberedFolder(const QString& keyFile) {
  constexpr qint64 kMaxBytes = 1 << 20;
  QFile file;
  if (!files::OpenRegularFile(file, keyFile) || file.size() == 0 || file.size() > kMaxBytes)
    return std::nullopt;
  QString text = QString::fromUtf8(file.read(kMaxBytes));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.section(QLatin1Char('\n'), 0, 0);
}

bool Remember(const QString& keyFile, const QString& folder) {
  return files::WriteDurably(keyFile, (folder + QLatin1Char('\n')).toUtf8());
}

}  // namespace

QString QtFilterFromPipeFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      patterns << CaseFreePattern(pattern);
    // Qt reads the patterns from the parentheses of the description; the dialogs hide them.
    static const QRegularExpression shown(QStringLiteral("\\s*\\([^)]*\\)\\s*$"));
    description.remove(shown);
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

QString FileBrowser::BrowseForFile(const BrowseRequest& request, bool browseWorkFolderOnce) {
  const QString keyFile = dataFolder_ + QLatin1Char('/') + request.key + QStringLiteral(".txt");
  const std::optional<QString> remembered = RememberedFolder(keyFile);
  if (!remembered) Remember(keyFile, request.defaultFolder);

  QString start = request.defaultFolder;
  if (remembered && !remembered->isEmpty()) start = *remembered;
  if (browseWorkFolderOnce) start = workFolder_;

  desktop::FileDialogRequest dialog;
  dialog.title = request.title;
  dialog.folder = start;
  dialog.fileName = request.fileName;
  dialog.filter = QtFilterFromPipeFilter(request.filter);
  const auto chosen =
      request.isSave ? prompts_.SaveFileDialog(dialog) : prompts_.OpenFileDialog(dialog);
  if (!chosen || chosen->isEmpty()) return {};
  if (!browseWorkFolderOnce) Remember(keyFile, QFileInfo(*chosen).absolutePath());
  return *chosen;
}

QString GetDateTimeString(const QDateTime& when) {
  return when.toString(QStringLiteral("yyyy-MM-dd-HH-mm"));
}

}  // namespace trinkora
