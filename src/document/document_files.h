#pragma once
// The open ornament as a document: loading and saving .orn files, the document state behind
// the window caption, title and author, and the recent list with its File menu commands. It
// is the window's document services; the slices themselves stay with SliceDocument.
//
// Loading is all or nothing. The file is unpacked into a staging folder, every record is read
// and checked there and every picture the document uses is decoded there as a check
// (ornament_file.h); a missing, damaged, foreign or hostile file is reported and the open
// document stays exactly as it was. Only a document that passed moves
// into the instance folder (the old folder is set aside and restored if the move fails), and
// only then is it applied to the slice table, the strip, the faces, the mesh and the editor.
// A failed load does not enter the recent list. A LastOrnament.orn that fails to load is moved
// aside into the ornaments folder (the message says where), so the next exit cannot save over
// the work it may still hold.
//
// Saving writes the records into the instance folder and packs it into a new archive that
// replaces the old file only when complete; the side picture beside it (Tree.jpg) follows only
// after that. A failed save says so, keeps the old file and its side picture, keeps the
// document marked changed and stays out of the recent list; it never reports success.
//
// Nothing replaces an ornament with changes without asking Save / Discard / Cancel first: the
// open commands, the recent items and a picture made into a new ornament; the program reset,
// which ends without the exit's save, asks it too. The exit's autosave asks nothing; it
// remembers the changed mark beside LastOrnament.orn, so the changes count again once it is
// loaded, and it never saves over another copy's unsaved autosave (session/last_ornament.h).
//
// Title and author are the open ornament's: a load takes the document's own or none, a new
// ornament starts with none. A title that came from a document is reduced to one safe file
// name before it names a file.

#include "document/app_folders.h"
#include "session/busy_state.h"
#include "document/ornament_file.h"
#include "document/ornament_settings.h"
#include "document/recent_ornaments.h"
#include "document/sheet_state.h"
#include "document/slice_document.h"
#include "document/title_author.h"
#include "platform/desktop/prompts.h"
#include "platform/imaging/kit_image.h"
#include "platform/threads/background_task.h"
#include "services/document_services.h"
#include "services/editor_services.h"
#include "services/preview_services.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>

#include <optional>

namespace trinkora {

struct AutosaveSteps;

// The open document's state as the window shows it: which document is open and whether it has
// changes the next save keeps, with what else of it the window shows that changed.
struct DocumentStateChange {
  QString name = {};     // empty: a new ornament; "LastOrnament": the autosave
  bool changed = false;  // the mark the unsaved-changes question asks about
  // The window caption of the new state (DocumentFiles::Caption); none where the caption stays
  // as it is: a load of the autosave, and the first change of the autosave or a new ornament.
  std::optional<QString> caption = {};
  std::optional<QString> pictureTitle = {};  // the caption of the picture-title label OText
  std::optional<int> triIcon = {};           // the current slice's triangle shape, for its icon
  // One of the document's own settings was set (Settings()): its check mark, and the layout
  // for the advanced controls.
  std::optional<OrnamentSettings::Change> setting = {};
  bool slicesChanged = false;  // the slices or the faces changed: the diagnostic lists
};

// The window as the document sees it (the window implements it): the one listener of the
// document's state.
class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  // The one notification of the document's state: told when a load, a save or a new ornament
  // names the open document, when its first change marks it changed, and with what else of
  // it the window shows as that changes (the picture title, the current slice's shape, a
  // setting, the slices' lists).
  virtual void StateChanged(const DocumentStateChange& change) = 0;
};

enum class AddMode { No, Yes };

class DocumentFiles final : public DocumentServices, public SliceDocumentHost {
 public:
  // host: null where no window shows the document (tests, benchmarks).
  DocumentFiles(SliceDocument& slices, PreviewServices& preview, EditorServices& editor,
                desktop::Prompts& prompts, BusyState& busy, SheetState& sheet,
                DocumentHost* host = nullptr);

  // Once start-up has prepared the folders: they become the slices' too.
  void SetFolders(const AppFolders& folders);
  // SliceDocumentHost: what the slices show in the window goes with the document's state.
  void SetTriIcon(int type) override { TellWindow({.triIcon = type}); }
  void DumpData() override { TellWindow({.slicesChanged = true}); }

  // The file title of the document named on the command line (empty for none): the title a
  // document without one is offered.
  void SetCommandLineTitle(const QString& title) { titles_.CommandLineTitle = title; }
  const AppFolders& Folders() const { return folders_; }
  // What the program is doing, told by its owner as it changes. While it starts up, a load
  // leaves the slice's selection to start-up, the question about unsaved changes is not asked
  // and the command line's title stays. While it unloads, the save asks no title.
  void SetStartingUp(bool startingUp) { startingUp_ = startingUp; }
  void SetUnloading(bool unloading) { unloading_ = unloading; }

  // ---- Loading
  // The open command: the document at path, or with no path the one the open dialog chooses.
  // AddMode::Yes only unpacks it into the work folder for the caller to take pictures from.
  // True when it was loaded.
  bool LoadOrnament(AddMode addMode, const QString& path = {});
  // A new one-slice ornament from a picture file; false (nothing changed) when the picture
  // cannot be used.
  bool LoadPictureAsNewOrnament(const QString& path) override;
  // Empties the slice table and the strip.
  void KillCurrentOrnament() {
    slices_.ClearSlices();
    loadedPicture_ = {};
  }

  // ---- Saving and document state
  // Saves to path; an empty path is the autosave LastOrnament.orn. True when the file is
  // complete on disk.
  bool SaveOrnament(const QString& path);
  // The same, running the autosave's steps (document/last_ornament.h): beforeWrite before the
  // save writes anything, beforePack once the document folder is complete and before the
  // archive is written; either fails the save.
  bool SaveOrnament(const QString& path, const AutosaveSteps& steps);
  // "Save Ornament...". silentSave (a sheet's save before its build) saves without a dialog
  // under the document's title in the ornaments folder, unless a file there has that name.
  bool mnuSaveOrnament_Click(bool silentSave = false);
  // Before the open ornament is replaced: when it has changes, asks whether to save them
  // (Save runs "Save Ornament..."). True when the replacement may go on: saved, or the changes
  // given up; false after Cancel or a save that was cancelled or failed.
  bool SaveChangesFirst();
  void SetupCurrentOrnamentControls(const QString& path);
  QString OrnamentPath() const { return ornamentPath_; }
  // Transparency, advanced controls and cut-line colour: a load reads them, a save writes them.
  OrnamentSettings& Settings() { return settings_; }
  const OrnamentSettings& Settings() const { return settings_; }

  // ---- Title and author
  TitleAuthor& Titles() { return titles_; }
  void mnuDefAuthor_Click() { titles_.mnuDefAuthor_Click(); }
  bool GetTitleAndAuthor() override { return titles_.GetTitleAndAuthor(); }
  QString OrnamentTitle() const override { return titles_.OrnamentTitle; }
  QString OrnamentAuthor() const override { return titles_.OrnamentAuthor; }
  int CutLineColorIndex() const override { return settings_.CutLineColorIndex(); }

  // ---- Recent list and the open commands
  // The File menu's recent items (the window's, running mnuRec_Click(i) behind its guard)
  // follow the list.
  RecentOrnaments& Recent() { return recent_; }
  void mnuLoadOrnament_Click() { LoadOrnament(AddMode::No); }
  void mnuRec_Click(int index);

  // ---- DocumentServices
  // The stock picture as a new ornament: like every new ornament, without a title or author.
  int AddStockSlice() override;
  int CurrentSlice() const override { return slices_.CurrentSlice(); }
  int ThumbCount() const override { return slices_.ThumbCount(); }
  // Without a picture given, the current slice's picture as the load has just decoded it.
  void ShowCurrentSlice(const QImage& decoded) override {
    slices_.ShowCurrentSlice(decoded.isNull() ? TakeLoadedPicture() : decoded);
  }
  QString CurrentTextureFile() const override { return slices_.CurrentTextureFile(); }
  bool LoadOrnament(const QString& path) override;
  bool UnpackOrnamentForAdd() override { return LoadOrnament(AddMode::Yes); }
  // Reads the document where it lies while its copy is made, and waits for the copy only once
  // the document is read, before anything names it.
  bool LoadCopiedOrnament(PendingDocumentCopy& copy) override;
  // The exit's autosave, with its mark beside it (session/last_ornament.h): whether the
  // ornament has changes or is a new one never saved. Unsaved work of another copy's or an
  // earlier exit's autosave is kept aside first, never saved over; false when that cannot be
  // done or the autosave fails.
  bool SaveLastOrnament() override;
  void ReadRecentOrnaments() override { recent_.Read(); }
  void WriteRecentOrnaments() override { recent_.Write(); }
  void FinishFolderWork() override { previousRemoval_.Wait(); }
  QString OrnamentName() const override { return ornamentName_; }
  // The first mark of a named document turns the caption to "<name> Ornament - Changed"; every
  // mark makes the title and author be asked again before the next sheet.
  void MarkChanged() override;
  bool OrnamentChanged() const override { return ornamentChanged_; }
  // The caption of the open document's state: "<name> Ornament", with " - Changed" once it has
  // changes; "Trinkora - <version>" for a new ornament and the autosave.
  QString Caption() const;

  // The two texts of OrnamentInfo.dat a load keeps for the next save.
  QString CarriedText2, CarriedText3;

 private:
  // Unpacks and checks the document read from readFrom in the staging folder.
  std::optional<StagedOrnament> Stage(const QString& readFrom, ReadError* error);
  // The staging's outcome for the document path: reported, or made the open document; the
  // staging folder goes. True when it was loaded.
  bool TakeStaged(const QString& path, const std::optional<StagedOrnament>& staged,
                  const ReadError& error);
  // After a load: the title and author the document holds, or none.
  void ReadTitleAndAuthor(const QString& path);
  // A new ornament has no title or author yet: the dialog offers "Untitled" and the default
  // author.
  void ForgetTitleAndAuthor();
  // After LastOrnament.orn was loaded: its mark's changes and never-saved state are the open
  // ornament's, and its work this copy's to save over.
  void TakeOverAutosave();
  bool LoadStaged(const QString& path, const StagedOrnament& staged, const QString& staging);
  void ApplyDocument(const OrnamentDocument& d, const CheckedPictures& pictures);
  bool ApplyOldDocument(const QString& path, const OldOrnament& old, const QString& staging,
                        const QImage& decoded);
  bool SwapIntoInstanceFolder(const QString& staging, QString* error);
  // Clears the open ornament and makes picture its only slice, in staging, which then becomes
  // the instance folder. The slice number; 0 when the picture failed (AddASlice said why) or
  // the folder could not be swapped (swapError says why), and then the open ornament is put
  // back as it was.
  int MakeOnlySlice(const QString& picture, bool copyPlacement, const QString& staging,
                    const QImage& decoded, QImage* made, QString* swapError);
  void AfterLoad(const QString& path);
  // A file that is no archive, or was refused as unsafe by the archive layer.
  void ReportUnopenable(const QString& path, const QString& why);
  // A LastOrnament.orn that could not be opened would be saved over when the program ends: it
  // moves into the ornaments folder under a dated name that says so. The lines for the message
  // saying where it is (empty for any other document).
  QString KeepUnopenedLastOrnament(const QString& path);
  // A document that cannot be loaded; the open one is unchanged.
  void RefuseLoad(const QString& path, const QString& why);
  OrnamentDocument CollectDocument(const QString& path);
  // Model.jpg into the document folder from a snapshot of the 3D view; the trimmed picture for
  // the side picture, or nothing without a view or when the snapshot cannot be used.
  std::optional<imaging::KitImage> WriteModelPicture();
  // The side picture of the document at path (Tree.jpg beside Tree.orn).
  void WriteSidePicture(const imaging::KitImage& model, const QString& path);
  // Before a save to target packs the document: the files the loaded document brought without
  // using them whose names slices added since have taken are told of, as the save leaves
  // them out. Their names.
  QStringList TellOvertakenMembers(const QString& target);
  // A document with a name of its own: neither a new ornament nor the autosave.
  bool Named() const;
  // Tells the window of the document's state, with its caption when showCaption.
  void TellState(bool showCaption) const;
  // Tells the window of the document's state with what else changed in change.
  void TellWindow(DocumentStateChange change) const;
  bool StartingUp() const { return startingUp_; }
  QString StagingFolder() const;
  QString LastOrnamentPath() const;
  // The picture of the current slice the last load decoded, once, while that slice is still
  // current; null otherwise.
  QImage TakeLoadedPicture();

  SliceDocument& slices_;
  PreviewServices& preview_;
  EditorServices& editor_;
  desktop::Prompts& prompts_;
  BusyState& busy_;
  SheetState& sheet_;
  DocumentHost* host_;
  bool startingUp_ = false;
  bool unloading_ = false;
  AppFolders folders_;
  TitleAuthor titles_;
  RecentOrnaments recent_;
  OrnamentSettings settings_;
  // The current slice's picture from the load's check, until the slice's selection takes it.
  struct LoadedPicture {
    int slice = 0;
    QImage picture;
  } loadedPicture_;

  QString ornamentName_;
  QString ornamentPath_;
  bool ornamentChanged_ = false;
  // A LastOrnament.orn that could not be opened nor moved aside: never saved over.
  bool lastOrnamentHeld_ = false;
  // A new ornament made from a picture that no document holds (the autosave may).
  bool neverSaved_ = false;
  // The autosave this copy opened or wrote last: its work is this copy's to save over.
  QString takenOverAutosave_;
  // The replaced document's folder, removed beside the rest of the load (hundreds of megabytes
  // of large pictures take a while to delete); the next swap waits for it first.
  BackgroundTask previousRemoval_;  // last, so that it goes first
};

}  // namespace trinkora
