// What a document carries from one ornament to the next: title and author belong to the open
// ornament only (a new one has none, a loaded one its own), and the files a document brought
// without using them go through every save, also when they are named like slice files.

#include "doc_flows_fixture.h"
#include "platform/archive/zip_archive.h"

#include <QImage>

namespace trinkora {
namespace {

// The title dialog: records what it offers, answers as scripted (OK with the texts shown,
// unless texts are given).
struct OfferingDialog final : TitleAuthorDialog {
  QStringList offered;
  std::optional<std::pair<QString, QString>> typed;
  Answer AskTitleAndAuthor(const QString& title, const QString& author, const QString&) override {
    offered << title + " / " + author;
    if (!typed) return {};
    Answer answer{.tookTexts = true, .title = typed->first, .author = typed->second};
    typed.reset();
    return answer;
  }
};

class TitlesAndMembersTest : public DocFlowsTest {
 protected:
  TitlesAndMembersTest() { document.Titles().SetDialog(&dialog); }

  QString Photo(const QString& name, QRgb colour) {
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = TestPath(name);
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
  }

  // "Save Ornament..." with the save dialog answering path; what the dialog offered.
  QString SaveAs(const QString& path) {
    prompts.Text(path);
    EXPECT_TRUE(document.mnuSaveOrnament_Click());
    return dialog.offered.value(dialog.offered.size() - 1);
  }

  OfferingDialog dialog;
};

TEST_F(TitlesAndMembersTest, ANewOrnamentStartsWithoutTheTitleAndAuthorOfTheLastOne) {
  WriteFile(folders.DataFile("DefaultAuthor.txt"), "Bea\r\n");
  ASSERT_TRUE(document.LoadPictureAsNewOrnament(Photo("dragonfly.png", 0xff3080c0)));
  dialog.typed = {{"Grandma Dragonfly", "Gran"}};
  const QString first = folders.OrnamentsFolder + "/Grandma Dragonfly.orn";
  EXPECT_EQ(SaveAs(first), "Untitled / Bea");
  const QByteArray saved = ReadAll(first);

  // The next photo made into an ornament is no Grandma Dragonfly: neither the dialog nor the
  // save dialog offers that name, so its file is not saved over by accident.
  ASSERT_TRUE(document.LoadPictureAsNewOrnament(Photo("lake.png", 0xff20a040)));
  EXPECT_EQ(SaveAs(folders.OrnamentsFolder + "/Lake.orn"), "Untitled / Bea");
  EXPECT_EQ(prompts.lastFileRequest.fileName, "Untitled");
  EXPECT_EQ(ReadAll(first), saved);

  // A loaded document shows its own title and author, or none: never the previous one's.
  ASSERT_TRUE(document.LoadOrnament(first));
  EXPECT_EQ(document.Titles().OrnamentTitle, "Grandma Dragonfly");
  ASSERT_TRUE(document.LoadOrnament(Copy("v10_pairs.orn", "Pairs.orn")));  // no title of its own
  EXPECT_EQ(document.Titles().OrnamentTitle, QString());
  ASSERT_TRUE(document.GetTitleAndAuthor());
  EXPECT_EQ(dialog.offered.back(), "Untitled / Bea");

  // The stock picture is a new ornament too (as start-up makes it after a document that
  // could not be opened).
  ASSERT_TRUE(document.LoadOrnament(first));
  document.KillCurrentOrnament();
  ASSERT_EQ(document.AddStockSlice(), 1);
  ASSERT_TRUE(document.GetTitleAndAuthor());
  EXPECT_EQ(dialog.offered.back(), "Untitled / Bea");
}

TEST_F(TitlesAndMembersTest, TakingPicturesFromAnotherDocumentKeepsTheOpenOnesTitle) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v10_pairs.orn", "Pairs.orn")));
  document.Titles().OrnamentTitle = "Typed, not saved";
  ASSERT_TRUE(document.LoadOrnament(AddMode::Yes, Copy("v11_basic.orn", "Tree.orn")));
  EXPECT_EQ(document.Titles().OrnamentTitle, "Typed, not saved");
}

TEST_F(TitlesAndMembersTest, TheCommandLineTitleNamesOnlyTheDocumentStartUpOpens) {
  document.SetStartingUp(true);
  document.SetCommandLineTitle("Pairs");
  ASSERT_TRUE(document.LoadOrnament(Copy("v10_pairs.orn", "Pairs.orn")));
  document.SetStartingUp(false);
  ASSERT_TRUE(document.GetTitleAndAuthor());
  EXPECT_EQ(dialog.offered.back(), "Pairs / Anon");
  ASSERT_TRUE(document.LoadPictureAsNewOrnament(Photo("lake.png", 0xff20a040)));
  ASSERT_TRUE(document.GetTitleAndAuthor());
  EXPECT_EQ(dialog.offered.back(), "Untitled / Anon");
}

// The members of the archive at path, by name.
QMap<QString, QByteArray> Members(const QString& path) {
  const QString folder = TestPath("members");
  QDir(folder).removeRecursively();
  EXPECT_TRUE(UnpackOrnament(path, folder));
  return FolderFiles(folder);
}

// v11_basic (slices 1 and 2, thumbnails of both) with files named like slice files of slices
// it does not have, and a file of no slice at all.
const QMap<QString, QByteArray> kBrought{{"Picture77.png", "a picture of no slice"},
                                        {"Texture3.jpg", "slice three is not there"},
                                        {"ThumbPic5.jpg", "nor is a thumbnail of five"},
                                        {"Notes.txt", "the family's notes"}};

QString DocumentBringing(const QMap<QString, QByteArray>& brought) {
  const QString folder = TestPath("bringing");
  EXPECT_TRUE(UnpackOrnament(FixturePath("document/v11_basic.orn"), folder));
  for (auto it = brought.cbegin(); it != brought.cend(); ++it)
    WriteFile(folder + "/" + it.key(), it.value());
  const QString path = TestPath("Brought.orn");
  EXPECT_TRUE(archive::PackFolder(folder, path));
  return path;
}

TEST_F(TitlesAndMembersTest, UnusedFilesNamedLikeSliceFilesGoThroughEverySave) {
  const QString path = DocumentBringing(kBrought);
  const QMap<QString, QByteArray> original = Members(path);
  ASSERT_TRUE(document.LoadOrnament(path));
  sheet.TitleAuthorConfirmed = true;
  ASSERT_TRUE(document.SaveOrnament(folders.OrnamentsFolder + "/A.orn"));
  ASSERT_TRUE(document.LoadOrnament(folders.OrnamentsFolder + "/A.orn"));
  ASSERT_TRUE(document.SaveOrnament(folders.OrnamentsFolder + "/B.orn"));
  const QMap<QString, QByteArray> saved = Members(folders.OrnamentsFolder + "/B.orn");
  for (auto it = kBrought.cbegin(); it != kBrought.cend(); ++it)
    EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
  // The slices' own files are the document's as before: where it works on them, unchanged.
  for (const char* used : {"Picture1.png", "Picture2.png", "Texture1.jpg", "Texture2.jpg"})
    EXPECT_EQ(saved.value(used), original.value(used)) << used;
  EXPECT_TRUE(saved.contains("ThumbPic1.jpg") && saved.contains("ThumbPic2.jpg"));
  EXPECT_TRUE(QFile::exists(folders.InstanceFolder + "/Picture1.png"));
  EXPECT_FALSE(QFile::exists(folders.InstanceFolder + "/Picture77.png"));
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());
}

TEST_F(TitlesAndMembersTest, ASliceThatTakesTheNameOfABroughtFileIsToldOnce) {
  ASSERT_TRUE(document.LoadOrnament(DocumentBringing(kBrought)));
  const int n = slices.AddASlice(Photo("third.png", 0xffc02020), true, 1);
  ASSERT_EQ(n, 3);
  const QByteArray texture = ReadAll(folders.InstanceFolder + "/Texture3.jpg");
  ASSERT_TRUE(document.SaveOrnament(folders.OrnamentsFolder + "/A.orn"));
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("Texture3.jpg"));
  const QMap<QString, QByteArray> saved = Members(folders.OrnamentsFolder + "/A.orn");
  EXPECT_EQ(saved.value("Texture3.jpg"), texture);  // the slice's own
  EXPECT_EQ(saved.value("Picture77.png"), kBrought.value("Picture77.png"));
  ASSERT_TRUE(document.SaveOrnament(folders.OrnamentsFolder + "/B.orn"));
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
}

}  // namespace
}  // namespace trinkora
