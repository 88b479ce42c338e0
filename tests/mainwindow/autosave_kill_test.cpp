// A window killed at each step of its exit, in the real window offscreen. Every moment between
// two of the exit's steps on the disk (a file opened for writing, a rename, a removal) is a
// point where it may be killed: the files as they stand just before each step, and once the
// exit is over, are copied aside, and a new start is made on each copy as on the disk after
// the kill, once answering Yes to the reload question and once No. Whatever the answer, neither
// the killed window's work nor the work of the other window, whose autosave the exit keeps
// before saving its own, is lost: Yes opens the killed window's work, No leaves it listed for a
// later start.
//
// This program puts its own open(), rename(), unlink() and rmdir() (and their relatives) in
// front of the C library's, so it is a test program of its own.

#include "document/document_files.h"
#include "session/last_ornament.h"
#include "platform/archive/zip_archive.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <cstdarg>
#include <filesystem>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// While set, every step copies the test's home aside before it is taken.
std::atomic<bool> gWatching{false};
thread_local bool tCopying = false;  // the copy's own files are no steps
std::mutex gSnapshotLock;
struct Snapshot {
  QString folder;
  QString step;  // the step about to be taken
};
std::vector<Snapshot> gSnapshots;
QString gSnapshotRoot;

void TakeSnapshot(const QString& step) {
  const std::lock_guard<std::mutex> lock(gSnapshotLock);
  tCopying = true;
  const QString to = gSnapshotRoot + QStringLiteral("/%1").arg(gSnapshots.size());
  std::error_code error;
  std::filesystem::copy(trinkora::testing::TestHome().toStdString(), to.toStdString(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::copy_symlinks,
                        error);
  if (!error) gSnapshots.push_back({to, step});
  tCopying = false;
}

template <typename Call>
auto Watched(const char* what, const char* path, Call call) {
  if (gWatching && !tCopying) TakeSnapshot(QStringLiteral("%1 %2").arg(what, path));
  return call();
}

bool Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The mode is there only when the flags create a file.
#define TRINKORA_MODE_ARGUMENT()                        \
  mode_t mode = 0;                                      \
  if (flags & (O_CREAT | O_TMPFILE)) {                  \
    va_list rest;                                       \
    va_start(rest, flags);                              \
    mode = static_cast<mode_t>(va_arg(rest, unsigned)); \
    va_end(rest);                                       \
  }

extern "C" int open(const char* path, int flags, ...) {
  TRINKORA_MODE_ARGUMENT()
  static const auto real = Real<int (*)(const char*, int, ...)>("open");
  if (!Writes(flags)) return real(path, flags, mode);
  return Watched("open", path, [&] { return real(path, flags, mode); });
}

extern "C" int open64(const char* path, int flags, ...) {
  TRINKORA_MODE_ARGUMENT()
  static const auto real = Real<int (*)(const char*, int, ...)>("open64");
  if (!Writes(flags)) return real(path, flags, mode);
  return Watched("open", path, [&] { return real(path, flags, mode); });
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
  TRINKORA_MODE_ARGUMENT()
  static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
  if (!Writes(flags)) return real(dir, path, flags, mode);
  return Watched("open", path, [&] { return real(dir, path, flags, mode); });
}

extern "C" int openat64(int dir, const char* path, int flags, ...) {
  TRINKORA_MODE_ARGUMENT()
  static const auto real = Real<int (*)(int, const char*, int, ...)>("openat64");
  if (!Writes(flags)) return real(dir, path, flags, mode);
  return Watched("open", path, [&] { return real(dir, path, flags, mode); });
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  return Watched("rename", from, [&] { return real(from, to); });
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return Watched("rename", from, [&] { return real(fromDir, from, toDir, to); });
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) {
  static const auto real =
      Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  return Watched("rename", from, [&] { return real(fromDir, from, toDir, to, flags); });
}

extern "C" int link(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("link");
  return Watched("link", to, [&] { return real(from, to); });
}

extern "C" int unlink(const char* path) {
  static const auto real = Real<int (*)(const char*)>("unlink");
  return Watched("unlink", path, [&] { return real(path); });
}

extern "C" int unlinkat(int dir, const char* path, int flags) {
  static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  return Watched("unlink", path, [&] { return real(dir, path, flags); });
}

extern "C" int remove(const char* path) {
  static const auto real = Real<int (*)(const char*)>("remove");
  return Watched("remove", path, [&] { return real(path); });
}

extern "C" int rmdir(const char* path) {
  static const auto real = Real<int (*)(const char*)>("rmdir");
  return Watched("rmdir", path, [&] { return real(path); });
}

namespace trinkora {
namespace {

using desktop::Answer;
using testing::TestPath;

void Trigger(testing::Program& p, const char* name) {
  QAction* item = p.window->findChild<QAction*>(QLatin1String(name));
  ASSERT_NE(item, nullptr) << name;
  item->trigger();
}

DocumentFiles& Doc(testing::Program& p) { return *Inside(p.window).Document(); }

// Answers the reload question as told, the offer of a kept ornament with No, and OK to the
// messages that need no answer; anything else is a failure.
struct AnsweringPrompts : desktop::Prompts {
  Answer reload = Answer::Yes;
  QStringList titles;
  QString offers;  // the texts of "Load Kept Ornament?"
  Answer MessageBox(const desktop::Message& message) override {
    titles << message.title;
    if (message.title == QLatin1String("Load Kept Ornament?")) offers += message.text;
    if (message.title == QLatin1String("Load Last Ornament?")) return reload;
    if (message.title == QLatin1String("Load Kept Ornament?")) return Answer::No;
    if (message.buttons != desktop::Buttons::OK) ADD_FAILURE() << message.text.toStdString();
    return Answer::OK;
  }
  std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
    ADD_FAILURE() << "an input box";
    return std::nullopt;
  }
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest&) override {
    ADD_FAILURE() << "a file dialog";
    return std::nullopt;
  }
  std::optional<QString> SaveFileDialog(const desktop::FileDialogRequest&) override {
    ADD_FAILURE() << "a file dialog";
    return std::nullopt;
  }
  std::optional<QColor> ColorDialog(const QColor&, const QString&) override { return std::nullopt; }
  void Beep() override {}
  desktop::ErrorChoice ErrorDialog(const QString& message) override {
    ADD_FAILURE() << message.toStdString();
    return desktop::ErrorChoice::Cancel;
  }
};

// What a document holds: its slice pictures, and the size of the first.
struct Held {
  int pictures = 0;
  QSize first;
};

Held Holds(const QString& orn) {
  Held held;
  archive::ZipReader reader;
  if (!reader.OpenArchive(orn)) return held;
  for (const QString& name : reader.MemberNames())
    held.pictures += name.startsWith("Picture") && name.endsWith(".png");
  held.first = QImage::fromData(reader.ReadMemberStart("Picture1.png", 1 << 24)).size();
  return held;
}

// The killed window's ornament: one slice from a 300 x 200 picture. The other window's: the
// three slices of the fixture.
bool IsKilledWindows(const Held& h) { return h.pictures == 1 && h.first == QSize(300, 200); }
bool IsOtherWindows(const Held& h) { return h.pictures == 3; }

// Where the work is after the start: what it opened, and what a later start opens or offers
// (the autosave and the kept list), or this start offered (and a No took off the list).
struct Found {
  bool killedLoaded = false;  // the start opened it
  bool killedListed = false;  // a later start offers it
  bool otherKept = false;     // in the autosave, guarded, listed or offered now
};

Found Look(const AppFolders& folders, const QString& loaded, const QString& offers) {
  Found found;
  found.killedLoaded = IsKilledWindows(Holds(loaded));
  found.otherKept = IsOtherWindows(Holds(LastOrnamentFile(folders))) &&
                    ReadAutosaveMark(folders).value_or(AutosaveMark{}).Unsaved();
  const QStringList listed = KeptOrnaments(folders);
  for (const QString& orn : listed) {
    found.killedListed = found.killedListed || IsKilledWindows(Holds(orn));
    found.otherKept = found.otherKept || IsOtherWindows(Holds(orn));
  }
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    for (const QString& name : QDir(parent).entryList({"Unsaved Ornament *.orn"}, QDir::Files)) {
      const QString orn = parent + "/" + name;
      found.otherKept = found.otherKept || (IsOtherWindows(Holds(orn)) &&
                                            offers.contains(QDir::toNativeSeparators(orn)));
    }
  }
  return found;
}

void CopyTree(const QString& from, const QString& to) {
  QDir(to).removeRecursively();
  std::filesystem::copy(from.toStdString(), to.toStdString(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::copy_symlinks);
}

// Two windows of one user: the other window ends first, leaving its changed ornament in the
// autosave; then the window to be killed, holding a new ornament from a picture never saved,
// ends while every step of its exit is copied aside.
void RecordTheExit() {
  const QString three = TestPath("Three.orn");
  ASSERT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), three));
  const QString picture = TestPath("photo.png");
  QImage blue(300, 200, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(picture, "PNG"));
  testing::Program killed, other;
  killed.Start();
  other.Start();
  ASSERT_TRUE(Doc(other).LoadOrnament(three));
  Trigger(other, "mnuModelReset");
  killed.prompts.Text(picture);
  Trigger(killed, "mnuLoadPic");
  Trigger(other, "mnuExit");
  gWatching = true;
  Trigger(killed, "mnuExit");
  gWatching = false;
  TakeSnapshot("none: the exit is over");
  ASSERT_FALSE(killed.window->isVisible());
}

TEST(KilledExit, NoStepOfTheExitLosesEitherWindowsWork) {
  QTemporaryDir snapshots;
  ASSERT_TRUE(snapshots.isValid());
  gSnapshotRoot = snapshots.path();
  RecordTheExit();
  if (HasFatalFailure()) return;
  ASSERT_GE(gSnapshots.size(), 20u) << "the exit writes, renames and removes its files";
  const AppFolders folders = MakeAppFolders(TestPath(".local/share/Trinkora"), TestPath("Documents"), 1);
  // The exit's very first step writes the note that an exit is under way: the first copy is
  // from before anything of the exit, the second has the note.
  const QString note = "/.local/share/Trinkora/Instance1/ExitUnderWay.txt";
  EXPECT_FALSE(QFileInfo::exists(gSnapshots[0].folder + note));
  EXPECT_TRUE(QFileInfo::exists(gSnapshots[1].folder + note)) << gSnapshots[1].step.toStdString();

  for (std::size_t i = 1; i < gSnapshots.size(); ++i) {
    for (Answer reload : {Answer::Yes, Answer::No}) {
      SCOPED_TRACE(::testing::Message()
                   << "killed at point " << i << " of " << gSnapshots.size() - 1 << ", before "
                   << gSnapshots[i].step.toStdString() << (reload == Answer::Yes ? ", Yes" : ", No"));
      CopyTree(gSnapshots[i].folder, testing::TestHome());
      AnsweringPrompts prompts;
      prompts.reload = reload;
      testing::FakeInputState input;
      desktop::ScreenMetrics screens;
      screens.measured = true;
      screens.primaryAvailable = QRect(0, 0, 1920, 1080);
      screens.screensAvailable = {screens.primaryAvailable};
      TrinkoraMain next(MainWindowServices{prompts, input, [&] { return screens; }});
      ASSERT_TRUE(next.Form_Load({testing::kRelease}));
      next.show();
      next.StartStuff_Timer();
      next.HideSplashRaft_Timer();
      const QString loaded = Inside(next).Document()->OrnamentPath();
      next.mnuExit2_Click();  // saves nothing more: what is there is what the start left

      const Found found = Look(folders, loaded, prompts.offers);
      EXPECT_FALSE(prompts.titles.contains("Exit")) << "the work was kept as a document";
      EXPECT_TRUE(found.otherKept) << "the other window's changed ornament";
      // Yes (or a start that had nothing to ask: the exit had ended but for its folder) opens
      // the killed window's work; No leaves it listed for a later start, whole.
      const bool asked = prompts.titles.contains("Load Last Ornament?");
      if (reload == Answer::Yes || !asked)
        EXPECT_TRUE(found.killedLoaded) << "opened: " << loaded.toStdString();
      else
        EXPECT_TRUE(found.killedListed);
    }
  }
}

}  // namespace
}  // namespace trinkora
