// The texture finder's folder order over temporary art, global and design folders, and the
// launcher form.
#include "carried/launcher_form.h"
#include "carried/texture_finder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace trinkora::carried {
namespace {

class TextureFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"cwd/sub", "art/House", "art/Object", "art/Outside", "art/Sky",
                            "art/People", "global/My Art", "design"})
      QDir(root.path()).mkpath(QLatin1String(sub));
    folders.ArtFolder = Path("art");
    folders.GlobalFolder = Path("global");
    folders.DesignFolder = Path("design");
  }
  QString Path(const QString& relative) const { return root.filePath(relative); }
  void Touch(const QString& relative) {
    QFile f(Path(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  QString Find(const QString& name) { return FindTextureFile(name, folders, Path("cwd")); }

  QTemporaryDir root;
  CarriedFolders folders;
};

TEST_F(TextureFinderTest, FolderOrder) {
  // Each row puts the file in one more place; the first place in the search order wins.
  struct Row { const char* place; const char* expected; };
  const Row rows[] = {
      {"global/wood.bmp", "global/wood.bmp"},
      {"design/wood.bmp", "design/wood.bmp"},
      {"art/People/wood.bmp", "art/People/wood.bmp"},
      {"art/Sky/wood.bmp", "art/Sky/wood.bmp"},
      {"art/Outside/wood.bmp", "art/Outside/wood.bmp"},
      {"art/Object/wood.bmp", "art/Object/wood.bmp"},
      {"art/House/wood.bmp", "art/House/wood.bmp"},
      {"global/My Art/wood.bmp", "global/My Art/wood.bmp"},
      {"art/wood.bmp", "art/wood.bmp"},
  };
  for (const auto& row : rows) {
    Touch(QLatin1String(row.place));
    EXPECT_EQ(Find(QStringLiteral("c:\\designs\\wood.bmp")), Path(QLatin1String(row.expected)))
        << row.place;
  }
  // The current folder comes before all of them, and gives the bare name.
  Touch("cwd/wood.bmp");
  EXPECT_EQ(Find(QStringLiteral("c:\\designs\\wood.bmp")), "wood.bmp");
}

TEST_F(TextureFinderTest, OldNamesAreTriedUnderTheirNewName) {
  Touch("art/House/BRICK-12.BMP");
  EXPECT_EQ(Find(QStringLiteral("c:\\old\\BRICK.BMP")), Path("art/House/BRICK-12.BMP"));
  // The table matches exactly: a lower-case old name is not renamed.
  EXPECT_EQ(Find(QStringLiteral("c:\\old\\brick.bmp")), "");
  // The old name itself, when it is found, wins.
  Touch("design/Brick.bmp");
  EXPECT_EQ(Find(QStringLiteral("c:\\old\\BRICK.BMP")), Path("design/Brick.bmp"));
  EXPECT_EQ(RenamedTexture("BARK.BMP"), "BARK-4.BMP");
  EXPECT_EQ(RenamedTexture("BARK-4.BMP"), "");
}

TEST_F(TextureFinderTest, NamesFoundAsGivenWhateverTheirCaseOrSeparator) {
  Touch("design/Tile.png");
  const QString exact = Path("design/Tile.png");
  EXPECT_EQ(Find(exact), exact);
  Touch("cwd/sub/Rel.bmp");
  EXPECT_EQ(Find(QStringLiteral("sub/Rel.bmp")), "sub/Rel.bmp");  // as given, in the current folder
  EXPECT_EQ(Find(QStringLiteral("sub/rel.BMP")), "");              // as given means exactly
  EXPECT_EQ(Find(QStringLiteral("d:/x/y/TILE.PNG")), exact);
  EXPECT_EQ(Find(QStringLiteral("TILE.png")), exact);
  Touch("art/Sky/Cloud.jpg");
  QDir(Path("art")).rename(QStringLiteral("Sky"), QStringLiteral("SKY"));
  EXPECT_EQ(Find(QStringLiteral("cloud.JPG")), Path("art/SKY/Cloud.jpg"));
}

TEST_F(TextureFinderTest, NothingFoundOrNothingToFind) {
  Touch("global/x.bmp");
  EXPECT_EQ(Find(QString()), "");
  EXPECT_EQ(Find(QStringLiteral("c:\\pics\\")), "");
  EXPECT_EQ(Find(QStringLiteral("missing.bmp")), "");
  EXPECT_EQ(Find(QStringLiteral("..")), "");
  // A folder of that name is not a file.
  EXPECT_EQ(Find(QStringLiteral("House")), "");
}

TEST_F(TextureFinderTest, EmptyFolderTextsAreSkippedNotReadAsTheRoot) {
  // With every folder empty, as in Trinkora, a name that exists at the root is not found.
  const CarriedFolders none;
  EXPECT_EQ(FindTextureFile(QStringLiteral("c:\\x\\passwd"), none, QString()), "");
  EXPECT_EQ(FindTextureFile(QStringLiteral("c:\\x\\hosts"), none, QString()), "");
  Touch("design/hosts");
  CarriedFolders designOnly;
  designOnly.DesignFolder = Path("design");
  EXPECT_EQ(FindTextureFile(QStringLiteral("c:\\x\\hosts"), designOnly, QString()),
            Path("design/hosts"));
}

TEST(LauncherForm, ShowsTheMainWindowOnceAndThenEndsTheProgram) {
  int shown = 0, ended = 0;
  LauncherForm form([&] { ++shown; EXPECT_EQ(ended, 0); }, [&] { ++ended; });
  EXPECT_EQ(form.windowTitle(), "Form1");
  EXPECT_FALSE(form.Started());
  form.Form_Load();
  form.Form_Load();
  EXPECT_TRUE(form.Started());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ended, 1);
  // The busy cursor does not outlive the main window's first events.
  QCoreApplication::processEvents();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace trinkora::carried
