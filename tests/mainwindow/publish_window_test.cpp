// Publishing and the developer dumps through the real window, offscreen, with a fake mail
// transport: the menu items, the whole run from a loaded document to the e-mail and the
// emptied work folder, the refusals, a failed send, and the two dumps in developer mode.

#include "fake_transport.h"
#include "dialogs/author_dialog.h"
#include "document/document_files.h"
#include "pdf_probe.h"
#include "publishing/mail_it.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace trinkora {
namespace {

using testing::TestPath;

// Starts the real window with publishing set up and a fake transport, then loads a three-slice
// document, so each test only drives the publish item and checks what reached the transport, the
// prompts and the folders.
class PublishWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Publishing starts set up with the test mail settings; NotSetUpSaysSoBeforeAnyBuild replaces
    // this after Start to take the other path.
    p.mailSetup.ok = true;
    p.mailSetup.settings = testing::TestMailSettings();
    p.mailTransport = testing::FakeTransportFactory(transport);
    p.Start();
    LoadThreeSlices();
  }
  // Any earlier Three.orn is removed first because QFile::copy returns false rather than overwrite
  // an existing file.
  void LoadThreeSlices() {
    const QString path = Inside(p.window).Folders().FilesFolder + "/Three.orn";
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), path));
    ASSERT_TRUE(Inside(p.window).Document()->LoadOrnament(path));
    // The author dialog never waits for a user: each run is counted and button 0 is clicked to go
    // on, or button 1 to cancel when cancelAuthor is set.
    Inside(p.window).AuthorDialog().RunDialog = [this](AuthorDialog& dialog) {
      ++authorDialogs;
      dialog.But(cancelAuthor ? 1 : 0)->click();
    };
  }
  // ASSERT in this void helper only leaves the helper, so a missing action still lets the calling
  // test run on and fail on its later checks.
  void Run(const char* name) {
    QAction* item = p.window->findChild<QAction*>(QLatin1String(name));
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }
  // Answers the publishing dialog once it shows, modally as the window shows it, and cancels
  // it if the answer left it open.
  void AnswerMailIt(std::function<void(publishing::MailIt&)> answer) {
    // The dialog runs modally inside the menu trigger, so the test reaches it only from that
    // dialog's event loop; the timer polls every 5 ms and stops before answering, so the answer
    // runs at most once.
    mailItWatch.setInterval(5);
    QObject::connect(&mailItWatch, &QTimer::timeout, [this, answer = std::move(answer)] {
      auto* dialog = dynamic_cast<publishing::MailIt*>(QApplication::activeModalWidget());
      if (!dialog) return;
      mailItWatch.stop();
      answer(*dialog);
      if (dialog->isVisible()) dialog->Label3_Click();
    });
    mailItWatch.start();
  }
  // Only plain files are listed, so an emptied work folder may still hold subfolders.
  QStringList WorkFiles() const {
    return QDir(Inside(p.window).Folders().WorkFolder).entryList(QDir::Files);
  }

  // Declared before p, so transport is destroyed after the program that sends through it.
  testing::TransportScript transport;
  testing::Program p;
  QTimer mailItWatch;
  int authorDialogs = 0;
  bool cancelAuthor = false;
};

// The Flickr menu must hold exactly these two actions in this order; Start gives no developer
// mode, so that menu stays hidden.
TEST_F(PublishWindow, TheFlickrMenuPublishesAndTheDeveloperMenuIsHiddenInRelease) {
  const auto* flickr = p.window->findChild<QMenu*>("mnuFlickr");
  ASSERT_NE(flickr, nullptr);
  QStringList names;
  for (const QAction* action : flickr->actions()) names << action->objectName();
  EXPECT_EQ(names, QStringList({"mnuFlickrBrowse", "mnuPublish"}));
  EXPECT_EQ(p.window->findChild<QAction*>("mnuPublish")->text(), "Publish Ornament...");
  const auto* developer = p.window->findChild<QMenu*>("mnuDeveloper");
  ASSERT_NE(developer, nullptr);
  EXPECT_FALSE(developer->menuAction()->isVisible());
}

TEST_F(PublishWindow, PublishesTheSheetPicturesAndEmptiesTheWorkFolder) {
  bool shown = false;
  AnswerMailIt([&](publishing::MailIt& d) {
    shown = true;
    EXPECT_FALSE(d.ModelPic->pixmap().isNull());
    // The pattern picture is scaled to 100 pixels wide.
    EXPECT_EQ(d.PatternPic->pixmap().width(), 100);
    EXPECT_FALSE(d.Check2->isEnabled());  // no photo of this ornament yet
    d.Nickname->setText("Ann");
    d.OrnTags->setText("three");
    // SendIt_Click sends before it returns, so the dialog's result can be checked straight after.
    d.SendIt_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  });
  Run("mnuPublish");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty()) << p.prompts.MessageTexts().join("|").toStdString();
  ASSERT_EQ(transport.sent.size(), 1u);
  const mail::MailMessage& m = transport.sent[0];
  const QString title = Inside(p.window).Document()->Titles().OrnamentTitle;
  // Subject is the ornament title, then " tags: trinkora ", then the typed tags; the body is the
  // title, " by ", the nickname and " - ".
  EXPECT_EQ(m.subject, title + " tags: trinkora three");
  EXPECT_EQ(m.body, title + " by Ann - ");
  EXPECT_EQ(m.recipient, "tok3n5ecret9+ornament@photos.example");
  // Two attachments in a fixed order: the model picture ending in O.png, then the pattern ending
  // in P.png, both made in the work folder.
  ASSERT_EQ(m.attachments.size(), 2);
  EXPECT_TRUE(m.attachments[0].endsWith("O.png"));
  EXPECT_TRUE(m.attachments[1].endsWith("P.png"));
  EXPECT_TRUE(m.attachments[0].startsWith(Inside(p.window).Folders().WorkFolder + "/"));
  // Sizes are taken by the transport at send time, so files that are gone afterwards were still
  // non-empty when sent.
  for (const qint64 size : transport.attachmentSizes) EXPECT_GT(size, 0);
  // Afterwards: no work files, the designer remembered; the sheet was the standard picture.
  EXPECT_TRUE(WorkFiles().isEmpty()) << WorkFiles().join(" ").toStdString();
  EXPECT_EQ(testing::ReadAll(Inside(p.window).Folders().DataFolder + "/Nickname.txt"), "Ann\n");
  EXPECT_EQ(Inside(p.window).LastSheetRequest().SheetSize, SheetSize::Standard);
  EXPECT_FALSE(Inside(p.window).LastSheetRequest().SheetAsPDF);

  // A sheet saved afterwards asks where to save it again.
  p.prompts.Text(std::nullopt);
  // The prompt that appears shows publishing left no saved location behind for the next sheet
  // save.
  Run("mnuSaveStdPngSheet");
  ASSERT_FALSE(p.prompts.shown.empty());
  EXPECT_EQ(p.prompts.shown.back().kind, testing::PromptRecord::Kind::SaveFile);
}

TEST_F(PublishWindow, NotSetUpSaysSoBeforeAnyBuild) {
  // Cleared after Start, the setup still decides the publish run: its problem text is shown word
  // for word under "Cannot Publish", and the zero author dialogs show it stops before any build.
  p.mailSetup = {};
  p.mailSetup.problem = "Publishing is not set up: the settings file is missing.";
  AnswerMailIt([](publishing::MailIt&) { ADD_FAILURE() << "dialog shown"; });
  Run("mnuPublish");
  ASSERT_EQ(p.prompts.shown.size(), 1u);
  EXPECT_EQ(p.prompts.shown[0].text, "Publishing is not set up: the settings file is missing.");
  EXPECT_EQ(p.prompts.shown[0].title, "Cannot Publish");
  EXPECT_EQ(authorDialogs, 0);
}

TEST_F(PublishWindow, AChangedOrnamentMustBeSavedFirst) {
  // The saved-first check comes before the author dialog, which never opens here.
  Inside(p.window).Document()->MarkChanged();
  AnswerMailIt([](publishing::MailIt&) { ADD_FAILURE() << "dialog shown"; });
  Run("mnuPublish");
  EXPECT_EQ(p.prompts.MessageTexts(),
            QStringList({"You must save the changed version of your ornament before you can "
                         "publish it."}));
  EXPECT_EQ(authorDialogs, 0);
}

TEST_F(PublishWindow, ACancelledAuthorDialogStopsPublishing) {
  cancelAuthor = true;
  AnswerMailIt([](publishing::MailIt&) { ADD_FAILURE() << "dialog shown"; });
  Run("mnuPublish");
  // Cancelling at the author dialog ends the run with no transport made and nothing left in the
  // work folder.
  EXPECT_EQ(authorDialogs, 1);
  EXPECT_TRUE(WorkFiles().isEmpty());
  EXPECT_EQ(transport.made, 0);
}

TEST_F(PublishWindow, AFailedSendLeavesTheDialogUsableAndTheWorkFolderIsStillEmptied) {
  transport.sendOk = false;
  transport.error = "Could not connect to smtp.mail.example: timed out.";
  bool panel = true, open = false;
  AnswerMailIt([&](publishing::MailIt& d) {
    d.Nickname->setText("Ann");
    d.SendIt_Click();
    // After a failed send the progress panel is hidden and SendIt is enabled again, so the user
    // can retry; the test closes the dialog itself.
    panel = d.Publishing->isVisible();
    open = d.isVisible() && d.SendIt->isEnabled();
    d.Label3_Click();
  });
  Run("mnuPublish");
  EXPECT_FALSE(panel);
  EXPECT_TRUE(open);
  // The transport's error is shown with "\r\n" appended.
  EXPECT_EQ(p.prompts.MessageTexts(),
            QStringList({"Could not connect to smtp.mail.example: timed out.\r\n"}));
  EXPECT_TRUE(WorkFiles().isEmpty());
}

TEST(DeveloperWindow, TheDumpsRunFromTheDeveloperMenu) {
  // TMPDIR points at the test folder so the dumps land there; it is restored after the inner
  // block, or unset if qgetenv returned null because it was never set.
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", TestPath("tmp").toLocal8Bit());
  QDir().mkpath(TestPath("tmp"));
  {
    testing::Program p;
    // A program path ending in trinkora-dev turns developer mode on; the start-up and splash
    // timers are then run by hand instead of waited for.
    ASSERT_TRUE(p.window->Form_Load({"/build/bin/trinkora-dev"}));
    p.window->show();
    p.window->StartStuff_Timer();
    p.window->HideSplashRaft_Timer();
    EXPECT_TRUE(p.window->findChild<QMenu*>("mnuDeveloper")->menuAction()->isVisible());
    // The dump folder name carries the effective user id.
    const QString folder = TestPath("tmp/trinkora-dumps-") + QString::number(::geteuid());

    p.window->findChild<QAction*>("mnuDumpToPDF")->trigger();
    ASSERT_EQ(p.shell.opened.size(), 1u);
    EXPECT_EQ(p.shell.opened[0].toLocalFile(), folder + "/TrinkoraDump.pdf");
    // pdftotext keeps the layout and writes to standard output, given as "-".
    const QString text = testing::RunTool("pdftotext", {"-layout", folder + "/TrinkoraDump.pdf", "-"});
    EXPECT_TRUE(text.contains("Slices"));
    EXPECT_TRUE(text.contains("TextureInfo"));
    EXPECT_TRUE(text.contains("Thumb2Slice"));

    p.window->findChild<QAction*>("mnuPrintVerts")->trigger();
    const QStringList lines = QString::fromUtf8(testing::ReadAll(folder + "/vertinfo.txt"))
                                  .split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The vertex dump writes two lines for each mesh vertex, the first starting with vertex 0's
    // tu.
    EXPECT_EQ(lines.size(), 2 * Inside(p.window).Preview().Model().ModelMesh->NumVertices());
    EXPECT_TRUE(lines[0].startsWith("Verts( 0).tu="));
    // Neither dump asks the user anything.
    EXPECT_TRUE(p.prompts.shown.empty());
  }
  if (oldTemp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", oldTemp);
}

}  // namespace
}  // namespace trinkora
