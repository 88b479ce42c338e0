/*
 * Tests for loading the publishing mail settings. Each test writes a settings file under the test
 * home with WriteSettings, which also sets the file's mode, then calls LoadMailSettings and checks
 * the load's ok flag, its settings and its problem text. A refused load must name the file's path,
 * and ExpectNoValueIn checks that the problem text never repeats a configured value or secret. The
 * cases cover defaults, overrides, permissions, ownership, a named pipe, missing keys and bad
 * numbers.
 */
#include "platform/mail/mail_settings.h"

#include "named_pipe.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace trinkora::mail {
namespace {

using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;

// Holds a comma, semicolon, hash, equals sign, quote, backslash and space, which a settings reader
// could take as separators, comments, quotes or escapes; the loaded password must still equal
// these bytes exactly.
const QByteArray kPassword = QByteArrayLiteral("p,a;s#s=\"w\\0rd ok");
// ExpectNoValueIn also looks for the "tok3nsecret9" fragment on its own, so a problem text that
// leaks only the part before the '+' still fails.
const QByteArray kUpload = QByteArrayLiteral("tok3nsecret9+tag@photos.example");

// Has every required key and no optional one, mixing "key = value" with "key=value" and putting a
// comment line before the section.
QByteArray FullFile() {
  return "# deployment settings\n"
         "[publishing]\n"
         "host = smtp.mail.example\n"
         "account=ornaments@mail.example\n"
         "password=" + kPassword + "\n"
         "upload_address=" + kUpload + "\n"
         "service_domain=photos.example\n";
}

// The default mode is owner read and write only. Tests add group or other bits to make a file the
// load must refuse. Every call writes the same path, replacing the last file.
QString WriteSettings(const QByteArray& bytes, QFile::Permissions mode = QFile::ReadOwner |
                                                                         QFile::WriteOwner) {
  const QString path = WriteFile(TestPath(QStringLiteral("config/publishing.ini")), bytes);
  QFile::setPermissions(path, mode);
  return path;
}

void ExpectNoValueIn(const QString& problem) {
  // Each value is checked on its own, so leaking any one of them fails the test.
  for (const char* value : {kPassword.constData(), kUpload.constData(), "tok3nsecret9",
                            "smtp.mail.example", "ornaments@mail.example", "photos.example"})
    EXPECT_FALSE(problem.contains(QString::fromUtf8(value))) << problem.toStdString();
}

TEST(MailSettingsTest, PathIsInTheUsersConfigFolder) {
  EXPECT_EQ(MailSettingsPath(), TestPath(QStringLiteral(".config/Trinkora/publishing.ini")));
}

TEST(MailSettingsTest, CompleteFileIsReadVerbatimWithDefaults) {
  const MailSettingsLoad load = LoadMailSettings(WriteSettings(FullFile()));
  ASSERT_TRUE(load.ok) << load.problem.toStdString();
  EXPECT_EQ(load.settings.host, QStringLiteral("smtp.mail.example"));
  EXPECT_EQ(load.settings.account, QStringLiteral("ornaments@mail.example"));
  EXPECT_EQ(load.settings.password, QString::fromUtf8(kPassword));
  EXPECT_EQ(load.settings.uploadAddress, QString::fromUtf8(kUpload));
  EXPECT_EQ(load.settings.serviceDomain, QStringLiteral("photos.example"));
  // With no optional keys, the load fills in port 465, no CA file, a 20-second connect timeout and
  // a 300-second total timeout.
  EXPECT_EQ(load.settings.port, 465);
  EXPECT_TRUE(load.settings.caFile.isEmpty());
  EXPECT_EQ(load.settings.connectTimeoutSeconds, 20);
  EXPECT_EQ(load.settings.totalTimeoutSeconds, 300);
}

TEST(MailSettingsTest, OptionalKeysOverrideDefaults) {
  // The "port=1" under [other] comes after the [publishing] keys but must not override port 2465.
  // Only keys in [publishing] count.
  const MailSettingsLoad load = LoadMailSettings(WriteSettings(
      FullFile() + "port=2465\nca_file=/etc/test-ca.pem\nconnect_timeout=5\ntotal_timeout=60\n"
                   "[other]\nport=1\n"));
  ASSERT_TRUE(load.ok) << load.problem.toStdString();
  EXPECT_EQ(load.settings.port, 2465);
  EXPECT_EQ(load.settings.caFile, QStringLiteral("/etc/test-ca.pem"));
  EXPECT_EQ(load.settings.connectTimeoutSeconds, 5);
  EXPECT_EQ(load.settings.totalTimeoutSeconds, 60);
}

TEST(MailSettingsTest, MissingFileIsNotSetUpAndNamesFileAndKeys) {
  const QString path = TestPath(QStringLiteral("config/publishing.ini"));
  const MailSettingsLoad load = LoadMailSettings(path);
  EXPECT_FALSE(load.ok);
  EXPECT_TRUE(load.problem.contains(path));
  // Every required key must be named, not just the first one missing.
  for (const QString& key : RequiredSettingKeys()) EXPECT_TRUE(load.problem.contains(key));
}

TEST(MailSettingsTest, FileOthersCanReadOrWriteIsRefused) {
  const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
  // Group and other read together, group read alone, and other write alone. Any one extra
  // permission bit is enough for a refusal.
  for (QFile::Permissions extra : {QFile::Permissions(QFile::ReadGroup | QFile::ReadOther),
                                   QFile::Permissions(QFile::ReadGroup),
                                   QFile::Permissions(QFile::WriteOther)}) {
    const QString path = WriteSettings(FullFile(), owner | extra);
    const MailSettingsLoad load = LoadMailSettings(path);
    EXPECT_FALSE(load.ok);
    EXPECT_TRUE(load.problem.contains(path));
    EXPECT_TRUE(load.problem.contains(QStringLiteral("chmod 600")));
    EXPECT_TRUE(load.settings.password.isEmpty());
    ExpectNoValueIn(load.problem);
  }
}

// Mode 0600 is not enough: a file another user owns (and could change at will) names a server
// and account the user never chose. Only root can give a file away, so only root runs this.
TEST(MailSettingsTest, FileOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  const QString path = WriteSettings(FullFile());
  // The same file loads while root owns it, so any later refusal comes from the change of owner
  // alone.
  ASSERT_TRUE(LoadMailSettings(path).ok);
  for (const uid_t other : {uid_t{65534}, uid_t{1}}) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), other, gid_t{0}), 0);
    const MailSettingsLoad load = LoadMailSettings(path);
    EXPECT_FALSE(load.ok);
    EXPECT_TRUE(load.problem.contains(path));
    EXPECT_TRUE(load.problem.contains(QStringLiteral("belongs to another user")))
        << load.problem.toStdString();
    EXPECT_TRUE(load.settings.password.isEmpty());
    ExpectNoValueIn(load.problem);
  }
}

// A named pipe standing as the settings file is refused at once: opened as a plain file, it
// would hold the window until something wrote to it.
TEST(MailSettingsTest, NamedPipeIsRefusedWithoutWaiting) {
  const QString path = TestPath(QStringLiteral("config/publishing.ini"));
  // The parent folder must exist before the pipe can be made there.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  trinkora::testing::NamedPipe pipe(path);
  ASSERT_TRUE(pipe.Made());
  MailSettingsLoad load;
  // The load runs inside ReturnsAtOnce, and the test expects it to come back without blocking on
  // the pipe.
  EXPECT_TRUE(pipe.ReturnsAtOnce([&] { load = LoadMailSettings(path); }));
  EXPECT_FALSE(load.ok);
  EXPECT_TRUE(load.problem.contains(path));
  EXPECT_TRUE(load.problem.contains(QStringLiteral("named pipe"))) << load.problem.toStdString();
}

TEST(MailSettingsTest, MissingOrEmptyKeysAreNamedWithoutAnyValue) {
  // account is present but empty, upload_address is set only under [elsewhere], and service_domain
  // is absent. All three are named, in that order.
  const MailSettingsLoad load = LoadMailSettings(WriteSettings(
      "[publishing]\nhost=smtp.mail.example\npassword=" + kPassword + "\naccount=\n"
      "[elsewhere]\nupload_address=" + kUpload + "\n"));
  EXPECT_FALSE(load.ok);
  EXPECT_TRUE(load.problem.contains(QStringLiteral("account, upload_address, service_domain")))
      << load.problem.toStdString();
  ExpectNoValueIn(load.problem);
}

TEST(MailSettingsTest, BadNumbersAreNamedWithoutTheirValue) {
  // port 70000 and total_timeout -3 are out of range, while connect_timeout 5 is valid and so is
  // not named.
  const MailSettingsLoad load = LoadMailSettings(
      WriteSettings(FullFile() + "port=70000\ntotal_timeout=-3\nconnect_timeout=5\n"));
  EXPECT_FALSE(load.ok);
  EXPECT_TRUE(load.problem.contains(QStringLiteral("port, total_timeout")))
      << load.problem.toStdString();
  // 70000 is not among the values ExpectNoValueIn checks, so this line checks it separately.
  EXPECT_FALSE(load.problem.contains(QStringLiteral("70000")));
  ExpectNoValueIn(load.problem);
}

}  // namespace
}  // namespace trinkora::mail
