/*
 * Helpers behind the file selection form: they build the show list of file types, decide which
 * folder and pattern feed the file list, rebuild an item's full path, resolve names
 * case-insensitively and pick the picture that previews an entry. Most take plain values or
 * request structs and return a value; the disk is reached through passed-in exists callbacks or in
 * the listing, resolving and reading helpers. A type is a four-character extension with a leading
 * dot, blank-padded when shorter (".PLN", ".X  "), and a type list is such codes written back to
 * back.
 */
#include "carried/file_select_rules.h"

#include "carried/blank_trim.h"
#include "carried/number_entry.h"
#include "common/rounding.h"
#include "common/win1252.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace trinkora::carried {

namespace {

// Both slash and backslash count as folder separators throughout.
bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// A negative count gives an empty string, so padding wider than the space left simply drops.
QString Blanks(qsizetype n) { return QString(std::max<qsizetype>(n, 0), QLatin1Char(' ')); }

// WhenShowType selects a row's entry only when its type is the requested show type, Always selects
// it whenever it is listed, and Never does not select it. Because each selection overwrites the
// previous one, the last selected entry in table order wins.
enum class Preselect { WhenShowType, Always, Never };

// One show-list row per type: up to two captions, the blank padding put between caption and type,
// and a filter of label|pattern| pairs.
struct TypeRow {
  const char* ext;
  const char* labels[2];
  int blanks;
  const char* filter;
  Preselect rule;
};

// The show list's entries per type, in master order.
constexpr TypeRow kTypeRows[] = {
    {".PLN", {"Plans", nullptr}, 65, "Plans (*.pln)|*.pln|", Preselect::WhenShowType},
    {".ROO", {"3D Plans", nullptr}, 62, "3D Plans (*.roo)|*.roo|", Preselect::WhenShowType},
    {".ARR", {"Arrangements", nullptr}, 58, "Arrangements (*.arr)|*.arr|",
     Preselect::WhenShowType},
    {".VEW", {"Views", nullptr}, 65, "Views (*.vew)|*.vew|", Preselect::WhenShowType},
    {".LAY", {"Pages", nullptr}, 65, "Pages (*.lay)|*.lay|", Preselect::WhenShowType},
    {".PNT", {"Paintings", nullptr}, 61, "Paintings (*.pnt)|*.pnt|", Preselect::WhenShowType},
    {".FUR", {"Project Furniture", nullptr}, 53, "Furniture (*.fur)|*.fur|",
     Preselect::WhenShowType},
    {".GLO", {"My Library Furniture", nullptr}, 54, nullptr, Preselect::Always},
    {".LIB", {nullptr, nullptr}, 0, nullptr, Preselect::Never},
    {".LIS", {"Lists", nullptr}, 65, "Lists (*.lis)|*.lis|", Preselect::WhenShowType},
    {".MDB", {"Catalogs", nullptr}, 62, "Catalogs (*.mdb)|*.mdb|", Preselect::WhenShowType},
    {".WMF", {"Global Metafile", "Metafile"}, 62, "MetaFiles (*.wmf)|*.wmf|", Preselect::Always},
    {".BMP", {"Global Bitmaps", "Bitmaps"}, 62, "Bitmaps (*.bmp)|*.bmp|", Preselect::Always},
    {".JPG", {"JPG Images", nullptr}, 62, "JPG Images (*.jpg)|*.jpg|", Preselect::Always},
    {".VRM", {"Movies", nullptr}, 62, "Movies (*.vrm)|*.vrm|", Preselect::Always},
    {".DXF", {"DXF File", nullptr}, 62, "DXF File (*.dxf)|*.dxf|", Preselect::Always},
    {".WIZ", {nullptr, nullptr}, 62, "Wizard Files (*.wiz)|*.wiz|", Preselect::Never},
    {".X  ", {"X File", nullptr}, 62, "X File (*.x  )|*.x  |", Preselect::Always},
};

// Wizard kinds 0 to 4 index these names; kind 4 uses the global wizard folder when folders are
// chosen.
constexpr const char* kWizardNames[5] = {"Local", "Private", "Remote", "Other", "Global"};

}  // namespace

// Tests only at four-character steps, so codes are never matched across neighbours: ".PLN.ROO"
// finds ".ROO" at offset 4 but never tries ".LN." at 1. A trailing partial code is ignored, and a
// type not four characters long is never found.
bool TypeListHas(const QString& list, const QString& ext) {
  if (ext.size() != 4) return false;
  for (qsizetype i = 0; i + 4 <= list.size(); i += 4)
    if (QStringView(list).mid(i, 4) == ext) return true;
  return false;
}

// An empty folder returns the name alone; a '/' is added only when the folder does not already end
// in a separator ("docs" + "x" gives "docs/x", and "docs/" gives the same).
QString JoinName(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (IsSeparator(folder.back())) return folder + name;
  return folder + QLatin1Char('/') + name;
}

QString NamePart(const QString& name) { return StoredBareName(name); }

// Any dot in the bare name counts as an extension.
bool HasExtension(const QString& name) { return NamePart(name).contains(QLatin1Char('.')); }

// Rejects empty, ".", "..", and any name with a slash, backslash or colon, so a plain name can
// only denote an entry inside its folder.
bool IsPlainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !std::any_of(name.begin(), name.end(),
                      [](QChar c) { return IsSeparator(c) || c == QLatin1Char(':'); });
}

// A leading '/' restarts from the root; otherwise the walk starts at base, and an empty base gives
// an empty result. Each part is matched without case, earlier parts as folders and the last as
// kind, and any miss returns empty. With no parts, a file request fails and a folder request
// returns the start only if it is a directory.
QString ResolveName(const QString& base, const QString& name, EntryKind kind) {
  const bool absolute = !name.isEmpty() && name.front() == QLatin1Char('/');
  QString current = absolute ? QStringLiteral("/") : base;
  if (current.isEmpty()) return {};
  const QStringList parts = SplitStoredName(name);
  if (parts.isEmpty()) {
    if (kind == EntryKind::File) return {};
    return QFileInfo(current).isDir() ? current : QString();
  }
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    current = FindInFolderNoCase(current, parts[i], last ? kind : EntryKind::Folder);
    if (current.isEmpty()) return {};
  }
  return current;
}

// Only trailing blanks are removed: ".X  " gives ".X".
QString TypeSuffix(const QString& type) {
  QString s = type;
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

QString NameType(const QString& name) {
  if (NamePart(name).endsWith(QLatin1String(".X"), Qt::CaseInsensitive))
    return name.right(2) + QStringLiteral("  ");
  return name.right(4);
}

// Turns label|pattern pairs into a Qt filter string. The label is cut before '(' and trimmed, and
// the pattern is given in both cases, so "Plans (*.pln)|*.pln|" gives "Plans (*.pln *.PLN)". A
// trailing unpaired piece and pairs with an empty pattern are skipped, and several filters are
// joined with ";;".
QString QtFilterFromPipes(const QString& pipes) {
  const QStringList parts = pipes.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern = TypeSuffix(parts[i + 1]);
    if (pattern.isEmpty()) continue;
    const qsizetype open = parts[i].indexOf(QLatin1Char('('));
    const QString label = TypeSuffix(open > 0 ? parts[i].left(open) : parts[i]);
    filters << QStringLiteral("%1 (%2 %3)").arg(label, pattern.toLower(), pattern.toUpper());
  }
  return filters.join(QStringLiteral(";;"));
}

// Replaces the second-to-last character with '@': "x.VEW" gives "x.V@W" and "x.FUR" gives "x.F@R".
// Names shorter than two characters are returned unchanged.
QString CompanionName(const QString& name) {
  if (name.size() < 2) return name;
  QString q = name;
  q[q.size() - 2] = QLatin1Char('@');
  return q;
}

// Parses "caption^types": text after the first caret, upper-cased, is the type list, and hasTypes
// is set even when it is empty. A leading '~' is removed and marks the option disabled;
// "~Open^.pln" gives caption "Open", types ".PLN", disabled. Captions containing "a new version"
// are tall.
OptionDef ParseOption(const QString& entry) {
  OptionDef def;
  const qsizetype caret = entry.indexOf(QLatin1Char('^'));
  if (caret >= 0) {
    def.hasTypes = true;
    def.types = entry.mid(caret + 1).toUpper();
    def.caption = entry.left(caret);
  } else {
    def.caption = entry;
  }
  if (def.caption.startsWith(QLatin1Char('~'))) {
    def.caption.remove(0, 1);
    def.disabled = true;
  }
  def.tall = def.caption.contains(QLatin1String("a new version"));
  return def;
}

// An empty name box, type .LIB or library mode gives false first and libraryMode second. Otherwise
// the first value is true except for .LAY when not loading, and the second is false.
KillAlbum FixKillRule(bool nameBoxEmpty, const QString& showType, bool libraryMode,
                      bool loadMode) {
  if (nameBoxEmpty || showType == QLatin1String(".LIB") || libraryMode)
    return {false, libraryMode};
  return {!(showType == QLatin1String(".LAY") && !loadMode), false};
}

// A name without an extension fills both the caption and the name box as given. With an extension,
// the companion picture is looked for first; for views a missing "house.V@W" falls back to
// "house.BMP". The box text is then the name without the project folder and the show type, so
// "proj/house.VEW" with project "proj" and type ".VEW" gives "house".
PassedNameSetup SetUpPassedName(const QString& selectedName, const QString& projectDirKey,
                                const QString& showType,
                                const std::function<bool(const QString&)>& exists) {
  PassedNameSetup out;
  if (selectedName.isEmpty()) return out;
  if (!HasExtension(selectedName)) {
    out.passedCaption = selectedName;
    out.fileNameBox = selectedName;
    return out;
  }
  out.passedCaption = selectedName;
  QString candidate = CompanionName(selectedName);
  if (exists(candidate)) {
    out.previewFile = candidate;
    out.previewFound = true;
  } else if (candidate.endsWith(QLatin1String(".V@W"), Qt::CaseInsensitive)) {
    candidate = candidate.left(candidate.size() - 3) + QStringLiteral("BMP");
    if (exists(candidate)) {
      out.previewFile = candidate;
      out.previewFound = true;
    }
  }
  // The project folder is dropped only when the name starts with it and a separator after it.
  QString shown = selectedName;
  // The size check comes first, so the character after the folder can be read without running off
  // the end.
  if (!projectDirKey.isEmpty() && shown.size() > projectDirKey.size() &&
      shown.startsWith(projectDirKey, Qt::CaseInsensitive) && IsSeparator(shown[projectDirKey.size()]))
    shown.remove(0, projectDirKey.size() + 1);
  // This suffix test is case-sensitive, so ".vew" is not removed for show type ".VEW".
  if (showType.size() == 4 && shown.endsWith(showType)) shown.chop(4);
  if (shown.contains(QLatin1Char(':')) || HasExtension(shown) ||
      std::any_of(shown.begin(), shown.end(), IsSeparator) || shown.isEmpty()) {
    // Not a plain name: the form starts as if nothing had been passed.
    const bool found = out.previewFound;
    // Only the preview-found flag survives the reset; the caption, box text and preview file are
    // cleared.
    out = PassedNameSetup{};
    out.previewFound = found;
    return out;
  }
  out.fileNameBox = shown;
  return out;
}

// Centres the form on the host, then keeps it at or beyond zero, then inside the screen's right
// and bottom edges. Host (100,100) 800 x 600 and form 500 x 400 give (250,200); the screen limit
// is applied last, so it wins when the two conflict.
QPoint CentreOnHost(const QRect& host, const QSize& formSize, const QSize& screenSize) {
  int left = host.left() + (host.width() - formSize.width()) / 2;
  int top = host.top() + (host.height() - formSize.height()) / 2;
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (left + formSize.width() > screenSize.width()) left = screenSize.width() - formSize.width();
  if (top + formSize.height() > screenSize.height())
    top = screenSize.height() - formSize.height();
  return {left, top};
}

// Three blanks, the name padded to 70 columns, then ".LIB", so entries line up and end in their
// type code; names longer than 70 get no padding.
QString LibraryEntryText(const QString& libName) {
  return Blanks(3) + libName + Blanks(70 - libName.size()) + QStringLiteral(".LIB");
}

// Walks kTypeRows in table order and keeps only allowed types. Each entry is caption, blanks,
// type, so its last four characters give the type back. Rows with two captions add both, and a
// selection then falls on the second. The .LIB row adds one entry per library from index 1 up to
// LibCount, capped at kMaxLibraries, and selects the one whose name, less its last 8 characters
// and upper-cased, ends in "- " plus the library name.
ShowList BuildShowList(const ShowListRequest& request) {
  ShowList out;
  const auto add = [&out](const QString& text) { out.entries << text; };
  // Selection always points at the entry added last.
  const auto preselect = [&out] { out.selected = static_cast<int>(out.entries.size()) - 1; };
  for (const TypeRow& row : kTypeRows) {
    const QString ext = QLatin1String(row.ext);
    if (!TypeListHas(request.allowedExts, ext)) continue;
    if (ext == QLatin1String(".LIB")) {
      const QString target = QStringLiteral("- ") + request.libraryName;
      const int count = request.libraries ? request.libraries->LibCount : 0;
      for (int i = 1; i <= std::min(count, kMaxLibraries); ++i) {
        const QString& name = request.libraries->LibNames[static_cast<std::size_t>(i)];
        add(LibraryEntryText(name));
        if (request.showType != ext) continue;
        const QString bare = name.left(std::max<qsizetype>(name.size() - 8, 0));
        if (bare.size() > target.size() && bare.toUpper().endsWith(target)) preselect();
      }
      continue;
    }
    if (ext == QLatin1String(".WIZ")) {
      bool wizardSelected = false;
      // The first present wizard kind is selected; a later one replaces it only if it is the
      // requested kind.
      for (int kind = 0; kind < 5; ++kind) {
        if (!request.wizardPresent[static_cast<std::size_t>(kind)]) continue;
        add(QLatin1String(kWizardNames[kind]) + QStringLiteral(" Wizard Projects") + Blanks(62) +
            ext);
        if (kind == request.wizardKind || !wizardSelected) {
          preselect();
          wizardSelected = true;
        }
      }
      out.dialogFilter += QLatin1String(row.filter);
      continue;
    }
    for (const char* label : row.labels)
      if (label) add(QLatin1String(label) + Blanks(row.blanks) + ext);
    if (row.filter) out.dialogFilter += QLatin1String(row.filter);
    if (row.rule == Preselect::Always || (row.rule == Preselect::WhenShowType && ext == request.showType))
      preselect();
  }
  return out;
}

// Entries end in their type code, so the last four characters give the show type.
QString ShowTypeOfEntry(const QString& entry) { return entry.right(4); }

ListSource ChooseListSource(const ListSourceRequest& r) {
  using Branch = ListSource::Branch;
  ListSource s;
  const QString show8 = r.showText.left(8);
  const bool global = show8.startsWith(QLatin1String("Global"));
  // Global entries in scale-load state -2, kit mode and library mode take the kit branch before
  // any type test, so they override .WIZ and .LIB; with none of these tests true, the branch keeps
  // the value ListSource starts with.
  if ((global && r.scaleLoadState == -2) || r.kitMode || r.libraryMode) {
    s.branch = Branch::KitFurniture;
  } else if (r.showType == QLatin1String(".WIZ")) {
    s.branch = Branch::Wizard;
  } else if (r.showType == QLatin1String(".GLO")) {
    s.branch = Branch::KitFurniture;
  } else if (r.showType == QLatin1String(".LIB")) {
    s.branch = Branch::Library;
  }

  switch (s.branch) {
    case Branch::Wizard: {
      // These are the first eight characters of the wizard entries built from kWizardNames, such
      // as "Local Wi" from "Local Wizard Projects".
      constexpr const char* kShow8[5] = {"Local Wi", "Private ", "Remote W", "Other Wi", "Global W"};
      for (int kind = 0; kind < 5; ++kind) {
        if (show8 != QLatin1String(kShow8[kind])) continue;
        const QString folder = kind == 4 ? r.globalWizardFolder : r.wizardFolders[static_cast<std::size_t>(kind)];
        // An empty wizard folder leaves the folder empty, and the pattern and kind are still set.
        if (!folder.isEmpty()) s.folder = JoinName(folder, QStringLiteral("Wizard"));
        s.pattern = QStringLiteral("*.wiz");
        s.wizardKind = static_cast<std::int16_t>(kind);
      }
      break;
    }
    case Branch::KitFurniture:
      if (r.formPagesMode) {
        s.folder = r.globalFolder;
        s.pattern = QStringLiteral("Form*.LAY");
      } else if (r.scaleLoadState == -1 || r.kitMode || r.libraryMode) {
        if (r.libraryMode) {
          s.folder = r.libraryFolder;
          s.pattern = QStringLiteral("*.ARR");
        } else if (r.scaleLoadState == -1) {
          s.folder = r.scaleFolder;
          s.pattern = QStringLiteral("Scale*.VEW");
        } else {
          s.folder = r.globalFolder;
          s.pattern = QStringLiteral("*.ARR");
        }
      } else if (r.scaleLoadState == -2) {
        s.folder = r.globalFolder;
        // "Global B" entries (bitmaps) list .BMP files; other global entries in this state list
        // .WMF.
        s.pattern = show8 == QLatin1String("Global B") ? QStringLiteral("*.BMP") : QStringLiteral("*.WMF");
      } else {
        s.folder = r.globalFolder;
        s.pattern = QStringLiteral("*.FUR");
      }
      break;
    case Branch::Library: {
      // The library name is the text after " - " up to the next blank, upper-cased; the blank
      // padding of library entries ends it.
      const qsizetype dash = r.showText.indexOf(QLatin1String(" - "));
      if (dash >= 0) {
        const qsizetype p1 = dash + 3;
        qsizetype p2 = r.showText.indexOf(QLatin1Char(' '), p1);
        if (p2 < 0) p2 = r.showText.size();
        s.libraryName = r.showText.mid(p1, p2 - p1).toUpper();
      }
      s.folder = r.libraryFolder;
      break;
    }
    case Branch::PlainFolder:
      s.skipNew = true;
      if (r.dxfOptionChosen) {
        s.folder = r.filesFolder.isEmpty() ? QString() : JoinName(r.filesFolder, QStringLiteral("DXF"));
        s.pattern = QStringLiteral("*.dxf");
      } else {
        const bool globalPictures =
            show8 == QLatin1String("Global B") || show8 == QLatin1String("Global M");
        s.folder = globalPictures ? r.globalFolder : r.projectDirKey;
        s.inBase = !globalPictures && r.projectDirKey.isEmpty();
        // The pattern drops trailing blanks from the type, so ".X  " becomes "*.X". inBase is set
        // when there is no project folder.
        s.pattern = QStringLiteral("*") + TypeSuffix(r.showType);
      }
      break;
  }
  return s;
}

// Matches files, not folders, against the wildcard without case, sorted by name ignoring case;
// names starting with a dot are skipped, and an empty folder gives an empty list.
QStringList ListFolderNoCase(const QString& folder, const QString& pattern) {
  if (folder.isEmpty()) return {};
  QString p = pattern;
  while (p.endsWith(QLatin1Char(' '))) p.chop(1);
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                              QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  const QStringList files =
      QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& f : files)
    if (!f.startsWith(QLatin1Char('.')) && re.match(f).hasMatch()) out << f;
  return out;
}

// Plain-folder names lose everything from the last dot ("a.b.pln" gives "a.b"); other branches
// drop the last four characters, so "Scale1.VEW" gives "Scale1".
QString ListItemName(const QString& file, ListSource::Branch branch) {
  if (branch == ListSource::Branch::PlainFolder) {
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? file.left(dot) : file;
  }
  return file.left(std::max<qsizetype>(file.size() - 4, 0));
}

// Each line is a name, a space, then a record number. Lines starting with "###" after trimming,
// lines without a space and lines whose text after the space does not yield a 32-bit number are
// skipped.
std::vector<LibIndexEntry> ParseLibraryIndex(const QStringList& lines) {
  std::vector<LibIndexEntry> out;
  for (const QString& line : lines) {
    if (TrimBlanks(line).left(3) == QLatin1String("###")) continue;
    const qsizetype p = line.indexOf(QLatin1Char(' '));
    if (p < 0) continue;
    const std::optional<std::int32_t> record = ToInt32(LeadingNumber(line.mid(p + 1)));
    if (!record) continue;
    out.push_back({line.left(p), *record});
  }
  return out;
}

// Gives nullopt for an empty path, a file that will not open, or one over 16 MiB (16,777,216
// bytes). Bytes are decoded as Windows-1252, split on line feeds, and a final carriage return is
// removed from each line, so CRLF files read the same as LF files.
std::optional<QStringList> ReadTextLines(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  constexpr qint64 kMaxBytes = 16 << 20;
  if (file.size() > kMaxBytes) return std::nullopt;
  const QString text = FromWin1252(file.readAll());
  QStringList lines = text.split(QLatin1Char('\n'));
  // A file ending in a newline leaves one empty piece after the split, which is dropped here.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  return lines;
}

// Columns are the list width over the widest text plus 12, at least one: 360 / (100 + 12) gives 3.
// A non-positive denominator also gives 1.
int ListColumns(int listWidth, int widestText) {
  const int n = widestText + 12 > 0 ? listWidth / (widestText + 12) : 1;
  return std::max(n, 1);
}

// Rebuilds an item's full path by choosing the folder and type for its source as ChooseListSource
// does, and appending the type without trailing blanks to the item name t.
QString ItemFullPath(const ItemPathRequest& request, const QString& t) {
  const ListSourceRequest& r = request.source;
  const QString show8 = r.showText.left(8);
  const auto in = [&t](const QString& folder, const QString& ext) {
    return JoinName(folder, t + TypeSuffix(ext));
  };
  const QString pictureType =
      show8 == QLatin1String("Global B") ? QStringLiteral(".BMP") : QStringLiteral(".WMF");
  if (r.scaleLoadState == -2 && show8.startsWith(QLatin1String("Global")))
    return in(r.globalFolder, pictureType);
  if (r.showType == QLatin1String(".GLO")) {
    if (r.formPagesMode) return in(r.globalFolder, QStringLiteral(".LAY"));
    if (r.scaleLoadState == -1 || r.kitMode || r.libraryMode) {
      if (r.libraryMode) return in(r.libraryFolder, QStringLiteral(".ARR"));
      if (r.scaleLoadState == -1) return in(r.globalFolder, QStringLiteral(".VEW"));
      return in(r.globalFolder, QStringLiteral(".ARR"));
    }
    if (r.scaleLoadState == -2) return in(r.globalFolder, pictureType);
    return in(r.globalFolder, QStringLiteral(".FUR"));
  }
  if (r.showType == QLatin1String(".WIZ")) {
    // A wizard kind outside 0 to 4 gives an empty folder, so the path starts at "WIZARD".
    const QString folder = request.wizardKind == 4
                               ? r.globalWizardFolder
                               : (request.wizardKind >= 0 && request.wizardKind < 4
                                      ? r.wizardFolders[static_cast<std::size_t>(request.wizardKind)]
                                      : QString());
    return in(JoinName(folder, QStringLiteral("WIZARD")), QStringLiteral(".WIZ"));
  }
  if (show8 == QLatin1String("Global B") || show8 == QLatin1String("Global M") || r.kitMode ||
      r.libraryMode)
    return in(r.libraryMode ? r.libraryFolder : r.globalFolder, r.showType);
  if (r.dxfOptionChosen) return in(JoinName(r.filesFolder, QStringLiteral("DXF")), QStringLiteral(".dxf"));
  return in(r.projectDirKey, r.showType);
}

PreviewChoice ChoosePreview(const QString& fullPath,
                            const std::function<bool(const QString&)>& exists) {
  using Kind = PreviewChoice::Kind;
  const QString q = CompanionName(fullPath);
  if (exists(q)) {
    return {q.endsWith(QLatin1String(".F@R"), Qt::CaseInsensitive) ? Kind::KitPicture
                                                                    : Kind::Picture,
            q};
  }
  QString r = fullPath.toUpper();
  for (const char* ext : {".PNT", ".VEW"}) {
    if (!r.endsWith(QLatin1String(ext))) continue;
    const QString bmp = r.left(r.size() - 3) + QStringLiteral("BMP");
    if (exists(bmp)) r = bmp;
  }
  if (r.endsWith(QLatin1String(".BMP")) || r.endsWith(QLatin1String(".WMF")))
    return exists(r) ? PreviewChoice{Kind::FittedPicture, r} : PreviewChoice{};
  if (r.endsWith(QLatin1String(".VRM"))) {
    qsizetype sep = r.size();
    while (sep > 0 && !IsSeparator(r[sep - 1])) --sep;
    const qsizetype dot = r.lastIndexOf(QLatin1Char('.'));
    // "DIR/TOUR.VRM" gives "DIR/JPG/TOUR-MOVIE.jpg": the folder part, "JPG/", the bare name, then
    // the suffix.
    const QString movie = r.left(sep) + QStringLiteral("JPG/") + r.mid(sep, dot - sep) +
                          QStringLiteral("-MOVIE.jpg");
    if (exists(movie)) return {Kind::FittedPicture, movie};
  }
  return {};
}

// Fits a picture into an 84-pixel square centred in the 96-pixel preview with a 6-pixel margin;
// the longer side becomes 84. A 200 x 100 picture gives 84 x 42 at (6,27), a square fills the
// whole 84 x 84, and a non-positive size gives an empty rectangle.
QRectF PreviewFitRect(double w, double h) {
  constexpr float kInner = 84;
  constexpr float kMargin = 6;
  if (w <= 0 || h <= 0) return {};
  float dw, dh, x, y;
  if (w > h) {
    dw = kInner;
    dh = static_cast<float>(h) * kInner / static_cast<float>(w);
    x = 0;
    y = (kInner - dh) / 2;
  } else {
    dh = kInner;
    dw = static_cast<float>(w) * kInner / static_cast<float>(h);
    y = 0;
    x = (kInner - dw) / 2;
  }
  return {x + kMargin, y + kMargin, dw, dh};
}

}  // namespace trinkora::carried
