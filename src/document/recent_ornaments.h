#pragma once
// The recent ornaments: the documents last loaded or saved, most recent first, no two equal
// (letter case counts). The list lives in memory while the program runs and in
// RecentOrnaments.txt in the data folder between runs (one path a line, UTF-8: Linux paths
// may hold any character). The File menu shows the first five entries, read from the list as
// the menu opens.

#include <QString>
#include <QStringList>

namespace trinkora {

inline constexpr const char* kRecentOrnamentsFile = "RecentOrnaments.txt";

class RecentOrnaments {
 public:
  static constexpr int kMaxEntries = 101;  // entries 0 to 100
  static constexpr int kEntriesRead = 16;  // a start reads back at most this many
  static constexpr int kMenuItems = 5;

  // The list file (RecentOrnaments.txt in the data folder); known once start-up prepared it.
  void SetFile(const QString& path) { file_ = path; }

  // Start-up: the first 16 non-empty lines of the file, blank lines skipped.
  void Read();
  // Shut-down: every entry, one a line, replacing the file; an empty list deletes the file.
  // False when the file could not be written or deleted.
  bool Write() const;
  // Puts path at the head, dropping every equal entry. A path containing "LastOrnament" (the
  // autosave) and an empty path change nothing. A list that is full drops its oldest entry.
  void Add(const QString& path);

  const QStringList& List() const { return list_; }
  // Index of the last entry in use; -1 when the list is empty.
  int RecentCount() const { return static_cast<int>(list_.size()) - 1; }

  // Caption of menu item i (0 to 4): "... " and the entry's bare file title and ".orn";
  // empty when the item is hidden.
  QString MenuCaption(int i) const;

 private:
  QString file_;
  QStringList list_;
};

}  // namespace trinkora
