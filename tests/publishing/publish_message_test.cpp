// The parts of the publishing e-mail: subject and body, the attachments and their order, the
// photo scaled for sending, Nickname.txt and the secrets kept out of shown texts.

#include "publishing/publish_message.h"

#include "test_home.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace trinkora::publishing {
namespace {

using testing::TestPath;

// The cases fix the exact formats: the subject is name, " tags: trinkora ", then tags, and the
// body is name, " by ", nickname, " - ", description. Nothing is trimmed, and accents, symbols and
// line breaks pass through unchanged.
TEST(PublishMessage, SubjectAndBody) {
  struct Case {
    QString name, tags, nickname, description, subject, body;
  };
  const Case cases[] = {
      {"Snowflakes", "winter blue", "Ann", "Made for Mum.", "Snowflakes tags: trinkora winter blue",
       "Snowflakes by Ann - Made for Mum."},
      // No tags: the blank after "trinkora" stays. No description: the body ends in " - ".
      {"Snowflakes", "", "Ann", "", "Snowflakes tags: trinkora ", "Snowflakes by Ann - "},
      {"", "", "", "", " tags: trinkora ", " by  - "},
      {"Étoile ☃", "noël", "Zoë", "Deux lignes\nici", "Étoile ☃ tags: trinkora noël",
       "Étoile ☃ by Zoë - Deux lignes\nici"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeSubject(c.name, c.tags), c.subject);
    EXPECT_EQ(ComposeBody(c.name, c.nickname, c.description), c.body);
  }
  // ComposeMessage takes the sender from the account and the recipient from the upload address. It
  // leaves the recipient name empty and keeps the attachments in the order they were given.
  mail::MailSettings settings;
  settings.account = "ornaments@example.com";
  settings.uploadAddress = "abcdef123456+orn@photos.example";
  const mail::MailMessage m =
      ComposeMessage("Star", "gold", "Bo", "Shiny", settings, {"/a/O.png", "/a/P.png"});
  EXPECT_EQ(m.subject, "Star tags: trinkora gold");
  EXPECT_EQ(m.body, "Star by Bo - Shiny");
  EXPECT_EQ(m.sender, "ornaments@example.com");
  EXPECT_EQ(m.recipientName, "");
  EXPECT_EQ(m.recipient, "abcdef123456+orn@photos.example");
  EXPECT_EQ(m.attachments, QStringList({"/a/O.png", "/a/P.png"}));
}

TEST(PublishMessage, WorkFilesFollowThePrefix) {
  // Each work picture is the stamp prefix with one letter and ".png" appended directly, with no
  // separator; for example, ".../2026-12-13-03-09" becomes ".../2026-12-13-03-09O.png". The
  // ornament photo is the name placed in the ornaments folder.
  const PublishFiles f = PublishFilesFor("/w/Work1/2026-12-13-03-09", "/d/Ornaments", "Star");
  EXPECT_EQ(f.OrnamentPhotoFile, "/d/Ornaments/Star.png");
  EXPECT_EQ(f.ModelPictureFile, "/w/Work1/2026-12-13-03-09O.png");
  EXPECT_EQ(f.PatternPictureFile, "/w/Work1/2026-12-13-03-09P.png");
  EXPECT_EQ(f.PhotoPictureFile, "/w/Work1/2026-12-13-03-09M.png");
}

TEST(PublishMessage, AttachmentsByCheckBoxesAndPresentFilesInTheirOrder) {
  const PublishFiles f = PublishFilesFor(TestPath("work/stamp"), TestPath("orn"), "Star");
  // The model picture is attached whenever it exists, check1 decides the pattern and check2
  // decides the photo. A checked file that does not exist is dropped, and the order O, P, M is
  // kept.
  const QString O = f.ModelPictureFile, P = f.PatternPictureFile, M = f.PhotoPictureFile;
  struct Case {
    bool model, pattern, photo;  // which files exist
    bool check1, check2;
    QStringList expected;
  };
  const Case cases[] = {
      {true, true, true, true, true, {O, P, M}},
      {true, true, true, false, true, {O, M}},
      {true, true, true, true, false, {O, P}},
      {true, true, true, false, false, {O}},
      {false, true, true, true, true, {P, M}},   // no model picture
      {true, false, true, true, true, {O, M}},   // no pattern
      {true, true, false, true, true, {O, P}},   // the photo could not be made
      {false, false, false, true, true, {}},
  };
  for (const Case& c : cases) {
    // The work folder is emptied before each case, so files written by an earlier case cannot be
    // counted as present.
    QDir(TestPath("work")).removeRecursively();
    QDir().mkpath(TestPath("work"));
    // Each flag is paired with its path so that only the files marked present are written for this
    // case.
    const std::pair<bool, QString> files[] = {{c.model, O}, {c.pattern, P}, {c.photo, M}};
    for (const auto& [present, path] : files)
      if (present) testing::WriteFile(path, "png");
    EXPECT_EQ(ChooseAttachments(f, c.check1, c.check2), c.expected)
        << c.model << c.pattern << c.photo << c.check1 << c.check2;
  }
  // An empty path is never a file.
  EXPECT_TRUE(ChooseAttachments(PublishFiles{}, true, true).isEmpty());
}

TEST(PublishMessage, PhotoIsSentWithItsLongSideAtMost800Pixels) {
  struct Case {
    QSize photo, sent;
  };
  // For 500x900 the width becomes 500*800/900 = 444.4, truncated to 444. The height is then taken
  // from that width, 900*444/500 = 799.2, giving 799 rather than 800.
  const Case cases[] = {
      {{1000, 1000}, {800, 800}},  // square: the width branch
      {{1200, 1600}, {600, 800}},
      {{700, 500}, {700, 500}},    // within 800: unchanged
      {{500, 900}, {444, 799}},    // 0.5556 x 800 = 444.4; the height follows in proportion
      {{1600, 900}, {800, 450}},
      {{800, 800}, {800, 800}},
  };
  for (const Case& c : cases) {
    QImage photo(c.photo, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString in = TestPath("photo.jpg");
    ASSERT_TRUE(photo.save(in));
    const QString out = TestPath("sentM.png");
    QString error;
    ASSERT_TRUE(MakePhotoAttachment(in, out, &error)) << error.toStdString();
    EXPECT_EQ(QImage(out).size(), c.sent) << c.photo.width() << "x" << c.photo.height();
    // PhotoSendWidth must give the same width as the written file, so both work out the size the
    // same way.
    EXPECT_EQ(PhotoSendWidth(c.photo), c.sent.width());
  }
  QString error;
  testing::WriteFile(TestPath("broken.png"), "not a picture");
  // A source that is not a readable picture makes MakePhotoAttachment fail with a message in error
  // and no output file.
  EXPECT_FALSE(MakePhotoAttachment(TestPath("broken.png"), TestPath("xM.png"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(TestPath("xM.png")));
}

TEST(PublishMessage, NicknameFile) {
  const QString data = TestPath("data");
  QDir().mkpath(data);
  EXPECT_EQ(ReadNickname(data), "");  // missing
  testing::WriteFile(data + "/Nickname.txt", "");
  EXPECT_EQ(ReadNickname(data), "");  // empty counts as missing
  testing::WriteFile(data + "/Nickname.txt", "Ann Lee\r\nsecond line\r\n");
  EXPECT_EQ(ReadNickname(data), "Ann Lee");  // first line only
  ASSERT_TRUE(WriteNickname(data, "Bo"));
  EXPECT_EQ(testing::ReadAll(data + "/Nickname.txt"), "Bo\n");
  // ReadNickname keeps only the first line, so "Two lines" can come back only if WriteNickname
  // turns the line break into a blank.
  ASSERT_TRUE(WriteNickname(data, "Two\nlines"));
  EXPECT_EQ(ReadNickname(data), "Two lines");
}

TEST(PublishMessage, SecretsAreBlankedOutOfShownTexts) {
  mail::MailSettings s;
  s.password = "qwertyui42";
  s.uploadAddress = "abc123def456+orn@photos.example";
  // The password becomes "(hidden)". The part of the upload address before "+" must vanish
  // everywhere: alone, with "+orn", and inside the full address.
  const QString shown = WithoutSecrets(
      "535 login qwertyui42 refused; rcpt abc123def456+orn@photos.example; token abc123def456; "
      "local abc123def456+orn",
      s);
  EXPECT_FALSE(shown.contains("qwertyui42"));
  EXPECT_FALSE(shown.contains("abc123def456"));
  EXPECT_TRUE(shown.contains("535 login (hidden) refused"));
  // A text that holds neither secret comes back unchanged.
  EXPECT_EQ(WithoutSecrets("no secret here", s), "no secret here");
}

}  // namespace
}  // namespace trinkora::publishing
