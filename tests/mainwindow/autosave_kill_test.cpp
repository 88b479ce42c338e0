// A window killed at each step of its exit, in the real window offscreen. Every rename the
// exit makes (the files it writes are all written beside their names and renamed into place)
// is a point where it may be killed: the files as they stand just before and just after each
// one are copied aside, and a new start is made on each copy as on the disk after the kill.
// Whatever the answer to the reload question, neither the killed window's work nor the work
// of the other window, whose autosave it keeps before saving its own, is lost.
//
// This program puts its own rename() and renameat2() in front of the C library's, so it is a
// test program of its own.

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
#include <filesystem>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>

namespace {

// While set, every rename copies the test's home aside before and after it.
std::atomic<bool> gWatching{false};
std::vector<QString> gSnapshots;
QString gSnapshotRoot;

void Snapshot() {
  gWatching = false;  // the copy renames nothing, but keeps out of its own way all the same
  const QString to = gSnapshotRoot + QStringLiteral("/%1").arg(gSnapshots.size());
  std::error_code error;
  std::filesystem::copy(trinkora::testing::TestHome().toStdString(), to.toStdString(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::copy_symlinks,
                        error);
  if (!error) gSnapshots.push_back(to);
  gWatching = true;
}

template <typename Call>
int Watched(Call call) {
  if (!gWatching) return call();
  Snapshot();
  const int result = call();
  Snapshot();
  return result;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  return Watched([&] { return real(from, to); });
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) {
  using Rename = int (*)(int, const char*, int, const char*, unsigned int);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
  return Watched([&] { return real(fromDir, from, toDir, to, flags); });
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
  Answer MessageBox(const desktop::Message& message) override {
    titles << message.title;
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

// Where the work may be after the start: the autosave, what was kept as a document (offered
// once, and there whatever the answer), and what was kept as working files.
struct Found {
  bool killed = false, other = false;
  bool killedLoaded = false;  // the start opened it
  bool killedListed = false;  // a later start offers it
  bool killedFolder = false;  // kept as working files, and the user told where
};

Found Look(const AppFolders& folders, const QString& loaded) {
  Found found;
  QStringList documents{LastOrnamentFile(folders), loaded};
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    for (const QString& orn : QDir(parent).entryList({"Unsaved Ornament *.orn"}, QDir::Files))
      documents << parent + "/" + orn;
  }
  for (const QString& orn : documents) {
    const Held h = Holds(orn);
    found.killed = found.killed || IsKilledWindows(h);
    found.other = found.other || IsOtherWindows(h);
  }
  found.killedLoaded = IsKilledWindows(Holds(loaded));
  for (const QString& orn : KeptOrnaments(folders))
    found.killedListed = found.killedListed || IsKilledWindows(Holds(orn));
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    for (const QString& dir : QDir(parent).entryList({"Unsaved Ornament *"}, QDir::Dirs))
      found.killedFolder = found.killedFolder ||
                           QImage(parent + "/" + dir + "/Picture1.png").size() == QSize(300, 200);
  }
  found.killed = found.killed || found.killedFolder;
  return found;
}

void CopyTree(const QString& from, const QString& to) {
  QDir(to).removeRecursively();
  std::filesystem::copy(from.toStdString(), to.toStdString(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::copy_symlinks);
}

TEST(KilledExit, NoStepOfTheExitLosesEitherWindowsWork) {
  QTemporaryDir snapshots;
  ASSERT_TRUE(snapshots.isValid());
  gSnapshotRoot = snapshots.path();
  const QString three = TestPath("Three.orn");
  ASSERT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), three));
  const QString picture = TestPath("photo.png");
  QImage blue(300, 200, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(picture, "PNG"));
  {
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
    ASSERT_FALSE(killed.window->isVisible());
  }
  ASSERT_GE(gSnapshots.size(), 8u) << "the exit renames its files into place";
  const AppFolders folders = MakeAppFolders(TestPath(".local/share/Trinkora"), TestPath("Documents"), 1);

  // The first copy is from before anything of the exit: the exit had not begun.
  for (std::size_t i = 1; i < gSnapshots.size(); ++i) {
    for (Answer reload : {Answer::Yes, Answer::No}) {
      SCOPED_TRACE(::testing::Message() << "killed at step " << i << " of " << gSnapshots.size()
                                      << (reload == Answer::Yes ? ", Yes" : ", No"));
      CopyTree(gSnapshots[i], testing::TestHome());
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

      const Found found = Look(folders, loaded);
      EXPECT_TRUE(found.killed) << "the killed window's picture ornament";
      EXPECT_TRUE(found.other) << "the other window's changed ornament";
      // And it is offered: Yes (or a start that had nothing to ask) opens it; No leaves it for
      // a later start. Files of a document not yet complete are kept, and the user told.
      const bool asked = prompts.titles.contains("Load Last Ornament?");
      if (reload == Answer::Yes || !asked)
        EXPECT_TRUE(found.killedLoaded || found.killedFolder);
      else
        EXPECT_TRUE(found.killedListed || found.killedFolder);
      EXPECT_EQ(found.killedFolder, prompts.titles.contains("Exit"));
    }
  }
}

}  // namespace
}  // namespace trinkora
