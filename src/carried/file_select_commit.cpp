// The ways the file selection form ends: New, Cancel, Show Album, the Windows selection dialog
// and the Load/Save commit with its checks and messages.
#include "carried/file_select.h"

#include "carried/blank_trim.h"
#include "common/file_utils.h"

namespace trinkora::carried {

namespace {

using desktop::Answer;
using desktop::Buttons;

// Cuts the text to the given length, then pads it with blanks. For example, "STANDARD" with 12
// becomes "STANDARD" plus four blanks, and a 15-character name keeps its first 12.
QString PadOrCut(const QString& s, int length) {
  return s.left(length).leftJustified(length, QLatin1Char(' '));
}

// Either slash counts as a folder separator. ResolveTyped uses this, with ":", to tell a bare name
// from one that already names its folder.
bool HasSeparator(const QString& s) {
  return s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char('/'));
}

}  // namespace

// Index 0 is New, 1 is Cancel and 3 is the Load/Save commit; any other index does nothing. The
// list's top item is recorded first, for every index, so the next showing opens at the same scroll
// position.
void FileSelect::Button_Click(int index) {
  vars_.ListIndexMemo = static_cast<std::int16_t>(view_.ListTopIndex);
  switch (index) {
    case 0:
      vars_.ResultCode = 3;
      vars_.SelectedName = QStringLiteral("##NEW##");
      // The walk stops at the first hidden option, so options after it pass no flag. Flags are
      // only ever set to true here, never cleared.
      for (std::size_t i = 0; i < 4; ++i) {
        if (!view_.OptionVisible[i]) break;
        if (view_.RadioChecked[i]) vars_.OptionFlags[i] = true;
      }
      UnloadFileSelect();
      break;
    case 1:
      vars_.ResultCode = 0;
      vars_.SelectedName.clear();
      UnloadFileSelect();
      break;
    case 3:
      Commit();
      break;
    default:
      break;
  }
}

// Ends with result 0 like Cancel; the caller tells the two apart only by the "<Switch>" name.
void FileSelect::FurPickB_Click() {
  vars_.ResultCode = 0;
  vars_.SelectedName = QStringLiteral("<Switch>");
  UnloadFileSelect();
}

// A name containing a comma is a library reference and is tested as ".LIB"; any other name is
// tested by its own type against AllowedExts.
bool FileSelect::NameisValid() const {
  const QString type = vars_.SelectedName.contains(QLatin1Char(','))
                           ? QStringLiteral(".LIB")
                           : NameType(vars_.SelectedName);
  return TypeListHas(vars_.AllowedExts, type);
}

// The steps run in order: resolve, refuse an empty name, repair the name, run the load or save
// checks, then accept. A step that returns false leaves the form open for another try.
void FileSelect::Commit() {
  // The STANDARD fallback belongs to the name typed for this commit only: one kept from an
  // earlier commit would hand back a piece of a name the user has since replaced.
  fallback_.clear();
  if (!ResolveTyped()) return;
  if (vars_.SelectedName.isEmpty()) {
    prompts_.Msg(QStringLiteral("Select or enter a file name, then click Load."), Buttons::OK,
                 QStringLiteral("Nothing to Load"));
    return;
  }
  FixSpaceBeforeMark(vars_.SelectedName);
  if (!(vars_.LoadMode ? LoadChecks() : SaveChecks())) return;
  Accept();
}

// Step 1: the typed or chosen name as a full path or a library reference.
bool FileSelect::ResolveTyped() {
  // With nothing typed, the passed name is used as it stands. A name with a type becomes a full
  // path (1); one without becomes a library reference (2).
  if (!NameTyped) {
    vars_.SelectedName = view_.PassedName;
    vars_.ResultCode = HasExtension(vars_.SelectedName) ? 1 : 2;
    return true;
  }
  const QString t = TrimBlanks(view_.FileNameBox);
  SetFileNameBox(t);
  const auto refuseEmpty = [this] {
    prompts_.Msg(QStringLiteral("Please enter or select a file name"), Buttons::OK,
                 QStringLiteral("Enter Filename"));
    return false;
  };
  const auto refuseSlashes = [this] {
    prompts_.Msg(QStringLiteral("Filenames cannot contain slashes (/)"), Buttons::OK,
                 QStringLiteral("Bad Filename"));
    return false;
  };
  // An empty box is refused before any folder is worked out.
  if (t.isEmpty()) return refuseEmpty();
  const QString& global = settings_.folders.GlobalFolder;
  const QString wizardFolder = JoinName(WizardFolder(), QStringLiteral("WIZARD"));

  // A comma or a type means the user typed a complete reference. A comma makes it a library
  // reference, kept exactly as typed.
  if (t.contains(QLatin1Char(',')) || HasExtension(t)) {
    vars_.SelectedName = t;
    if (t.contains(QLatin1Char(','))) {
      vars_.ResultCode = 2;
      return true;
    }
    // Only a name with neither a drive colon nor a separator is placed in a folder. A typed path
    // is used as given.
    if (!t.contains(QLatin1Char(':')) && !HasSeparator(t)) {
      // A bare name is placed in the show type's folder, and must stay there.
      if (!IsPlainName(t)) return refuseEmpty();
      if (ShowType == QLatin1String(".WIZ"))
        vars_.SelectedName = JoinName(wizardFolder, t + QStringLiteral(".WIZ"));
      else if (ShowType == QLatin1String(".GLO"))
        vars_.SelectedName = JoinName(global, t);
      else
        vars_.SelectedName = JoinName(ProjectDirKey, t);
    }
    // When loading and the chosen folder lacks the file, the global folder's file of the box's
    // name is used instead, if it exists.
    if (vars_.LoadMode && !Exists(vars_.SelectedName) && IsPlainName(view_.FileNameBox) &&
        Exists(JoinName(global, view_.FileNameBox)))
      vars_.SelectedName = JoinName(global, view_.FileNameBox);
    vars_.ResultCode = 1;
    return true;
  }

  const QString x = view_.FileNameBox;
  if (ShowType == QLatin1String(".LIB")) {
    // Builds "LIBRARY,PIECE" in upper case. For example, library "KITCHEN" and typed "sink" give
    // "KITCHEN,SINK", with the fallback "STANDARD,SINK". When the STANDARD library is itself
    // shown, there is no fallback.
    vars_.SelectedName = (LibraryName + QStringLiteral(",") + x).toUpper();
    fallback_ = LibraryName != QLatin1String("STANDARD")
                    ? (QStringLiteral("STANDARD,") + x).toUpper()
                    : QString();
    vars_.ResultCode = 2;
    return true;
  }
  // A typed name without a type is still refused when it is not plain, here with the slashes
  // message.
  if (!IsPlainName(x)) return refuseSlashes();
  vars_.ResultCode = 1;
  if (ShowType == QLatin1String(".WIZ")) {
    vars_.SelectedName = JoinName(wizardFolder, t + QStringLiteral(".WIZ"));
    return true;
  }
  if (ShowType == QLatin1String(".GLO")) {
    vars_.SelectedName = JoinName(global, x + QStringLiteral(".FUR"));
    return true;
  }
  // The show type's suffix is appended. The folder then comes from the mode: the library folder,
  // the global folder for kits, and otherwise the project folder.
  const QString typed = x + TypeSuffix(ShowType);
  if (LibraryMode)
    vars_.SelectedName = JoinName(settings_.folders.LibraryFolder, typed);
  else if (KitMode)
    vars_.SelectedName = JoinName(global, typed);
  else
    vars_.SelectedName = JoinName(ProjectDirKey, typed);
  // On load, the global folder's copy is taken when the first folder has none.
  if (vars_.LoadMode && !Exists(vars_.SelectedName) && Exists(JoinName(global, typed)))
    vars_.SelectedName = JoinName(global, typed);
  return true;
}

// Step 3: what saving needs. False when a message stopped it.
bool FileSelect::SaveChecks() {
  const QString& name = vars_.SelectedName;
  vars_.MaxNameLength = 12;
  // The title is limited to 12 characters, whatever folder the name carries.
  if (FileTitleOf(FileTitleOf(name)).size() > vars_.MaxNameLength) {
    prompts_.Msg(QStringLiteral("Please limit your file names to no more than 12 characters"),
                 Buttons::OK, QStringLiteral("Name Too Long"));
    return false;
  }
  // Library references cannot be saved.
  if (vars_.ResultCode == 2) {
    prompts_.Msg(QStringLiteral("You cannot save to a Library.\rSee the Help file for information "
                                "on creating your own libraries."),
                 Buttons::OK, QStringLiteral("Save to Library Not Allowed"));
    return false;
  }
  if (!TypeListHas(vars_.AllowedExts, NameType(name))) {
    prompts_.Msg(QStringLiteral("You cannot save ") + name +
                     QStringLiteral("\rSee the Show list for allowed file types."),
                 Buttons::OK, QStringLiteral("Bad File Type"));
    return false;
  }
  // When only ".ARR" is allowed, the character just before the four-character type is tested. For
  // example, in "PARK#.ARR", name[size-5] is "#". The size test keeps that index in range.
  if (vars_.AllowedExts == QLatin1String(".ARR") && name.size() > 4 &&
      name[name.size() - 5] == QLatin1Char('#')) {
    prompts_.Msg(QStringLiteral("Names ending with # are reserved for landscapes created by "
                                "Tentwise.\r\nPlease enter a different name."),
                 Buttons::OK, QStringLiteral("Reserved File name"));
    return false;
  }
  QString question;
  // A wizard project asks whenever its file exists, even when it is the one passed in.
  if (vars_.DefaultExt == QLatin1String(".WIZ")) {
    if (Exists(name))
      question = QStringLiteral("The wizard project named ") + FileTitleOf(name) +
                 QStringLiteral(" already exists.\rDo you want to overwrite it?");
  } else {
    // The name passed in is compared as the file it names, however the two are spelled.
    const QString here = Resolve(name);
    // Saving over the passed-in file asks nothing. It is recognised by its upper-cased path or by
    // both names resolving to the same file on disk.
    const bool passedIn = name.toUpper() == PassedFullPath ||
                          (!here.isEmpty() && here == Resolve(PassedFullPath));
    // A name chosen through the Windows dialog is not asked about again here.
    if (!passedIn && Exists(name) && !FromWindowsMenu) {
      if (name.endsWith(QLatin1String(".FUR"), Qt::CaseInsensitive))
        question = QStringLiteral("A piece named ") + ShorteerKeepCase(name) +
                   QStringLiteral(" already exists.\r\nDo you want to overwrite it?\r\n");
      else
        question = QStringLiteral("The file ") +
                   Shorten(name, QStringLiteral(".123"), settings_.folders.DesignFolder) +
                   QStringLiteral(" already exists.\rDo you want to overwrite it?");
    }
  }
  // Any answer but Yes keeps the form open.
  if (!question.isEmpty() &&
      prompts_.Msg(question, Buttons::YesNo, QStringLiteral("Overwrite?")) != Answer::Yes)
    return false;
  // Cleared once a save passes, so a later typed name is asked about again.
  FromWindowsMenu = false;
  return true;
}

// Step 4: what loading needs. False when a message stopped it or the show list switched.
bool FileSelect::LoadChecks() {
  const QString type = vars_.SelectedName.contains(QLatin1Char(','))
                           ? QStringLiteral(".LIB")
                           : NameType(vars_.SelectedName);
  // Two types pass even when they are not allowed: ".VEW" while a scale load is under way, and
  // ".LAY" in form pages mode.
  if (!TypeListHas(vars_.AllowedExts, type) &&
      !(type == QLatin1String(".VEW") && ScaleLoadState != 0) &&
      !(type == QLatin1String(".LAY") && settings_.FormPagesMode)) {
    prompts_.Msg(QStringLiteral("You cannot load ") + vars_.SelectedName +
                     QStringLiteral(" at this point.\rSee the Show list for valid file types."),
                 Buttons::OK, QStringLiteral("Bad File Type"));
    return false;
  }
  // A scale load always reads the short name's ".VEW" file from the scale folder.
  if (ScaleLoadState != 0)
    vars_.SelectedName =
        JoinName(settings_.ScaleFolder, Shorteer(vars_.SelectedName) + QStringLiteral(".VEW"));
  // A library reference goes to the piece lookup. Both Stop and Switched keep the form open.
  if (vars_.ResultCode != 1) return LookUpPiece() == Lookup::Found;

  // The name repair walks ProgramFolder, which nothing sets: a failed load renames nothing.
  const QString& root = settings_.ProgramFolder;
  // Existence is tested again after each rename walk; only when all tests fail is a message shown.
  if (FixSpaceBeforeMark(vars_.SelectedName)) RenameSpacedFiles(root);
  if (Exists(vars_.SelectedName)) return true;
  RenameSpacedFiles(root);
  if (Exists(vars_.SelectedName)) return true;
  if (FileIsEmpty)
    prompts_.Msg(QStringLiteral("The file ") + vars_.SelectedName +
                     QStringLiteral(" is empty and cannot be loaded."),
                 Buttons::OK, QStringLiteral("File Empty"));
  else
    prompts_.Msg(QStringLiteral("The file ") + vars_.SelectedName + QStringLiteral(" was not found"),
                 Buttons::OK, QStringLiteral("File Not Found"));
  return false;
}

// The record of a library reference's piece, trying the STANDARD library when the first fails.
FileSelect::Lookup FileSelect::LookUpPiece() {
  const QString& libraryFolder = settings_.folders.LibraryFolder;
  // Runs only while no record is known, so a record set earlier is kept. There are at most two
  // passes, because the fallback is cleared once it has been used.
  while (vars_.LibRecNo == 0) {
    const qsizetype p = vars_.SelectedName.indexOf(QLatin1Char(','));
    const QString library = vars_.SelectedName.left(p).toUpper();
    // The index file is the code plus "_.A@R", found in the library folder without regard to case.
    // An invalid code gives no index and the missing-library message.
    const QString index =
        IsValidLibraryCode(library)
            ? FindInFolderNoCase(libraryFolder, library + QStringLiteral("_.A@R"), EntryKind::File)
            : QString();
    if (index.isEmpty() || !FileExists(index)) {
      prompts_.Msg(QStringLiteral("The ") + library +
                       QStringLiteral(" Library does not exist.  Try again."),
                   Buttons::OK, QStringLiteral("Missing Library"));
      return Lookup::Stop;
    }
    LibraryName = library;
    const QString rest = vars_.SelectedName.mid(p + 1);
    const QString piece = rest.toUpper();
    // An unreadable index parses as an empty list, so it falls through to the not-found paths.
    for (const LibIndexEntry& entry : ParseLibraryIndex(ReadTextLines(index).value_or(QStringList{}))) {
      if (entry.name != piece) continue;
      vars_.LibRecNo = entry.record;
      return Lookup::Found;
    }
    const QString text = view_.FileNameBox;
    // A plain name typed without a comma can also be a ".fur" piece file. The project folder is
    // tried first, then the global folder.
    if (!text.contains(QLatin1Char(',')) && IsPlainName(text)) {
      for (const QString& folder : {ProjectDirKey, settings_.folders.GlobalFolder}) {
        const QString furniture = JoinName(folder, text + QStringLiteral(".fur"));
        if (!Exists(furniture)) continue;
        vars_.SelectedName = furniture;
        return Lookup::Found;
      }
    }
    // Nothing after the comma switches the Show list to that library's entry. A library with no
    // entry in the list stops without a message.
    if (TrimBlanks(rest).isEmpty()) {
      // "CODE," typed: show that library's pieces instead.
      const QString wanted = QStringLiteral("- ") + TrimBlanks(library) + QStringLiteral(" Library");
      // LibNames is read from index 1, and never past kMaxLibraries.
      for (int i = 1; i <= std::min<int>(libraries_.LibCount, kMaxLibraries); ++i) {
        const QString& libName = libraries_.LibNames[static_cast<std::size_t>(i)];
        if (!libName.contains(wanted)) continue;
        const int entry = static_cast<int>(view_.ShowWhatItems.indexOf(LibraryEntryText(libName)));
        if (entry < 0) break;
        ShowType = QStringLiteral(".LIB");
        ShowIndexSetByCode = true;
        ShowWhat_Click(entry);
        return Lookup::Switched;
      }
      return Lookup::Stop;
    }
    // With no fallback, because the STANDARD library was typed or the fallback was already used,
    // the user is told and the form stays open.
    if (fallback_.isEmpty()) {
      prompts_.Msg(TrimBlanks(rest) + QStringLiteral(" - Piece not found in ") + LibraryName +
                       QStringLiteral(" furniture library.  Try again."),
                   Buttons::OK, QStringLiteral("Not found"));
      return Lookup::Stop;
    }
    vars_.SelectedName = fallback_;
    fallback_.clear();
  }
  return Lookup::Found;
}

// Step 5: hand the result to the caller and close.
void FileSelect::Accept() {
  // Checked options are marked "OK", stopping at the first hidden one, as New does with the flags.
  for (std::size_t i = 0; i < 4; ++i) {
    if (!view_.OptionVisible[i]) break;
    if (view_.RadioChecked[i]) vars_.OptionStrings[i] = QStringLiteral("OK");
  }
  // Wizard names keep their case; all others are upper-cased.
  if (ShowType != QLatin1String(".WIZ")) vars_.SelectedName = vars_.SelectedName.toUpper();
  vars_.DefaultExt = ShowType;
  // The library name is padded or cut to the 12 characters the caller expects.
  vars_.CurrentLibrary = PadOrCut(LibraryName, 12);
  QString rel = vars_.SelectedName;
  const QString current = settings_.CurrentFolder.toUpper();
  // The current folder is stripped only when a separator follows it. With "C:/D", "C:/D/HOUSE.LAY"
  // becomes "HOUSE.LAY", but "C:/DX/A.LAY" is left whole.
  if (!current.isEmpty() && rel.size() > current.size() &&
      rel.toUpper().startsWith(current) &&
      (rel[current.size()] == QLatin1Char('/') || rel[current.size()] == QLatin1Char('\\')))
    rel.remove(0, current.size() + 1);
  // The title drops the four-character type, so "HOUSE.LAY" becomes "HOUSE". A library reference
  // is kept whole, and a name shorter than four characters gives an empty title.
  vars_.SelectedTitle = ShowType == QLatin1String(".LIB") ? rel : rel.left(std::max<qsizetype>(rel.size() - 4, 0));
  UnloadFileSelect();
}

void FileSelect::FoldersButton_Click() {
  // The design folder is remembered so that CurrentFolder can be put back whatever the dialog did
  // to it.
  vars_.LastDialogFolder = settings_.folders.DesignFolder;
  const auto recover = [this](bool pictureMode) {
    if (!vars_.LastDialogFolder.isEmpty()) settings_.CurrentFolder = vars_.LastDialogFolder;
    if (pictureMode)
      vars_.SelectedName.clear();
    else
      FromWindowsMenu = false;
  };
  desktop::FileDialogRequest request;
  request.folder = settings_.CurrentFolder;
  // A background picture only records the chosen name; no commit runs.
  if (vars_.DialogParam == QLatin1String("GetPictureFile")) {
    request.title = QStringLiteral("Select Background Picture");
    request.filter = QtFilterFromPipes(QStringLiteral(
        "JPG Images (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|PNG Images (*.png)|*.png|"));
    const std::optional<QString> chosen = prompts_.OpenFileDialog(request);
    if (!chosen || chosen->isEmpty()) {
      recover(true);
      return;
    }
    if (!vars_.LastDialogFolder.isEmpty()) settings_.CurrentFolder = vars_.LastDialogFolder;
    vars_.SelectedName = chosen->toUpper();
    return;
  }
  request.fileName = vars_.SelectedName;
  request.filter = QtFilterFromPipes(DialogFilter);
  std::optional<QString> chosen;
  if (vars_.LoadMode) {
    request.title = QStringLiteral("File to Load");
    chosen = prompts_.OpenFileDialog(request);
  } else {
    request.title = QStringLiteral("File to Save");
    chosen = prompts_.SaveFileDialog(request);
  }
  if (!chosen || chosen->isEmpty()) {
    recover(false);
    return;
  }
  if (!vars_.LastDialogFolder.isEmpty()) settings_.CurrentFolder = vars_.LastDialogFolder;
  // A save chosen through this dialog sets FromWindowsMenu, so SaveChecks does not ask about
  // overwriting.
  if (!vars_.LoadMode) FromWindowsMenu = true;
  vars_.SelectedName = chosen->toUpper();
  // The chosen file becomes the passed name, which ResolveTyped uses when nothing was typed.
  view_.PassedName = vars_.SelectedName;
  FixKill();
  SetFileNameBox(vars_.SelectedName);
  // Relative names are read against the design folder during the commit.
  if (!settings_.folders.DesignFolder.isEmpty())
    settings_.CurrentFolder = settings_.folders.DesignFolder;
  // Commits as if Load/Save were clicked. Afterwards recover clears FromWindowsMenu, whether the
  // commit closed the form or not.
  Button_Click(3);
  recover(false);
}

}  // namespace trinkora::carried
