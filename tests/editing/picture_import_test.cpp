// The picture import commands with a scripted clipboard and file dialog: what reaches the new
// ornament, the messages, Temp.png and the busy state after every ending.

#include "editing/picture_import.h"

#include "fake_desktop.h"
#include "fake_services.h"
#include "named_pipe.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

namespace trinkora {
namespace {

using testing::TestPath;

// ImportRig wires a PictureImport to scripted prompts, a fake clipboard, a busy state and fake
// document services, and records what each injected call saw so that tests can read it after a
// command returns.
struct ImportRig {
  testing::ScriptedPrompts prompts;
  testing::FakeClipboard clipboard;
  BusyState busy;
  QString browsed;  // what the file dialog answers
  std::vector<QString> loaded;
  std::vector<BrowseRequest> requests;
  // failLoad makes the fake load return false, throwInLoad makes it throw, and saveInDialog makes
  // the crop dialog save; busyInLoad is not a switch but the busy flag seen during the load.
  bool failLoad = false, throwInLoad = false, busyInLoad = false, saveInDialog = false;
  int dialogs = 0, titleClears = 0;
  // Snapshots taken inside the dialog call, because by the time the command returns both photo
  // mode and busy are expected to be cleared again.
  bool photoModeInDialog = false, busyInDialog = false;
  CropEditHandOver lastHandOver;
  QStringList documentCalls;
  testing::FakeDocumentServices document{documentCalls};
  // Held by pointer because the dialog lambda reads import->PhotoCropMode, so it can only be
  // reached once the PictureImport built below exists.
  std::unique_ptr<PictureImport> import;

  ImportRig() {
    // The fakes return paths under work and orn, so those folders must exist before any command
    // writes Temp.png, a work copy or a photo into them.
    for (const char* f : {"inst", "work", "orn"}) QDir().mkpath(TestPath(QLatin1String(f)));
    // The document name sets the photo file names: Star gives work/Star.png and orn/Star.png in
    // the photo tests.
    document.name = QStringLiteral("Star");
    // The load checks that the file decodes, then records its path before returning, so a refused
    // load still appears in loaded; a throw happens before the path is recorded.
    document.loadPictureAsNew = [this](const QString& path) {
      busyInLoad = busy.BusyFlag();
      if (throwInLoad) throw std::runtime_error("disk gone");
      loaded.push_back(path);
      EXPECT_FALSE(QImage(path).isNull());
      return !failLoad;
    };
    import = std::make_unique<PictureImport>(
        prompts, clipboard, busy, document,
        PictureImportCalls{
            .BrowseForFile =
                [this](const BrowseRequest& r) {
                  requests.push_back(r);
                  return browsed;
                },
            .RunCropDialog =
                [this](CropEditHandOver& h) {
                  ++dialogs;
                  lastHandOver = h;
                  photoModeInDialog = import->PhotoCropMode;
                  busyInDialog = busy.BusyFlag();
                  // Without saveInDialog the dialog ends as cancelled and nothing is saved; with
                  // it, a real CropPicturex built on the hand-over takes the save button.
                  if (!saveInDialog) return false;
                  CropPicturex d(h, prompts);
                  d.CropBut_Click(1);
                  return true;
                },
            .ClearTitleAuthorConfirmed = [this] { ++titleClears; },
            .WorkFolder = [] { return TestPath(QStringLiteral("work")); },
            .OrnamentsFolder = [] { return TestPath(QStringLiteral("orn")); }});
  }
  // Paste writes the clipboard picture here and loads it from here; every ending must remove it.
  QString Temp() const { return TestPath(QStringLiteral("work/Temp.png")); }
};

// A solid picture of the given size, enough for a valid PNG and a decodable clipboard image.
QImage Grey(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::gray);
  return image;
}

TEST(PastePicture, PictureMakesANewOrnamentAndTempIsGone) {
  ImportRig rig;
  rig.clipboard.image = Grey(300, 200);
  rig.import->mnuPaste_Click();
  ASSERT_EQ(rig.loaded.size(), 1u);
  EXPECT_EQ(rig.loaded[0], rig.Temp());
  EXPECT_EQ(rig.titleClears, 1);
  EXPECT_FALSE(QFile::exists(rig.Temp()));
  EXPECT_EQ(rig.prompts.beeps, 0);
}

// No picture on the clipboard, or a failure the load did not report, beeps; a new ornament
// the load did not make (it said why, or the user cancelled its question) does not beep again.
TEST(PastePicture, EveryEndingLeavesNoTempAndNotBusy) {
  struct Case {
    const char* name;
    bool picture, failLoad, throwInLoad;
    int beeps;
  };
  for (const Case& c : {Case{"empty clipboard", false, false, false, 1},
                        Case{"load refused or cancelled", true, true, false, 0},
                        Case{"failure inside the load", true, false, true, 1}}) {
    ImportRig rig;
    if (c.picture) rig.clipboard.image = Grey(50, 50);
    // Every case also has text on the clipboard, so in the first case text alone is the whole
    // clipboard and still counts as no picture.
    rig.clipboard.text = QStringLiteral("text only");
    rig.failLoad = c.failLoad;
    rig.throwInLoad = c.throwInLoad;
    rig.import->mnuPaste_Click();
    EXPECT_EQ(rig.prompts.beeps, c.beeps) << c.name;
    // No ending of paste shows a message; it reports only by a beep, or through the load itself.
    EXPECT_TRUE(rig.prompts.shown.empty()) << c.name;
    EXPECT_FALSE(QFile::exists(rig.Temp())) << c.name;
    EXPECT_FALSE(rig.busy.BusyFlag()) << c.name;
  }
}

TEST(LoadPicture, CancelUnreadableAndGoodFile) {
  ImportRig rig;
  // browsed starts empty and the fake dialog returns it, which the command takes as a cancel.
  rig.import->mnuLoadPic_Click();  // cancelled
  EXPECT_TRUE(rig.loaded.empty());
  EXPECT_TRUE(rig.prompts.shown.empty());
  ASSERT_EQ(rig.requests.size(), 1u);
  EXPECT_EQ(rig.requests[0].title, QStringLiteral("Select and Open a Picture"));
  EXPECT_EQ(rig.requests[0].key, QStringLiteral("LastPicImportLoc"));

  // A refused file beeps and says why under the message, as Add Pic File does; a named pipe
  // is refused at once instead of holding the window in its open.
  testing::NamedPipe pipe(TestPath(QStringLiteral("pipe.png")));
  // Without the pipe the second refused case would test nothing, so the test stops here.
  ASSERT_TRUE(pipe.Made());
  struct Case {
    QString path;
    const char* says;
  };
  const Case refused[] = {
      {testing::WriteFile(TestPath(QStringLiteral("notes.png")), "just text"),
       "is not a BMP, JPEG or PNG picture"},
      {pipe.Path(), "cannot be read: it is a named pipe, not a regular file."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path.toStdString());
    rig.prompts.shown.clear();
    rig.browsed = c.path;
    // Beeps accumulate over the loop, so each case compares with the count before its own click.
    const int beeps = rig.prompts.beeps;
    EXPECT_TRUE(pipe.ReturnsAtOnce([&] { rig.import->mnuLoadPic_Click(); }));
    EXPECT_TRUE(rig.loaded.empty());
    EXPECT_EQ(rig.prompts.beeps, beeps + 1);
    ASSERT_EQ(rig.prompts.shown.size(), 1u);
    const QString text = rig.prompts.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Picture could not be Loaded\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
    EXPECT_EQ(rig.prompts.shown[0].title, QStringLiteral("Trinkora"));
  }

  rig.browsed = TestPath(QStringLiteral("good.png"));
  // A real 20 by 10 PNG, so the file passes the check that refused the two files above.
  ASSERT_TRUE(Grey(20, 10).save(rig.browsed, "PNG"));
  rig.import->mnuLoadPic_Click();
  ASSERT_EQ(rig.loaded.size(), 1u);
  EXPECT_EQ(rig.loaded[0], rig.browsed);
  // After a good load the command keeps the chosen path in ImportPictureFile.
  EXPECT_EQ(rig.import->ImportPictureFile, rig.browsed);
}

TEST(PastePhoto, EmptyClipboardGivesTheMessageAndEndsClean) {
  ImportRig rig;
  rig.import->mnuPastePhoto_Click();
  ASSERT_EQ(rig.prompts.shown.size(), 1u);
  EXPECT_EQ(rig.prompts.shown[0].text, QLatin1String(kNoClipboardPicture));
  EXPECT_EQ(rig.dialogs, 0);
  EXPECT_FALSE(rig.import->PhotoCropMode);
  EXPECT_FALSE(rig.busy.BusyFlag());
}

TEST(PastePhoto, PictureGoesToTheDialogInPhotoModeAndSaveLimitsTheWidth) {
  ImportRig rig;
  // With saveInDialog the saved photo is limited in width: 1200 by 900 becomes 800 by 600, keeping
  // the 4 to 3 shape.
  rig.clipboard.image = Grey(1200, 900);
  rig.saveInDialog = true;
  rig.import->mnuPastePhoto_Click();
  EXPECT_EQ(rig.dialogs, 1);
  EXPECT_TRUE(rig.photoModeInDialog);
  EXPECT_TRUE(rig.busyInDialog);
  EXPECT_TRUE(rig.lastHandOver.PhotoCropMode);
  // The hand-over names a work copy built from the work folder and the document name.
  EXPECT_EQ(rig.lastHandOver.OrnamentPhotoWorkFile, TestPath(QStringLiteral("work/Star.png")));
  EXPECT_EQ(QImage(TestPath(QStringLiteral("orn/Star.png"))).size(), QSize(800, 600));
  EXPECT_FALSE(rig.import->PhotoCropMode);
  EXPECT_FALSE(rig.busy.BusyFlag());
}

TEST(LoadPhoto, CancelInTheDialogWritesNoPhotoButKeepsTheWorkCopy) {
  ImportRig rig;
  rig.browsed = TestPath(QStringLiteral("photo.png"));
  ASSERT_TRUE(Grey(400, 300).save(rig.browsed, "PNG"));
  rig.import->mnuLoadPhoto_Click();
  EXPECT_EQ(rig.requests.at(0).title, QStringLiteral("Select and Open a Picture of the Star Ornament"));
  EXPECT_EQ(rig.dialogs, 1);
  // The dialog returned false here, yet the work copy made before it stays; only the ornament
  // photo is not written.
  EXPECT_TRUE(QFile::exists(TestPath(QStringLiteral("work/Star.png"))));
  EXPECT_FALSE(QFile::exists(TestPath(QStringLiteral("orn/Star.png"))));
  EXPECT_FALSE(rig.busy.BusyFlag());
}

TEST(LoadPhoto, UnreadableFileIsReportedAndEndsClean) {
  ImportRig rig;
  // WriteFile returns the path it wrote, here a file whose bytes are not a picture, so no dialog
  // opens.
  rig.browsed = testing::WriteFile(TestPath(QStringLiteral("photo.png")), "nope");
  rig.import->mnuLoadPhoto_Click();
  EXPECT_EQ(rig.dialogs, 0);
  ASSERT_EQ(rig.prompts.shown.size(), 1u);
  EXPECT_TRUE(rig.prompts.shown[0].text.startsWith(QStringLiteral("The photo could not be loaded")));
  EXPECT_FALSE(rig.import->PhotoCropMode);
  EXPECT_FALSE(rig.busy.BusyFlag());
}

}  // namespace
}  // namespace trinkora
