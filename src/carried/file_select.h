#pragma once
// The file selection form's logic: choosing a design file to open or a name to save under,
// a symbol library piece, or a background picture. The caller fills FileSelectVars, shows the
// form modally (file_select_dialog.h) and reads the variables back after it has closed. This
// class holds no widget: it changes the variables and a view state the dialog mirrors, so
// every rule is testable without a screen.
//
// Names are the form's own upper-cased texts; relative ones are read against
// FileSelectSettings::CurrentFolder (never the process's current folder) and found on disk
// without regard to case (file_select_rules.h).
//
// Differences from the form this was carried from, each for a fault:
//  - the project folder is stripped from a passed name only when the name starts with it;
//  - type tests compare whole four-character types, never substrings;
//  - a name typed to be placed in a folder must be a plain name (no "\", "/", ":", ".", "..");
//  - a library piece's library is opened for reading only, never created, and only for a
//    valid library code; a missing index gives an empty list, a bad index line is passed over;
//  - a preview that cannot be shown hides the preview and says so;
//  - the library a typed "CODE," switches to is found by its entry, not by its number;
//  - saving under the name passed in asks nothing, however the two names are spelled;
//  - with no allowed type the file list stays hidden and empty;
//  - a click with nothing selected does nothing;
//  - the STANDARD fallback of a typed library piece lives for one commit and one showing;
//  - an option click keeps a typed name when no name was passed in (no type is no refusal).
// Folder listings come sorted by name without regard to case, and the ".X  " type's blanks are
// left out of patterns and names.

#include "carried/carried_state.h"
#include "carried/file_select_rules.h"
#include "carried/lib_list.h"
#include "common/file_table.h"
#include "platform/desktop/prompts.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace trinkora::carried {

// What the caller sets before showing the form and reads back after it has closed.
struct FileSelectVars {
  QString DialogParam;            // "GetPictureFile", "library" (cleared) or anything else
  bool LoadMode = true;           // open ("Load") or save ("Save")
  QString AllowedExts;            // ".LAY.ARR.VEW"; may be replaced by an option's types
  QString DefaultExt;             // the type shown first
  QString SelectedName;           // in: the current design; out: the result
  std::int16_t ResultCode = 0;    // 0 cancel or album, 1 full path, 2 library reference, 3 new
  QString QuestionText;
  std::array<QString, 4> OptionStrings;
  std::array<bool, 4> OptionFlags{};
  bool ShowNewButton = false;
  bool ShowHelpButton = false;
  bool ShowFancyCheck = false;
  std::int16_t SaveFancyThumb = 0;
  std::int16_t ListStyleIndex = 0;
  QString ProjectDirName;         // the project folder, relative to the current folder
  QString ProjectDisplayName;
  QString CurrentLibrary;         // 12 characters, blank-padded
  QString LastPainting;
  QString LastBackground;
  std::int32_t HostLeft = 0, HostTop = 0, HostWidth = 0, HostHeight = 0;  // twips
  float LargeFontScaleX = 1, LargeFontScaleY = 1;

  // Read back where they matter.
  std::int32_t LibRecNo = 0;      // the chosen library piece's record
  QString SelectedTitle;          // the committed name without folder and type
  std::int16_t ListIndexMemo = 0; // first visible list item for the next showing
  std::int16_t WizardKind = 0;    // 0 local, 1 private, 2 remote, 3 other, 4 global
  std::int16_t MaxNameLength = 12;
  QString LastDialogFolder;
};

// The host program's settings the form reads.
struct FileSelectSettings {
  CarriedFolders folders;
  QString FilesFolder;                 // holds DXF
  std::array<QString, 4> WizardFolders;
  QString GlobalWizardFolder;
  QString ScaleFolder;
  bool FormPagesMode = false;
  bool LargeFonts = false;
  std::int32_t MainFormLeft = 0, MainFormTop = 0, MainFormWidth = 0;  // twips
  // The folder relative names are read against; the form sets it to DesignFolder when it
  // closes.
  QString CurrentFolder;
  // The root whose names with a blank before "~", "." or "-" a failed load repairs. Nothing
  // sets it, so a failed load renames nothing (never the user's design folder).
  QString ProgramFolder;
};

// What the preview box shows.
struct PreviewState {
  enum class Kind { Empty, Picture, KitPicture, FittedPicture, LibraryPiece } kind = Kind::Empty;
  QString file;           // resolved path of the picture
  QString pieceName;      // library piece
  std::int32_t record = 0;
};

struct FileSelectListItem {
  QString text;            // " HOUSE"
  std::int32_t data = 0;   // library pieces: record number
};

// What the dialog shows.
struct FileSelectView {
  int Left = 0, Top = 0;  // twips
  QString Question;
  std::array<QString, 4> OptionText;
  std::array<bool, 4> OptionVisible{}, OptionEnabled{true, true, true, true}, OptionTall{};
  std::array<bool, 4> RadioChecked{};
  bool SaveFancyVisible = false;
  bool SaveFancyChecked = false;
  bool NewVisible = true, HelpVisible = true, FoldersVisible = true;
  bool KillVisible = false, FurPickVisible = false;
  QString LoadSaveCaption = QStringLiteral("Load");
  bool DirRaftVisible = false;
  std::array<bool, 2> ListVisible{true, false};
  std::array<bool, 2> ListStyleVisible{true, false};
  QStringList ShowWhatItems;
  int ShowWhatIndex = -1;
  std::vector<FileSelectListItem> ListItems;
  int ListTopIndex = 0;
  int ListColumns = 1;
  int ListSelected = -1;
  QString PassedName;
  bool PassedNameVisible = true;
  QString FileNameBox = QStringLiteral("FileName");  // the layout's text until set-up
  QString ProjName;
  bool PreviewVisible = false;
  int PreviewLeft = 368, PreviewTop = 8;
  QString Label2 = QStringLiteral(
      "No preview available. Click the blue Browse Projects button below to create previews.");
  PreviewState Preview;
  bool HiLightOn = true;
  bool StartShowOn = false;
  bool Closed = false;
};

class FileSelect {
 public:
  static constexpr int kFormWidthTwips = 7110;
  static constexpr int kFormHeightTwips = 5100;
  static constexpr int kListWidth = 440;  // pixels, the multi-column list box

  FileSelect(FileSelectVars& vars, FileSelectSettings& settings, LibraryList& libraries,
             desktop::Prompts& prompts, FileTable& files);
  ~FileSelect();

  const FileSelectView& View() const { return view_; }
  FileSelectVars& Vars() { return vars_; }

  // Set by the caller before showing: hide the Windows selection button this time.
  bool NoWindowsMenu = false;
  // Text width in pixels of a list item (the dialog gives its font's; tests a fixed width).
  std::function<int(const QString&)> TextWidth = [](const QString& s) {
    return static_cast<int>(s.size()) * 7;
  };

  void Form_Load();
  // Sets the form up for one showing; the screen size is in twips.
  void Form_Activate(int screenWidthTwips, int screenHeightTwips);
  void Form_Unload();

  // Options, check box, list style, keys and timers.
  void RadioOp_Click(int index);
  void OptionClick(int index);
  void SaveFancyChk_Click(bool checked);
  void ListStyle_Click(int index);
  // A typed character; returns the character to insert (upper-cased unless wizards show).
  // Enter commits.
  QChar Form_KeyPress(QChar key);
  void StartShow_Timer();
  void HiLight_Timer() { view_.HiLightOn = false; }
  void FixKill();

  // Show types and the file list.
  void MakeShowList();
  // An entry chosen (by the user, or by code with ShowIndexSetByCode set).
  void ShowWhat_Click(int index);
  void MakeListView();

  // List selection and preview.
  // A click on the list item selectedItem (-1: none).
  void LListView1_Click(int selectedItem);
  void LListView1_DblClick(int selectedItem);
  void NoPreviewText(bool show);
  // A picture that could not be shown: the preview hides and says so.
  void PreviewFailed();

  // Ending the form.
  void Button_Click(int index);
  void FurPickB_Click();
  void FoldersButton_Click();
  void FileNameBox_Change(const QString& text);
  bool NameisValid() const;
  void UnloadFileSelect();

  // Form fields the tests and the dialog read.
  QString ShowType;
  QString LibraryName;
  bool LibraryMode = false;
  bool KitMode = false;
  std::int16_t ScaleLoadState = 0;
  bool OptionsCarryTypes = false;
  QString PassedFullPath;
  QString PreviewFile;
  bool PreviewFound = false;
  bool PreviewPictureLoaded = false;
  QString DialogFilter;
  bool FromWindowsMenu = false;
  bool NameTyped = false;
  bool DoubleClicked = false;
  bool SettingUp = false;
  bool ShowIndexSetByCode = false;
  QString ProjectDirKey;
  QString ProjectCaption;
  QString LastKey;
  std::int16_t ArrFileNum = 0;
  // The open library file (null when none).
  QIODevice* LibraryFile() const { return arrFile_.get(); }

  // A form name found on disk (empty when missing).
  QString Resolve(const QString& name, EntryKind kind = EntryKind::File) const;
  // FileExists on a form name: an existing, non-empty file.
  bool Exists(const QString& name) const;

 private:
  void SetFileNameBox(const QString& text);
  void DropCurrentName();
  ListSourceRequest SourceRequest() const;
  bool DxfOptionChosen() const;
  QString WizardFolder() const;
  bool OpenLibrary(const QString& code);
  void ShowPicInPreview(const QString& file);
  void SetPreview(PreviewState::Kind kind, const QString& file);
  void Commit();
  bool ResolveTyped();
  bool SaveChecks();
  bool LoadChecks();
  void Accept();
  enum class Lookup { Found, Stop, Switched };
  Lookup LookUpPiece();

  FileSelectVars& vars_;
  FileSelectSettings& settings_;
  LibraryList& libraries_;
  desktop::Prompts& prompts_;
  FileTable& files_;
  FileSelectView view_;
  std::unique_ptr<QFile> arrFile_;
  QString fallback_;  // the STANDARD library reference tried when a typed piece is not found
};

}  // namespace trinkora::carried
