/*
 * Reads, asks for and writes the ornament's title and author. GetTitleAndAuthor fills empty fields
 * in this order: the instance folder's files, then the command-line title or the default author
 * file, then fixed words. It then shows the dialog when one is set. SaveAuthorAndTitle calls it
 * unless told to skip, and writes both fields back to the instance folder. SetFolders must come
 * first, since every path is built from the folders it stores.
 */
#include "document/title_author.h"

#include "common/file_utils.h"
#include "common/text_fields.h"
#include "common/text_files.h"
#include "common/win1252.h"
#include "document/ornament_file.h"

#include <QFile>

namespace trinkora {

namespace {
constexpr qint64 kMaxLineFile = 64 * 1024;
}

std::optional<QString> ReadFirstLine(const QString& path, bool win1252) {
  if (!FileExists(path)) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // At most 64 KiB is read, which is enough for a one-line file and limits the read when a stray
  // large file sits there.
  const QByteArray bytes = file.read(kMaxLineFile);
  const QStringList lines = SplitLines(win1252 ? FromWin1252(bytes) : QString::fromUtf8(bytes));
  return lines.isEmpty() ? QString() : lines.first();
}

bool WriteOneLine(const QString& path, const QString& text, bool win1252) {
  QString line = text;
  // Line breaks become spaces, so the written text stays one line and ReadFirstLine returns all of
  // it.
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  line += QStringLiteral("\r\n");
  return WriteFileAtomic(path, win1252 ? ToWin1252(line) : line.toUtf8());
}

void TitleAuthor::SetFolders(const QString& dataFolder, const QString& instanceFolder,
                             const QString& autoSaveFile) {
  dataFolder_ = dataFolder;
  instanceFolder_ = instanceFolder;
  autoSaveFile_ = autoSaveFile;
}

QString TitleAuthor::DefaultAuthorFile() const {
  return dataFolder_ + QLatin1Char('/') + QLatin1String(kDefaultAuthorFile);
}

bool TitleAuthor::AutoSaveOn() const { return !autoSaveFile_.isEmpty() && QFile::exists(autoSaveFile_); }

bool TitleAuthor::GetTitleAndAuthor() {
  const QString instance = instanceFolder_ + QLatin1Char('/');
  if (OrnamentTitle.isEmpty()) {
    if (auto title = ReadFirstLine(instance + QLatin1String(OrnTitleFile), true))
      OrnamentTitle = *title;
    else if (!CommandLineTitle.isEmpty())
      OrnamentTitle = CommandLineTitle;
    else
      OrnamentTitle = QStringLiteral("Untitled");
  }
  if (OrnamentAuthor.isEmpty()) {
    if (auto author = ReadFirstLine(instance + QLatin1String(OrnAuthorFile), true))
      OrnamentAuthor = *author;
    else if (auto fallback = ReadFirstLine(DefaultAuthorFile(), false))
      OrnamentAuthor = *fallback;
    else
      OrnamentAuthor = QStringLiteral("Anon");
  }

  AuthorDialogCancelled = false;
  // Without a dialog, the default Answer is neither cancelled nor taking texts, so the filled-in
  // values stay.
  const TitleAuthorDialog::Answer answer =
      dialog_ ? dialog_->AskTitleAndAuthor(OrnamentTitle, OrnamentAuthor, autoSaveFile_)
              : TitleAuthorDialog::Answer{};
  AuthorDialogCancelled = answer.cancelled;
  if (AuthorDialogCancelled) return false;
  if (answer.tookTexts) {
    OrnamentTitle = answer.title;
    OrnamentAuthor = answer.author;
  }

  const QString author = OrnamentAuthor.trimmed();
  // An existing default author file is never overwritten here, and a failed write is ignored.
  if (!author.isEmpty() && author != QLatin1String("Anon") && !FileExists(DefaultAuthorFile()))
    WriteOneLine(DefaultAuthorFile(), OrnamentAuthor, false);
  return true;
}

QString TitleAuthor::SaveAuthorAndTitle(bool confirmed, bool silent, bool unloading,
                                        bool* writeFailed) {
  if (writeFailed) *writeFailed = false;
  if (!confirmed && !silent) {
    // Unloading returns empty before any dialog, so nothing is written.
    if (unloading) return {};
    if (!GetTitleAndAuthor()) return {};
  }
  const QString instance = instanceFolder_ + QLatin1Char('/');
  // The author file is written only when the title file succeeded, and the title is returned even
  // when a write failed.
  const bool written = WriteOneLine(instance + QLatin1String(OrnTitleFile), OrnamentTitle, true) &&
                       WriteOneLine(instance + QLatin1String(OrnAuthorFile), OrnamentAuthor, true);
  if (writeFailed) *writeFailed = !written;
  return OrnamentTitle;
}

void TitleAuthor::mnuDefAuthor_Click() {
  const auto answer = prompts_.InputBox(QStringLiteral("Enter the name of the default author:"),
                                        QStringLiteral("Default Author"), QString());
  // A cancelled box or a blank answer leaves the stored default author as it is; any other answer
  // replaces it.
  if (!answer || answer->trimmed().isEmpty()) return;
  if (!WriteOneLine(DefaultAuthorFile(), *answer, false))
    prompts_.Msg(QStringLiteral("The default author could not be stored in ") + DefaultAuthorFile(),
                 desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
}

}  // namespace trinkora
