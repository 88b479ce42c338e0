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

TEST(DurableFile, AMissingFolderIsReported) {
  QString error;
  EXPECT_FALSE(files::WriteDurably(TestPath("nowhere/file.txt"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(files::SyncFolder(TestPath("nowhere")));
  EXPECT_TRUE(files::SyncFolder(TestPath("")));
}

}  // namespace
}  // namespace trinkora
