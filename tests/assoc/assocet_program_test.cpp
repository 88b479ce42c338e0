// The built Assocet run as a user would run it, in the test's temporary home, with the real
// desktop tools where they are installed.

#include "assoc/file_assoc.h"

#include "test_home.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trinkora::assoc {
namespace {

using testing::ReadAll;
using testing::TestPath;

struct Outcome {
  int exitCode = -1;
  QString standardError;
  QString standardOutput;
};

// Assocet refuses to run as root, and the tests run as root in CI: there the programs run as an
// unprivileged user, who is given the test home first.
constexpr uid_t kUnprivileged = 65534;

bool AsSuperuser() { return ::geteuid() == 0; }

void GiveHomeToTheUnprivilegedUser() {
  const QByteArray home = QFile::encodeName(testing::TestHome());
  ::nftw(home.constData(),
         [](const char* path, const struct stat*, int, FTW*) {
           (void)::lchown(path, kUnprivileged, kUnprivileged);
           return 0;
         },
         16, FTW_PHYS);
}

// Runs a program in the test home: HOME and the XDG folders come from the test, no display.
// asRoot: as the superuser runs the tests, not as the unprivileged user.
Outcome RunIn(const QString& program, const QStringList& args, const QStringList& extraEnv = {},
              bool asRoot = false) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // No session bus: what gio starts, it starts itself, never through a running desktop.
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  env.remove(QLatin1String(kTargetVariable));
  for (const QString& pair : extraEnv) env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
  QProcess process;
  process.setProcessEnvironment(env);
  if (AsSuperuser() && !asRoot) {
    GiveHomeToTheUnprivilegedUser();
    process.setChildProcessModifier([] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 ||
          ::setuid(kUnprivileged) != 0)
        ::_exit(127);
    });
  }
  process.setWorkingDirectory(testing::TestHome());
  process.start(program, args);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardError()),
          QString::fromUtf8(process.readAllStandardOutput())};
}

QString DataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
QString DesktopEntry() { return DataHome() + "/applications/trinkora-document.desktop"; }

bool Have(const char* tool) {
  return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
}

TEST(AssocetProgram, RegistersSilentlyAndExitsWithZero) {
  const Outcome o = RunIn(QStringLiteral(ASSOCET_PATH), {});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.standardError, "");
  EXPECT_EQ(o.standardOutput, "");
  const QString beside = QFileInfo(QStringLiteral(ASSOCET_PATH)).absolutePath() + "/Trinkora";
  EXPECT_TRUE(ReadAll(DesktopEntry()).contains(("Exec=\"" + beside + "\" %f\n").toUtf8()));
  EXPECT_TRUE(QFile::exists(DataHome() + "/mime/packages/trinkora-document.xml"));
  EXPECT_TRUE(ReadAll(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list")
                  .contains("application/x-trinkora-document=trinkora-document.desktop;"));
}

TEST(AssocetProgram, AsRootItRefusesWritingNothing) {
  if (!AsSuperuser()) GTEST_SKIP() << "the tests do not run as root here";
  const Outcome o = RunIn(QStringLiteral(ASSOCET_PATH), {QStringLiteral("\\s")}, {}, true);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.standardError,
            QStringLiteral("Assocet: ") + QLatin1String(kRootRefusal) +
                QStringLiteral("\n.orn NOT Registered: Registration of .orn file association "
                               "failed.\n"));
  EXPECT_FALSE(QFileInfo::exists(DataHome() + "/mime"));
  EXPECT_FALSE(QFileInfo::exists(DataHome() + "/applications"));
  EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list"));
}

TEST(AssocetProgram, WithoutADisplayFailuresGoToStandardError) {
  testing::WriteFile(DataHome() + "/mime", "not a folder");
  const QString step = "Assocet: CreateNewKey: .orn\nCreateFolder " + DataHome() +
                       "/mime/packages: Not a directory\n";
  const QString final = ".orn NOT Registered: Registration of .orn file association failed.\n";
  Outcome o = RunIn(QStringLiteral(ASSOCET_PATH), {});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.standardError, step + final);
  o = RunIn(QStringLiteral(ASSOCET_PATH), {QStringLiteral("\\s")});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.standardError, final);
  o = RunIn(QStringLiteral(ASSOCET_PATH), {QStringLiteral("\\S")});
  EXPECT_EQ(o.standardError, step + final);
  // A display that is named but cannot be reached: the same texts after Qt's own complaint.
  o = RunIn(QStringLiteral(ASSOCET_PATH), {}, {QStringLiteral("DISPLAY=:65000")});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_TRUE(o.standardError.endsWith(step + final)) << o.standardError.toStdString();
}

TEST(AssocetProgram, TheDesktopToolsKnowTheTypeAndItsDefaultHandler) {
  if (!Have("xdg-mime") || !Have("update-mime-database") || !Have("gio"))
    GTEST_SKIP() << "xdg-utils, shared-mime-info or gio is not installed (scripts/setup.sh)";
  ASSERT_EQ(RunIn(QStringLiteral(ASSOCET_PATH), {}).exitCode, 0);
  EXPECT_TRUE(QFile::exists(DataHome() + "/mime/mime.cache"));

  // A real document, under a name a shell would split: the name decides the type, not the
  // ZIP content.
  const QString document = TestPath(QStringLiteral("My \"Fir\" Tänne.ORN"));
  ASSERT_TRUE(
      QFile::copy(testing::FixturePath(QStringLiteral("document/v11_basic.orn")), document));
  // xdg-mime asks GIO for a file's type on a GNOME desktop; elsewhere it asks tools that do not
  // read the user's MIME database.
  EXPECT_EQ(RunIn(QStringLiteral("xdg-mime"), {"query", "filetype", document},
                  {"XDG_CURRENT_DESKTOP=GNOME"})
                .standardOutput.trimmed(),
            "application/x-trinkora-document");
  EXPECT_EQ(
      RunIn(QStringLiteral("xdg-mime"), {"query", "default", "application/x-trinkora-document"})
          .standardOutput.trimmed(),
      "trinkora-document.desktop");
  if (Have("desktop-file-validate")) {
    EXPECT_EQ(RunIn(QStringLiteral("desktop-file-validate"), {DesktopEntry()}).exitCode, 0);
  }
}

// Opening a document the way a file manager does starts the registered program with the
// document's path as one whole argument, even from a folder whose name a shell would take apart.
TEST(AssocetProgram, OpeningADocumentStartsTheRegisteredProgramWithItsPath) {
  if (!Have("gio") || !Have("update-mime-database"))
    GTEST_SKIP() << "gio or shared-mime-info is not installed (scripts/setup.sh)";
  const QString folder = TestPath(QStringLiteral("my apps $HOME `x` \\ \"q\" ; é"));
  const QString target = folder + "/Trinkora";
  const QString record = TestPath(QStringLiteral("arguments.txt"));
  testing::WriteFile(target,
                     QStringLiteral("#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; "
                                    "done > \"%1.part\" && mv \"%1.part\" \"%1\"\n")
                         .arg(record)
                         .toUtf8());
  QFile::setPermissions(target,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_EQ(
      RunIn(QStringLiteral(ASSOCET_PATH), {}, {QString(kTargetVariable) + "=" + target}).exitCode,
      0);

  const QString document = TestPath(QStringLiteral("My \"Fir\" Tänne.orn"));
  ASSERT_TRUE(
      QFile::copy(testing::FixturePath(QStringLiteral("document/v11_basic.orn")), document));
  const Outcome opened = RunIn(QStringLiteral("gio"), {"open", document});
  ASSERT_EQ(opened.exitCode, 0) << opened.standardError.toStdString();
  QDeadlineTimer deadline(20000);
  while (!QFile::exists(record) && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_EQ(QString::fromUtf8(ReadAll(record)), target + "\n" + document + "\n");
}

}  // namespace
}  // namespace trinkora::assoc
