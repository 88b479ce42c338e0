// The publish command with a stand-in sheet builder and dialog: its preconditions and their
// texts, the settings check before any build, the PublishPrefix its sheet request and its
// dialog are given, and the work folder emptied however it ends.

#include "publishing/publish_command.h"

#include "fake_services.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace trinkora::publishing {
namespace {

using testing::TestPath;

// Records every PrintOrn_Click request and prefix; unless cancel is set or writePictures is
// cleared it writes O.png and P.png under the prefix, and without them the command opens no
// dialog.
class StubBuilder final : public SheetServices {
 public:
  bool PrintOrn_Click(const SheetRequest& request, const QString& publishPrefix = {}) override {
    ++builds;
    requests.push_back(request);
    prefixes.push_back(publishPrefix);
    if (!cancel && writePictures) {
      testing::WriteFile(publishPrefix + "O.png", "model");
      testing::WriteFile(publishPrefix + "P.png", "pattern");
    }
    // A cancelled build reports false.
    return !cancel;
  }
  void AddTitleBlock() override {}
  std::int32_t GetCutLineColor() const override { return 0; }
  void DrawJPGLine(imaging::KitImage&, int, int, int, int) override {}

  int builds = 0;
  std::vector<SheetRequest> requests;
  QStringList prefixes;
  bool cancel = false;
  bool writePictures = true;
};

struct CommandRig {
  testing::ScriptedPrompts prompts;
  StubBuilder builder;
  QStringList log;
  testing::FakeDocumentServices document{log};
  mail::MailSettingsLoad setup;
  int loads = 0, dialogs = 0;
  QStringList workFilesInDialog;
  QString dialogPrefix;  // the PublishPrefix the dialog was given
  std::function<void()> inDialog;
  // Wires the command to the work folder data/Work1, a settings loader that counts loads and
  // returns setup, a dialog callback and a fixed clock.
  PublishCommand command{PublishHost{
      prompts, builder, document,
      [] { return TestPath("data/Work1"); },
      [this] {
        ++loads;
        return setup;
      },
      [this](const mail::MailSettings&, const QString& publishPrefix) {
        ++dialogs;
        dialogPrefix = publishPrefix;
        // The dialog's own work files: the photo as sent and the photo work copy.
        testing::WriteFile(publishPrefix + "M.png", "photo");
        testing::WriteFile(TestPath("data/Work1/Star.png"), "work copy");
        workFilesInDialog = QDir(TestPath("data/Work1")).entryList(QDir::Files, QDir::Name);
        if (inDialog) inDialog();
      },
      [] { return QDateTime(QDate(2026, 3, 5), QTime(7, 9, 41)); }}};

  // Defaults each test narrows: a saved, unchanged document named Star and a settings load that
  // succeeds.
  CommandRig() {
    document.name = "Star";
    setup.ok = true;
    setup.settings.serviceDomain = "photos.example";
  }
  QStringList WorkFiles() const {
    // Hidden files are listed too, so emptying is checked in full; folders are not listed.
    return QDir(TestPath("data/Work1")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
};

TEST(PublishCommand, OnlyASavedUnchangedOrnamentIsPublished) {
  struct Case {
    QString name;
    bool changed;
    QString text;
  };
  // An empty name counts as unsaved whether changed or not; only a named, changed ornament gets
  // the second text. Each case uses a fresh rig, and the refusal comes before settings are loaded.
  const Case cases[] = {
      {"", false, "You must save your ornament before your can publish it."},
      {"", true, "You must save your ornament before your can publish it."},
      {"Star", true,
       "You must save the changed version of your ornament before you can publish it."},
  };
  for (const Case& c : cases) {
    CommandRig rig;
    rig.document.name = c.name;
    rig.document.changed = c.changed;
    rig.command.mnuPublish_Click();
    ASSERT_EQ(rig.prompts.shown.size(), 1u);
    EXPECT_EQ(rig.prompts.shown[0].text, c.text);
    EXPECT_EQ(rig.prompts.shown[0].title, "Cannot Publish");
    EXPECT_EQ(rig.prompts.shown[0].buttons, desktop::Buttons::OK);
    EXPECT_EQ(rig.loads, 0);
    EXPECT_EQ(rig.builder.builds, 0);
    EXPECT_EQ(rig.dialogs, 0);
  }
}

TEST(PublishCommand, WithoutSettingsItSaysWhatToSetUpAndBuildsNothing) {
  CommandRig rig;
  // Resetting setup leaves ok false; the problem text is shown as it is under the same title, and
  // the work folder is not even created.
  rig.setup = {};
  rig.setup.problem = "Publishing is not set up: the settings file is missing.\n\nThe settings "
                      "file /home/u/.config/Trinkora/publishing.ini needs the keys host, account";
  rig.command.mnuPublish_Click();
  ASSERT_EQ(rig.prompts.shown.size(), 1u);
  EXPECT_EQ(rig.prompts.shown[0].text, rig.setup.problem);
  EXPECT_EQ(rig.prompts.shown[0].title, "Cannot Publish");
  EXPECT_EQ(rig.builder.builds, 0);
  EXPECT_EQ(rig.dialogs, 0);
  EXPECT_FALSE(QFileInfo::exists(TestPath("data/Work1")));
}

TEST(PublishCommand, BuildsTheStandardPicturesIntoTheWorkFolderThenEmptiesIt) {
  CommandRig rig;
  // The left-over file is listed during the dialog and deleted afterwards, while the subfolder
  // survives because only files are removed.
  testing::WriteFile(TestPath("data/Work1/left over.txt"), "x");
  QDir().mkpath(TestPath("data/Work1/kept folder"));
  rig.command.mnuPublish_Click();
  EXPECT_EQ(rig.dialogs, 1);
  EXPECT_EQ(rig.dialogPrefix, TestPath("data/Work1/2026-03-05-07-09"));
  EXPECT_EQ(rig.workFilesInDialog,
            QStringList({"2026-03-05-07-09M.png", "2026-03-05-07-09O.png",
                         "2026-03-05-07-09P.png", "Star.png", "left over.txt"}));
  // A Standard sheet, a picture saved rather than shown.
  ASSERT_EQ(rig.builder.requests.size(), 1u);
  EXPECT_EQ(rig.builder.requests[0].SheetSize, SheetSize::Standard);
  EXPECT_FALSE(rig.builder.requests[0].SheetAsPDF);
  EXPECT_FALSE(rig.builder.requests[0].SheetToViewer);
  EXPECT_EQ(rig.builder.requests[0].SheetImageExt, "jpg");
  EXPECT_EQ(rig.builder.prefixes, QStringList({TestPath("data/Work1/2026-03-05-07-09")}));
  EXPECT_TRUE(rig.WorkFiles().isEmpty());
  EXPECT_TRUE(QFileInfo(TestPath("data/Work1/kept folder")).isDir());
  EXPECT_TRUE(rig.prompts.shown.empty());
}

TEST(PublishCommand, AMissingWorkFolderIsMade) {
  CommandRig rig;
  rig.command.mnuPublish_Click();
  EXPECT_EQ(rig.dialogs, 1);
  EXPECT_TRUE(QFileInfo(TestPath("data/Work1")).isDir());
}

TEST(PublishCommand, NoDialogWhenTheBuildMadeNoPictures) {
  // A cancelled build and one that succeeds but writes nothing both end without a dialog, and the
  // file already in the folder is still removed.
  for (const bool cancel : {true, false}) {
    CommandRig rig;
    rig.builder.cancel = cancel;             // e.g. the author dialog cancelled
    rig.builder.writePictures = false;       // or a build that wrote nothing
    testing::WriteFile(TestPath("data/Work1/Pic3D.bmp"), "x");
    rig.command.mnuPublish_Click();
    EXPECT_EQ(rig.builder.builds, 1);
    EXPECT_EQ(rig.dialogs, 0);
    EXPECT_TRUE(rig.WorkFiles().isEmpty());
  }
}

TEST(PublishCommand, TheWorkFolderIsEmptiedEvenWhenTheDialogFails) {
  CommandRig rig;
  // The exception passes out of mnuPublish_Click, yet the work folder is emptied on the way out.
  rig.inDialog = [] { throw std::runtime_error("dialog broke"); };
  EXPECT_THROW(rig.command.mnuPublish_Click(), std::runtime_error);
  EXPECT_TRUE(rig.WorkFiles().isEmpty());
}

}  // namespace
}  // namespace trinkora::publishing
