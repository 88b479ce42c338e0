/*
 * Keeps open QFile objects in a map keyed by file number, where each entry owns its file and its
 * record length. OpenFileAs is the only way to add an entry. File and RecordLength read entries
 * back, and Close drops one, destroying its QFile.
 */
#include "common/file_table.h"

#include "common/end_program.h"

namespace trinkora {

void FileTable::OpenFileAs(std::int16_t fileNum, const QString& path, const QString& modeTag,
                           std::int16_t recordLength) {
  for (;;) {
    // Closing first means a failed open, or one with an unknown mode, leaves the number with no
    // file.
    Close(fileNum);
    // An empty modeTag gives a null character, which matches no letter.
    const QChar mode = modeTag.isEmpty() ? QChar() : modeTag[0].toUpper();
    QIODevice::OpenMode flags;
    if (mode == QLatin1Char('I')) flags = QIODevice::ReadOnly | QIODevice::Text;
    else if (mode == QLatin1Char('O')) flags = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text;
    else if (mode == QLatin1Char('R')) flags = QIODevice::ReadWrite;
    else if (mode == QLatin1Char('B') || mode == QLatin1Char('F')) flags = QIODevice::ReadOnly;
    else return;

    // This is reset on each attempt, so a successful retry reports 0.
    gFileErr = 0;
    auto file = std::make_unique<QFile>(path);
    if (file->open(flags)) {
      // Assigning replaces any entry already held under that number.
      files_[fileNum] = Entry{std::move(file), recordLength};
      return;
    }
    prompts_.Beep();
    const QString text = QStringLiteral("File - ") + path + QStringLiteral("\r\n\r\n") +
                         file->errorString() + QStringLiteral(" at ") + modeTag +
                         QStringLiteral("\r\n\r\nAbort - stops the program\r\n"
                                        "Retry - retries the failed operation\r\n"
                                        "Ignore - skips the failed operation");
    const auto answer = prompts_.Msg(text, desktop::Buttons::AbortRetryIgnore,
                                     QStringLiteral("File Open Error"));
    if (answer == desktop::Answer::Abort) EndProgramNow(EXIT_FAILURE);
    // Ignore, or any answer other than Retry, ends the loop with -1.
    if (answer != desktop::Answer::Retry) {
      gFileErr = -1;
      return;
    }
  }
}

void FileTable::Close(std::int16_t fileNum) { files_.erase(fileNum); }

QFile* FileTable::File(std::int16_t fileNum) const {
  auto it = files_.find(fileNum);
  return it == files_.end() ? nullptr : it->second.file.get();
}

std::int16_t FileTable::RecordLength(std::int16_t fileNum) const {
  auto it = files_.find(fileNum);
  return it == files_.end() ? 0 : it->second.recordLength;
}

}  // namespace trinkora
