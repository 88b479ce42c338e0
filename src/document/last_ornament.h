#pragma once
// The autosave the exit writes, LastOrnament.orn in the data folder, and what is kept beside
// it. The archive keeps the document format; a small mark file beside it,
// LastOrnamentMark.txt (UTF-8, written atomically), says whether the work in it is held by no
// document and which exit wrote it:
//
//   Changed=1      the ornament had changes that no document holds; its next load marks it
//                  changed again, so replacing it asks first
//   NeverSaved=1   a new ornament made from a picture, never saved as a document
//   Autosave=<id>  this autosave's own name, new at every exit
//
// An autosave without the mark (one written before the mark existed) holds nothing unsaved.
//
// Every running copy of the program shares the one LastOrnament.orn. An exit replaces it only
// when the work in it is held elsewhere too, or is the very autosave this copy opened (this
// copy has the work then, and asked before giving it up). Otherwise it is moved first into the
// ornaments folder as "Unsaved Ornament <date time>.orn" and noted in KeptOrnaments.txt, and the
// next start offers to load it. The exits of two copies take turns (AutosaveTurn).

#include "document/app_folders.h"
#include "document/startup.h"
#include "platform/desktop/prompts.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace trinkora {

inline constexpr const char* kLastOrnamentFile = "LastOrnament.orn";
inline constexpr const char* kAutosaveMarkFile = "LastOrnamentMark.txt";
inline constexpr const char* kKeptOrnamentsFile = "KeptOrnaments.txt";

struct AutosaveMark {
  bool changed = false;
  bool neverSaved = false;
  QString id;
  // Work that only the autosave holds.
  bool Unsaved() const { return changed || neverSaved; }
};

QString LastOrnamentFile(const AppFolders& folders);
// The mark beside LastOrnament.orn; nullopt when there is none.
std::optional<AutosaveMark> ReadAutosaveMark(const AppFolders& folders);
bool WriteAutosaveMark(const AppFolders& folders, const AutosaveMark& mark);
void RemoveAutosaveMark(const AppFolders& folders);
// A name no other autosave has.
QString NewAutosaveId();

// Held while an exit looks at and replaces the autosave, and while start-up takes a kept
// ornament off the list: another running copy doing the same waits (at most waitMs, then goes
// on without its turn rather than never ending).
class AutosaveTurn {
 public:
  explicit AutosaveTurn(const QString& dataFolder, int waitMs = 30000);
  ~AutosaveTurn();
  AutosaveTurn(const AutosaveTurn&) = delete;
  AutosaveTurn& operator=(const AutosaveTurn&) = delete;

 private:
  int fd_ = -1;
};

// Before an exit replaces LastOrnament.orn: when it holds unsaved work of an autosave other
// than takenOver (the one this copy opened; empty for none), moves it into the ornaments folder
// (else the data folder) as "Unsaved Ornament <date time>.orn", notes it for the next start and
// drops its mark. keptAs, when given, gets where it went (empty when nothing was kept). False
// when such work could not be moved: it must not be saved over then.
bool KeepUnsavedAutosave(const AppFolders& folders, const QString& takenOver,
                         QString* keptAs = nullptr);

// The kept autosaves the starts have not offered yet, oldest first.
QStringList KeptOrnaments(const AppFolders& folders);

// Start-up, after the last ornament was chosen: unless the document to open came from the
// command line, offers the oldest kept autosave that is still there ("Load Kept Ornament?");
// Yes makes it the document to open in place of LastOrnament.orn, which stays as it is. Either
// answer takes it off the list; the file stays where it was kept.
void OfferKeptOrnament(StartupPlan& plan, desktop::Prompts& prompts);

}  // namespace trinkora
