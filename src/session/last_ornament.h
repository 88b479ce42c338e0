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
// An autosave without the mark (one written before the mark existed) holds nothing unsaved; a
// mark that is there but cannot be read (empty, damaged, too large, no file) guards it all the
// same, since the work it may guard cannot be told from none.
//
// Every running copy of the program shares the one LastOrnament.orn. An exit replaces it only
// when the work in it is held elsewhere too, or is the very autosave this copy opened (this
// copy has the work then, and asked before giving it up). Otherwise it is moved first into the
// ornaments folder as "Unsaved Ornament <date time>.orn" and noted in KeptOrnaments.txt, and the
// next start offers to load it. The exits of two copies take turns (AutosaveTurn).

#include "document/app_folders.h"
#include "session/startup.h"
#include "platform/desktop/prompts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace trinkora {

inline constexpr const char* kLastOrnamentFile = "LastOrnament.orn";
inline constexpr const char* kAutosaveMarkFile = "LastOrnamentMark.txt";
inline constexpr const char* kKeptOrnamentsFile = "KeptOrnaments.txt";

struct AutosaveMark {
  bool changed = false;
  bool neverSaved = false;
  QString id;
  bool damaged = false;  // a mark is there, but cannot be read
  // Work that only the autosave holds (as far as anyone can tell).
  bool Unsaved() const { return changed || neverSaved || damaged; }
};

QString LastOrnamentFile(const AppFolders& folders);
// The mark beside LastOrnament.orn; nullopt when there is none (nothing of that name). One that
// cannot be read, or lacks a line it always has, comes back damaged.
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
  // Whether the turn was had (false after the wait, or without a data folder).
  bool Held() const { return fd_ >= 0; }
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

// Moves file to target, a free name, so that the name never holds part of it: a rename within
// one file system, else a whole copy that takes the name only once complete and flushed (and
// only if still free), after which the original goes. False when it was not moved.
bool MoveFileWhole(const QString& file, const QString& target);

// A free "Unsaved Ornament <date time>.orn" (or "... (2).orn") in folder.
QString FreeKeptName(const QString& folder);

struct RecordMember;

// What SaveAutosave asks of the save it runs, at two of the save's steps.
struct AutosaveSteps {
  // First of all, before the save writes or removes any file: the records it is about to
  // write into the instance folder. False stops the save before it writes anything.
  std::function<bool(const std::vector<RecordMember>& records)> beforeWrite;
  // Once the document is complete in the instance folder, before the archive is written:
  // empty to go on, else why the save fails.
  std::function<QString()> beforePack;
};

// The exit's autosave, in the autosave's turn (another running copy may be replacing it at the
// same moment): save(steps) writes LastOrnament.orn. Unsaved work is noted in the instance
// folder from the exit's very first write on (WriteExitNote, with the records the save is
// about to write), and the note says once the document is complete there. Only then is what
// KeepUnsavedAutosave keeps moved aside, so an exit killed before leaves that autosave where it
// was; then the mark: before the archive when it guards work, after it otherwise. False, with
// the autosave and its mark where they were (or the autosave kept aside), when it was not saved.
bool SaveAutosave(const AppFolders& folders, const QString& takenOver, const AutosaveMark& mark,
                  const std::function<bool(const AutosaveSteps& steps)>& save);

// The kept autosaves the starts have not offered yet, oldest first (KeptOrnaments.txt, then the
// lists of single copies, KeptOrnaments-<N>.txt, that no one has taken into it yet): only
// regular files lying in the ornaments or the data folder (a list that names anything else is
// not followed).
QStringList KeptOrnaments(const AppFolders& folders);

// Start-up, after a left instance folder was found: when the exit of the copy that had it was
// under way with unsaved work (WriteExitNote), keeps what that exit had as an "Unsaved
// Ornament" in the ornaments folder (else the data folder): its complete temporary archive of
// LastOrnament.orn when there is one, else the document packed from the instance folder, whose
// records are written again from the note first (the exit may have been killed before it wrote
// them all). It is listed in this copy's own list, KeptOrnaments-<N>.txt, before it is moved or
// written, since the start has no turn yet; the start takes it into the shared list in its turn.
// Where it went; empty when no exit was under way or no document could be kept (then the
// folder's files are moved aside under the kept-work name, and the user is told where).
QString KeepKilledExit(StartupPlan& plan, desktop::Prompts& prompts);

// The program reset, before it clears the data folder: the killed exit of every copy no longer
// running is kept as that copy's next start would keep it (KeepKilledExit), and listed in that
// copy's list, which the reset keeps.
void KeepEndedCopiesExits(const AppFolders& folders, desktop::Prompts& prompts);

// The note an exit with unsaved work leaves in its instance folder from its first write until
// LastOrnament.orn and its mark are in place: the mark, the records of the document (base64),
// and once the document is whole in the folder, that it is complete. The first one is written
// in place, so that no moment of the exit after it lacks it; the complete one replaces it whole.
bool WriteExitNote(const AppFolders& folders, const AutosaveMark& mark,
                   const std::vector<RecordMember>& records, bool complete);
void RemoveExitNote(const AppFolders& folders);

// Start-up, after the last ornament was chosen, in the autosave's turn: left-over temporary
// files of the kept list and the mark go, and the lists of single copies no longer running
// (and this copy's own) are taken into KeptOrnaments.txt; "No" to the reload question keeps
// LastOrnament.orn as an exit does when it holds unsaved work (else deletes it); what
// KeepKilledExit kept stays listed unless it is the document to open; then, unless the
// document to open came from the command line, offers the oldest kept autosave still there,
// other than one kept in this start ("Load Kept Ornament?"); Yes makes it the document to open
// in place of LastOrnament.orn, which stays as it is. Either answer takes it off the list; the
// file stays where it was kept. It never waits for the turn: while another copy holds it, it
// does nothing and returns false, so the start goes on without it and the window tries again
// once it is on screen (a Yes then is the window's to load). True once done (at once when there
// is nothing to do), and from then on it does nothing.
bool SettleAutosaveAtStart(StartupPlan& plan, desktop::Prompts& prompts);

}  // namespace trinkora
