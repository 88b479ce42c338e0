// Whole copies to a new name: the bytes and permissions arrive complete or the name stays free,
// an existing file is never replaced, and no temporary file outlives the copy.

#include "platform/files/file_copy.h"

#include "disk_full.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace trinkora {
namespace {

using testing::DiskFull;
using testing::ReadAll;
using testing::TestPath;
using testing::WriteFile;

// Bytes that never repeat at any power-of-two distance below 4 GB, so that a part of a copy
// written at the wrong place cannot pass for the right one.
QByteArray Bytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((static_cast<quint32>(i) * 2654435761u) >> 24);
  return bytes;
}

// The source opened for reading, as a caller holds it.
struct Source {
  explicit Source(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDONLY)) {}
  ~Source() { ::close(fd); }
  int fd;
};

QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(FileCopy, CopiesEveryByteAndThePermissions) {
  struct Case {
    qsizetype size;
    mode_t mode;
  } cases[] = {{0, 0644}, {1, 0600}, {(3 << 20) + 17, 0444},
               // several of the steps the copy goes in, and a part of one
               {(17 << 20) + 17, 0644}};
  for (const Case& c : cases) {
    const QString from = WriteFile(TestPath("Downloads/Tree.orn"), Bytes(c.size));
    ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), c.mode), 0);
    const QString to = TestPath("Ornaments/Tree.orn");
    QDir().mkpath(TestPath("Ornaments"));
    Source source(from);
    ::lseek(source.fd, 5, SEEK_SET);  // wherever the caller left it, the copy starts at 0
    QString error;
    ASSERT_TRUE(files::CopyToNewFile(source.fd, to, &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(to), Bytes(c.size)) << c.size;
    struct stat copied {};
    ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 0777, c.mode);
    EXPECT_EQ(Names(TestPath("Ornaments")), QStringList{"Tree.orn"});  // no temporary left
    QDir(TestPath("")).removeRecursively();
  }
}

// A source on another file system (tmpfs under /dev/shm, the test home on the disk) is one
// the kernel cannot copy: the copy reads and writes, in the same steps.
TEST(FileCopy, CopiesFromAnotherFileSystemByReadingAndWriting) {
  QTemporaryDir elsewhere(QStringLiteral("/dev/shm/trinkora-copy-XXXXXX"));
  if (!elsewhere.isValid()) GTEST_SKIP() << "no /dev/shm";
  const QByteArray bytes = Bytes((17 << 20) + 17);
  const QString from = WriteFile(elsewhere.filePath(QStringLiteral("Tree.orn")), bytes);
  QDir().mkpath(TestPath("Ornaments"));
  const QString to = TestPath("Ornaments/Tree.orn");
  Source source(from);
  QString error;
  ASSERT_TRUE(files::CopyToNewFile(source.fd, to, &error)) << error.toStdString();
  EXPECT_EQ(ReadAll(to), bytes);
  EXPECT_EQ(Names(TestPath("Ornaments")), QStringList{"Tree.orn"});
}

TEST(FileCopy, NeverReplacesAFileThatTookTheNameMeanwhile) {
  const QString from = WriteFile(TestPath("Downloads/Tree.orn"), Bytes(4096));
  const QString to = TestPath("Ornaments/Tree.orn");
  QDir().mkpath(TestPath("Ornaments"));
  Source source(from);
  files::FileCopy copy;
  ASSERT_TRUE(copy.Begin(source.fd, to));
  WriteFile(to, "the user's own Tree");
  QString error;
  EXPECT_FALSE(copy.Finish(&error));
  EXPECT_TRUE(error.contains(to)) << error.toStdString();
  EXPECT_EQ(ReadAll(to), QByteArray("the user's own Tree"));
  EXPECT_EQ(Names(TestPath("Ornaments")), QStringList{"Tree.orn"});
}

TEST(FileCopy, FailuresLeaveNothingUnderTheName) {
  const QString to = TestPath("Ornaments/Tree.orn");
  const auto changed = [](const QString& from) {
    QFile file(from);
    file.open(QIODevice::Append);
    file.write("more");  // the source grows while the copy is on its way
  };
  const auto deleted = [](const QString& from) { QFile::remove(from); };
  struct Case {
    const char* name;
    std::function<void(const QString&)> meanwhile;
    rlim_t room;  // bytes a file may reach
    bool copied;
  } cases[] = {
      {"source changed", changed, RLIM_INFINITY, false},
      {"disk full", nullptr, 1 << 20, false},
      // A source deleted meanwhile is still read whole through the open file.
      {"source deleted", deleted, RLIM_INFINITY, true},
  };
  for (const Case& c : cases) {
    const QString from = WriteFile(TestPath("Downloads/Tree.orn"), Bytes(3 << 20));
    QDir().mkpath(TestPath("Ornaments"));
    Source source(from);
    files::FileCopy copy;
    ASSERT_TRUE(copy.Begin(source.fd, to)) << c.name;
    if (c.meanwhile) c.meanwhile(from);
    bool finished = false;
    {
      DiskFull full(c.room);
      finished = copy.Finish();
    }
    EXPECT_EQ(finished, c.copied) << c.name;
    EXPECT_EQ(Names(TestPath("Ornaments")), c.copied ? QStringList{"Tree.orn"} : QStringList{})
        << c.name;
    if (c.copied) {
      EXPECT_EQ(ReadAll(to), Bytes(3 << 20)) << c.name;
    }
    QDir(TestPath("")).removeRecursively();
  }
}

TEST(FileCopy, ACopyThatCannotBeginSaysWhyAndOneNotFinishedLeavesNothing) {
  const QString from = WriteFile(TestPath("Downloads/Tree.orn"), Bytes(100));
  Source source(from);
  files::FileCopy copy;
  QString error;
  EXPECT_FALSE(copy.Begin(source.fd, TestPath("no folder/Tree.orn"), &error));
  EXPECT_FALSE(error.isEmpty());
  QDir().mkpath(TestPath("Ornaments"));
  {
    files::FileCopy abandoned;
    ASSERT_TRUE(abandoned.Begin(source.fd, TestPath("Ornaments/Tree.orn")));
    EXPECT_EQ(Names(TestPath("Ornaments")).size(), 1);  // the temporary file
  }
  EXPECT_TRUE(Names(TestPath("Ornaments")).isEmpty());
}

// A caller that must know its temporary files again later (after a kill) names them: the stem
// it gives and six random letters and digits; two copies at once never share the name.
TEST(FileCopy, ACopyUnderWayLiesUnderTheTemporaryNameItsCallerChose) {
  const QString from = WriteFile(TestPath("Downloads/Tree.orn"), Bytes(100));
  Source source(from);
  QDir().mkpath(TestPath("Ornaments"));
  files::FileCopy one;
  files::FileCopy two;
  ASSERT_TRUE(one.Begin(source.fd, TestPath("Ornaments/Tree.orn"), nullptr, ".~Mine7-Tree.orn."));
  ASSERT_TRUE(two.Begin(source.fd, TestPath("Ornaments/Tree.orn"), nullptr, ".~Mine7-Tree.orn."));
  const QStringList names = Names(TestPath("Ornaments"));
  ASSERT_EQ(names.size(), 2);
  for (const QString& name : names)
    EXPECT_TRUE(QRegularExpression("^\\.~Mine7-Tree\\.orn\\.[A-Za-z0-9]{6}$").match(name).hasMatch())
        << name.toStdString();
  EXPECT_TRUE(one.Finish());
  EXPECT_EQ(Names(TestPath("Ornaments")).size(), 2);  // the copy, and the other one under way
  EXPECT_FALSE(two.Finish());  // the name is taken by now
  EXPECT_EQ(Names(TestPath("Ornaments")), QStringList{"Tree.orn"});
  EXPECT_EQ(ReadAll(TestPath("Ornaments/Tree.orn")), Bytes(100));
}

}  // namespace
}  // namespace trinkora
