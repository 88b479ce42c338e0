// The case-insensitive lookup that every carried form uses for names written on Windows.
#include "carried/no_case_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace trinkora::carried {
namespace {

// Creates the file holding one byte; an ASSERT here returns from this helper only, so a failed
// open is reported but the test carries on.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

TEST(NoCasePath, SplitsStoredNamesOnBothSeparators) {
  // Slash and backslash both split the name, a doubled backslash gives no empty part, and the
  // drive "c:" stays as the first part.
  EXPECT_EQ(SplitStoredName("c:\\a/b\\\\c"), QStringList({"c:", "a", "b", "c"}));
  EXPECT_EQ(StoredBareName("c:\\a/b\\c.bmp"), "c.bmp");
  EXPECT_EQ(StoredBareName("c.bmp"), "c.bmp");
  // A name that ends in a separator has an empty bare name.
  EXPECT_EQ(StoredBareName("a\\"), "");
}

TEST(NoCasePath, FindsEntriesWhateverTheirCaseExactSpellingFirst) {
  QTemporaryDir dir;
  const QString root = dir.path();
  QDir(root).mkpath("House");
  Touch(root + "/House/Brick-12.bmp");
  Touch(root + "/House/BRICK-12.BMP");
  Touch(root + "/House/wood.bmp");

  // Each part is matched on its own. Here two files differ only in case: an exact spelling picks
  // its own file, and a file part that matches neither spelling exactly comes back as the
  // upper-case one.
  EXPECT_EQ(ResolveFileNoCase(root, "house\\BRICK-12.BMP"), root + "/House/BRICK-12.BMP");
  EXPECT_EQ(ResolveFileNoCase(root, "HOUSE/brick-12.bmp"), root + "/House/BRICK-12.BMP");
  EXPECT_EQ(ResolveFileNoCase(root, "House/Brick-12.bmp"), root + "/House/Brick-12.bmp");
  EXPECT_EQ(ResolveFileNoCase(root, "house/WOOD.BMP"), root + "/House/wood.bmp");
  EXPECT_EQ(FindInFolderNoCase(root, "HOUSE", EntryKind::Folder), root + "/House");
  // The kind is checked: HOUSE exists only as a folder, so a file lookup finds nothing.
  EXPECT_TRUE(FindInFolderNoCase(root, "HOUSE", EntryKind::File).isEmpty());
  EXPECT_TRUE(ResolveFileNoCase(root, "house").isEmpty());  // a folder is not a file
}

TEST(NoCasePath, RefusesEmptyFoldersAndNamesThatLeaveTheFolder) {
  QTemporaryDir dir;
  const QString root = dir.path();
  QDir(root).mkpath("sub");
  Touch(root + "/top.bmp");
  // An empty folder gives nothing, whatever the name.
  EXPECT_TRUE(FindInFolderNoCase(QString(), "tmp", EntryKind::Any).isEmpty());
  EXPECT_TRUE(ResolveFileNoCase(QString(), "etc/passwd").isEmpty());
  // A parent step is refused with either separator, even though top.bmp exists one level up.
  EXPECT_TRUE(ResolveFileNoCase(root + "/sub", "../top.bmp").isEmpty());
  EXPECT_TRUE(ResolveFileNoCase(root + "/sub", "..\\top.bmp").isEmpty());
  EXPECT_TRUE(FindInFolderNoCase(root, "", EntryKind::Any).isEmpty());
  EXPECT_TRUE(FindInFolderNoCase(root, ".", EntryKind::Any).isEmpty());
  // An entry name holding separators and a parent step is refused, even when it would land back
  // inside root.
  EXPECT_TRUE(FindInFolderNoCase(root, "sub/../top.bmp", EntryKind::Any).isEmpty());
}

}  // namespace
}  // namespace trinkora::carried
