// The MailIt dialog offscreen, with a fake mail transport: what it starts with, the designer
// check and Nickname.txt, the e-mail it sends and how, a failed send, and the photo commands.

#include "publishing/mail_it.h"

#include "common/at_scope_end.h"
#include "editing/picture_import.h"
#include "fake_desktop.h"
#include "fake_services.h"
#include "fake_transport.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>

namespace trinkora::publishing {
namespace {

using testing::TestPath;

// Fills one colour and saves the picture in the format its suffix names, making the folder first;
// as a void helper, a failed save ends only this helper through ASSERT_TRUE, and the calling test
// goes on.
void WritePicture(const QString& path, QSize size, QColor color = Qt::darkGreen) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(image.save(path));
}

// Holds everything a MailIt is built from: scripted prompts, a scripted transport, the run's
// publish file names and a data folder. The dialog itself is only made by Open, so a test can
// first put files on disk or set loadPhoto and pastePhoto.
struct MailItRig {
  testing::ScriptedPrompts prompts;
  testing::TransportScript transport;
  // PublishFilesFor yields ModelPictureFile, PatternPictureFile, OrnamentPhotoFile and
  // PhotoPictureFile; the tests use only these fields, never their exact paths.
  PublishFiles files = PublishFilesFor(TestPath("work/2026-12-13-03-09"), TestPath("orn"), "Star");
  QString data = TestPath("data");
  std::function<bool()> loadPhoto, pastePhoto;
  std::unique_ptr<MailIt> dialog;

  // Every test gets a model and a pattern picture because the dialog previews and attaches both;
  // at a preview width of 100, 300 x 240 gives 100 x 80 and 600 x 900 gives 100 x 150.
  MailItRig() {
    QDir().mkpath(data);
    WritePicture(files.ModelPictureFile, {300, 240});
    WritePicture(files.PatternPictureFile, {600, 900});
  }
  MailIt& Open() {
    // Built on FakeTransportFactory, so each send is recorded in transport (made, sent, settings,
    // closes) and no mail leaves; shown so that the isVisible checks mean something.
    dialog = std::make_unique<MailIt>(MailItHost{prompts, files, data, "Star of Winter",
                                                 testing::TestMailSettings(),
                                                 testing::FakeTransportFactory(transport),
                                                 loadPhoto, pastePhoto});
    dialog->show();
    return *dialog;
  }
  // Reads Nickname.txt from the data folder as UTF-8 with its line ending kept, so a test can
  // check the exact "\n" the dialog wrote.
  QString Nickname() const { return QString::fromUtf8(testing::ReadAll(data + "/Nickname.txt")); }
};

// Every text the dialog shows: its caption and the texts of its boxes and labels.
QStringList ShownTexts(const QWidget& dialog) {
  // Gathers the caption and the texts of every line edit, plain text edit, label and button (check
  // boxes included, being QAbstractButton) so the secret check below covers all that is on screen.
  QStringList texts{dialog.windowTitle()};
  for (const auto* edit : dialog.findChildren<QLineEdit*>()) texts << edit->text();
  for (const auto* edit : dialog.findChildren<QPlainTextEdit*>()) texts << edit->toPlainText();
  for (const auto* label : dialog.findChildren<QLabel*>()) texts << label->text();
  for (const auto* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
  return texts;
}

TEST(MailIt, StartsFromTheRunsFilesAndShowsNoSecret) {
  MailItRig rig;
  // Written with "\r\n" but shown as "Ann", so the dialog drops the line ending when it reads the
  // nickname.
  testing::WriteFile(rig.data + "/Nickname.txt", "Ann\r\n");
  MailIt& d = rig.Open();
  EXPECT_EQ(d.windowTitle(), "Publish the Ornament to the Trinkora Photo Stream at photos.example");
  EXPECT_EQ(d.Nickname->text(), "Ann");
  EXPECT_EQ(d.OrnName->text(), "Star of Winter");
  EXPECT_EQ(d.OrnTags->text(), "");
  EXPECT_EQ(d.Body->toPlainText(), "");
  EXPECT_EQ(d.Subject, "Test Ornament tags: Test Ornament");
  EXPECT_EQ(d.Attach, rig.files.ModelPictureFile);
  EXPECT_EQ(d.Attach2, rig.files.PatternPictureFile);
  EXPECT_EQ(d.MailTo, "tok3n5ecret9+ornament@photos.example");
  EXPECT_TRUE(d.Check1->isChecked());
  EXPECT_EQ(d.Attach2Color, kAttachOn);
  // The previews are 100 pixels wide, the height in proportion.
  EXPECT_EQ(d.ModelPic->pixmap().size(), QSize(100, 80));
  EXPECT_EQ(d.PatternPic->pixmap().size(), QSize(100, 150));
  // No photo of the made ornament yet.
  EXPECT_FALSE(d.Check2->isEnabled());
  EXPECT_FALSE(d.Check2->isChecked());
  EXPECT_TRUE(d.PhotoPic->pixmap().isNull());
  EXPECT_FALSE(d.Publishing->isVisible());
  EXPECT_EQ(d.Publishing->pos(), QPoint(4, 4));
  // Looked up by object name, so renaming that label in the dialog makes findChild return null
  // here.
  const QString note = d.findChild<QLabel*>("PublishingNote")->text();
  EXPECT_EQ(note, "After your ornament is published, it may take a few minutes to appear in the "
                  "Trinkora photo stream at photos.example");
  // MailTo does hold the account token, yet neither the token nor the password from the test mail
  // settings may appear in any shown text.
  for (const QString& text : ShownTexts(d)) {
    EXPECT_FALSE(text.contains("tok3n5ecret9")) << text.toStdString();
    EXPECT_FALSE(text.contains("secretpw42")) << text.toStdString();
  }
}

TEST(MailIt, AnExistingPhotoIsTickedAndPreviewed) {
  MailItRig rig;
  // A 400 x 800 photo already on disk enables and ticks Check2 and previews at 100 x 200; the
  // empty Nickname.txt leaves the Designer box empty.
  WritePicture(rig.files.OrnamentPhotoFile, {400, 800});
  testing::WriteFile(rig.data + "/Nickname.txt", "");  // empty: as if missing
  MailIt& d = rig.Open();
  EXPECT_TRUE(d.Check2->isEnabled());
  EXPECT_TRUE(d.Check2->isChecked());
  EXPECT_EQ(d.PhotoPic->pixmap().size(), QSize(100, 200));
  EXPECT_EQ(d.Nickname->text(), "");
}

TEST(MailIt, PublishNeedsADesignerAndOnlyThenWritesNicknameTxt) {
  MailItRig rig;
  MailIt& d = rig.Open();
  // An empty Designer box stops the send before anything else: one message with the default title,
  // no Nickname.txt, no transport made, dialog still open.
  d.SendIt_Click();
  EXPECT_EQ(rig.prompts.MessageTexts(),
            QStringList({"You must enter a your name or nickname in the Designer box."}));
  EXPECT_EQ(rig.prompts.shown.back().title, "");  // the program's default title
  EXPECT_FALSE(QFile::exists(rig.data + "/Nickname.txt"));
  EXPECT_EQ(rig.transport.made, 0);
  EXPECT_TRUE(d.isVisible());  // the dialog stays open

  // The name is remembered even when the send then fails.
  rig.transport.sendOk = false;
  d.Nickname->setText("Bo");
  // Nickname.txt is written before the transport runs, so "Bo" is kept although this send fails;
  // the file ends in "\n", not "\r\n".
  d.SendIt_Click();
  EXPECT_EQ(rig.Nickname(), "Bo\n");
}

TEST(MailIt, CancelSendsNothingAndWritesNothing) {
  MailItRig rig;
  MailIt& d = rig.Open();
  d.Nickname->setText("Bo");
  // Label3 acts as Cancel: the dialog closes Rejected, the typed nickname is not saved and no
  // transport is made.
  d.Label3_Click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(QFile::exists(rig.data + "/Nickname.txt"));
  EXPECT_EQ(rig.transport.made, 0);
}

TEST(MailIt, SendsTheComposedMessageOffTheWindowThreadAndCloses) {
  MailItRig rig;
  // A 1200 x 1600 photo goes out as a PhotoPictureFile of 600 x 800, the copy that is attached,
  // not OrnamentPhotoFile itself.
  WritePicture(rig.files.OrnamentPhotoFile, {1200, 1600});
  MailIt& d = rig.Open();
  d.Nickname->setText("Ann");
  d.OrnName->setText("Snow Star");
  d.OrnTags->setText("winter white");
  d.Body->setPlainText("Paper and glue.");
  d.SendIt_Click();

  ASSERT_EQ(rig.transport.sent.size(), 1u);
  const mail::MailMessage& m = rig.transport.sent[0];
  // The subject is the ornament name, "tags:", a fixed first tag and then the user's tags; the
  // body is name, "by", designer, " - " and the body text.
  EXPECT_EQ(m.subject, "Snow Star tags: trinkora winter white");
  EXPECT_EQ(m.body, "Snow Star by Ann - Paper and glue.");
  EXPECT_EQ(m.sender, "ornaments@mail.example");
  EXPECT_EQ(m.recipientName, "");
  EXPECT_EQ(m.recipient, "tok3n5ecret9+ornament@photos.example");
  EXPECT_EQ(m.attachments, QStringList({rig.files.ModelPictureFile, rig.files.PatternPictureFile,
                                        rig.files.PhotoPictureFile}));
  EXPECT_EQ(QImage(rig.files.PhotoPictureFile).size(), QSize(600, 800));
  // The send ran on a thread other than the test's, which is the window thread here.
  EXPECT_NE(rig.transport.sendThreads[0], std::this_thread::get_id());
  EXPECT_EQ(rig.transport.settings[0].host, "smtp.mail.example");
  // A good send closes the transport once, shows no prompt and ends Accepted with the panel
  // hidden.
  EXPECT_EQ(rig.transport.closes, 1);
  EXPECT_TRUE(rig.prompts.shown.empty());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.Publishing->isVisible());
}

TEST(MailIt, UntickedBoxesLeaveThePatternAndThePhotoBehind) {
  MailItRig rig;
  WritePicture(rig.files.OrnamentPhotoFile, {500, 500});
  MailIt& d = rig.Open();
  d.Nickname->setText("Ann");
  // Unticking Check1 drops the pattern and turns Attach2Color to kAttachOff; with Check2 unticked
  // too, no PhotoPictureFile is even written and only the model picture is attached.
  d.Check1->click();
  EXPECT_EQ(d.Attach2Color, kAttachOff);
  d.Check2->click();
  d.SendIt_Click();
  ASSERT_EQ(rig.transport.sent.size(), 1u);
  EXPECT_EQ(rig.transport.sent[0].attachments, QStringList({rig.files.ModelPictureFile}));
  EXPECT_FALSE(QFile::exists(rig.files.PhotoPictureFile));
  d.Check1->click();
  EXPECT_EQ(d.Attach2Color, kAttachOn);
}

TEST(MailIt, WhileSendingThePanelCoversTheDisabledDialogAndNothingStartsTwice) {
  MailItRig rig;
  // The send is held until the dialog has been looked at from inside the send's wait.
  QSemaphore looking;
  // duringSend blocks the send thread on the semaphore, so SendIt_Click is still waiting when the
  // zero-delay timer fires inside its event loop.
  rig.transport.duringSend = [&looking] { looking.acquire(); };
  MailIt& d = rig.Open();
  d.Nickname->setText("Ann");
  bool looked = false, panel = false, enabled = true, sending = false, stillOpen = false;
  // Runs inside the send's wait: window events keep coming while the e-mail goes out.
  QTimer::singleShot(0, &d, [&] {
    // Releases the semaphore even if something below throws, so the send thread cannot stay
    // blocked and hang the test.
    const AtScopeEnd letItGo([&looking] { looking.release(); });
    looked = true;
    panel = d.Publishing->isVisible();
    enabled = d.SendIt->isEnabled() || d.Label3->isEnabled() || d.Nickname->isEnabled();
    sending = d.Sending();
    // A second press, Cancel and close during the send must all be ignored: afterwards only one
    // transport was made, the dialog was still visible, and the result is Accepted.
    d.SendIt_Click();  // a second press
    d.Label3_Click();  // and Cancel
    d.close();
    stillOpen = d.isVisible();
  });
  d.SendIt_Click();
  EXPECT_TRUE(looked);
  EXPECT_TRUE(panel);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(sending);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(rig.transport.made, 1);
  EXPECT_EQ(rig.transport.sent.size(), 1u);
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(MailIt, AFailedSendShowsItsReasonThenTakesThePanelAwayForARetry) {
  MailItRig rig;
  rig.transport.sendOk = false;
  // A transport that slipped a secret into its reason: it is blanked out before it shows.
  rig.transport.error = "Login of ornaments@mail.example with secretpw42 refused.";
  MailIt& d = rig.Open();
  d.Nickname->setText("Ann");
  d.SendIt_Click();
  EXPECT_EQ(rig.prompts.MessageTexts(),
            QStringList({"Login of ornaments@mail.example with (hidden) refused.\r\n"}));
  // After a failure the panel goes, SendIt is enabled again and no close is made; the retry below
  // makes a second transport and ends Accepted.
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.Publishing->isVisible());
  EXPECT_TRUE(d.SendIt->isEnabled());
  EXPECT_EQ(rig.transport.closes, 0);

  rig.transport.sendOk = true;
  d.SendIt_Click();
  EXPECT_EQ(rig.transport.made, 2);
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(MailIt, WithTheRealTransportAServerThatIsDownGivesItsReasonAndTheDialogBack) {
  MailItRig rig;
  mail::MailSettings settings = testing::TestMailSettings();
  settings.host = "127.0.0.1";
  settings.port = 1;  // nothing listens there
  // These timeouts bound how long the real transport can take to fail against the closed loopback
  // port.
  settings.connectTimeoutSeconds = 5;
  settings.totalTimeoutSeconds = 10;
  // Built directly with mail::MakeSmtpTransport; the photo callbacks are left out, so the host's
  // remaining members keep their defaults.
  MailIt d(MailItHost{rig.prompts, rig.files, rig.data, "Star", settings, mail::MakeSmtpTransport});
  d.show();
  d.Nickname->setText("Ann");
  d.SendIt_Click();
  const QStringList texts = rig.prompts.MessageTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].contains("127.0.0.1")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].endsWith("\r\n"));
  EXPECT_FALSE(texts[0].contains("secretpw42"));
  EXPECT_FALSE(texts[0].contains("tok3n5ecret9"));
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.Publishing->isVisible());
  EXPECT_TRUE(d.SendIt->isEnabled());
}

TEST(MailIt, AnUncleanCloseIsReportedAndTheDialogStillCloses) {
  MailItRig rig;
  // The mail is sent but the close reports failure: one message, and the dialog still ends
  // Accepted.
  rig.transport.closeOk = false;
  MailIt& d = rig.Open();
  d.Nickname->setText("Ann");
  d.SendIt_Click();
  EXPECT_EQ(rig.prompts.MessageTexts(),
            QStringList({"Connection to SMTP server not closed cleanly."}));
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(MailIt, APhotoThatCannotBeReadStopsTheSend) {
  MailItRig rig;
  WritePicture(rig.files.OrnamentPhotoFile, {50, 50});
  MailIt& d = rig.Open();
  // The photo is spoilt after Open, so the preview was good but reading it for the send fails;
  // nothing goes to the transport and the dialog stays usable.
  testing::WriteFile(rig.files.OrnamentPhotoFile, "gone bad");
  d.Nickname->setText("Ann");
  d.SendIt_Click();
  ASSERT_EQ(rig.prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(rig.prompts.MessageTexts()[0].startsWith("The photo of the ornament could not be sent."));
  EXPECT_TRUE(rig.transport.sent.empty());
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.Publishing->isVisible());
}

TEST(MailIt, ThePhotoStateChangesOnlyWhenANewPhotoWasWritten) {
  MailItRig rig;
  bool writes = false;
  // Returns whether a photo was written: false leaves Check2 disabled, true enables and ticks it
  // and previews the 300 x 300 photo at 100 x 100.
  rig.loadPhoto = [&] {
    if (writes) WritePicture(rig.files.OrnamentPhotoFile, {300, 300});
    return writes;
  };
  rig.pastePhoto = rig.loadPhoto;
  MailIt& d = rig.Open();
  d.LoadPaste[0]->click();
  EXPECT_FALSE(d.Check2->isEnabled());
  writes = true;
  d.LoadPaste[1]->click();
  EXPECT_TRUE(d.Check2->isEnabled());
  EXPECT_TRUE(d.Check2->isChecked());
  EXPECT_EQ(d.PhotoPic->pixmap().size(), QSize(100, 100));
}

// The photo commands of the picture import, as the window connects them.
struct PhotoImportRig {
  MailItRig mail;
  testing::FakeClipboard clipboard;
  BusyState busy;
  QString browsed;
  int cropDialogs = 0;
  QStringList documentCalls;
  testing::FakeDocumentServices document{documentCalls};
  std::unique_ptr<PictureImport> import;

  // The import shares the mail rig's prompts, so its messages land in the list the dialog test
  // reads; its crop dialog only counts calls and returns false.
  PhotoImportRig() {
    document.name = QStringLiteral("Star");
    import = std::make_unique<PictureImport>(
        mail.prompts, clipboard, busy, document,
        PictureImportCalls{.BrowseForFile = [this](const BrowseRequest&) { return browsed; },
                           .RunCropDialog =
                               [this](CropEditHandOver&) {
                                 ++cropDialogs;
                                 return false;
                               },
                           .ClearTitleAuthorConfirmed = [] {},
                           .WorkFolder = [] { return TestPath("work"); },
                           .OrnamentsFolder = [] { return TestPath("orn"); }});
    // The dialog's load and paste commands call the import's real menu handlers; both are set
    // here, before the test calls mail.Open.
    mail.loadPhoto = [this] { return import->mnuLoadPhoto_Click(); };
    mail.pastePhoto = [this] { return import->mnuPastePhoto_Click(); };
  }
};

TEST(MailIt, AnUnreadablePhotoOrAnEmptyClipboardIsReportedAndThePhotoStateKept) {
  PhotoImportRig rig;
  WritePicture(rig.mail.files.OrnamentPhotoFile, {200, 100});
  MailIt& d = rig.mail.Open();
  // The photo is unticked first so the test can show that failing commands keep the user's choice,
  // the enabled box and the very same preview pixmap.
  d.Check2->click();  // the user leaves the photo out
  ASSERT_FALSE(d.Check2->isChecked());
  const qint64 previewKey = d.PhotoPic->pixmap().cacheKey();

  // BrowseForFile returns a file of text bytes for the load, and the paste meets the empty fake
  // clipboard; neither reaches the crop dialog, and the busy flag ends cleared.
  rig.browsed = testing::WriteFile(TestPath("camera/broken.jpg"), "not a picture");
  d.LoadPaste_Click(0);
  d.LoadPaste_Click(1);  // nothing on the clipboard
  const QStringList texts = rig.mail.prompts.MessageTexts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith("The photo could not be loaded: "));
  EXPECT_EQ(texts[1], QLatin1String(kNoClipboardPicture));
  EXPECT_EQ(rig.cropDialogs, 0);
  EXPECT_TRUE(d.Check2->isEnabled());
  EXPECT_FALSE(d.Check2->isChecked());
  EXPECT_EQ(d.PhotoPic->pixmap().cacheKey(), previewKey);
  EXPECT_FALSE(rig.busy.BusyFlag());
}

}  // namespace
}  // namespace trinkora::publishing
