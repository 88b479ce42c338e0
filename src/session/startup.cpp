#include "session/startup.h"

#include "common/file_utils.h"
#include "common/win1252.h"
#include "session/last_ornament.h"
#include "document/ornament_file.h"
#include "document/save_places.h"
#include "platform/archive/zip_archive.h"
#include "platform/files/file_copy.h"
#include "platform/files/regular_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace trinkora {

namespace {

// Whether a and b, both open, hold the same bytes from their starts.
bool SameContent(QFile& a, QFile& b) {
  if (a.size() != b.size() || !a.seek(0) || !b.seek(0)) return false;
  while (!a.atEnd()) {
    if (a.read(1 << 16) != b.read(1 << 16)) return false;
  }
  return true;
}

// What holds a name in a folder. Only a regular file (or a link to one) is ever opened to be
// compared: a named pipe would hold the start in open() for good, and a device or a socket is
// no document. A link to nothing holds its name too (the copy could not take it).
enum class NameHolder { Nothing, RegularFile, Other };

NameHolder HolderOf(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  // A name that cannot even be looked at counts as free, as before: the copy then fails to
  // take it and the document opens where it lies.
  if (::lstat(name.constData(), &status) != 0) return NameHolder::Nothing;
  if (S_ISLNK(status.st_mode) && ::stat(name.constData(), &status) != 0) return NameHolder::Other;
  return S_ISREG(status.st_mode) ? NameHolder::RegularFile : NameHolder::Other;
}

bool SameContent(const QString& path, QFile& source) {
  QFile file;
  return HolderOf(path) == NameHolder::RegularFile && files::OpenRegularFile(file, path) &&
         SameContent(file, source);
}

// A name in folder for title with ".orn" that is free or holds a file with what source holds.
QString FreeDocumentPath(const QString& folder, const QString& title, QFile& source) {
  const QDir dir(folder);
  QString path = dir.filePath(title + QStringLiteral(".orn"));
  for (int n = 2; HolderOf(path) != NameHolder::Nothing && !SameContent(path, source); ++n)
    path = dir.filePath(QStringLiteral("%1 (%2).orn").arg(title).arg(n));
  return path;
}

bool NameIsFree(const QString& path) { return HolderOf(path) == NameHolder::Nothing; }

constexpr const char* kNoOrnamentText = "This file is not a Trinkora ornament:\r\n";
constexpr const char* kOpenOrnamentTitle = "Open Ornament";

// An ornament document is a ZIP archive; anything else is refused before it is copied.
bool LooksLikeDocument(const QString& path) {
  QFile file;
  return files::OpenRegularFile(file, path) && file.read(4) == QByteArray("PK\x03\x04", 4);
}

bool HoldsTemporaryArchive(const QString& folder) {
  const QStringList names =
      QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return std::any_of(names.begin(), names.end(), [](const QString& name) {
    return archive::TemporaryArchiveOwner(name).has_value();
  });
}

bool IsInside(const QString& path, const QString& folder) {
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QString canonicalPath = QFileInfo(path).canonicalFilePath();
  return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

}  // namespace

bool IsDeveloperMode(const QString& programPath) {
  return QFileInfo(programPath).completeBaseName() != QLatin1String(kProductName);
}

QString VersionText() {
  return QStringLiteral("Version %1.%2.%3")
      .arg(TRINKORA_VERSION_MAJOR)
      .arg(TRINKORA_VERSION_MINOR)
      .arg(TRINKORA_VERSION_PATCH);
}

QString FormatVersionInfo(bool deviceReady) {
  return QStringLiteral("Trinkora\r\n") + VersionText() + QStringLiteral("\r\n") +
         (deviceReady ? QStringLiteral("3D preview: software renderer")
                      : QStringLiteral("(DirectX Not Working)"));
}

QString CommandLineArgument(const QStringList& arguments) {
  if (arguments.size() < 2) return {};
  return QFile::decodeName(UnquotedArgument(QFile::encodeName(arguments.at(1))));
}

QByteArray UnquotedArgument(QByteArray argument) {
  if (argument.size() >= 2 && argument.startsWith('"') && argument.endsWith('"'))
    argument = argument.mid(1, argument.size() - 2);
  return argument;
}

QByteArray TakeDocumentArgument(int& argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return {};
  QByteArray document(argv[1]);
  for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];  // argv[argc] is the null pointer
  --argc;
  return document;
}

std::optional<StartupPlan> PrepareFolders(const QString& userDataFolder,
                                          const QString& documentsFolder,
                                          desktop::Prompts& prompts, QString& error) {
  if (userDataFolder.isEmpty() || !QDir().mkpath(userDataFolder)) {
    error = QStringLiteral("Trinkora cannot create its settings folder:\r\n") + userDataFolder;
    return std::nullopt;
  }
  StartupPlan plan;
  plan.slot = InstanceSlot::Acquire(userDataFolder);
  if (!plan.slot) {
    error = QStringLiteral("Trinkora cannot start another copy: too many copies are running.");
    return std::nullopt;
  }
  plan.folders = MakeAppFolders(userDataFolder, documentsFolder, plan.slot->Number());
  archive::SetTemporaryArchiveOwner(plan.slot->Number());
  SetSavePlacesRecord(plan.folders.DataFile(QLatin1String(kSavePlacesFile)));
  const AppFolders& f = plan.folders;

  // The lock of this number was free, so a folder of it was left by a run that did not end.
  // When that run was killed in its exit, what the exit had is kept first (and is then the last
  // ornament the question offers).
  if (FolderExists(f.InstanceFolder)) {
    KeepKilledExit(plan, prompts);
    const auto answer =
        prompts.Msg(QStringLiteral("Do you want to reload then last ornament you were working on?"),
                    desktop::Buttons::YesNo, QStringLiteral("Load Last Ornament?"));
    if (answer == desktop::Answer::No) plan.loadLast = false;
    if (FolderExists(f.InstanceFolder)) DeleteFolder(f.InstanceFolder, false, prompts);
  }
  QDir().mkpath(f.InstanceFolder);
  QDir().mkpath(f.OrnamentsFolder);
  return plan;
}

QString FreeDocumentPath(const QString& folder, const QString& title, const QString& source) {
  QFile file;
  // A file that cannot be read (or is no regular file) is the same as none.
  (void)files::OpenRegularFile(file, source);
  return FreeDocumentPath(folder, title, file);
}

void TakeCommandLineDocument(StartupPlan& plan, const QString& argument,
                             desktop::Prompts& prompts) {
  plan.documentCopy.reset();  // an earlier copy ends first
  plan.ornamentFileToLoad.clear();
  if (argument.isEmpty()) return;
  // A file that is not there (or empty, or no file to read) is told as the open command tells
  // it; the document then falls to LastOrnament.orn or the stock picture.
  if (!FileExists(argument)) {
    prompts.Msg(NoOrnamentFileText(argument));
    return;
  }
  if (!LooksLikeDocument(argument)) {
    prompts.Msg(QLatin1String(kNoOrnamentText) + argument, desktop::Buttons::OK,
                QLatin1String(kOpenOrnamentTitle));
    return;
  }
  plan.commandLineTitle = ShorteerKeepCase(argument);
  if (IsInside(argument, plan.folders.OrnamentsFolder)) {
    plan.ornamentFileToLoad = argument;
    return;
  }
  // Without a copy the document still opens from where it lies.
  plan.ornamentFileToLoad = argument;
  QFile source;
  if (!files::OpenRegularFile(source, argument)) return;
  const QString copy = FreeDocumentPath(plan.folders.OrnamentsFolder, plan.commandLineTitle, source);
  if (NameIsFree(copy)) {  // else the same document, copied in before
    plan.documentCopy = DocumentCopy::Start(source, argument, copy);
    if (!plan.documentCopy) return;
  }
  plan.ornamentFileToLoad = copy;
}

void TakeCommandLineDocument(StartupPlan& plan, const QByteArray& argument,
                             desktop::Prompts& prompts) {
  const QString path = QFile::decodeName(argument);
  if (QFile::encodeName(path) == argument) {
    TakeCommandLineDocument(plan, path, prompts);
    return;
  }
  plan.documentCopy.reset();
  plan.ornamentFileToLoad.clear();
  const qsizetype slash = argument.lastIndexOf('/');
  const QByteArray nameBytes = argument.mid(slash + 1);
  const QString name = QByteArrayView(nameBytes).isValidUtf8() ? QString::fromUtf8(nameBytes)
                                                                : FromWin1252(nameBytes);
  // What the messages call it: the name as it is read, in its folder.
  const QString shown = QFile::decodeName(argument.left(slash + 1)) + name;
  // Only a regular file with content, as FileExists asks of any other name; a FIFO of that
  // name cannot hold the start. What is wrong is told as the open command tells it.
  QFile source;
  QString why;
  if (!files::OpenRegularFileNative(source, argument, &why) || source.size() == 0) {
    struct stat status {};
    const bool missing = ::stat(argument.constData(), &status) != 0 || source.isOpen();
    // The reason is given: shown is what the messages call the file, not a path to look at.
    prompts.Msg(NoOrnamentFileText(shown, missing ? QString() : why));
    return;
  }
  if (source.read(4) != QByteArray("PK\x03\x04", 4)) {
    prompts.Msg(QLatin1String(kNoOrnamentText) + shown, desktop::Buttons::OK,
                QLatin1String(kOpenOrnamentTitle));
    return;
  }
  plan.commandLineTitle = ShorteerKeepCase(name);
  const QString copy =
      FreeDocumentPath(plan.folders.OrnamentsFolder, plan.commandLineTitle, source);
  // A free name, or the same document, copied in before. The copy lies under a temporary name
  // of the program's own until it is complete, as the copy of a document named as text does.
  // Such a name can be opened only through its copy, so a copy that fails is told.
  QString copyError;
  if (!NameIsFree(copy) ||
      files::CopyToNewFile(source.handle(), copy, &copyError,
                           archive::TemporaryCopyStem(QFileInfo(copy).fileName()))) {
    plan.ornamentFileToLoad = copy;
    return;
  }
  plan.commandLineTitle.clear();
  // The copy's error names the copy and why: "its copy "…/Groß.orn" cannot be written: …".
  prompts.Msg(NoOrnamentFileText(shown, QStringLiteral("its copy ") + copyError));
}

void ChooseLastOrnament(StartupPlan& plan) {
  if (!plan.ornamentFileToLoad.isEmpty() || !plan.loadLast) return;
  const QString last = LastOrnamentFile(plan.folders);
  if (!plan.keptAtStart.isEmpty() && FileExists(plan.keptAtStart))
    plan.ornamentFileToLoad = plan.keptAtStart;
  else if (FileExists(last))
    plan.ornamentFileToLoad = last;
}

QString SetAsideUnopenedDocument(const QString& path, const QString& folder) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  const QString name =
      QFileInfo(path).completeBaseName() + QStringLiteral(" (could not be opened ") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) +
      QLatin1Char(')');
  const QDir dir(folder);
  QString target = dir.filePath(name + QStringLiteral(".orn"));
  for (int n = 2; QFileInfo::exists(target); ++n)
    target = dir.filePath(QStringLiteral("%1 (%2).orn").arg(name).arg(n));
  return QFile::rename(path, target) ? target : QString();
}

void RemoveLeftoverSaves(const AppFolders& folders, const QStringList& moreFolders) {
  QStringList places{folders.DataFolder, folders.OrnamentsFolder, folders.FilesFolder};
  for (const QString& folder : moreFolders)
    if (!folder.isEmpty() && !places.contains(folder)) places << folder;
  const auto running = [&folders](int owner) {
    return owner > 0 && owner != folders.InstanceNumber &&
           InstanceSlot::IsHeld(folders.DataFolder, owner);
  };
  const QString record = folders.DataFile(QLatin1String(kSavePlacesFile));
  const QStringList saved = ReadSavePlaces(record);
  for (const QString& folder : saved)
    if (!places.contains(folder)) places << folder;
  for (const QString& folder : places)
    if (!folder.isEmpty()) archive::RemoveLeftoverTemporaryArchives(folder, running);
  // A noted folder stays noted only while a save of a running copy may still be under way.
  QStringList keep;
  for (const QString& folder : saved)
    if (HoldsTemporaryArchive(folder)) keep << folder;
  if (keep != saved) WriteSavePlaces(record, keep);
}

}  // namespace trinkora
