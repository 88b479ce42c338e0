// The recent list: its order, its file and a full disk.

#include "document/recent_ornaments.h"
#include "disk_full.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>

namespace trinkora {
namespace {

using testing::ReadAll;
using testing::TestPath;
using testing::WriteFile;

// Adding an existing path moves it to the head without duplicating it. The comparison is
// case-sensitive, so "/d/a.orn" and "/d/A.orn" are both kept. The autosave path and an empty path
// are never added.
TEST(RecentOrnaments, AddingMovesToTheHeadKeepsCaseAndIgnoresTheAutosave) {
  struct Case {
    QStringList added;
    QStringList expected;
  } cases[] = {
      {{"/d/A.orn", "/d/B.orn", "/d/A.orn"}, {"/d/A.orn", "/d/B.orn"}},
      {{"/d/a.orn", "/d/A.orn"}, {"/d/A.orn", "/d/a.orn"}},
      {{"/d/A.orn", "/data/LastOrnament.orn", ""}, {"/d/A.orn"}},
  };
  for (const Case& c : cases) {
    RecentOrnaments recent;
    for (const QString& path : c.added) recent.Add(path);
    EXPECT_EQ(recent.List(), c.expected);
  }
  // After 150 adds, the list holds "/d/149.orn" down to "/d/49.orn", 101 entries. RecentCount is
  // 100 because it is the last index, not the size.
  RecentOrnaments full;
  for (int i = 0; i < 150; ++i) full.Add(QStringLiteral("/d/%1.orn").arg(i));
  EXPECT_EQ(full.RecentCount(), 100);
  EXPECT_EQ(full.List().first(), "/d/149.orn");
  EXPECT_EQ(full.List().last(), "/d/49.orn");
}

// Forty lines, half of them blank, are read. The blank ones are skipped and only the first 16
// paths are kept, indexes 0 to 15.
TEST(RecentOrnaments, TheFileGivesBackSixteenNonEmptyLinesAndAnEmptyListDeletesIt) {
  const QString file = TestPath("RecentOrnaments.txt");
  QByteArray text;
  for (int i = 0; i < 20; ++i) text += QStringLiteral("/d/%1.orn\r\n\r\n").arg(i).toUtf8();
  WriteFile(file, text);
  RecentOrnaments recent;
  recent.SetFile(file);
  recent.Read();
  ASSERT_EQ(recent.RecentCount(), 15);
  EXPECT_EQ(recent.List()[15], "/d/15.orn");

  // The added path makes 17 entries, each written with CRLF, and its accented name reads back
  // unchanged.
  recent.Add(QStringLiteral("/d/\u00e9t\u00e9 A.orn"));
  ASSERT_TRUE(recent.Write());
  RecentOrnaments again;
  again.SetFile(file);
  again.Read();
  EXPECT_EQ(again.List().first(), QStringLiteral("/d/\u00e9t\u00e9 A.orn"));
  EXPECT_EQ(ReadAll(file).count("\r\n"), 17);

  // Writing an empty list succeeds by deleting the file. Reading a missing file gives RecentCount
  // -1.
  RecentOrnaments empty;
  empty.SetFile(file);
  ASSERT_TRUE(empty.Write());
  EXPECT_FALSE(QFile::exists(file));
  empty.Read();  // a missing file: an empty list
  EXPECT_EQ(empty.RecentCount(), -1);
}

// While the DiskFull guard is in scope, Write fails and the file keeps its old bytes. The guard's
// block ends before the file is read back.
TEST(RecentOrnaments, AFullDiskLeavesTheListFileAsItWas) {
  const QString file = WriteFile(TestPath("RecentOrnaments.txt"), "/d/Tree.orn\r\n/d/Star.orn\r\n");
  RecentOrnaments recent;
  recent.SetFile(file);
  recent.Read();
  recent.Add("/d/Bell.orn");
  {
    testing::DiskFull full(8);
    EXPECT_FALSE(recent.Write());
  }
  EXPECT_EQ(ReadAll(file), QByteArray("/d/Tree.orn\r\n/d/Star.orn\r\n"));
}

// The items are the window's (a press runs its RecentOrnament command with the item's index,

}  // namespace
}  // namespace trinkora
