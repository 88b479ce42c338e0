#include "session/shutdown.h"

#include "common/instance_slot.h"
#include "document/ornament_file.h"
#include "session/last_ornament.h"
#include "fake_services.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace trinkora {
namespace {

using testing::TestPath;
using testing::WriteFile;

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fixture {
  explicit Fixture(int instance = 1) {
    folders = MakeAppFolders(TestPath(".local/share/Trinkora"), TestPath("Documents"), instance);
    WriteFile(folders.InstanceFolder + "/Picture1.png", "p");
    WriteFile(folders.WorkFolder + "/scratch", "s");
    options.placement = {0, 1500, 1500, 12000, 9000};
  }
  QStringList log;
  testing::FakeDocumentServices document{log};
  testing::FakePreviewServices preview{log};
  testing::ScriptedPrompts prompts;
  AppFolders folders;
  ShutdownOptions options;

  ShutdownResult Run() { return RunShutdown(folders, options, document, preview, prompts); }
};

TEST(Shutdown, NormalEndSavesAndClearsUp) {
  Fixture f;
  f.document.thumbCount = 2;
  f.preview.tilted = true;
  const ShutdownResult result = f.Run();
  EXPECT_TRUE(result.lastOrnamentSaved);
  EXPECT_EQ(f.log, (QStringList{"SaveLastOrnament", "WriteRecentOrnaments", "ReleaseDevice"}));
  EXPECT_FALSE(QFileInfo::exists(f.folders.InstanceFolder));
  EXPECT_FALSE(QFileInfo::exists(f.folders.WorkFolder));
  EXPECT_EQ(Read(f.folders.DataFile("WindowData.txt")), " 0 \n 1500  1500  12000  9000 \n");
  EXPECT_EQ(Read(f.folders.DataFile("RotateModel.txt")), "Rotate\n");

  // Untilted, the next end removes the tilt file; maximised writes the state alone.
  Fixture g;
  g.options.placement = {2, 0, 0, 0, 0};
  g.Run();
  EXPECT_FALSE(QFile::exists(g.folders.DataFile("RotateModel.txt")));
  EXPECT_EQ(Read(g.folders.DataFile("WindowData.txt")), " 2 \n");
}

TEST(Shutdown, NothingToSaveOrExitWithoutSavingKeepsTheOlderLastOrnament) {
  for (bool withoutSaving : {false, true}) {
    Fixture f;
    f.document.thumbCount = withoutSaving ? 3 : 0;
    f.options.exitWithoutSaving = withoutSaving;
    f.Run();
    EXPECT_FALSE(f.log.contains("SaveLastOrnament"));
    EXPECT_FALSE(QFileInfo::exists(f.folders.InstanceFolder));
  }
}

TEST(Shutdown, AFailedLastSaveKeepsTheWorkAndSaysSo) {
  // The work moves out of the instance folder's name (the next start clears a left-over
  // instance folder): into the ornaments folder, or into the data folder when the ornaments
  // folder cannot be made. A later reset spares it too.
  for (const bool ornamentsBlocked : {false, true}) {
    SCOPED_TRACE(ornamentsBlocked);
    Fixture f;
    if (ornamentsBlocked) {
      QDir(f.folders.FilesFolder).removeRecursively();  // made by the case before
      WriteFile(f.folders.FilesFolder, "a file where the folder goes");
    }
    f.document.thumbCount = 2;
    f.document.saveSucceeds = false;
    const ShutdownResult result = f.Run();
    EXPECT_FALSE(result.lastOrnamentSaved);
    EXPECT_TRUE(result.instanceFolderKept);
    const QFileInfo kept(result.keptFolder);
    EXPECT_EQ(kept.absolutePath(),
              ornamentsBlocked ? f.folders.DataFolder : f.folders.OrnamentsFolder);
    EXPECT_TRUE(kept.fileName().startsWith("Unsaved Ornament "));
    EXPECT_EQ(Read(result.keptFolder + "/Picture1.png"), "p");
    EXPECT_FALSE(QFileInfo::exists(f.folders.InstanceFolder));
    ASSERT_EQ(f.prompts.MessageTexts().size(), 1);
    EXPECT_TRUE(f.prompts.MessageTexts()[0].endsWith(result.keptFolder));
    EXPECT_TRUE(QFile::exists(f.folders.DataFile("WindowData.txt")));  // the rest still runs

    ASSERT_TRUE(ResetDataFolder(f.folders, 1.0f));
    EXPECT_EQ(Read(result.keptFolder + "/Picture1.png"), "p");
  }
}

TEST(Shutdown, ResetLeavesOnlyTheDefaultWindowData) {
  Fixture f;
  WriteFile(f.folders.DataFile("RecentOrnaments.txt"), "x");
  WriteFile(f.folders.DataFile("LastOrnament.orn"), "x");
  WriteFile(f.folders.DataFile("ErrLog.txt"), "x");
  WriteFile(f.folders.DataFile("Instance7/Picture1.png"), "a crashed copy's files");
  const QString documents = WriteFile(f.folders.OrnamentsFolder + "/Tree.orn", "mine");
  f.options.resetOnExit = true;
  f.Run();
  EXPECT_EQ(QDir(f.folders.DataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"WindowData.txt"});
  EXPECT_EQ(Read(f.folders.DataFile("WindowData.txt")), " 0 \n 0  0  12000  9000 \n");
  EXPECT_TRUE(QFile::exists(documents));  // the user's documents are not touched
}

TEST(Shutdown, ResetSparesAnotherRunningCopy) {
  Fixture f;
  auto mine = InstanceSlot::Acquire(f.folders.DataFolder);
  auto other = InstanceSlot::Acquire(f.folders.DataFolder);
  ASSERT_TRUE(mine && other);
  ASSERT_EQ(other->Number(), 2);
  WriteFile(f.folders.DataFile("Instance2/Picture1.png"), "the other copy's work");
  WriteFile(f.folders.DataFile("Work2/scratch"), "s");
  WriteFile(f.folders.DataFile("DefaultAuthor.txt"), "x");
  ASSERT_TRUE(ResetDataFolder(f.folders, 1.0f));
  EXPECT_TRUE(QFile::exists(f.folders.DataFile("Instance2/Picture1.png")));
  EXPECT_TRUE(QFile::exists(f.folders.DataFile("Work2/scratch")));
  EXPECT_FALSE(QFile::exists(f.folders.DataFile("DefaultAuthor.txt")));
}

// An autosave another window's exit (or a start, from a killed exit) kept is still offered
// after a reset.
TEST(Shutdown, ResetKeepsTheListOfKeptAutosaves) {
  Fixture f;
  const QString kept = f.folders.OrnamentsFolder + "/Unsaved Ornament 1.orn";
  WriteFile(kept, "another window's work");
  WriteFile(f.folders.DataFile("KeptOrnaments.txt"), (kept + "\n").toUtf8());
  // A start's own list of what it kept from a killed exit, not yet taken into the shared one.
  WriteFile(f.folders.DataFile("KeptOrnaments-3.txt"), (kept + "\n").toUtf8());
  WriteFile(f.folders.DataFile("LastOrnamentMark.txt"), "Changed=1\n");
  ASSERT_TRUE(ResetDataFolder(f.folders, 1.0f));
  EXPECT_EQ(Read(f.folders.DataFile("KeptOrnaments.txt")), (kept + "\n").toUtf8());
  EXPECT_EQ(Read(f.folders.DataFile("KeptOrnaments-3.txt")), (kept + "\n").toUtf8());
  EXPECT_FALSE(QFile::exists(f.folders.DataFile("LastOrnamentMark.txt")));
}

// A reset keeps what the killed exit of a copy no longer running had, as that copy's next
// start would: packed as an unsaved ornament and listed, so a later start still offers it. The
// folder of a copy that still runs is left alone.
TEST(Shutdown, ResetKeepsAKilledExitOfACopyNoLongerRunning) {
  for (bool stillRunning : {false, true}) {
    SCOPED_TRACE(stillRunning ? "running" : "ended");
    QDir(TestPath("")).removeRecursively();
    const AppFolders killed =
        MakeAppFolders(TestPath(".local/share/Trinkora"), TestPath("Documents"), 1);
    QDir().mkpath(killed.InstanceFolder);
    ASSERT_TRUE(UnpackOrnament(testing::FixturePath("document/three_slices.orn"),
                               killed.InstanceFolder));
    const auto document = ReadOrnamentFolder(killed.InstanceFolder);
    ASSERT_TRUE(document);
    ASSERT_TRUE(WriteExitNote(killed, {false, true, "k"}, OrnamentRecords(*document), false));
    std::optional<InstanceSlot> slot;
    if (stillRunning) slot = InstanceSlot::Acquire(killed.DataFolder);
    ASSERT_EQ(stillRunning, slot.has_value() && slot->Number() == 1);

    Fixture f(2);
    f.options.resetOnExit = true;
    f.Run();
    const QStringList kept =
        QDir(f.folders.OrnamentsFolder).entryList({"Unsaved Ornament *.orn"}, QDir::Files);
    if (stillRunning) {
      EXPECT_TRUE(kept.isEmpty());
      EXPECT_TRUE(QFileInfo::exists(killed.InstanceFolder + "/ExitUnderWay.txt"));
      continue;
    }
    ASSERT_EQ(kept.size(), 1);
    const QString path = f.folders.OrnamentsFolder + "/" + kept[0];
    EXPECT_EQ(KeptOrnaments(f.folders), QStringList{path});
    const QString staging = TestPath("staging");
    QDir().mkpath(staging);
    ASSERT_TRUE(UnpackOrnament(path, staging));
    EXPECT_TRUE(ReadOrnamentFolder(staging)) << "the kept ornament opens";
    EXPECT_FALSE(QFileInfo::exists(killed.InstanceFolder));
  }
}

TEST(Shutdown, ResetRefusesAFolderNotNamedForTheProgram) {
  for (const QString& bad : {TestPath("MyDocuments"), QString("relative/Trinkora"), QString()}) {
    AppFolders folders = MakeAppFolders(bad, TestPath("Documents"), 1);
    if (!bad.isEmpty() && QDir::isAbsolutePath(bad)) WriteFile(bad + "/precious.txt", "keep");
    EXPECT_FALSE(ResetDataFolder(folders, 1.0f)) << bad.toStdString();
  }
  EXPECT_TRUE(QFile::exists(TestPath("MyDocuments/precious.txt")));
}

}  // namespace
}  // namespace trinkora
