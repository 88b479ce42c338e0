/*
 * Tests ClassesRoot, which takes registry-style calls (CreateKey and SetDefaultValue on keys such
 * as .orn and its shell open command) and writes the matching freedesktop files. These are a
 * shared-mime-info package, a desktop entry and a default in mimeapps.list. After writing, it runs
 * the update tools through a RecordingTools that records each call as an argument list. Every
 * Fixture gets its own data and config folders and a ClassesRoot built over them. Failures come
 * back as a RegistryStatus: its operation names the step, its text carries the system's message,
 * and Message joins the two with the path.
 */
#include "platform/registry/classes_root.h"

#include "named_pipe.h"
#include "read_only_folder.h"
#include "recording_tools.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace trinkora::registry {
namespace {

using testing::ReadAll;
using testing::RecordingTools;
using testing::TestPath;

// Keys use backslashes between their parts, as registry paths do.
const QString kCommandKey = QStringLiteral("Trinkora.Document\\shell\\open\\command");
// The program path holds a blank, so it is quoted, and %f passes the opened file.
const QString kExec = QStringLiteral("\"/opt/My Apps/Trinkora\" %f");

// Each Fixture increments this counter, so each one gets a numbered folder of its own under the
// test home.
int runs = 0;

struct Fixture {
  RecordingTools tools;
  // Each one in folders of its own, so the cases of one test do not meet.
  QString base = TestPath(QString::number(++runs));
  DesktopFolders folders{base + "/data", base + "/config"};
  // Members are built in the order they are declared, so root is built after tools and folders,
  // which it is given.
  ClassesRoot root{folders, tools};

  // The five calls of a registration, each expected to succeed.
  void RegisterAll() {
    // A failed ASSERT inside this void helper returns from RegisterAll only, not from the test.
    ASSERT_TRUE(root.CreateKey(QStringLiteral(".orn")).Ok());
    ASSERT_TRUE(
        root.SetDefaultValue(QStringLiteral(".orn"), QStringLiteral("Trinkora.Document")).Ok());
    ASSERT_TRUE(root.CreateKey(kCommandKey).Ok());
    ASSERT_TRUE(root.SetDefaultValue(QStringLiteral("Trinkora.Document"),
                                     QStringLiteral("Trinkora Document"))
                    .Ok());
    ASSERT_TRUE(root.SetDefaultValue(kCommandKey, kExec).Ok());
  }
  QByteArray Package() const {
    return ReadAll(folders.dataHome + "/mime/packages/trinkora-document.xml");
  }
  QByteArray Entry() const {
    return ReadAll(folders.dataHome + "/applications/trinkora-document.desktop");
  }
  QByteArray MimeApps() const { return ReadAll(folders.configHome + "/mimeapps.list"); }
};

// Three of the five calls in RegisterAll run a tool. Setting the default of .orn and of
// Trinkora.Document each rebuild the mime database, and setting the command rebuilds the desktop
// database. Each call's folder is one argument, so a blank in a path cannot split it.
TEST(ClassesRoot, WritesTheFreedesktopFilesAndRunsTheToolsWithArgumentLists) {
  Fixture f;
  f.RegisterAll();
  EXPECT_EQ(f.Package(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-trinkora-document\">\n"
            "    <comment>Trinkora Document</comment>\n"
            "    <sub-class-of type=\"application/zip\"/>\n"
            "    <glob pattern=\"*.orn\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n");
  EXPECT_EQ(f.Entry(),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Trinkora\n"
            "Exec=\"/opt/My Apps/Trinkora\" %f\n"
            "MimeType=application/x-trinkora-document;\n"
            "NoDisplay=true\n"
            "Terminal=false\n");
  EXPECT_EQ(f.MimeApps(),
            "[Default Applications]\n"
            "application/x-trinkora-document=trinkora-document.desktop;\n");
  const std::vector<QStringList> expected = {
      {"update-mime-database", f.folders.dataHome + "/mime"},
      {"update-mime-database", f.folders.dataHome + "/mime"},
      {"update-desktop-database", f.folders.dataHome + "/applications"}};
  EXPECT_EQ(f.tools.calls, expected);
}

// Counting hidden files too shows that nothing is left beside the single real file in each folder.
TEST(ClassesRoot, ASecondRunGivesIdenticalFilesAndLeavesNoTemporaryFiles) {
  Fixture f;
  f.RegisterAll();
  const QByteArray package = f.Package(), entry = f.Entry(), apps = f.MimeApps();
  f.RegisterAll();
  EXPECT_EQ(f.Package(), package);
  EXPECT_EQ(f.Entry(), entry);
  EXPECT_EQ(f.MimeApps(), apps);
  for (const QString& folder :
       QStringList{f.folders.dataHome + "/mime/packages", f.folders.dataHome + "/applications",
                   f.folders.configHome})
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << folder.toStdString();
}

TEST(ClassesRoot, WithoutTheToolsTheFilesAreStillWritten) {
  Fixture f;
  // With the tools absent, RegisterAll still asserts that every call succeeds, so a missing tool
  // is not counted as a failure.
  f.tools.present = false;
  f.RegisterAll();
  EXPECT_FALSE(f.Package().isEmpty());
  EXPECT_FALSE(f.Entry().isEmpty());
}

TEST(ClassesRoot, KeepsTheUsersOtherDefaults) {
  Fixture f;
  // The user's text/plain default has to survive, and the new entry is added to the same group.
  testing::WriteFile(f.folders.configHome + "/mimeapps.list",
                     "[Default Applications]\ntext/plain=gedit.desktop;\n");
  f.RegisterAll();
  EXPECT_EQ(f.MimeApps(),
            "[Default Applications]\ntext/plain=gedit.desktop;\n"
            "application/x-trinkora-document=trinkora-document.desktop;\n");
}

// Each block builds a fresh Fixture, so the broken state of one block never reaches the next.
TEST(ClassesRoot, FailuresNameTheOperationAndTheSystemsText) {
  {
    SCOPED_TRACE("a file where the folder must go");
    Fixture f;
    // A plain file named mime blocks the mime/packages folder from being created.
    testing::WriteFile(f.folders.dataHome + "/mime", "x");
    const RegistryStatus s = f.root.CreateKey(QStringLiteral(".orn"));
    EXPECT_EQ(s.Message(),
              "CreateFolder " + f.folders.dataHome + "/mime/packages: Not a directory");
  }
  {
    SCOPED_TRACE("a value set on a key never created");
    Fixture f;
    // The command key was never created, so its applications folder does not exist yet.
    const RegistryStatus s = f.root.SetDefaultValue(kCommandKey, kExec);
    EXPECT_EQ(s.Message(),
              "OpenKey " + f.folders.dataHome + "/applications: No such file or directory");
  }
  {
    SCOPED_TRACE("a folder where the file must go: the folder stays, nothing is left beside it");
    Fixture f;
    ASSERT_TRUE(f.root.CreateKey(kCommandKey).Ok());
    const QString entry = f.folders.dataHome + "/applications/trinkora-document.desktop";
    // A folder sits at the desktop entry's path. The write fails, and the listing shows that no
    // temporary file was left beside it.
    QDir().mkpath(entry);
    const RegistryStatus s = f.root.SetDefaultValue(kCommandKey, kExec);
    EXPECT_EQ(s.operation, "WriteFile");
    EXPECT_TRUE(s.text.contains(entry)) << s.text.toStdString();
    EXPECT_EQ(QDir(f.folders.dataHome + "/applications")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"trinkora-document.desktop"});
  }
  {
    SCOPED_TRACE("a named pipe as mimeapps.list: refused at once, never waited on");
    Fixture f;
    ASSERT_TRUE(f.root.CreateKey(kCommandKey).Ok());
    QDir().mkpath(f.folders.configHome);
    testing::NamedPipe pipe(f.folders.configHome + "/mimeapps.list");
    ASSERT_TRUE(pipe.Made());
    RegistryStatus s;
    // ReturnsAtOnce checks that the call does not block on opening the pipe.
    EXPECT_TRUE(pipe.ReturnsAtOnce([&] { s = f.root.SetDefaultValue(kCommandKey, kExec); }));
    EXPECT_EQ(s.Message(), "ReadFile " + pipe.Path() + ": it is a named pipe, not a regular file.");
  }
  {
    SCOPED_TRACE("a linked applications folder that leads into another user's folder");
    // Only root can hand a folder to another uid with chown, so elsewhere this block does nothing.
    if (::geteuid() == 0) {
      Fixture f;
      const QString theirs = f.base + "/their-applications";
      QDir().mkpath(theirs);
      ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
      QDir().mkpath(f.folders.dataHome);
      // The applications folder is a link into the other user's folder. The write must be refused
      // and leave that folder empty.
      ASSERT_TRUE(QFile::link(theirs, f.folders.dataHome + "/applications"));
      const RegistryStatus s = f.root.SetDefaultValue(kCommandKey, kExec);
      EXPECT_EQ(s.operation, "WriteFile");
      EXPECT_TRUE(s.text.contains("the folder \"" + theirs + "\" belongs to another user"))
          << s.text.toStdString();
      EXPECT_TRUE(QDir(theirs).isEmpty());
    }
  }
  {
    SCOPED_TRACE("a tool that fails");
    Fixture f;
    // The first recorded tool call fails. That call is the mime database update after .orn gets
    // its default.
    f.tools.failCall = 1;
    ASSERT_TRUE(f.root.CreateKey(QStringLiteral(".orn")).Ok());
    const RegistryStatus s =
        f.root.SetDefaultValue(QStringLiteral(".orn"), QStringLiteral("Trinkora.Document"));
    EXPECT_EQ(s.Message(), "update-mime-database: exited with status 2");
  }
}

TEST(ClassesRoot, AReadOnlyFolderIsReportedAndKeepsItsFile) {
  Fixture f;
  f.RegisterAll();
  const QByteArray before = f.Package();
  testing::ReadOnlyFolder readOnly(f.folders.dataHome + "/mime/packages");
  // The test is skipped where the folder stays writable, for example when running as root on some
  // file systems.
  if (!readOnly.Active()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  const RegistryStatus s =
      f.root.SetDefaultValue(QStringLiteral("Trinkora.Document"), QStringLiteral("Other"));
  EXPECT_EQ(s.operation, "WriteFile");
  EXPECT_EQ(f.Package(), before);
}

TEST(ClassesRoot, RefusesWhatADesktopCannotHold) {
  Fixture f;
  ASSERT_TRUE(f.root.CreateKey(QStringLiteral(".orn")).Ok());
  ASSERT_TRUE(f.root.CreateKey(kCommandKey).Ok());
  struct Case {
    QString key, value, operation;
  };
  // Values holding a newline or a tab, a value that looks like a path and an empty value are
  // refused as SetValue. Keys that no file maps to, such as a print command, a slash in the
  // extension or a leading .., are refused as OpenKey.
  const Case cases[] = {
      {kCommandKey, "\"/a\nb/Trinkora\" %f", "SetValue"},
      {kCommandKey, "\"/a\tb/Trinkora\" %f", "SetValue"},
      {".orn", "../../evil", "SetValue"},
      {".orn", "", "SetValue"},
      {"Trinkora.Document\\shell\\print\\command", "x", "OpenKey"},
      {".o/rn", "Trinkora.Document", "OpenKey"},
      {"..\\x", "y", "OpenKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString() + " = " + c.value.toStdString());
    EXPECT_EQ(f.root.SetDefaultValue(c.key, c.value).operation, c.operation);
  }
  // Only the full open command key can be created below the type, not part of it.
  EXPECT_FALSE(f.root.CreateKey(QStringLiteral("Trinkora.Document\\shell")).Ok());
  EXPECT_TRUE(QDir(f.folders.dataHome + "/applications").isEmpty());
  EXPECT_TRUE(QDir(f.folders.dataHome + "/mime/packages").isEmpty());
}

TEST(ClassesRoot, KeyNamesIgnoreCaseAsTheClassicKeysDid) {
  Fixture f;
  const QString key = QStringLiteral("Trinkora.Document\\Shell\\Open\\Command");
  // The mixed-case key reaches the same desktop entry as kCommandKey.
  ASSERT_TRUE(f.root.CreateKey(key).Ok());
  ASSERT_TRUE(f.root.SetDefaultValue(key, kExec).Ok());
  EXPECT_TRUE(f.Entry().contains("Exec=\"/opt/My Apps/Trinkora\" %f\n"));
}

}  // namespace
}  // namespace trinkora::registry
