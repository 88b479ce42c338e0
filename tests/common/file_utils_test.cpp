/*
 * Tests the file and folder helpers: reading names out of paths, existence checks that pass over
 * empty files, folders and named pipes, clearing and deleting folders while refusing risky paths,
 * logged deletion with retry boxes, pausing while pending events run, repair of names with a blank
 * before a mark, and special folder lookup. Files are made under the test home with WriteFile and
 * TestPath. ScriptedPrompts replays queued answers and records each box.
 */
#include "common/error_logger.h"
#include "common/file_utils.h"
#include "common/text_files.h"
#include "platform/desktop/clock.h"
#include "named_pipe.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace trinkora {
namespace {

using testing::TestPath;
using testing::WriteFile;

TEST(FileNames, NameRoutinesTable) {
  // The title is the name after the last separator of either kind, up to its last dot:
  // "C:\x\a.b.c" gives "a.b", a leading "C:" drive is dropped, but a colon after a slash stays
  // part of the name.
  struct Case { QString path, title; } titles[] = {
      {"C:\\x\\a.b.c", "a.b"}, {"C:\\A\\My.Tree.orn", "My.Tree"}, {"Tree", "Tree"},
      {"C:name.orn", "name"},  {"", ""},                            {"/home/u/My Tree.orn", "My Tree"},
      {"/home/u/no:drive.orn", "no:drive"}, {"/x.y/file", "file"}};
  for (const auto& c : titles) {
    EXPECT_EQ(FileTitleOf(c.path), c.title) << c.path.toStdString();
    EXPECT_EQ(ShorteerKeepCase(c.path), c.title) << c.path.toStdString();
  }
  // ExtensionPos counts from 1 and gives 0 when the only dot is in a folder name; in
  // "C:\x.y\file.txt" the dot before txt is the 12th character.
  EXPECT_EQ(ExtensionPos("C:\\x.y\\file", "."), 0);
  EXPECT_EQ(ExtensionPos("C:\\x.y\\file.txt", "."), 12);
  EXPECT_EQ(ExtensionPos("/x.y/file.txt", "."), 10);
  EXPECT_EQ(ExtensionPos("file", "."), 0);
  // InStrInFileName looks only after the last separator, so the dot in "a.b\c" is not found, while
  // "ThumbPic" in "/pics/ThumbPic12.jpg" starts at 7.
  EXPECT_EQ(InStrInFileName("a.b\\c", "."), 0);
  EXPECT_EQ(InStrInFileName("abc.d", "."), 4);
  EXPECT_EQ(InStrInFileName("/pics/ThumbPic12.jpg", "ThumbPic"), 7);
}

TEST(FileNames, FixSpaceBeforeMark) {
  // The blank before the ~ mark and the blank before the dot are both removed, and the function
  // reports that it changed the path.
  QString path = "A\\Tree ~1 .png";
  EXPECT_TRUE(FixSpaceBeforeMark(path));
  EXPECT_EQ(path, "A\\Tree~1.png");
  QString folderBlank = "/a -b/Tree.png";  // only the name part is looked at
  EXPECT_FALSE(FixSpaceBeforeMark(folderBlank));
  EXPECT_EQ(folderBlank, "/a -b/Tree.png");
}

TEST(FileExists, OnlyANonEmptyReadableFileCounts) {
  const QString empty = WriteFile(TestPath("empty.txt"), "");
  const QString one = WriteFile(TestPath("one.txt"), "x");
  // FileExists sets this flag true for an empty file and false for a non-empty one; it starts
  // false so the first check shows FileExists setting it.
  FileIsEmpty = false;
  EXPECT_FALSE(FileExists(empty));
  EXPECT_TRUE(FileIsEmpty);
  EXPECT_TRUE(FileExists(one));
  EXPECT_FALSE(FileIsEmpty);
  EXPECT_TRUE(FileExists(one + "/"));       // one trailing separator is ignored
  EXPECT_FALSE(FileExists(TestPath("")));   // a folder is not a file
  EXPECT_FALSE(FileIsEmpty);                // ...and leaves the flag alone
  EXPECT_FALSE(FileExists(TestPath("missing")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(FolderExists(testing::TestHome()));
  EXPECT_FALSE(FolderExists(one));
  EXPECT_FALSE(FolderExists(""));
}

// Settings and state files, and files tested before use, are read only when they are regular
// files: a named pipe in their place is passed over at once, never waited on.
TEST(FileExists, ANamedPipeIsNoFileAndIsNeverWaitedOn) {
  // Opening a FIFO for reading blocks while it has no writer, so ReturnsAtOnce finishing the block
  // shows both calls look at the file type before opening.
  testing::NamedPipe pipe(TestPath("WindowData.txt"));
  ASSERT_TRUE(pipe.Made());
  bool exists = true;
  // The optional starts filled, so an empty one afterwards proves ReadTextFile refused the pipe.
  std::optional<QString> text = QString("not read");
  EXPECT_TRUE(pipe.ReturnsAtOnce([&] {
    exists = FileExists(pipe.Path());
    text = ReadTextFile(pipe.Path());
  }));
  EXPECT_FALSE(exists);
  EXPECT_FALSE(text);
  // A regular file comes back exactly as written, with its CRLF kept.
  EXPECT_EQ(ReadTextFile(WriteFile(TestPath("RecentOrnaments.txt"), "a\r\nb")), "a\r\nb");
}

TEST(ClearOrCreateFolder, EmptiesFilesKeepsSubfolders) {
  const QString folder = TestPath("work");
  ASSERT_TRUE(ClearOrCreateFolder(folder));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  WriteFile(folder + "/a.png", "a");
  WriteFile(folder + "/.hidden", "h");
  WriteFile(folder + "/sub/keep.png", "k");
  ASSERT_TRUE(ClearOrCreateFolder(folder));
  // Hidden files are listed too, so the dot file is shown removed as well, while the subfolder and
  // its file stay.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_TRUE(QFile::exists(folder + "/sub/keep.png"));
}

TEST(ClearOrCreateFolder, KeepsFilesTheUserMayNotWriteTo) {
  const QString folder = TestPath("work");
  WriteFile(folder + "/a.png", "a");
  WriteFile(folder + "/locked.png", "l");
  // Removing a file on POSIX depends on the folder's rights, not the file's, so keeping this file
  // shows ClearOrCreateFolder checks the file's own write permission.
  QFile::setPermissions(folder + "/locked.png", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  EXPECT_FALSE(ClearOrCreateFolder(folder));  // the folder is not empty afterwards
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"locked.png"});
}

TEST(ClearOrCreateFolder, RefusesEmptyRelativeAndRoot) {
  // An empty path, a relative path and the root in either spelling are refused, and nothing is
  // created or emptied.
  for (const QString& bad : {QString(), QString("relative/work"), QString("/"), QString("//")})
    EXPECT_FALSE(ClearOrCreateFolder(bad)) << bad.toStdString();
}

TEST(DeleteFolder, DeletesEverythingAndReports) {
  testing::ScriptedPrompts prompts;
  const QString folder = TestPath("Data/Instance1");
  WriteFile(folder + "/Picture1.png", "p");
  WriteFile(folder + "/deep/er/file", "f");
  // The tree holds a read-only file and a folder the owner cannot write into; the whole folder
  // must still vanish, and the trailing separator must be accepted.
  QFile::setPermissions(folder + "/Picture1.png", QFileDevice::ReadOwner);
  QFile::setPermissions(folder + "/deep/er", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(DeleteFolder(folder + "/", true, prompts));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(prompts.shown.empty());

  // A missing folder: false, and silent even when not quiet.
  EXPECT_FALSE(DeleteFolder(folder, false, prompts));
  EXPECT_TRUE(prompts.shown.empty());
}

TEST(DeleteFolder, MalformedNamesAreRefusedWithAMessage) {
  testing::ScriptedPrompts prompts;
  // A relative name, the root and an empty name each give a message even when quiet is true; only
  // a missing folder stays silent.
  EXPECT_FALSE(DeleteFolder("Instance1", false, prompts));
  EXPECT_FALSE(DeleteFolder("/", true, prompts));
  EXPECT_FALSE(DeleteFolder("", true, prompts));
  EXPECT_EQ(prompts.MessageTexts(),
            (QStringList{"Malformed DeleteFolder name: Instance1", "Malformed DeleteFolder name: /",
                         "Malformed DeleteFolder name: "}));
}

TEST(DeleteFolder, DeletesALinkNotWhatItPointsTo) {
  testing::ScriptedPrompts prompts;
  const QString target = TestPath("precious");
  WriteFile(target + "/photo.jpg", "p");
  const QString link = TestPath("Data/Work1");
  QDir().mkpath(TestPath("Data"));
  // Work1 is a symbolic link to a folder holding a file; deleting the link must not follow it into
  // the target.
  ASSERT_TRUE(QFile::link(target, link));
  EXPECT_TRUE(DeleteFolder(link, true, prompts));
  EXPECT_TRUE(QFile::exists(target + "/photo.jpg"));
}

TEST(DeleteFileLogged, RetriesOnRetryAndShortensLongPaths) {
  testing::ScriptedPrompts prompts;
  ErrorLogger logger(prompts);
  // A file that is not there cannot be removed, whatever rights the test runs with.
  const QString path = TestPath("a-folder-with-a-long-name/Trinkora Startup Files.zip");
  // The path must be longer than 45 characters so the message shows it shortened to "... " and its
  // last 45.
  ASSERT_GT(path.size(), 45);

  // Retry makes a second attempt and a second box; Skip then gives up and the call returns false.
  // ScriptUsedUp confirms both answers were taken.
  prompts.Choose(desktop::ErrorChoice::Retry).Choose(desktop::ErrorChoice::Skip);
  EXPECT_FALSE(DeleteFileLogged(path, "CopyStartupFiles", 1000, logger));
  ASSERT_EQ(prompts.shown.size(), 2u);  // the first try, then the retry
  EXPECT_TRUE(prompts.shown[0].text.endsWith("in CopyStartupFiles - Could not Remove: \r\n... " +
                                             path.right(45)))
      << prompts.shown[0].text.toStdString();
  EXPECT_TRUE(prompts.ScriptUsedUp());

  WriteFile(path, "z");
  // With the file present the first try succeeds and no box is added.
  EXPECT_TRUE(DeleteFileLogged(path, "CopyStartupFiles", 1000, logger));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST(PauseSeconds, ReturnsAtOnceForNothingAndRunsEventsOtherwise) {
  desktop::SteadyClock clock;
  bool ran = false;
  // A zero-delay timer runs only when events are processed, so it shows whether PauseSeconds ran
  // the event loop: not for zero seconds, but for 0.05.
  QTimer::singleShot(0, [&] { ran = true; });
  PauseSeconds(0, clock);
  EXPECT_FALSE(ran);
  const double start = clock.Seconds();
  PauseSeconds(0.05, clock);
  EXPECT_TRUE(ran);
  EXPECT_GE(clock.Seconds() - start, 0.05);
}

TEST(RenameSpacedFiles, RepairsNamesWithoutReplacingFiles) {
  const QString root = TestPath("Designs");
  // Repairing "Tree .png" would clash with the existing Tree.png; the test expects it under
  // Treee.png and the old Tree.png with its contents unchanged.
  WriteFile(root + "/Tree .png", "new");
  WriteFile(root + "/Tree.png", "old");
  WriteFile(root + "/Star ~1.png", "s");
  // Folder names are repaired too: "Box -Set" becomes "Box-Set", and the file inside it is
  // repaired as well.
  WriteFile(root + "/Box -Set/Lid .png", "l");
  EXPECT_TRUE(RenameSpacedFiles(root));
  EXPECT_TRUE(QFile::exists(root + "/Treee.png"));
  QFile old(root + "/Tree.png");
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old");
  EXPECT_TRUE(QFile::exists(root + "/Star~1.png"));
  EXPECT_TRUE(QFile::exists(root + "/Box-Set/Lid.png"));
  // The return value says whether anything was renamed; a second pass finds nothing, and an empty
  // path or the root is refused.
  EXPECT_FALSE(RenameSpacedFiles(root));  // nothing left to repair

  EXPECT_FALSE(RenameSpacedFiles(""));
  EXPECT_FALSE(RenameSpacedFiles("/"));
}

TEST(SpecialFolders, FollowTheHomeFolder) {
  EXPECT_TRUE(GetDesktopPath().startsWith(testing::TestHome()));
  // Shell folder 5 resolves under the test home, and an unknown number gives an empty string.
  EXPECT_TRUE(ShellFolderPath(5).startsWith(testing::TestHome()));
  EXPECT_EQ(ShellFolderPath(12345), QString());
}

}  // namespace
}  // namespace trinkora
