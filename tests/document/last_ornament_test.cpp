// The autosave's mark, what an exit keeps instead of saving over it, and the start's offer of
// what was kept.

#include "document/last_ornament.h"

#include "read_only_folder.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace trinkora {
namespace {

using testing::TestPath;
using testing::WriteFile;

AppFolders Folders() {
  return MakeAppFolders(TestPath(".local/share/Trinkora"), TestPath("Documents"), 1);
}

QStringList KeptFiles(const QString& folder) {
  return QDir(folder).entryList({"Unsaved Ornament *.orn"}, QDir::Files);
}

TEST(LastOrnament, TheMarkReadsBackAsWritten) {
  const AppFolders f = Folders();
  QDir().mkpath(f.DataFolder);
  EXPECT_FALSE(ReadAutosaveMark(f)) << "an autosave from before the mark has none";
  for (const AutosaveMark& mark : {AutosaveMark{true, false, NewAutosaveId()},
                                   AutosaveMark{false, true, NewAutosaveId()},
                                   AutosaveMark{false, false, NewAutosaveId()}}) {
    ASSERT_TRUE(WriteAutosaveMark(f, mark));
    const auto back = ReadAutosaveMark(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->changed, mark.changed);
    EXPECT_EQ(back->neverSaved, mark.neverSaved);
    EXPECT_EQ(back->id, mark.id);
  }
  EXPECT_NE(NewAutosaveId(), NewAutosaveId());
  RemoveAutosaveMark(f);
  EXPECT_FALSE(ReadAutosaveMark(f));
}

// An exit saves over the autosave only when it holds nothing unsaved or is the one this copy
// took over; anything else is moved into the ornaments folder, noted, and its mark goes.
TEST(LastOrnament, AnExitKeepsUnsavedWorkItDidNotTakeOver) {
  struct Case {
    const char* what;
    bool autosave;                    // LastOrnament.orn is there
    std::optional<AutosaveMark> mark;
    QString takenOver;
    bool kept;
  } cases[] = {
      {"no autosave", false, AutosaveMark{true, false, "a"}, "", false},
      {"an autosave from before the mark", true, std::nullopt, "", false},
      {"saved work", true, AutosaveMark{false, false, "a"}, "", false},
      {"changes of another window", true, AutosaveMark{true, false, "a"}, "b", true},
      {"changes of an earlier exit", true, AutosaveMark{true, false, "a"}, "", true},
      {"a picture ornament never saved", true, AutosaveMark{false, true, "a"}, "", true},
      {"the autosave this copy opened", true, AutosaveMark{true, true, "a"}, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(TestPath("")).removeRecursively();
    const AppFolders f = Folders();
    if (c.autosave) WriteFile(LastOrnamentFile(f), "the work");
    QDir().mkpath(f.DataFolder);
    if (c.mark) {
      ASSERT_TRUE(WriteAutosaveMark(f, *c.mark));
    }

    QString keptAs;
    ASSERT_TRUE(KeepUnsavedAutosave(f, c.takenOver, &keptAs));
    EXPECT_EQ(!keptAs.isEmpty(), c.kept);
    EXPECT_EQ(QFileInfo::exists(LastOrnamentFile(f)), c.autosave && !c.kept);
    if (c.kept) {
      EXPECT_EQ(QFileInfo(keptAs).absolutePath(), f.OrnamentsFolder);
      EXPECT_EQ(testing::ReadAll(keptAs), "the work");
      EXPECT_EQ(KeptOrnaments(f), QStringList{keptAs});
      EXPECT_FALSE(ReadAutosaveMark(f)) << "the mark went with it";
    } else {
      EXPECT_TRUE(KeptOrnaments(f).isEmpty());
    }
  }
}

// Two exits in the same second keep two files; with the ornaments folder closed the data
// folder takes it (a reset keeps such names); when neither takes it, it is not saved over.
TEST(LastOrnament, KeptFilesNeverReplaceEachOther) {
  const AppFolders f = Folders();
  for (int i = 0; i < 2; ++i) {
    WriteFile(LastOrnamentFile(f), QByteArray::number(i));
    ASSERT_TRUE(WriteAutosaveMark(f, {true, false, NewAutosaveId()}));
    ASSERT_TRUE(KeepUnsavedAutosave(f, QString()));
  }
  ASSERT_EQ(KeptFiles(f.OrnamentsFolder).size(), 2);
  EXPECT_EQ(KeptOrnaments(f).size(), 2);

  WriteFile(LastOrnamentFile(f), "third");
  ASSERT_TRUE(WriteAutosaveMark(f, {true, false, "c"}));
  {
    testing::ReadOnlyFolder closed(f.OrnamentsFolder);
    if (!closed.Active()) GTEST_SKIP() << "no read-only folders here";
    ASSERT_TRUE(KeepUnsavedAutosave(f, QString()));
    EXPECT_EQ(KeptFiles(f.DataFolder).size(), 1);
    WriteFile(LastOrnamentFile(f), "fourth");
    ASSERT_TRUE(WriteAutosaveMark(f, {true, false, "d"}));
    testing::ReadOnlyFolder data(f.DataFolder);
    EXPECT_FALSE(KeepUnsavedAutosave(f, QString()));
  }
  EXPECT_EQ(testing::ReadAll(LastOrnamentFile(f)), "fourth");
}

TEST(LastOrnament, TheStartOffersEachKeptOrnamentOnce) {
  const AppFolders f = Folders();
  const QString gone = f.OrnamentsFolder + "/Unsaved Ornament gone.orn";
  const QString first = WriteFile(f.OrnamentsFolder + "/Unsaved Ornament 1.orn", "1");
  const QString second = WriteFile(f.OrnamentsFolder + "/Unsaved Ornament 2.orn", "2");
  WriteFile(f.DataFile(kKeptOrnamentsFile), (gone + "\n" + first + "\n" + second + "\n").toUtf8());

  for (desktop::Answer answer : {desktop::Answer::Yes, desktop::Answer::No}) {
    StartupPlan plan;
    plan.folders = f;
    plan.ornamentFileToLoad = LastOrnamentFile(f);
    testing::ScriptedPrompts prompts;
    prompts.Answer(answer);
    OfferKeptOrnament(plan, prompts);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Load Kept Ornament?");
    const QString offered = answer == desktop::Answer::Yes ? first : second;
    EXPECT_TRUE(prompts.shown[0].text.contains(QDir::toNativeSeparators(offered)));
    EXPECT_EQ(plan.ornamentFileToLoad,
              answer == desktop::Answer::Yes ? first : LastOrnamentFile(f));
    EXPECT_TRUE(QFileInfo::exists(offered));
  }
  EXPECT_TRUE(KeptOrnaments(f).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(f.DataFile(kKeptOrnamentsFile)));

  // A document from the command line is opened without the offer, which waits for a later
  // start.
  WriteFile(f.DataFile(kKeptOrnamentsFile), (first + "\n").toUtf8());
  StartupPlan plan;
  plan.folders = f;
  plan.ornamentFileToLoad = TestPath("Tree.orn");
  testing::ScriptedPrompts prompts;
  OfferKeptOrnament(plan, prompts);
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(KeptOrnaments(f), QStringList{first});
}

// Two copies' exits take turns: while one holds its turn the other waits; it goes on without
// one only after the wait it was given.
TEST(LastOrnament, ExitsTakeTurns) {
  const AppFolders f = Folders();
  QDir().mkpath(f.DataFolder);
  QElapsedTimer waited;
  {
    const AutosaveTurn first(f.DataFolder);
    waited.start();
    const AutosaveTurn second(f.DataFolder, 200);
    EXPECT_GE(waited.elapsed(), 200);
  }
  waited.restart();
  const AutosaveTurn free(f.DataFolder, 5000);
  EXPECT_LT(waited.elapsed(), 1000);
}

}  // namespace
}  // namespace trinkora
