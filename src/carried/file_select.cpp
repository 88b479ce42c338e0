/*
 * Logic of a file chooser form, kept apart from its widgets: the state of every control lives in
 * view_, the caller's request and answers in vars_, and shared settings, libraries, prompts and
 * files are held by reference. Form_Load clears the form's state, Form_Activate builds the form
 * from vars_ (options, the passed name, the show-type list), and StartShow_Timer then fills the
 * file list and shows the first preview. Clicks on options, on the show-type list and on list
 * items change ShowType and the modes, rebuild the list through MakeListView and choose previews
 * through SetPreview, which resolves names in the current folder and shows the no-preview text
 * when a file cannot be found.
 */
#include "carried/file_select.h"

#include "carried/blank_trim.h"
#include "common/file_utils.h"
#include "common/rounding.h"

#include <algorithm>

namespace trinkora::carried {

namespace {

// Put in Label2 by NoPreviewText(true) when an item has no preview to show.
constexpr const char* kNoPreviewText =
    "No preview available. Load and resave this item to create a preview.";

// A name with a drive or starting at the root: one that names its own folder.
bool IsFullName(const QString& name) {
  // Example: "C:ART" and "/home/x" count as full names; "ART\X" does not.
  return name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('/')) ||
         name.startsWith(QLatin1Char('\\'));
}

}  // namespace

// All five collaborators are references; the caller keeps them alive as long as the form.
FileSelect::FileSelect(FileSelectVars& vars, FileSelectSettings& settings, LibraryList& libraries,
                       desktop::Prompts& prompts, FileTable& files)
    : vars_(vars), settings_(settings), libraries_(libraries), prompts_(prompts), files_(files) {}

FileSelect::~FileSelect() = default;

QString FileSelect::Resolve(const QString& name, EntryKind kind) const {
  // Every lookup is made in settings_.CurrentFolder; an empty result means the name was not found.
  return ResolveName(settings_.CurrentFolder, name, kind);
}

bool FileSelect::Exists(const QString& name) const {
  const QString path = Resolve(name);
  // A name that does not resolve counts as missing without a FileExists check.
  if (path.isEmpty()) {
    FileIsEmpty = false;
    return false;
  }
  return FileExists(path);
}

// ---- Set-up -------------------------------------------------------------------------------

void FileSelect::Form_Load() {
  // Every showing starts from a fresh form: nothing is kept from an earlier one.
  arrFile_.reset();
  fallback_.clear();
  view_ = FileSelectView{};
  ShowType.clear();
  LibraryName.clear();
  LibraryMode = KitMode = OptionsCarryTypes = false;
  ScaleLoadState = 0;
  PassedFullPath.clear();
  PreviewFile.clear();
  PreviewFound = PreviewPictureLoaded = FromWindowsMenu = NameTyped = DoubleClicked = false;
  SettingUp = ShowIndexSetByCode = false;
  DialogFilter.clear();
  LastKey.clear();
  ArrFileNum = 0;
  // A zero main-form width means no main-form position is known, so the default one stays;
  // Form_Activate later centres the form on its host anyway.
  if (settings_.MainFormWidth != 0) {
    view_.Left = settings_.MainFormLeft;
    view_.Top = settings_.MainFormTop;
  }
}

void FileSelect::Form_Activate(int screenWidthTwips, int screenHeightTwips) {
  // "GetPictureFile" skips the form itself: the folders button's action runs and the form closes
  // at once, so none of the set-up below happens.
  if (vars_.DialogParam == QLatin1String("GetPictureFile")) {
    FoldersButton_Click();
    UnloadFileSelect();
    return;
  }
  view_.SaveFancyVisible = vars_.ShowFancyCheck;
  // The check mirrors SaveFancyThumb only when the box is shown; hidden, it keeps its earlier
  // state.
  if (vars_.ShowFancyCheck) view_.SaveFancyChecked = vars_.SaveFancyThumb != 0;
  if (settings_.LargeFonts) {
    // Example: a scale of 1.25 on both axes puts the preview at left 415, top 10.
    view_.PreviewLeft = RoundToInt(332.0 * vars_.LargeFontScaleX);
    view_.PreviewTop = RoundToInt(8.0 * vars_.LargeFontScaleY);
  }
  // ListStyleIndex indexes the two-element visibility arrays below, so any value other than 0 or 1
  // becomes 0.
  if (vars_.ListStyleIndex != 0 && vars_.ListStyleIndex != 1) vars_.ListStyleIndex = 0;
  const int style = vars_.ListStyleIndex;
  view_.ListStyleVisible = {style == 0, style == 1};
  view_.ListVisible = {style == 0, style == 1};

  view_.HelpVisible = vars_.ShowHelpButton;
  // NoWindowsMenu hides the folders button for this showing only: it is cleared right after.
  view_.FoldersVisible = !NoWindowsMenu;
  NoWindowsMenu = false;
  view_.DirRaftVisible = false;
  PreviewFile.clear();
  // While SettingUp is true, RadioOp_Click does nothing and ShowWhat_Click does not build the
  // list, so half-built state is never listed.
  SettingUp = true;
  KitMode = LibraryMode = false;
  ScaleLoadState = 0;

  ProjectDirKey = TrimBlanks(vars_.ProjectDirName).toUpper();
  ProjectCaption = TrimBlanks(vars_.ProjectDisplayName);
  view_.ProjName = ProjectCaption;
  // The "library" request is used up here, so a later activation does not enter library mode
  // again.
  if (vars_.DialogParam == QLatin1String("library")) {
    vars_.DialogParam.clear();
    LibraryMode = true;
  }
  vars_.SelectedName = vars_.SelectedName.toUpper();
  // A name with its own folder is its own full path.
  PassedFullPath = IsFullName(vars_.SelectedName)
                       ? vars_.SelectedName
                       : JoinName(settings_.folders.DesignFolder, vars_.SelectedName).toUpper();
  view_.PassedNameVisible = true;
  LibraryName = TrimBlanks(vars_.CurrentLibrary);
  view_.Question = vars_.QuestionText;

  // The options under the question.
  QString chosenTypes;
  OptionsCarryTypes = false;
  view_.OptionVisible = {};
  view_.RadioChecked = {};
  // Options stop at the first empty entry. Each flagged option clears the other checks, so the
  // last flagged one stays checked, and the last flagged one with types supplies chosenTypes.
  for (int i = 0; i < 4; ++i) {
    const QString& entry = vars_.OptionStrings[static_cast<std::size_t>(i)];
    if (entry.isEmpty()) break;
    const OptionDef def = ParseOption(entry);
    if (def.hasTypes) OptionsCarryTypes = true;
    if (vars_.OptionFlags[static_cast<std::size_t>(i)]) {
      view_.RadioChecked = {};
      view_.RadioChecked[static_cast<std::size_t>(i)] = true;
      if (!def.types.isEmpty()) chosenTypes = def.types;
    }
    view_.OptionText[static_cast<std::size_t>(i)] = def.caption;
    view_.OptionEnabled[static_cast<std::size_t>(i)] = !def.disabled;
    view_.OptionTall[static_cast<std::size_t>(i)] = def.tall;
    view_.OptionVisible[static_cast<std::size_t>(i)] = true;
  }
  // Once any option carries types, the allowed types are the chosen option's, which stay empty
  // when no flagged option has types.
  if (OptionsCarryTypes) vars_.AllowedExts = chosenTypes;
  // A default type outside the allowed list falls back to its first four characters, e.g.
  // ".LAY.FUR" gives ".LAY".
  if (!TypeListHas(vars_.AllowedExts, vars_.DefaultExt)) vars_.DefaultExt = vars_.AllowedExts.left(4);
  ShowType = vars_.DefaultExt;

  view_.LoadSaveCaption = vars_.LoadMode ? QStringLiteral("Load") : QStringLiteral("Save");
  view_.NewVisible = vars_.ShowNewButton;

  // The name passed in; the kill button is judged before the name box changes.
  const PassedNameSetup passed = SetUpPassedName(vars_.SelectedName, ProjectDirKey, ShowType,
                                                 [this](const QString& n) { return Exists(n); });
  view_.PassedName = passed.passedCaption;
  FixKill();
  SetFileNameBox(passed.fileNameBox);
  // The preview is only recorded here; StartShow_Timer shows it.
  PreviewFile = passed.previewFile;
  PreviewFound = passed.previewFound;

  view_.HiLightOn = true;
  view_.PreviewVisible = false;
  NoPreviewText(false);
  // With no allowed types there is nothing to list: the show list is emptied and the file list
  // hidden.
  if (vars_.AllowedExts.isEmpty()) {
    view_.ShowWhatItems.clear();
    view_.ShowWhatIndex = -1;
    view_.ListVisible[static_cast<std::size_t>(style)] = false;
  } else {
    MakeShowList();
  }
  SettingUp = false;
  // StartShowOn stays on until StartShow_Timer turns it off.
  view_.StartShowOn = true;

  // The position comes from the host window's rectangle, the fixed form size and the screen size,
  // all in twips.
  const QPoint at = CentreOnHost(
      QRect(vars_.HostLeft, vars_.HostTop, vars_.HostWidth, vars_.HostHeight),
      QSize(kFormWidthTwips, kFormHeightTwips), QSize(screenWidthTwips, screenHeightTwips));
  view_.Left = at.x();
  view_.Top = at.y();
}

void FileSelect::Form_Unload() {
  // Closing the form releases the library file and returns the current folder to the design
  // folder, when one is set.
  arrFile_.reset();
  ArrFileNum = 0;
  if (!settings_.folders.DesignFolder.isEmpty())
    settings_.CurrentFolder = settings_.folders.DesignFolder;
}

void FileSelect::UnloadFileSelect() {
  // Closed makes a second unload do nothing, so Form_Unload runs once per showing.
  if (view_.Closed) return;
  Form_Unload();
  view_.Closed = true;
}

// ---- Options, check box, list style, keys, timers -------------------------------------------

void FileSelect::RadioOp_Click(int index) {
  // Clearing every flag before OptionClick's toggle makes the options act as radio buttons: only
  // the clicked one ends flagged.
  if (SettingUp || index < 0 || index > 3) return;
  vars_.OptionFlags = {};
  OptionClick(index);
  // OptionClick may have closed the form (".XXX"); the rest applies only to the painting form,
  // known by option 1's caption.
  if (view_.Closed || view_.OptionText[1] != QLatin1String("Load a saved painting")) return;
  // Option 0 fills in the last painting and shows its ".v@w" preview; any other option fills in
  // the last background and shows its .bmp fitted.
  if (index == 0) {
    if (vars_.LastPainting.isEmpty()) return;
    SetFileNameBox(vars_.LastPainting);
    const QString preview = vars_.LastPainting + QStringLiteral(".v@w");
    if (Exists(preview)) {
      view_.PreviewVisible = true;
      SetPreview(PreviewState::Kind::Picture, preview);
      PreviewPictureLoaded = true;
    }
  } else if (!vars_.LastBackground.isEmpty()) {
    SetFileNameBox(vars_.LastBackground);
    const QString picture = vars_.LastBackground + QStringLiteral(".bmp");
    if (Exists(picture)) ShowPicInPreview(picture);
  }
}

void FileSelect::OptionClick(int index) {
  if (index < 0 || index > 3) return;
  auto& flags = vars_.OptionFlags;
  // A toggle: called without RadioOp_Click's clearing, a second click on the same option unflags
  // it.
  flags[static_cast<std::size_t>(index)] = !flags[static_cast<std::size_t>(index)];
  QString chosenTypes;
  ScaleLoadState = 0;
  KitMode = LibraryMode = false;
  // ScaleLoadState is -1 when the scale option itself was clicked, and turns -2 below if option 2
  // is flagged too.
  if (index == 3 && view_.OptionText[3] == QLatin1String("load a scale")) ScaleLoadState = -1;
  if ((index == 2 && view_.OptionText[2] == QLatin1String("load a kit")) ||
      (index == 1 && view_.OptionText[1] == QLatin1String("save as kit")))
    KitMode = true;
  for (int i = 0; i < 4; ++i) {
    const QString& entry = vars_.OptionStrings[static_cast<std::size_t>(i)];
    if (entry.isEmpty()) break;
    if (!flags[static_cast<std::size_t>(i)]) continue;
    view_.RadioChecked = {};
    view_.RadioChecked[static_cast<std::size_t>(i)] = true;
    if (ScaleLoadState == -1 && i == 2) ScaleLoadState = -2;
    const OptionDef def = ParseOption(entry);
    if (def.types.isEmpty()) continue;
    chosenTypes = def.types;
    // The ".XXX" type closes the form at once and hands ".XXX" back as the selected name.
    if (chosenTypes == QLatin1String(".XXX")) {
      vars_.SelectedName = QStringLiteral(".XXX");
      UnloadFileSelect();
      return;
    }
  }
  if (OptionsCarryTypes) vars_.AllowedExts = chosenTypes;
  if (!vars_.AllowedExts.isEmpty()) {
    if (!TypeListHas(vars_.AllowedExts, vars_.DefaultExt))
      vars_.DefaultExt = vars_.AllowedExts.left(4);
    ShowType = vars_.DefaultExt;
    MakeShowList();
  } else {
    view_.ShowWhatItems.clear();
    view_.ShowWhatIndex = -1;
    view_.ListVisible[static_cast<std::size_t>(vars_.ListStyleIndex)] = false;
  }
  // A name with a comma is a library piece (LIBRARY,NAME as LListView1_Click builds it), so its
  // type is .LIB.
  const QString currentType = view_.PassedName.contains(QLatin1Char(','))
                                  ? QStringLiteral(".LIB")
                                  : NameType(view_.PassedName);
  // No name passed in has no type, and no type is never refused: a typed name stays.
  if (!currentType.isEmpty() && !TypeListHas(vars_.AllowedExts, currentType)) DropCurrentName();
}

void FileSelect::DropCurrentName() {
  view_.PreviewVisible = false;
  NoPreviewText(false);
  view_.PassedName.clear();
  // FixKill judges the name box before it is emptied, as in Form_Activate.
  FixKill();
  vars_.SelectedName.clear();
  SetFileNameBox(QString());
}

void FileSelect::SaveFancyChk_Click(bool checked) {
  view_.SaveFancyChecked = checked;
  // SaveFancyThumb is stored as 0 or 1.
  vars_.SaveFancyThumb = checked ? 1 : 0;
}

void FileSelect::ListStyle_Click(int index) {
  // The two style buttons swap: clicking 0 switches to style 1, any other index to style 0; the
  // list is then rebuilt in the new style.
  vars_.ListStyleIndex = index == 0 ? 1 : 0;
  view_.ListStyleVisible = {vars_.ListStyleIndex == 0, vars_.ListStyleIndex == 1};
  view_.ListVisible = {false, false};
  MakeListView();
}

QChar FileSelect::Form_KeyPress(QChar key) {
  LastKey = key;
  // Keys are uppercased except while .WIZ is shown; Enter acts as button 3, and the possibly
  // uppercased key is handed back.
  if (ShowType != QLatin1String(".WIZ")) key = key.toUpper();
  if (key == QLatin1Char('\r')) Button_Click(3);
  return key;
}

void FileSelect::StartShow_Timer() {
  view_.DirRaftVisible = true;
  view_.StartShowOn = false;
  MakeListView();
  // Only a preview found at activation is shown: a name with a dot is a picture (.BMP fitted, any
  // other a kit picture); one without is a library piece at LibRecNo.
  if (!PreviewFound || PreviewFile.isEmpty()) return;
  view_.PreviewVisible = true;
  if (InStrInFileName(PreviewFile, QStringLiteral(".")) > 0) {
    if (PreviewFile.contains(QLatin1String(".BMP")))
      ShowPicInPreview(PreviewFile);
    else
      SetPreview(PreviewState::Kind::KitPicture, PreviewFile);
    PreviewPictureLoaded = true;
  } else {
    view_.Preview = {PreviewState::Kind::LibraryPiece, {}, PreviewFile, vars_.LibRecNo};
  }
}

void FileSelect::FixKill() {
  const KillAlbum k =
      FixKillRule(view_.FileNameBox.isEmpty(), ShowType, LibraryMode, vars_.LoadMode);
  view_.KillVisible = k.kill;
  view_.FurPickVisible = k.album;
}

// ---- Show types and the file list ------------------------------------------------------------

void FileSelect::MakeShowList() {
  // The library list is built only when .LIB is allowed and no library is loaded yet.
  if (TypeListHas(vars_.AllowedExts, QStringLiteral(".LIB")) && libraries_.LibCount == 0)
    BuildLibList(libraries_, settings_.folders, files_);
  ShowListRequest request;
  request.allowedExts = vars_.AllowedExts;
  request.showType = ShowType;
  request.libraryName = LibraryName;
  request.libraries = &libraries_;
  request.wizardKind = vars_.WizardKind;
  // Kinds 0 to 3 use WizardFolders and kind 4 the global folder; a kind is present when its folder
  // is set and holds a "Wizard" folder.
  for (int kind = 0; kind < 5; ++kind) {
    const QString folder = kind == 4 ? settings_.folders.GlobalFolder
                                     : settings_.WizardFolders[static_cast<std::size_t>(kind)];
    request.wizardPresent[static_cast<std::size_t>(kind)] =
        !folder.isEmpty() &&
        !Resolve(JoinName(folder, QStringLiteral("Wizard")), EntryKind::Folder).isEmpty();
  }
  const ShowList list = BuildShowList(request);
  DialogFilter = list.dialogFilter;
  view_.ShowWhatItems = list.entries;
  view_.ShowWhatIndex = -1;
  if (list.entries.isEmpty()) return;  // nothing to choose: the list stays as it is
  // Marks the choice as made by code, so ShowWhat_Click keeps ListIndexMemo; a user's click resets
  // it to 0.
  ShowIndexSetByCode = true;
  ShowWhat_Click(list.selected);
}

void FileSelect::ShowWhat_Click(int index) {
  if (index < 0 || index >= view_.ShowWhatItems.size()) return;
  view_.ShowWhatIndex = index;
  if (!ShowIndexSetByCode) vars_.ListIndexMemo = 0;
  ShowIndexSetByCode = false;
  ShowType = ShowTypeOfEntry(view_.ShowWhatItems[index]);
  // .LIB hides the kill button and shows the album picker; .GLO or .FUR without a full name
  // rebuilds the passed name as the box text plus .FUR in the global or project folder; .LAY when
  // saving hides the kill button.
  if (ShowType == QLatin1String(".LIB")) {
    view_.KillVisible = false;
    view_.FurPickVisible = true;
  } else if (ShowType == QLatin1String(".GLO") || ShowType == QLatin1String(".FUR")) {
    if (!IsFullName(vars_.SelectedName)) {
      vars_.SelectedName.clear();
      const QString folder =
          ShowType == QLatin1String(".GLO") ? settings_.folders.GlobalFolder : ProjectDirKey;
      view_.PassedName = JoinName(folder, view_.FileNameBox + QStringLiteral(".FUR"));
    }
  } else if (ShowType == QLatin1String(".LAY") && !vars_.LoadMode) {
    view_.KillVisible = false;
  }
  // During set-up the list is built later by StartShow_Timer.
  if (!SettingUp) MakeListView();
}

bool FileSelect::DxfOptionChosen() const {
  return view_.OptionText[3] == QLatin1String("Load a 3D DXF file from DXF folder") &&
         view_.RadioChecked[3];
}

QString FileSelect::WizardFolder() const {
  // Kind 4 is the global wizard folder, 0 to 3 index WizardFolders, and any other kind gives an
  // empty folder.
  if (vars_.WizardKind == 4) return settings_.GlobalWizardFolder;
  if (vars_.WizardKind >= 0 && vars_.WizardKind < 4)
    return settings_.WizardFolders[static_cast<std::size_t>(vars_.WizardKind)];
  return {};
}

ListSourceRequest FileSelect::SourceRequest() const {
  ListSourceRequest r;
  r.showType = ShowType;
  if (view_.ShowWhatIndex >= 0 && view_.ShowWhatIndex < view_.ShowWhatItems.size())
    r.showText = view_.ShowWhatItems[view_.ShowWhatIndex];
  r.kitMode = KitMode;
  r.libraryMode = LibraryMode;
  r.formPagesMode = settings_.FormPagesMode;
  r.scaleLoadState = ScaleLoadState;
  r.dxfOptionChosen = DxfOptionChosen();
  r.globalFolder = settings_.folders.GlobalFolder;
  r.libraryFolder = settings_.folders.LibraryFolder;
  r.scaleFolder = settings_.ScaleFolder;
  r.filesFolder = settings_.FilesFolder;
  r.projectDirKey = ProjectDirKey;
  r.wizardFolders = settings_.WizardFolders;
  r.globalWizardFolder = settings_.GlobalWizardFolder;
  return r;
}

bool FileSelect::OpenLibrary(const QString& code) {
  arrFile_ = OpenLibraryFile(settings_.folders.LibraryFolder, code);
  // A failed open sets ArrFileNum to 0; a successful one sets it to 15 unless it is already
  // positive.
  if (!arrFile_) {
    ArrFileNum = 0;
    return false;
  }
  if (ArrFileNum <= 0) ArrFileNum = 15;
  return true;
}

void FileSelect::MakeListView() {
  const auto style = static_cast<std::size_t>(vars_.ListStyleIndex);
  // The list is hidden and emptied first and shown only at the end, so every early return leaves
  // it hidden.
  view_.ListVisible[style] = false;
  view_.ListItems.clear();
  view_.ListSelected = -1;
  // With no type to show the list stays hidden (a listing by the empty type would show every
  // file of the project folder).
  if (vars_.AllowedExts.isEmpty() || ShowType.isEmpty()) return;
  int widest = 0;
  const auto add = [this, &widest](const QString& name, std::int32_t data) {
    // Each item gets a leading blank, removed by TrimBlanks on a click; widest feeds the column
    // count.
    const QString text = QStringLiteral(" ") + name;
    view_.ListItems.push_back({text, data});
    widest = std::max(widest, TextWidth(text));
  };

  const ListSource source = ChooseListSource(SourceRequest());
  // ChooseListSource may switch the wizard kind; it is kept in vars_ for the item paths built on a
  // click.
  if (source.wizardKind) vars_.WizardKind = *source.wizardKind;
  if (source.branch == ListSource::Branch::Library) {
    LibraryName = source.libraryName;
    OpenLibrary(LibraryName);
    const QString index =
        IsValidLibraryCode(LibraryName)
            ? FindInFolderNoCase(settings_.folders.LibraryFolder, LibraryName + QStringLiteral("_.A@R"),
                                 EntryKind::File)
            : QString();
    // A missing or unreadable index lists nothing.
    if (const auto lines = ReadTextLines(index))
      for (const LibIndexEntry& e : ParseLibraryIndex(*lines)) add(e.name, e.record);
  } else {
    // inBase lists the current folder itself; otherwise the source's folder is resolved first.
    const QString folder = source.inBase ? settings_.CurrentFolder
                                         : Resolve(source.folder, EntryKind::Folder);
    for (const QString& file : ListFolderNoCase(folder, source.pattern)) {
      const QString name = ListItemName(file, source.branch);
      // An entry named ##NEW##, in any case, is left out when skipNew is set.
      if (source.skipNew && name.toUpper() == QLatin1String("##NEW##")) continue;
      add(name, 0);
    }
  }

  const int count = static_cast<int>(view_.ListItems.size());
  // A remembered top index is used only while in range, else the top is 0; e.g. memo 12 with 10
  // items gives 0. An empty list keeps the old top.
  if (vars_.ListIndexMemo >= 0 && vars_.ListIndexMemo < count)
    view_.ListTopIndex = vars_.ListIndexMemo;
  else if (count > 0)
    view_.ListTopIndex = 0;
  // Only style 0 is laid out in columns, from the fixed list width and the widest text.
  if (style == 0) view_.ListColumns = ListColumns(kListWidth, widest);
  view_.ListVisible[style] = true;
}

// ---- List selection and preview ----------------------------------------------------------

void FileSelect::LListView1_Click(int selectedItem) {
  if (selectedItem < 0 || selectedItem >= static_cast<int>(view_.ListItems.size())) {
    DoubleClicked = false;  // nothing chosen: nothing to show or commit
    return;
  }
  view_.ListSelected = selectedItem;
  const FileSelectListItem item = view_.ListItems[static_cast<std::size_t>(selectedItem)];
  if (ShowType == QLatin1String(".LIB")) {
    const QString name = TrimBlanks(item.text).toUpper();
    // The box becomes "LIBRARY,NAME". FileNameBox_Change resets LibRecNo to 0, so the record
    // number must be set after it, and NameTyped is turned off because the name came from the
    // list.
    SetFileNameBox(LibraryName + QStringLiteral(",") + name);
    NameTyped = false;
    vars_.LibRecNo = item.data;
    view_.PassedName = view_.FileNameBox;
    FixKill();
    view_.PreviewVisible = true;
    PreviewPictureLoaded = false;
    // The library file is reopened when an earlier close left it shut.
    if (!arrFile_) OpenLibrary(LibraryName);
    view_.Preview = {PreviewState::Kind::LibraryPiece, {}, name, item.data};
  } else {
    SetFileNameBox(TrimBlanks(item.text).toUpper());
    NameTyped = false;
    ItemPathRequest request{SourceRequest(), vars_.WizardKind};
    const QString path = ItemFullPath(request, view_.FileNameBox);
    view_.PassedName = path.toUpper();
    FixKill();
    // ChoosePreview picks the preview by testing which candidate files exist.
    const PreviewChoice choice = ChoosePreview(path, [this](const QString& n) { return Exists(n); });
    switch (choice.kind) {
      case PreviewChoice::Kind::KitPicture:
      case PreviewChoice::Kind::Picture:
        view_.PreviewVisible = true;
        SetPreview(choice.kind == PreviewChoice::Kind::KitPicture ? PreviewState::Kind::KitPicture
                                                                  : PreviewState::Kind::Picture,
                   choice.file);
        PreviewPictureLoaded = true;
        break;
      case PreviewChoice::Kind::FittedPicture:
        ShowPicInPreview(choice.file);
        break;
      case PreviewChoice::Kind::None:
        view_.PreviewVisible = false;
        view_.Preview = {};
        NoPreviewText(true);
        break;
    }
  }
  // A double click acts as a click followed by button 3, the same as Enter; the flag is cleared
  // first so it does not carry over to a later click.
  if (DoubleClicked) {
    DoubleClicked = false;
    Button_Click(3);
  }
}

void FileSelect::LListView1_DblClick(int selectedItem) {
  // The flag makes the shared click path commit the choice once it has been shown.
  DoubleClicked = true;
  LListView1_Click(selectedItem);
}

void FileSelect::NoPreviewText(bool show) {
  view_.Label2 = show ? QLatin1String(kNoPreviewText) : QString();
}

void FileSelect::PreviewFailed() {
  view_.PreviewVisible = false;
  view_.Preview = {};
  PreviewPictureLoaded = false;
  NoPreviewText(true);
}

void FileSelect::ShowPicInPreview(const QString& file) {
  view_.PreviewVisible = false;
  NoPreviewText(false);
  SetPreview(PreviewState::Kind::FittedPicture, file);
  // Shown only when SetPreview found the file; otherwise PreviewFailed has already shown the
  // no-preview text.
  if (view_.Preview.kind != PreviewState::Kind::Empty) view_.PreviewVisible = true;
}

void FileSelect::SetPreview(PreviewState::Kind kind, const QString& file) {
  const QString path = Resolve(file);
  // A file that does not resolve in the current folder hides the preview and shows the no-preview
  // text.
  if (path.isEmpty()) {
    PreviewFailed();
    return;
  }
  view_.Preview = {kind, path, {}, 0};
}

void FileSelect::FileNameBox_Change(const QString& text) {
  // Unchanged text does nothing, so NameTyped and LibRecNo survive setting the same name again;
  // any change marks the name as typed and forgets the library record.
  if (text == view_.FileNameBox) return;
  view_.FileNameBox = text;
  NameTyped = true;
  vars_.LibRecNo = 0;
}

// Names set by code take the same path as typing; callers that fill the box from the list clear
// NameTyped afterwards.
void FileSelect::SetFileNameBox(const QString& text) { FileNameBox_Change(text); }

}  // namespace trinkora::carried
