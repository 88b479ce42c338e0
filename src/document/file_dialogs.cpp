/*
 * Turns the program's pipe-separated filters into Qt's filter strings and shows open and save
 * dialogs that start in a folder remembered per request key. Each key has a text file in the data
 * folder whose first line is the folder of the last chosen file. A request may instead start once
 * in the work folder, and then the remembered folder is not updated.
 */
#include "document/file_dialogs.h"

#include "common/file_utils.h"
#include "common/text_fields.h"
#include "common/text_files.h"

#include <QFileInfo>
#include <QRegularExpression>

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
    // Letters inside an existing bracket class are copied as they are, and so are letters with no
    // case: "*.jpg" becomes "*.[jJ][pP][gG]".
    if (!inClass && c.isLetter() && c.toLower() != c.toUpper())
      out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}

}  // namespace

QString QtFilterFromPipeFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts come in pairs of description and patterns, and an odd last part is dropped: "Pictures
  // (*.png)|*.png;*.bmp" gives "Pictures (*.[pP][nN][gG] *.[bB][mM][pP])".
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
  const QString keyFile = folders_.DataFile(request.key + QStringLiteral(".txt"));
  // Seeds the key file with the default folder on first use, so a later read finds a line.
  if (!FileExists(keyFile)) WriteTextFileAtomic(keyFile, request.defaultFolder + QLatin1Char('\n'));

  QString start = request.defaultFolder;
  if (const auto text = ReadTextFile(keyFile)) {
    const QStringList lines = SplitLines(*text);
    if (!lines.isEmpty() && !lines.constFirst().isEmpty()) start = lines.constFirst();
  }
  if (browseWorkFolderOnce) start = folders_.WorkFolder;

  desktop::FileDialogRequest dialog;
  dialog.title = request.title;
  dialog.folder = start;
  dialog.fileName = request.fileName;
  dialog.filter = QtFilterFromPipeFilter(request.filter);
  const auto chosen =
      request.isSave ? prompts_.SaveFileDialog(dialog) : prompts_.OpenFileDialog(dialog);
  // A cancelled or empty choice returns an empty string and leaves the remembered folder as it
  // was.
  if (!chosen || chosen->isEmpty()) return {};
  if (!browseWorkFolderOnce)
    WriteTextFileAtomic(keyFile, QFileInfo(*chosen).absolutePath() + QLatin1Char('\n'));
  return *chosen;
}

QString GetDateTimeString(const QDateTime& when) {
  return when.toString(QStringLiteral("yyyy-MM-dd-HH-mm"));
}

}  // namespace trinkora
