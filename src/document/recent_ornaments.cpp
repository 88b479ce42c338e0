/*
 * Keeps the recent-documents list in memory and mirrors it to its text file: Read loads it at
 * start-up, Add updates it, Write saves it.
 */
#include "document/recent_ornaments.h"

#include "common/file_utils.h"
#include "common/text_fields.h"
#include "common/text_files.h"

#include <QFile>

namespace trinkora {

void RecentOrnaments::Read() {
  list_.clear();
  if (FileExists(file_)) {
    if (const auto text = ReadTextFile(file_)) {
      for (const QString& line : SplitLines(*text)) {
        if (line.isEmpty()) continue;
        // The check comes before appending, so at most kEntriesRead entries are kept, and skipped
        // blank lines never count toward that limit.
        if (list_.size() >= kEntriesRead) break;
        list_ << line;
      }
    }
  }
}

bool RecentOrnaments::Write() const {
  if (list_.isEmpty()) {
    // An empty list succeeds when the file is already gone or is removed.
    return !QFile::exists(file_) || QFile::remove(file_);
  }
  return WriteTextFileAtomic(file_, list_.join(QLatin1String("\r\n")) + "\r\n");
}

void RecentOrnaments::Add(const QString& path) {
  if (path.isEmpty() || path.contains(QLatin1String("LastOrnament"))) return;
  // Removing before prepending keeps entries unique, so a repeated path only moves to the head.
  list_.removeAll(path);
  list_.prepend(path);
  while (list_.size() > kMaxEntries) list_.removeLast();
}

QString RecentOrnaments::MenuCaption(int i) const {
  // An empty list gives RecentCount -1, so every index is refused.
  if (i < 0 || i > RecentCount()) return {};
  return QStringLiteral("... ") + FileTitleOf(list_[i]) + QStringLiteral(".orn");
}

}  // namespace trinkora
