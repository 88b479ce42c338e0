// Durable writes on a full disk: every failure is reported and the old file stays whole.

#include "platform/files/durable_file.h"

#include "disk_full.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qplatformdefs.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace trinkora {
namespace {

using testing::DiskFull;
using testing::ReadAll;
using testing::TestPath;
using testing::WriteFile;

struct FullDiskCase {
  const char* name;
  qsizetype newSize;
  rlim_t room;  // bytes a file may reach before the disk is "full"
};

class WriteOnAFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(WriteOnAFullDisk, FailsAndKeepsTheOldFileWithNoTemporaryLeft) {
  const FullDiskCase c = GetParam();
  const QString folder = TestPath("state");
  const QByteArray bytes(c.newSize, 'x');
  for (auto write : {&files::WriteDurably, &files::WriteChecked}) {
    const QString path = WriteFile(folder + "/RecentOrnaments.txt", "old list\r\n");
    QString error;
    bool written = true;
    {
      DiskFull full(c.room);
      written = write(path, bytes, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains("RecentOrnaments.txt")) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("old list\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{"RecentOrnaments.txt"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WriteOnAFullDisk,
    ::testing::Values(
        // Small enough to sit whole in a write buffer: the failure shows only when it is flushed.
        FullDiskCase{"SmallFileNoRoom", 200, 0}, FullDiskCase{"SmallFileCut", 200, 100},
        FullDiskCase{"LargeFileCut", 300000, 65536}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DurableFile, WritesAndReplacesWhenThereIsRoom) {
  const QString path = WriteFile(TestPath("state/WindowData.txt"), "old");
  {
    DiskFull full(4096);
    EXPECT_TRUE(files::WriteDurably(path, QByteArray(4096, 'n')));
  }
  EXPECT_EQ(ReadAll(path), QByteArray(4096, 'n'));
  EXPECT_TRUE(files::WriteDurably(path, QByteArray()));
  EXPECT_EQ(QFile(path).size(), 0);
  EXPECT_EQ(QDir(TestPath("state")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"WindowData.txt"});
}

// A file written piece by piece, a place already written written again, replaces the old one
// only when committed; one that is not committed leaves the old file and no temporary one,
// and a write past the bytes written fails it.
TEST(DurableFile, AFileWrittenPieceByPieceReplacesTheOldOnlyWhenCommitted) {
  const QString path = WriteFile(TestPath("pieces/Picture1.png"), "old");
  {
    files::ReplacingFile file(path);
    EXPECT_TRUE(file.Append("head-", 5));
    EXPECT_TRUE(file.Append("body", 4));
    EXPECT_TRUE(file.WriteAt(0, "HEAD", 4));
    EXPECT_EQ(file.Size(), 9);
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadAll(path), QByteArray("HEAD-body"));
  {
    files::ReplacingFile file(path);
    EXPECT_TRUE(file.Append("never", 5));
  }
  {
    files::ReplacingFile file(path);
    EXPECT_TRUE(file.Append("abc", 3));
    EXPECT_FALSE(file.WriteAt(2, "xy", 2));
    EXPECT_FALSE(file.Append("d", 1));
    QString error;
    EXPECT_FALSE(file.Commit(&error));
    EXPECT_TRUE(error.contains("Picture1.png")) << error.toStdString();
  }
  EXPECT_EQ(ReadAll(path), QByteArray("HEAD-body"));
  EXPECT_EQ(QDir(TestPath("pieces")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"Picture1.png"});
}

// Both writes replace the file as QSaveFile did: an existing file keeps its permissions, a new
// one gets the user's usual ones, and a link is written through, staying a link.
TEST(DurableFile, KeepsPermissionsAndWritesThroughLinks) {
  for (auto write : {&files::WriteDurably, &files::WriteChecked}) {
    const QString folder = TestPath("perm");
    QDir(folder).removeRecursively();
    const QString kept = WriteFile(folder + "/kept.txt", "old");
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(write(kept, "new", nullptr));
    EXPECT_EQ(ReadAll(kept), QByteArray("new"));
    QT_STATBUF st{};
    ASSERT_EQ(QT_STAT(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QString fresh = folder + "/fresh.txt";
    ASSERT_TRUE(write(fresh, "made", nullptr));
    ASSERT_EQ(QT_STAT(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    const QString link = folder + "/link.txt", chain = folder + "/chain.txt";
    ASSERT_TRUE(QFile::link(kept, link));
    ASSERT_TRUE(QFile::link(link, chain));
    ASSERT_TRUE(write(link, "through", nullptr));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(kept), QByteArray("through"));
    ASSERT_TRUE(write(chain, "chained", nullptr));
    EXPECT_TRUE(QFileInfo(chain).isSymLink());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(kept), QByteArray("chained"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"chain.txt", "fresh.txt", "kept.txt", "link.txt"}));
  }
}

// Links are written through only where everything belongs to the user running the program; a
// link laid by someone else, or one leading to another user's file or folder, is refused with a
// reason, and nothing is written anywhere. Making files of another user needs the superuser.
TEST(DurableFile, LinksOfOtherUsersOrIntoTheirFilesAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs the superuser";
  constexpr uid_t kOther = 65534;
  const auto giveAway = [](const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kOther, kOther) == 0;
  };
  struct Case {
    const char* name;
    // Lays out the folder; returns the path written to and the file that must stay as it was.
    std::function<std::pair<QString, QString>(const QString& folder)> lay;
    const char* says;
  };
  const Case cases[] = {
      {"a link of another user",
       [&](const QString& f) {
         const QString target = WriteFile(f + "/mine.txt", "old");
         QFile::link(target, f + "/link.txt");
         giveAway(f + "/link.txt");
         return std::pair{f + "/link.txt", target};
       },
       "the link"},
      {"my link to another user's file",
       [&](const QString& f) {
         const QString target = WriteFile(f + "/theirs.txt", "old");
         giveAway(target);
         QFile::link(target, f + "/link.txt");
         return std::pair{f + "/link.txt", target};
       },
       "the file"},
      {"my link to nothing yet in another user's folder",
       [&](const QString& f) {
         QDir().mkpath(f + "/their-folder");
         giveAway(f + "/their-folder");
         QFile::link(f + "/their-folder/new.txt", f + "/link.txt");
         return std::pair{f + "/link.txt", f + "/their-folder/new.txt"};
       },
       "the folder"},
      {"a chain through another user's link",
       [&](const QString& f) {
         const QString target = WriteFile(f + "/mine.txt", "old");
         QFile::link(target, f + "/middle.txt");
         giveAway(f + "/middle.txt");
         QFile::link(f + "/middle.txt", f + "/link.txt");
         return std::pair{f + "/link.txt", target};
       },
       "the link"},
      {"a file in my linked folder that leads to another user's folder",
       [&](const QString& f) {
         QDir().mkpath(f + "/their-folder");
         giveAway(f + "/their-folder");
         QFile::link(f + "/their-folder", f + "/applications");
         return std::pair{f + "/applications/entry.desktop", f + "/their-folder/entry.desktop"};
       },
       "the folder"},
      {"a file in a linked folder laid by another user",
       [&](const QString& f) {
         QDir().mkpath(f + "/my-folder");
         QFile::link(f + "/my-folder", f + "/applications");
         giveAway(f + "/applications");
         return std::pair{f + "/applications/entry.desktop", f + "/my-folder/entry.desktop"};
       },
       "the link"},
  };
  for (auto write : {&files::WriteDurably, &files::WriteChecked}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const QString folder = TestPath("links");
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
      const auto [path, untouched] = c.lay(folder);
      const QByteArray before = ReadAll(untouched);
      const bool existed = QFileInfo::exists(untouched);
      QString error;
      EXPECT_FALSE(write(path, "new", &error));
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.says) + " \"")) << error.toStdString();
      EXPECT_TRUE(error.contains("belongs to another user")) << error.toStdString();
      EXPECT_EQ(QFileInfo::exists(untouched), existed);
      EXPECT_EQ(ReadAll(untouched), before);
      EXPECT_TRUE(QFileInfo(path).isSymLink() || !QFileInfo(path).exists());
    }
  }
  // A link of my own to my own file, in my own folder, is still written through.
  const QString mine = WriteFile(TestPath("own/settings.txt"), "old");
  ASSERT_TRUE(QFile::link(mine, TestPath("own/link.txt")));
  EXPECT_TRUE(files::WriteDurably(TestPath("own/link.txt"), "new"));
  EXPECT_EQ(ReadAll(mine), QByteArray("new"));
}

TEST(DurableFile, AMissingFolderIsReported) {
  QString error;
  EXPECT_FALSE(files::WriteDurably(TestPath("nowhere/file.txt"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(files::SyncFolder(TestPath("nowhere")));
  EXPECT_TRUE(files::SyncFolder(TestPath("")));
}

}  // namespace
}  // namespace trinkora
