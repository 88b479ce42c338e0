#pragma once
// Numbered open files for the carried forms and procedures: a file number names an open file
// until it is closed or opened again. Opening reports failures in an Abort/Retry/Ignore box.

#include "platform/desktop/prompts.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>

namespace trinkora {

class FileTable {
 public:
  explicit FileTable(desktop::Prompts& prompts) : prompts_(prompts) {}

  // Closes fileNum, then opens path by the first letter of modeTag: "I" text input, "O" text
  // output (created or truncated), "R" records of recordLength bytes for reading and writing,
  // "B" binary reading, "F" records for reading only; any other letter opens nothing. The rest
  // of modeTag names the caller in the error box. Abort ends the program, Retry tries again,
  // Ignore sets gFileErr and leaves the file closed.
  void OpenFileAs(std::int16_t fileNum, const QString& path, const QString& modeTag,
                  std::int16_t recordLength);
  void Close(std::int16_t fileNum);

  QFile* File(std::int16_t fileNum) const;  // null when not open
  std::int16_t RecordLength(std::int16_t fileNum) const;

  // 0 after an open (or a successful retry), -1 after Ignore.
  std::int16_t gFileErr = 0;

 private:
  struct Entry {
    std::unique_ptr<QFile> file;
    std::int16_t recordLength = 0;
  };
  desktop::Prompts& prompts_;
  std::map<std::int16_t, Entry> files_;
};

}  // namespace trinkora
