// The files a document brings besides its own members: set aside by the load where the
// program's work files cannot meet them, and counted and packed by every save.

#include "document/ornament_file.h"
#include "platform/archive/zip_archive.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>

namespace trinkora {
namespace {

using testing::FixturePath;
using testing::ReadAll;
using testing::TestPath;
using testing::WriteFile;

// The files a document brings besides its members are set aside by the load, where the
// program's own files cannot meet them, whatever they are called; a folder of that name left
// by a load cut short is not taken for theirs.
TEST(OrnamentFile, TheLoadSetsAsideWhatADocumentBroughtBesideItsMembers) {
  const QString folder = TestPath("unpacked");
  ASSERT_TRUE(UnpackOrnament(FixturePath("document/v11_basic.orn"), folder));
  QStringList members = QDir(folder).entryList(QDir::Files);
  members.sort();
  const QStringList brought{".hidden", "Notes.txt", OtherMembersFolder, "Picture07.png", "Temp.png"};
  for (const QString& name : brought) WriteFile(folder + "/" + name, name.toUtf8());
  ASSERT_TRUE(archive::PackFolder(folder, TestPath("Brought.orn")));
  const QString staging = TestPath("staging");
  WriteFile(staging + "/" + OtherMembersFolder + "/Stale.txt", "from a load cut short");
  ReadError error;
  ASSERT_TRUE(StageOrnamentFile(TestPath("Brought.orn"), staging, &error)) << error.message.toStdString();
  auto files = [](const QString& in) {
    QStringList names = QDir(in).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
  };
  EXPECT_EQ(files(staging), members);
  const QString aside = staging + "/" + OtherMembersFolder;
  EXPECT_EQ(files(aside), brought);
  for (const QString& name : brought) EXPECT_EQ(ReadAll(aside + "/" + name), name.toUtf8());
  EXPECT_EQ(QDir(staging).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{OtherMembersFolder});
  EXPECT_EQ(FilesASavePacks(staging).size(), members.size() + brought.size());
}

}  // namespace
}  // namespace trinkora
