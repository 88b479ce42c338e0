#include "session/startup.h"

#include "session/last_ornament.h"
#include "document/ornament_file.h"
#include "document/save_places.h"

#include "named_pipe.h"
#include "platform/archive/zip_archive.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace trinkora {
namespace {

using testing::TestPath;
using testing::WriteFile;

const QByteArray kZipA = QByteArray("PK\x03\x04", 4) + " document A";
const QByteArray kZipB = QByteArray("PK\x03\x04", 4) + " document B";

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Home {
  QString data = TestPath(".local/share/Trinkora");
  QString documents = TestPath("Documents");
};

TEST(Startup, DeveloperModeAndCommandLine) {
  EXPECT_FALSE(IsDeveloperMode("/usr/bin/Trinkora"));
  EXPECT_TRUE(IsDeveloperMode("/build/bin/trinkora"));
  EXPECT_TRUE(IsDeveloperMode("/build/bin/Trinkora-dev"));
  EXPECT_EQ(CommandLineArgument({"Trinkora"}), QString());
  EXPECT_EQ(CommandLineArgument({"Trinkora", "\"/home/u/My Tree.orn\""}), "/home/u/My Tree.orn");
  EXPECT_EQ(CommandLineArgument({"Trinkora", "/home/u/Tree.orn"}), "/home/u/Tree.orn");
  // As a desktop hands it over from the registered %f: one whole argument, quotes and all.
  EXPECT_EQ(CommandLineArgument({"Trinkora", "/home/u/My \"Fir\" Tänne.orn"}),
            "/home/u/My \"Fir\" Tänne.orn");
  EXPECT_EQ(CommandLineArgument({"Trinkora", "\""}), "\"");
  EXPECT_TRUE(VersionText().startsWith("Version "));
  EXPECT_TRUE(FormatVersionInfo(false).endsWith("\r\n(DirectX Not Working)"));
}

TEST(Startup, FreshStartMakesTheFolders) {
  Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan) << error.toStdString();
  EXPECT_EQ(plan->folders.InstanceNumber, 1);
  EXPECT_TRUE(QFileInfo(home.data + "/Instance1").isDir());
  EXPECT_TRUE(QFileInfo(home.documents + "/Trinkora Files/Ornaments").isDir());
  EXPECT_EQ(plan->folders.WorkFolder, home.data + "/Work1");
  EXPECT_EQ(plan->folders.CellsFolder, home.documents + "/Trinkora Files/Cells");
  EXPECT_EQ(plan->folders.AutoSaveFile, home.data + "/AutoSave.txt");
  EXPECT_TRUE(prompts.shown.empty());
  ChooseLastOrnament(*plan);
  EXPECT_EQ(plan->ornamentFileToLoad, QString());
}

TEST(Startup, LeftOverInstanceAsksAndNoDeletesTheLastOrnament) {
  for (bool yes : {true, false}) {
    Home home;
    WriteFile(home.data + "/Instance1/Picture1.png", "left over");
    WriteFile(home.data + "/LastOrnament.orn", kZipA);
    testing::ScriptedPrompts prompts;
    prompts.Answer(yes ? desktop::Answer::Yes : desktop::Answer::No);
    QString error;
    auto plan = PrepareFolders(home.data, home.documents, prompts, error);
    ASSERT_TRUE(plan);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Load Last Ornament?");
    EXPECT_EQ(prompts.shown[0].buttons, desktop::Buttons::YesNo);
    EXPECT_FALSE(QFile::exists(home.data + "/Instance1/Picture1.png"));  // emptied either way
    EXPECT_TRUE(QFileInfo(home.data + "/Instance1").isDir());
    ChooseLastOrnament(*plan);
    EXPECT_EQ(plan->ornamentFileToLoad, yes ? home.data + "/LastOrnament.orn" : QString());
    ASSERT_TRUE(SettleAutosaveAtStart(*plan, prompts));
    EXPECT_EQ(QFile::exists(home.data + "/LastOrnament.orn"), yes)
        << "an autosave without the mark holds nothing unsaved";
    EXPECT_EQ(prompts.shown.size(), 1u);
    plan.reset();
    QDir(TestPath("")).removeRecursively();
  }
}

// "No" to the reload question means not now: an autosave whose mark says it holds unsaved
// work (or whose mark cannot be read) is kept as an exit keeps it, listed and offered by a
// later start, not by this one; one that holds nothing unsaved goes as before.
TEST(Startup, NoKeepsAnAutosaveThatHoldsUnsavedWork) {
  struct Case {
    const char* what;
    QByteArray mark;
    bool kept;
  } cases[] = {
      {"a picture ornament never saved", "Changed=0\nNeverSaved=1\nAutosave=a\n", true},
      {"changes", "Changed=1\nNeverSaved=0\nAutosave=a\n", true},
      {"a mark that cannot be read", "", true},
      {"saved work", "Changed=0\nNeverSaved=0\nAutosave=a\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    WriteFile(home.data + "/Instance1/Picture1.png", "left over");
    WriteFile(home.data + "/LastOrnament.orn", kZipA);
    WriteFile(home.data + "/LastOrnamentMark.txt", c.mark);
    {
      testing::ScriptedPrompts prompts;
      prompts.Answer(desktop::Answer::No);
      QString error;
      auto plan = PrepareFolders(home.data, home.documents, prompts, error);
      ASSERT_TRUE(plan);
      ChooseLastOrnament(*plan);
      ASSERT_TRUE(SettleAutosaveAtStart(*plan, prompts));
      EXPECT_EQ(plan->ornamentFileToLoad, QString());
      EXPECT_EQ(prompts.shown.size(), 1u) << "what was just declined is not offered again now";
      EXPECT_FALSE(QFile::exists(home.data + "/LastOrnament.orn"));
      const QStringList kept = KeptOrnaments(plan->folders);
      ASSERT_EQ(kept.size(), c.kept ? 1 : 0);
      if (c.kept) {
        EXPECT_EQ(Read(kept[0]), kZipA);
        EXPECT_TRUE(QFileInfo(kept[0]).fileName().startsWith("Unsaved Ornament "));
        EXPECT_FALSE(QFile::exists(home.data + "/LastOrnamentMark.txt"));
      }
    }
    QDir(home.data + "/Instance1").removeRecursively();  // that run ended normally
    if (c.kept) {  // the next start offers it
      testing::ScriptedPrompts prompts;
      prompts.Answer(desktop::Answer::Yes);
      QString error;
      auto plan = PrepareFolders(home.data, home.documents, prompts, error);
      ASSERT_TRUE(plan);
      ChooseLastOrnament(*plan);
      ASSERT_TRUE(SettleAutosaveAtStart(*plan, prompts));
      ASSERT_EQ(prompts.shown.size(), 1u);
      EXPECT_EQ(prompts.shown[0].title, "Load Kept Ornament?");
      EXPECT_EQ(Read(plan->ornamentFileToLoad), kZipA);
    }
    QDir(TestPath("")).removeRecursively();
  }
}

TEST(Startup, NoKeepsTheLastOrnamentWhenTheCommandLineNamesADocument) {
  Home home;
  WriteFile(home.data + "/Instance1/x", "x");
  WriteFile(home.data + "/LastOrnament.orn", kZipA);
  const QString outside = WriteFile(TestPath("Downloads/Tree.orn"), kZipB);
  testing::ScriptedPrompts prompts;
  prompts.Answer(desktop::Answer::No);
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan);
  TakeCommandLineDocument(*plan, outside, prompts);
  ChooseLastOrnament(*plan);
  EXPECT_TRUE(QFile::exists(home.data + "/LastOrnament.orn"));
  EXPECT_TRUE(plan->ornamentFileToLoad.endsWith("/Ornaments/Tree.orn"));
}

TEST(Startup, TwoCopiesNeverShareOrEmptyEachOthersFolders) {
  Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  auto first = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(first);
  WriteFile(first->folders.InstanceFolder + "/Picture1.png", "live work");
  auto second = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->folders.InstanceNumber, 2);
  EXPECT_TRUE(prompts.shown.empty());  // the live folder is not a left-over
  EXPECT_EQ(Read(first->folders.InstanceFolder + "/Picture1.png"), "live work");
}

TEST(Startup, CommandLineDocumentsTable) {
  Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan);
  const QString ornaments = plan->folders.OrnamentsFolder;

  // Outside: copied in under its own title with .orn, on a worker thread, while the document
  // is read where it lies.
  const QString zip = WriteFile(TestPath("Downloads/Tree.zip"), kZipA);
  TakeCommandLineDocument(*plan, zip, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, ornaments + "/Tree.orn");
  EXPECT_EQ(plan->commandLineTitle, "Tree");
  ASSERT_TRUE(plan->documentCopy);
  EXPECT_EQ(plan->documentCopy->Source(), zip);
  EXPECT_EQ(plan->documentCopy->Target(), ornaments + "/Tree.orn");
  EXPECT_TRUE(plan->documentCopy->SourceIntact());
  EXPECT_TRUE(plan->documentCopy->Wait());
  EXPECT_EQ(Read(ornaments + "/Tree.orn"), kZipA);

  // The same document again: the existing copy is used, no second copy.
  TakeCommandLineDocument(*plan, zip, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, ornaments + "/Tree.orn");
  EXPECT_FALSE(plan->documentCopy);

  // A different document of the same name never replaces the user's one.
  const QString other = WriteFile(TestPath("Mail/Tree.orn"), kZipB);
  TakeCommandLineDocument(*plan, other, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, ornaments + "/Tree (2).orn");
  plan->documentCopy.reset();  // ends the copy, as the end of the program does
  EXPECT_EQ(Read(ornaments + "/Tree.orn"), kZipA);
  EXPECT_EQ(Read(ornaments + "/Tree (2).orn"), kZipB);

  // Inside the ornaments folder: opened in place.
  const QString inside = WriteFile(ornaments + "/Star.orn", kZipB);
  TakeCommandLineDocument(*plan, inside, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, inside);
  EXPECT_TRUE(prompts.shown.empty());

  // A folder next to the ornaments folder whose name starts the same is not inside it.
  const QString beside = WriteFile(ornaments + " Old/Moon.orn", kZipA);
  TakeCommandLineDocument(*plan, beside, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, ornaments + "/Moon.orn");
}

TEST(Startup, ACommandLineDocumentThatCannotBeCopiedOpensWhereItLies) {
  Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan);
  const QString outside = WriteFile(TestPath("Downloads/Tree.orn"), kZipA);
  ASSERT_TRUE(QDir(plan->folders.OrnamentsFolder).removeRecursively());  // nowhere to copy to
  TakeCommandLineDocument(*plan, outside, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, outside);
  EXPECT_FALSE(plan->documentCopy);
  EXPECT_TRUE(prompts.shown.empty());
}

TEST(Startup, ALargeCommandLineDocumentIsCopiedWholeEvenWhenTheProgramEndsAtOnce) {
  Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan);
  QByteArray bytes = kZipA + QByteArray(48 << 20, ' ');
  for (qsizetype i = 4093; i < bytes.size(); i += 4093) bytes[i] = static_cast<char>(i >> 12);
  const QString outside = WriteFile(TestPath("Downloads/Big Tree.orn"), bytes);
  TakeCommandLineDocument(*plan, outside, prompts);
  const QString copy = plan->folders.OrnamentsFolder + "/Big Tree.orn";
  EXPECT_EQ(plan->ornamentFileToLoad, copy);
  plan.reset();  // the program ends before anything waited for the copy
  EXPECT_EQ(Read(copy), bytes);
  EXPECT_EQ(QDir(TestPath("Documents/Trinkora Files/Ornaments"))
                .entryList(QDir::Files | QDir::Hidden),
            QStringList{"Big Tree.orn"});
}

// A command-line document that cannot be opened is told as "Load Ornament..." tells it, and
// start-up goes on without it.
TEST(Startup, CommandLineFilesThatCannotBeOpenedAreToldAndSkipped) {
  Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan);
  QDir().mkpath(TestPath("Downloads"));
  testing::NamedPipe pipe(TestPath("Pipe.orn"));
  ASSERT_TRUE(pipe.Made());
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {TestPath("nowhere/Tree.orn"),
       TestPath("nowhere/Tree.orn") + " does not exist - Ornament load cancelled"},
      {WriteFile(TestPath("Empty.orn"), {}),
       TestPath("Empty.orn") + " does not exist - Ornament load cancelled"},
      {TestPath("Downloads"), TestPath("Downloads") +
                                  " cannot be opened: it is a folder, not a file.\r\n"
                                  "Ornament load cancelled"},
      {TestPath("Pipe.orn"), TestPath("Pipe.orn") +
                                 " cannot be opened: it is a named pipe, not a regular file.\r\n"
                                 "Ornament load cancelled"},
  };
  for (const auto& c : cases) {
    prompts.shown.clear();
    EXPECT_TRUE(pipe.ReturnsAtOnce([&] { TakeCommandLineDocument(*plan, c.path, prompts); }));
    EXPECT_EQ(plan->ornamentFileToLoad, QString()) << c.path.toStdString();
    EXPECT_EQ(plan->commandLineTitle, QString());
    EXPECT_EQ(prompts.MessageTexts(), QStringList{c.message});
  }
  prompts.shown.clear();
  // The document falls to the last ornament.
  WriteFile(home.data + "/LastOrnament.orn", kZipA);
  ChooseLastOrnament(*plan);
  EXPECT_EQ(plan->ornamentFileToLoad, home.data + "/LastOrnament.orn");

  const QString text = WriteFile(TestPath("notes.orn"), "just text");
  TakeCommandLineDocument(*plan, text, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, QString());
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].startsWith("This file is not a Trinkora ornament:"));
  EXPECT_TRUE(QDir(plan->folders.OrnamentsFolder).isEmpty());
}

TEST(Startup, NoDataFolderStopsWithAMessage) {
  testing::ScriptedPrompts prompts;
  QString error;
  WriteFile(TestPath("blocked"), "a file where the folder should be");
  EXPECT_FALSE(PrepareFolders(TestPath("blocked/Trinkora"), TestPath("Documents"), prompts, error));
  EXPECT_TRUE(error.startsWith("Trinkora cannot create its settings folder"));
  EXPECT_FALSE(PrepareFolders("", TestPath("Documents"), prompts, error));
}

// Qt reads its own options out of argv ("-style=windows.orn" would be one) and holds names as
// UTF-8 text; the document argument is taken first, as the bytes it came as.
TEST(Startup, TheDocumentArgumentIsTakenBeforeTheToolkitSeesIt) {
  struct Case {
    std::vector<const char*> argv;
    QByteArray document;
    std::vector<const char*> left;
  } cases[] = {
      {{"Trinkora"}, {}, {"Trinkora"}},
      {{"Trinkora", "-style=windows.orn"}, "-style=windows.orn", {"Trinkora"}},
      {{"Trinkora", "\"/home/u/\xe9t\xe9.orn\"", "-platform", "offscreen"},
       "\"/home/u/\xe9t\xe9.orn\"", {"Trinkora", "-platform", "offscreen"}},
  };
  for (Case& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    int argc = static_cast<int>(c.argv.size());
    EXPECT_EQ(TakeDocumentArgument(argc, argv.data()), c.document);
    ASSERT_EQ(argc, static_cast<int>(c.left.size()));
    for (int i = 0; i < argc; ++i) EXPECT_STREQ(argv[static_cast<size_t>(i)], c.left[static_cast<size_t>(i)]);
    EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
  }
  // The quotes a desktop may put around it go; the bytes inside stay as they are.
  EXPECT_EQ(UnquotedArgument(QByteArray("\"/home/u/\xe9t\xe9.orn\"")), "/home/u/\xe9t\xe9.orn");
  EXPECT_EQ(UnquotedArgument(QByteArray("-style=windows.orn")), "-style=windows.orn");
  EXPECT_EQ(UnquotedArgument(QByteArray("\"")), "\"");
}

QByteArray Raw(const QString& path) { return QFile::encodeName(path); }

// The plan of a first start in the test home.
std::optional<StartupPlan> FirstStart(testing::ScriptedPrompts& prompts) {
  Home home;
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  EXPECT_TRUE(plan) << error.toStdString();
  return plan;
}

// A file made under a name of raw bytes, which a QString path cannot name when they are not
// UTF-8; its name back as the bytes.
QByteArray WriteRawNamed(const QByteArray& folder, const QByteArray& name,
                         const QByteArray& bytes) {
  std::filesystem::create_directories(folder.toStdString());
  const QByteArray path = folder + '/' + name;
  const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(handle, 0) << path.toStdString();
  EXPECT_EQ(::write(handle, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
  ::close(handle);
  return path;
}

TEST(Startup, ADocumentWhoseNameIsNotUtf8IsCopiedInAndOpened) {
  testing::ScriptedPrompts prompts;
  auto plan = FirstStart(prompts);
  ASSERT_TRUE(plan);
  const QString ornaments = plan->folders.OrnamentsFolder;
  struct Case {
    QByteArray path;
    QString copy;  // the name in the ornaments folder that opens
    QByteArray content;
  } cases[] = {
      // Windows-1252 (and Latin-1) names, as old archives and disks hold them.
      {WriteRawNamed(Raw(TestPath("Downloads")), "\xe9t\xe9.orn", kZipA), "été.orn", kZipA},
      {WriteRawNamed(Raw(TestPath("Downloads")), "\xe9t\xe9.orn", kZipA), "été.orn", kZipA},
      {WriteRawNamed(Raw(TestPath("Mail")), "\xe9t\xe9.orn", kZipB), "été (2).orn", kZipB},
      {WriteRawNamed(Raw(TestPath("Old")), "\x80 Sale.orn", kZipA), "€ Sale.orn", kZipA},
      // Inside the ornaments folder it cannot be opened in place either.
      {WriteRawNamed(Raw(ornaments), "\xc9toile.orn", kZipB), "Étoile.orn", kZipB},
      // Only the folder is not UTF-8: the name keeps its own.
      {WriteRawNamed(Raw(TestPath("")) + "/Alt\xfc", "Stern.orn", kZipB), "Stern.orn", kZipB},
  };
  for (const Case& c : cases) {
    TakeCommandLineDocument(*plan, c.path, prompts);
    EXPECT_EQ(plan->ornamentFileToLoad, ornaments + "/" + c.copy) << c.path.toStdString();
    EXPECT_EQ(plan->commandLineTitle, c.copy.left(c.copy.lastIndexOf(".orn")).remove(" (2)"));
    EXPECT_EQ(Read(ornaments + "/" + c.copy), c.content);
  }
  EXPECT_TRUE(prompts.shown.empty());
  // A name that is valid UTF-8 opens as before, in place when it is inside.
  const QString star = WriteFile(ornaments + "/Stjärna.orn", kZipA);
  TakeCommandLineDocument(*plan, QFile::encodeName(star), prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, star);
}

TEST(Startup, ANotUtf8NamedFileThatCannotBeOpenedIsReported) {
  testing::ScriptedPrompts prompts;
  auto plan = FirstStart(prompts);
  ASSERT_TRUE(plan);
  const QByteArray folder = QFile::encodeName(TestPath("Downloads"));
  const QByteArray fifo = folder + QByteArray("/\xe9t\xe9-fifo.orn");
  WriteRawNamed(Raw(TestPath("Downloads")), "\xe9mpty.orn", {});
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  const QByteArray inFolder = folder + QByteArray("/\xe9t\xe9-folder.orn");
  ASSERT_EQ(::mkdir(inFolder.constData(), 0700), 0);
  // Missing, empty, a FIFO (which must not hold the start) and a folder: told and passed over.
  // The messages call each by its name as it is read (Windows-1252 here).
  const struct {
    QByteArray path;
    const char* shown;
    const char* says;
  } cases[] = {{folder + QByteArray("/\xe9-missing.orn"), "\u00e9-missing.orn", " does not exist"},
               {folder + QByteArray("/\xe9mpty.orn"), "\u00e9mpty.orn", " does not exist"},
               {fifo, "\u00e9t\u00e9-fifo.orn", " cannot be opened: it is a named pipe"},
               {inFolder, "\u00e9t\u00e9-folder.orn", " cannot be opened: it is a folder"}};
  for (const auto& c : cases) {
    prompts.shown.clear();
    TakeCommandLineDocument(*plan, c.path, prompts);
    EXPECT_EQ(plan->ornamentFileToLoad, QString()) << c.path.toStdString();
    EXPECT_EQ(plan->commandLineTitle, QString());
    ASSERT_EQ(prompts.MessageTexts().size(), 1);
    const QString shown = TestPath("Downloads") + "/" + QString::fromUtf8(c.shown);
    EXPECT_TRUE(prompts.MessageTexts()[0].startsWith(shown + c.says))
        << prompts.MessageTexts()[0].toStdString();
    EXPECT_TRUE(prompts.MessageTexts()[0].endsWith("Ornament load cancelled"));
  }
  prompts.shown.clear();
  const QByteArray text = WriteRawNamed(Raw(TestPath("Downloads")), "n\xf6tes.orn", "just text");
  TakeCommandLineDocument(*plan, text, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, QString());
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].startsWith("This file is not a Trinkora ornament:\r\n"));
  EXPECT_EQ(prompts.shown[0].title, "Open Ornament");
  EXPECT_TRUE(QDir(plan->folders.OrnamentsFolder).isEmpty());

  // Such a name opens only through its copy: a copy that cannot be made is told too.
  ASSERT_TRUE(QDir(plan->folders.OrnamentsFolder).removeRecursively());
  prompts.shown.clear();
  const QByteArray good = WriteRawNamed(Raw(TestPath("Mail")), "f\xeate.orn", kZipA);
  TakeCommandLineDocument(*plan, good, prompts);
  EXPECT_EQ(plan->ornamentFileToLoad, QString());
  EXPECT_EQ(plan->commandLineTitle, QString());
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  const QString copy = plan->folders.OrnamentsFolder + QString::fromUtf8("/f\u00eate.orn");
  const QString shown = TestPath("Mail") + QString::fromUtf8("/f\u00eate.orn");
  EXPECT_TRUE(prompts.MessageTexts()[0].startsWith(shown + " cannot be opened: its copy \"" +
                                                   copy + "\" cannot be written: "))
      << prompts.MessageTexts()[0].toStdString();
}

// Whatever holds the name the copy would take and is not a regular file (a named pipe, a
// folder, a link to nothing) counts as taken: never opened to be compared, never replaced.
TEST(Startup, ANameHeldByAnythingButAFileIsTakenAndNeverOpened) {
  testing::ScriptedPrompts prompts;
  auto plan = FirstStart(prompts);
  ASSERT_TRUE(plan);
  const QString ornaments = plan->folders.OrnamentsFolder;
  testing::NamedPipe pipe(ornaments + "/Tree.orn");
  ASSERT_TRUE(pipe.Made());
  ASSERT_TRUE(QDir().mkpath(ornaments + "/Tree (2).orn"));
  ASSERT_TRUE(QFile::link(ornaments + "/nowhere", ornaments + "/Tree (3).orn"));
  const QString outside = WriteFile(TestPath("Downloads/Tree.orn"), kZipA);
  EXPECT_TRUE(pipe.ReturnsAtOnce([&] { TakeCommandLineDocument(*plan, outside, prompts); }));
  EXPECT_EQ(plan->ornamentFileToLoad, ornaments + "/Tree (4).orn");
  ASSERT_TRUE(plan->documentCopy);
  EXPECT_TRUE(plan->documentCopy->Wait());
  EXPECT_EQ(Read(ornaments + "/Tree (4).orn"), kZipA);
  EXPECT_TRUE(QFileInfo(ornaments + "/Tree (3).orn").isSymLink());

  // The same for a document whose name is not UTF-8, copied in at once.
  testing::NamedPipe other(ornaments + "/été.orn");
  ASSERT_TRUE(other.Made());
  const QByteArray raw = WriteRawNamed(Raw(TestPath("Mail")), "\xe9t\xe9.orn", kZipB);
  EXPECT_TRUE(other.ReturnsAtOnce([&] { TakeCommandLineDocument(*plan, raw, prompts); }));
  EXPECT_EQ(plan->ornamentFileToLoad, ornaments + "/été (2).orn");
  EXPECT_EQ(Read(ornaments + "/été (2).orn"), kZipB);
  EXPECT_TRUE(prompts.shown.empty());
}

// The hidden files lying in folder.
QStringList HiddenFiles(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.removeIf([](const QString& name) { return !name.startsWith('.'); });
  return names;
}

// A start killed while it copies a large command-line document leaves the copy's temporary
// file; the next start removes it, but not while the copy that made it is still running.
TEST(Startup, AStartKilledWhileItCopiesLeavesNothingTheNextStartKeeps) {
  const Home home;
  const QString ornaments = home.documents + "/Trinkora Files/Ornaments";
  const QString big = WriteFile(TestPath("Downloads/Big.orn"), kZipA);
  ASSERT_TRUE(QFile::resize(big, qint64{1} << 30));  // sparse: long to copy, nothing to write
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // the first start: stopped half-way through the copy, as by a kill
    testing::ScriptedPrompts prompts;
    QString error;
    auto plan = PrepareFolders(home.data, home.documents, prompts, error);
    if (!plan) ::_exit(1);
    TakeCommandLineDocument(*plan, big, prompts);
    (void)!::write(ready[1], "x", 1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  struct Reaped {  // the first start never outlives the test, whatever fails
    pid_t pid;
    void Kill() {
      if (pid <= 0) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = 0;
    }
    ~Reaped() { Kill(); }
  } first{child};
  char x = 0;
  const auto got = ::read(ready[0], &x, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(got, 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  const QStringList left = HiddenFiles(ornaments);
  if (left.isEmpty()) GTEST_SKIP() << "the copy was complete before the start could be stopped";
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(archive::TemporaryArchiveOwner(left[0]), 1) << left[0].toStdString();

  testing::ScriptedPrompts prompts;
  QString error;
  {  // A second copy starts while the first still runs: the first one's copy is not touched.
    auto second = PrepareFolders(home.data, home.documents, prompts, error);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->folders.InstanceNumber, 2);
    RemoveLeftoverSaves(second->folders, {});
    EXPECT_EQ(HiddenFiles(ornaments), left);
  }
  first.Kill();
  prompts.Answer(desktop::Answer::Yes);  // "Load Last Ornament?": the killed start left its folder
  auto next = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->folders.InstanceNumber, 1);
  RemoveLeftoverSaves(next->folders, {});
  EXPECT_EQ(HiddenFiles(ornaments), QStringList());
  EXPECT_TRUE(QFileInfo::exists(big));
}

}  // namespace
}  // namespace trinkora

#include "session/startup_ornaments.h"
#include "platform/archive/zip_archive.h"

namespace trinkora {
namespace {

TEST(Startup, LeftoverSavesGoUnlessARunningCopyOwnsThem) {
  const Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->folders.InstanceNumber, 1);
  // A second copy is running with number 2.
  auto other = InstanceSlot::Acquire(home.data);
  ASSERT_TRUE(other);
  ASSERT_EQ(other->Number(), 2);

  const AppFolders& f = plan->folders;
  const QString away = TestPath("elsewhere");
  const QStringList mine{f.DataFolder + "/.~Trinkora1-LastOrnament.orn.part",
                         f.OrnamentsFolder + "/.~Trinkora3-Tree.orn.part.aB3dE5",
                         away + "/.~Trinkora0-Star.orn.part", f.FilesFolder + "/.~Trinkora9-x.orn.part"};
  const QStringList theirs{f.DataFolder + "/.~Trinkora2-LastOrnament.orn.part",
                           away + "/.~Trinkora2-Bell.orn.part.Zz9yY8"};
  const QStringList others{f.OrnamentsFolder + "/Tree.orn", away + "/.~Trinkora1-notes.txt"};
  for (const QString& path : mine + theirs + others) WriteFile(path, "x");

  RemoveLeftoverSaves(f, {away, QString()});
  for (const QString& path : mine) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  for (const QString& path : theirs + others) EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// A save into a folder the program does not know otherwise (not its own, not a recent
// document's) is noted before it starts, so the temporary archive of a save killed there is
// found at the next start; a noted folder stays noted only while a running copy may use it.
TEST(Startup, ASaveKilledInAnUnknownFolderIsCleanedAtTheNextStart) {
  const Home home;
  testing::ScriptedPrompts prompts;
  QString error;
  const QString stick = TestPath("stick/ornaments");
  const QString shared = TestPath("shared/ornaments");
  QString record;
  std::optional<InstanceSlot> running;  // a second copy, started while the first ran
  {
    auto plan = PrepareFolders(home.data, home.documents, prompts, error);
    ASSERT_TRUE(plan);
    const AppFolders& f = plan->folders;
    record = f.DataFile(kSavePlacesFile);
    WriteFile(f.InstanceFolder + "/OrnamentVersion.txt", " 11 \r\n");
    QDir().mkpath(stick);
    QDir().mkpath(shared);
    for (const QString& target : QStringList{stick + "/Bell.orn", shared + "/Star.orn",
                                             stick + "/Fir.orn", f.DataFile("LastOrnament.orn")})
      ASSERT_TRUE(PackOrnament(f.InstanceFolder, target, &error)) << error.toStdString();
    // The program's own data folder is cleaned at every start anyway.
    EXPECT_EQ(ReadSavePlaces(record), (QStringList{stick, shared}));
    running = InstanceSlot::Acquire(home.data);
    ASSERT_TRUE(running);
  }
  // The first copy was killed while saving into the stick; the second one, still running, is
  // saving into the shared folder.
  const QString killed = WriteFile(stick + "/.~Trinkora1-Bell.orn.part.Xy12Ab", "half");
  prompts.Answer(desktop::Answer::Yes);  // "Load Last Ornament?": its instance folder is left
  const QString saving = WriteFile(
      shared + QStringLiteral("/.~Trinkora%1-Star.orn.part").arg(running->Number()), "half");

  auto plan = PrepareFolders(home.data, home.documents, prompts, error);
  ASSERT_TRUE(plan);
  RemoveLeftoverSaves(plan->folders, {});
  EXPECT_FALSE(QFileInfo::exists(killed));
  EXPECT_TRUE(QFileInfo::exists(saving));
  EXPECT_TRUE(QFileInfo::exists(stick + "/Bell.orn"));
  EXPECT_EQ(ReadSavePlaces(record), QStringList{shared});

  // Once that copy has finished, the next start cleans the record away.
  QFile::remove(saving);
  RemoveLeftoverSaves(plan->folders, {});
  EXPECT_FALSE(QFileInfo::exists(record));
}

TEST(StartupOrnaments, InstalledOnceNeverReplacingTheUsersDocuments) {
  const QString shared = testing::TestPath("usr/share");
  const QString content = testing::TestPath("content");
  testing::WriteFile(content + "/Star.orn", kZipA);
  testing::WriteFile(content + "/Bell.ORN", kZipA);
  testing::WriteFile(content + "/Tree.orn", kZipA);
  testing::WriteFile(content + "/readme.txt", "not a document");
  QDir().mkpath(shared + "/Trinkora");
  ASSERT_TRUE(archive::PackFolder(content, shared + "/Trinkora/Trinkora Startup Files.zip"));

  const QString archivePath = FindStartupArchive({testing::TestPath("nowhere"), shared});
  EXPECT_EQ(archivePath, shared + "/Trinkora/Trinkora Startup Files.zip");
  EXPECT_EQ(FindStartupArchive({testing::TestPath("nowhere")}), QString());

  const AppFolders folders =
      MakeAppFolders(testing::TestPath("data/Trinkora"), testing::TestPath("docs"), 1);
  QDir().mkpath(folders.DataFolder);
  // A damaged archive installs nothing and leaves the next start free to try again.
  const QString damaged = testing::WriteFile(testing::TestPath("damaged.zip"), "PK\x03\x04 cut");
  EXPECT_EQ(InstallStartupOrnaments(folders, damaged), 0);
  EXPECT_FALSE(QFileInfo::exists(folders.DataFile(kStartupMarkerName)));

  const QString mine = testing::WriteFile(folders.OrnamentsFolder + "/Tree.orn", kZipB);
  EXPECT_EQ(InstallStartupOrnaments(folders, archivePath), 2);
  EXPECT_EQ(QDir(folders.OrnamentsFolder).entryList(QDir::Files),
            (QStringList{"Bell.ORN", "Star.orn", "Tree.orn"}));
  EXPECT_EQ(Read(mine), kZipB);
  EXPECT_FALSE(QFileInfo::exists(folders.DataFile("StartUnzip")));
  EXPECT_TRUE(QFile::exists(archivePath));  // the installation's copy stays

  // Once only: a document the user deleted does not come back.
  QFile::remove(folders.OrnamentsFolder + "/Star.orn");
  EXPECT_EQ(InstallStartupOrnaments(folders, archivePath), 0);
  EXPECT_FALSE(QFile::exists(folders.OrnamentsFolder + "/Star.orn"));
}

}  // namespace
}  // namespace trinkora
