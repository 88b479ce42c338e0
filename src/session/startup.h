#pragma once
// The document side of start-up: folders, the instance number, the reload question after a
// run that did not end normally, the document named on the command line and the last ornament.

#include "common/instance_slot.h"
#include "document/app_folders.h"
#include "document/document_copy.h"
#include "platform/desktop/prompts.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace trinkora {

struct StartupPlan {
  AppFolders folders;
  std::optional<InstanceSlot> slot;  // held for the whole run
  bool loadLast = true;              // false after "No" to the reload question
  // What a killed exit of the left instance folder had, kept and listed by the start
  // (KeepKilledExit), and the mark of the data folder that guarded it; the autosave's settling
  // (in its turn) takes it off the list when it is the document to open.
  QString keptAtStart;
  QString keptAtStartMark;
  // Kept in this start, so not offered in it: the user just said not now.
  QStringList notOfferedNow;
  bool autosaveSettled = false;  // the start's work in the autosave's turn is done
  QString ornamentFileToLoad;        // empty: start with the stock picture
  QString commandLineTitle;          // file title of the command-line document
  // The copy of the command-line document into the ornaments folder while it is being made:
  // ornamentFileToLoad names the copy, which exists only once this says it is complete.
  std::unique_ptr<DocumentCopy> documentCopy;
};

// True when the program's file name (without folder and extension) is not exactly "Trinkora".
bool IsDeveloperMode(const QString& programPath);

// "Version major.minor.revision", the program's own numbers.
QString VersionText();
// "Trinkora", the version and a line on the 3D device, one per line.
QString FormatVersionInfo(bool deviceReady);

// The document path on the command line: the first argument after the program, without
// surrounding double quotes when it has them; empty when there is none.
QString CommandLineArgument(const QStringList& arguments);
// One argument, in the bytes the file system names the file by, without surrounding quotes.
QByteArray UnquotedArgument(QByteArray argument);

// Takes the document argument (argv[1], as it came) out of argv before the toolkit reads the
// rest: Qt would take a document named "-style=windows.orn" as its own option, and a name that
// is not valid UTF-8 survives only as bytes. Empty when there is none; argv stays terminated.
QByteArray TakeDocumentArgument(int& argc, char** argv);

// Creates the data folder, takes this copy's instance number, asks "Load Last Ornament?" when
// the instance folder of a run that did not end normally is left, empties and creates the
// instance folder and creates the documents folders. nullopt, with error set, when the
// program cannot run (no data folder, every instance number taken).
std::optional<StartupPlan> PrepareFolders(const QString& userDataFolder,
                                          const QString& documentsFolder,
                                          desktop::Prompts& prompts, QString& error);

// Takes the command-line document: a document outside the ornaments folder is copied in under
// its own title with ".orn" (a different document of that name there is never replaced: the
// copy gets a free name; a name held by anything but a regular file, such as a named pipe,
// counts as taken and is never opened) and the copy is opened; one inside is opened in place.
// The copy is made on a worker thread (documentCopy), so that the load can read the document
// where it lies meanwhile; until it is complete it lies under a temporary name of the
// program's own (archive::TemporaryCopyStem), which RemoveLeftoverSaves knows, so a start
// killed while it copies leaves nothing the next start keeps. A copy that cannot begin leaves
// the document to open where it lies. A path that is
// missing (or empty, or no file to read: a folder, a named pipe) is told as the open command
// tells it ("... does not exist - Ornament load cancelled") and skipped; a file that is no
// document is reported and skipped.
void TakeCommandLineDocument(StartupPlan& plan, const QString& argument,
                             desktop::Prompts& prompts);
// The same for the argument's bytes. A name that is not valid in the file system's encoding
// (UTF-8) cannot be held as a path the program opens by, so that document is read through its
// bytes and always copied into the ornaments folder, under its name read as UTF-8 where it can
// be and else as Windows-1252 (what old names mostly are); the copy is opened. A copy that
// cannot be made (a full disk) is told, and the document skipped.
void TakeCommandLineDocument(StartupPlan& plan, const QByteArray& argument,
                             desktop::Prompts& prompts);

// Without a document to open: after "Yes" to the reload question what a killed exit had
// (keptAtStart), else an existing LastOrnament.orn, becomes the document to open; after "No",
// none (what becomes of LastOrnament.orn is settled in the autosave's turn).
void ChooseLastOrnament(StartupPlan& plan);

// A name in folder for title with ".orn" that is free, or holds a regular file with exactly
// what source holds already: "Tree.orn", else "Tree (2).orn", "Tree (3).orn" …
QString FreeDocumentPath(const QString& folder, const QString& title, const QString& source);

// A document that could not be opened, moved into folder as "<title> (could not be opened
// <date time>).orn", so that nothing in this run saves over it. The new path, or empty when it
// could not be moved (it then stays where it is).
QString SetAsideUnopenedDocument(const QString& path, const QString& folder);

// Removes the temporary archives that saves killed half-way left in the program's folders, in
// folders and in the folders the save record names (save_places.h), unless a running copy of
// the program owns them; noted folders left clean are dropped from the record. This copy's own number counts
// as not running: it has saved nothing yet.
void RemoveLeftoverSaves(const AppFolders& folders, const QStringList& moreFolders);

}  // namespace trinkora
