/*
 * Drives Form_Load, the registration entry point, in process against a ClassesRoot built on
 * per-case data and config folders and on RecordingTools, with a RecordingSink capturing every
 * message as text and title. Each test builds a Registration, optionally breaks a folder or tells
 * the tools which call to fail, runs it, and then checks the exit code, the exact sequence of
 * messages and what was or was not written to disk. The Exec value the desktop entry holds is
 * parsed back with ParseExecLine to prove a desktop would split it into exactly the program path
 * and the document. A failing step shows its own message titled "Assocet" and then the kFinal box;
 * the "\s" argument drops the step message but not the final box.
 */
#include "assoc/file_assoc.h"

#include "exec_line.h"
#include "read_only_folder.h"
#include "recording_tools.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace trinkora::assoc {
namespace {

using testing::ReadAll;
using testing::RecordingTools;
using testing::TestPath;

// One message as the sink received it; the defaulted equality lets a whole vector of messages be
// compared in one EXPECT_EQ, order included.
struct Shown {
  QString text, title;
  bool operator==(const Shown&) const = default;
};

// Stands in for the message box: every Show call is appended in order, so a test checks both how
// many messages came and which came first.
class RecordingSink final : public MessageSink {
 public:
  void Show(const QString& text, const QString& title) override { shown.push_back({text, title}); }
  std::vector<Shown> shown;
};

// The closing box that every failing run in these tests ends with, whether silent or not.
const Shown kFinal{QStringLiteral("Registration of .orn file association failed."),
                   QStringLiteral(".orn NOT Registered")};

// Shared by every Registration in the process and incremented at each construction, so each case
// gets its own numbered folder: 1, 2, 3 and so on.
int runs = 0;

// Members initialise in declaration order: base must come before folders, and folders and tools
// before root, because root is built from them; reordering would build root from members not yet
// constructed.
struct Registration {
  RecordingTools tools;
  // Each one in folders of its own, so the cases of one test do not meet.
  QString base = TestPath(QString::number(++runs));
  registry::DesktopFolders folders{base + "/data", base + "/config"};
  registry::ClassesRoot root{folders, tools};
  RecordingSink sink;

  // Prepends "Assocet" where argv[0] would stand, fixes the installation folder at /opt/trinkora
  // and passes target as the override; an empty target means the program beside the installation
  // folder.
  int Go(const QStringList& args = {}, const QString& target = {}) {
    return Form_Load(QStringList{QStringLiteral("Assocet")} + args, QStringLiteral("/opt/trinkora"),
                     target, root, sink);
  }
  QString Entry() const {
    return QString::fromUtf8(ReadAll(root.DesktopEntryPath(kTypeIdentifier)));
  }
  // Returns the raw value of the first "Exec=" line, still in the file's string escaping; empty
  // when the entry is missing or holds no such line.
  QString ExecValue() const {
    for (const QString& line : Entry().split(u'\n'))
      if (line.startsWith(QStringLiteral("Exec="))) return line.mid(5);
    return {};
  }
};

TEST(Assocet, SuccessShowsNothingAndRegistersTheTrinkoraBesideIt) {
  Registration r;
  EXPECT_EQ(r.Go(), 0);
  EXPECT_TRUE(r.sink.shown.empty());
  EXPECT_EQ(r.ExecValue(), "\"/opt/trinkora/Trinkora\" %f");
  EXPECT_TRUE(ReadAll(r.root.MimePackagePath(kTypeIdentifier))
                  .contains("<comment>Trinkora Document</comment>"));
  // Same folders, second registration: overwriting an existing registration must also succeed
  // without any message.
  EXPECT_EQ(r.Go(), 0) << "a second run is harmless";
  EXPECT_TRUE(r.sink.shown.empty());
}

// Run as root, Assocet would write into the folders of whichever home it was given with root's
// rights; the registration is per user, so it refuses, says why (silent or not) and writes
// nothing.
TEST(Assocet, AsRootItRefusesAndWritesNothing) {
  // Both without arguments and with "\s": the refusal and the final box show either way, unlike
  // step messages.
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("\\s")}}) {
    Registration r;
    // The trailing true marks the run as the superuser's, so the refusal is tested without a real
    // root account.
    EXPECT_EQ(Form_Load(QStringList{QStringLiteral("Assocet")} + args,
                        QStringLiteral("/opt/trinkora"), {}, r.root, r.sink, true),
              1);
    EXPECT_EQ(r.sink.shown,
              (std::vector<Shown>{{QLatin1String(kRootRefusal), QLatin1String(kTitle)}, kFinal}));
    // Nothing exists, not even the numbered base folder, which Registration only names; no desktop
    // tool was called either.
    EXPECT_FALSE(QFileInfo::exists(r.base));
    EXPECT_TRUE(r.tools.calls.empty());
  }
}

TEST(Assocet, OnlyExactlyBackslashSSilencesTheStepMessages) {
  struct Case {
    QStringList args;
    bool show;
  };
  // Only a single argument that is exactly "\s" silences: a blank before or after, upper case,
  // another leading character, an empty argument or a second copy all keep messages on.
  const Case cases[] = {
      {{}, true},       {{"\\s"}, false}, {{"\\S"}, true},
      {{"\\s "}, true}, {{" \\s"}, true}, {{"\\s", "\\s"}, true},
      {{"s"}, true},    {{"/s"}, true},   {{""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u'|').toStdString());
    EXPECT_EQ(ShowStepMessagesFor(c.args), c.show);
  }
}

TEST(Assocet, TheTargetIsTheProgramBesideItUnlessTheOverrideNamesAnother) {
  EXPECT_EQ(ProgramPath("/opt/trinkora", ""), "/opt/trinkora/Trinkora");
  // A development folder is nothing special: only the override changes the target.
  EXPECT_EQ(ProgramPath("/home/u/C:\\Code/build/bin", ""), "/home/u/C:\\Code/build/bin/Trinkora");
  EXPECT_EQ(ProgramPath("/opt/trinkora", "/home/u/build/bin/Trinkora"),
            "/home/u/build/bin/Trinkora");
  // A relative override is made absolute against the current working directory, not against the
  // installation folder.
  EXPECT_EQ(ProgramPath("/opt/trinkora", "bin/Trinkora"),
            QDir::current().absoluteFilePath("bin/Trinkora"));
}

TEST(Assocet, TheProgramPathIsQuotedSoTheDesktopRunsExactlyThatProgram) {
  struct Case {
    QString path;
    QString execInFile;  // the Exec value as the desktop entry holds it
  };
  const Case cases[] = {
      {"/opt/Trinkora", R"("/opt/Trinkora" %f)"},
      {"/opt/My Apps/Trinkora", R"("/opt/My Apps/Trinkora" %f)"},
      {"/opt/say \"hi\"/Trinkora", R"("/opt/say \\"hi\\"/Trinkora" %f)"},
      {"/opt/$HOME/Trinkora", R"("/opt/\\$HOME/Trinkora" %f)"},
      {"/opt/`rm -rf ~`/Trinkora", R"("/opt/\\`rm -rf ~\\`/Trinkora" %f)"},
      {"/opt/back\\slash/Trinkora", R"("/opt/back\\\\slash/Trinkora" %f)"},
      {"/opt/100%f/Trinkora", R"("/opt/100%%f/Trinkora" %f)"},
      {"/opt/Tännchen ❄/Trinkora", R"("/opt/Tännchen ❄/Trinkora" %f)"},
      {"/opt/a;b|c&d'e/Trinkora", R"("/opt/a;b|c&d'e/Trinkora" %f)"},
  };
  const QString document = QStringLiteral("/home/u/My \"Tree\" ä.orn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    Registration r;
    ASSERT_EQ(r.Go({}, c.path), 0);
    EXPECT_EQ(r.ExecValue(), c.execInFile);
    // Round trip: what the desktop would run is exactly the program path followed by the whole
    // document path as one argument.
    EXPECT_EQ(testing::ParseExecLine(r.ExecValue(), document), (QStringList{c.path, document}));
  }
}

TEST(Assocet, APathWithALineBreakIsRefusedAtTheCommandStep) {
  Registration r;
  EXPECT_EQ(r.Go({}, QStringLiteral("/opt/a\nb/Trinkora")), 1);
  ASSERT_EQ(r.sink.shown.size(), 2u);
  // The step message names the command step and the reason, and no desktop entry is left behind.
  EXPECT_EQ(r.sink.shown[0].text,
            "SetKeyValue: Trinkora.Document\\shell\\open\\command    \"/opt/a\nb/Trinkora\" %f\n"
            "SetValue: a desktop entry cannot hold a command with a line break or another control "
            "character");
  EXPECT_EQ(r.sink.shown[0].title, "Assocet");
  EXPECT_EQ(r.sink.shown[1], kFinal);
  EXPECT_FALSE(QFile::exists(r.root.DesktopEntryPath(kTypeIdentifier)));
}

TEST(Assocet, AReadOnlyFolderGivesTheStepsMessageAndTheFinalBox) {
  Registration r;
  QDir().mkpath(r.folders.dataHome + "/mime/packages");
  testing::ReadOnlyFolder readOnly(r.folders.dataHome + "/mime/packages");
  if (!readOnly.Active()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  EXPECT_EQ(r.Go(), 1);
  ASSERT_EQ(r.sink.shown.size(), 2u);
  // Only the prefix is compared, because the reason after "cannot be written: " comes from the
  // operating system.
  const QString prefix = "SetKeyValue: .orn    Trinkora.Document\nWriteFile: \"" +
                         r.root.MimePackagePath(kTypeIdentifier) + "\" cannot be written: ";
  EXPECT_TRUE(r.sink.shown[0].text.startsWith(prefix)) << r.sink.shown[0].text.toStdString();
  EXPECT_EQ(r.sink.shown[1], kFinal);
  EXPECT_FALSE(QFile::exists(r.root.DesktopEntryPath(kTypeIdentifier)));
}

// Each step failing in turn: its message, nothing after it, and the earlier steps' files kept.
TEST(Assocet, TheFirstFailingStepIsReportedAndEndsTheRegistration) {
  // packageKept says whether the MIME package with its "*.orn" pattern survives the failure: false
  // for steps 1 and 2, which fail before or while it is written, true for the later steps.
  struct Case {
    const char* name;
    std::function<void(Registration&)> breakIt;
    QString message;  // with {data} for the data folder
    bool packageKept;
  };
  // Each breakIt plants one fault: a plain file where a folder must be created, a folder where the
  // package file must be read, or RecordingTools' failCall choosing which tool call fails, which
  // by the messages is update-mime-database for 2 and update-desktop-database for 3.
  const Case cases[] = {
      {"1 the extension key",
       [](Registration& r) { testing::WriteFile(r.folders.dataHome + "/mime", "x"); },
       "CreateNewKey: .orn\nCreateFolder {data}/mime/packages: Not a directory", false},
      {"2 the extension's type",
       [](Registration& r) { QDir().mkpath(r.root.MimePackagePath(kTypeIdentifier)); },
       "SetKeyValue: .orn    Trinkora.Document\nReadFile "
       "{data}/mime/packages/trinkora-document.xml: "
       "it is a folder, not a file.",
       false},
      {"3 the command key",
       [](Registration& r) { testing::WriteFile(r.folders.dataHome + "/applications", "x"); },
       "CreateNewKey: Trinkora.Document\\shell\\open\\command\nCreateFolder {data}/applications: "
       "Not a directory",
       true},
      {"4 the description", [](Registration& r) { r.tools.failCall = 2; },
       "SetKeyValue: Trinkora.Document    Trinkora Document\nupdate-mime-database: exited with "
       "status 2",
       true},
      {"5 the command", [](Registration& r) { r.tools.failCall = 3; },
       "SetKeyValue: Trinkora.Document\\shell\\open\\command    \"/opt/trinkora/Trinkora\" %f\n"
       "update-desktop-database: exited with status 2",
       true},
  };
  for (const Case& c : cases) {
    for (const bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (silent ? " silent" : ""));
      Registration r;
      c.breakIt(r);
      EXPECT_EQ(r.Go(silent ? QStringList{"\\s"} : QStringList{}), 1);
      std::vector<Shown> expected;
      if (!silent)
        expected.push_back({QString(c.message).replace("{data}", r.folders.dataHome), "Assocet"});
      expected.push_back(kFinal);
      EXPECT_EQ(r.sink.shown, expected);
      EXPECT_EQ(ReadAll(r.root.MimePackagePath(kTypeIdentifier)).contains("*.orn"), c.packageKept);
    }
  }
}

}  // namespace
}  // namespace trinkora::assoc
