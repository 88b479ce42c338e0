// The autosave's mark, what an exit keeps instead of saving over it, and the start's offer of
// what was kept.

#include "session/last_ornament.h"

#include "document/ornament_file.h"
#include "platform/archive/zip_archive.h"

#include "disk_full.h"
#include "named_pipe.h"
#include "read_only_folder.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include "common/instance_slot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>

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

// A mark that is there but cannot be read may guard work as well as any: it comes back
// damaged, and an exit keeps the autosave beside it rather than saving over it.
TEST(LastOrnament, AMarkThatCannotBeReadGuardsTheAutosave) {
  struct Case {
    const char* what;
    QByteArray text;  // the mark file's bytes
    bool folder;      // a folder of that name instead
  } cases[] = {
      {"empty", "", false},
      {"damaged", "Chan\x01\xffged", false},
      {"without its name", "Changed=0\nNeverSaved=0\n", false},
      {"a value it never has", "Changed=2\nNeverSaved=0\nAutosave=a\n", false},
      {"a line twice", "Changed=1\nChanged=0\nNeverSaved=0\nAutosave=a\n", false},
      {"over 4 KB", "Changed=0\nNeverSaved=0\nAutosave=" + QByteArray(5000, 'a') + "\n", false},
      {"not a file", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(TestPath("")).removeRecursively();
    const AppFolders f = Folders();
    WriteFile(LastOrnamentFile(f), "the work");
    const QString markFile = f.DataFile(kAutosaveMarkFile);
    if (c.folder) ASSERT_TRUE(QDir().mkpath(markFile));
    else WriteFile(markFile, c.text);
    const auto mark = ReadAutosaveMark(f);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->damaged);
    EXPECT_TRUE(mark->Unsaved());
    QString keptAs;
    ASSERT_TRUE(KeepUnsavedAutosave(f, QString(), &keptAs));
    EXPECT_FALSE(keptAs.isEmpty());
    EXPECT_EQ(testing::ReadAll(keptAs), "the work");
  }
  // A named pipe of that name is refused at once, and counts as damaged too.
  QDir(TestPath("")).removeRecursively();
  const AppFolders f = Folders();
  QDir().mkpath(f.DataFolder);
  testing::NamedPipe pipe(f.DataFile(kAutosaveMarkFile));
  ASSERT_TRUE(pipe.Made());
  const auto mark = ReadAutosaveMark(f);
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->damaged);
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
    SettleAutosaveAtStart(plan, prompts);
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
  SettleAutosaveAtStart(plan, prompts);
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(KeptOrnaments(f), QStringList{first});
}

// The list offers only regular files lying in the program's own ornaments and data folders:
// a list that names a file elsewhere, a link or a named pipe is passed over, and they leave it.
TEST(LastOrnament, TheListOffersOnlyFilesInTheProgramsFolders) {
  const AppFolders f = Folders();
  const QString elsewhere = WriteFile(TestPath("Elsewhere/Unsaved Ornament 1.orn"), "not ours");
  const QString link = f.OrnamentsFolder + "/Unsaved Ornament link.orn";
  QDir().mkpath(f.OrnamentsFolder);
  ASSERT_TRUE(QFile::link(elsewhere, link));
  const QString pipePath = f.OrnamentsFolder + "/Unsaved Ornament pipe.orn";
  testing::NamedPipe pipe(pipePath);
  const QString inData = WriteFile(f.DataFile("Unsaved Ornament 2.orn"), "2");
  const QString ours = WriteFile(f.OrnamentsFolder + "/Unsaved Ornament 3.orn", "3");
  const QString relative = "Unsaved Ornament 3.orn";
  WriteFile(f.DataFile(kKeptOrnamentsFile),
            QStringList{elsewhere, link, pipePath, relative, "/etc/passwd", inData, ours}
                    .join("\n").toUtf8() + "\n");
  EXPECT_EQ(KeptOrnaments(f), (QStringList{inData, ours}));
  StartupPlan plan;
  plan.folders = f;
  testing::ScriptedPrompts prompts;
  prompts.Answer(desktop::Answer::No);
  ASSERT_TRUE(SettleAutosaveAtStart(plan, prompts));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_TRUE(prompts.shown[0].text.contains(QDir::toNativeSeparators(inData)));
  EXPECT_EQ(testing::ReadAll(f.DataFile(kKeptOrnamentsFile)), (ours + "\n").toUtf8());
}

// A move to the kept name across file systems copies: when the copy fails half-way (a full
// disk) nothing is left under that name, and the autosave stays where it was.
TEST(LastOrnament, AMoveThatFailsHalfWayLeavesNoPartUnderTheKeptName) {
  // The data folder on another file system than the ornaments folder, where the machine has one.
  const QString other = "/dev/shm";
  struct stat a {}, b {};
  QDir().mkpath(TestPath("Documents"));
  if (::stat(other.toUtf8().constData(), &a) != 0 ||
      ::stat(TestPath("Documents").toUtf8().constData(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  const QString data = QDir(other).filePath("trinkora-test-" + QString::number(::getpid()) + "/Trinkora");
  struct Gone {
    QString folder;
    ~Gone() { QDir(folder).removeRecursively(); }
  } gone{QFileInfo(data).absolutePath()};
  AppFolders f = MakeAppFolders(data, TestPath("Documents"), 1);
  const QByteArray work(4 << 20, 'w');
  WriteFile(LastOrnamentFile(f), work);
  ASSERT_TRUE(WriteAutosaveMark(f, {true, false, "a"}));
  {
    testing::DiskFull full(1 << 20);  // the copy into the ornaments folder stops at 1 MB
    QString keptAs;
    ASSERT_TRUE(KeepUnsavedAutosave(f, QString(), &keptAs));
    EXPECT_EQ(QFileInfo(keptAs).absolutePath(), f.DataFolder) << "the data folder took it";
  }
  EXPECT_TRUE(KeptFiles(f.OrnamentsFolder).isEmpty()) << "no part of it under a kept name";
  EXPECT_TRUE(QDir(f.OrnamentsFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
  ASSERT_EQ(KeptOrnaments(f).size(), 1);
  EXPECT_EQ(testing::ReadAll(KeptOrnaments(f)[0]), work);

  // Across the file systems when the disk has room: whole, and the original gone.
  WriteFile(LastOrnamentFile(f), work);
  ASSERT_TRUE(WriteAutosaveMark(f, {true, false, "b"}));
  QString keptAs;
  ASSERT_TRUE(KeepUnsavedAutosave(f, QString(), &keptAs));
  EXPECT_EQ(QFileInfo(keptAs).absolutePath(), f.OrnamentsFolder);
  EXPECT_EQ(testing::ReadAll(keptAs), work);
  EXPECT_FALSE(QFileInfo::exists(LastOrnamentFile(f)));
}

// A start never waits for the autosave's turn: while another copy holds it, the start's work
// on the kept autosaves waits (nothing asked, nothing changed), and is done once it is free.
TEST(LastOrnament, TheStartDoesNotWaitForAnotherCopysTurn) {
  const AppFolders f = Folders();
  const QString kept = WriteFile(f.OrnamentsFolder + "/Unsaved Ornament 1.orn", "1");
  WriteFile(f.DataFile(kKeptOrnamentsFile), (kept + "\n").toUtf8());
  StartupPlan plan;
  plan.folders = f;
  testing::ScriptedPrompts prompts;
  {
    const AutosaveTurn other(f.DataFolder);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(SettleAutosaveAtStart(plan, prompts));
    EXPECT_LT(waited.elapsed(), 1000);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(KeptOrnaments(f), QStringList{kept});
  }
  prompts.Answer(desktop::Answer::Yes);
  EXPECT_TRUE(SettleAutosaveAtStart(plan, prompts));
  EXPECT_EQ(plan.ornamentFileToLoad, kept);
  EXPECT_TRUE(SettleAutosaveAtStart(plan, prompts)) << "done once";
  EXPECT_EQ(prompts.shown.size(), 1u);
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

// The instance folder of a window whose exit was killed, holding the three-slice fixture, and
// the records its exit was writing.
struct KilledFolder {
  AppFolders f = Folders();
  std::vector<RecordMember> records;

  KilledFolder() {
    QDir().mkpath(f.InstanceFolder);
    QString error;
    EXPECT_TRUE(UnpackOrnament(testing::FixturePath("document/three_slices.orn"),
                               f.InstanceFolder, &error))
        << error.toStdString();
    const auto document = ReadOrnamentFolder(f.InstanceFolder);
    EXPECT_TRUE(document);
    if (document) records = OrnamentRecords(*document);
  }
  int PicturesIn(const QString& orn) const {
    archive::ZipReader reader;
    if (!reader.OpenArchive(orn)) return -1;
    int pictures = 0;
    for (const QString& name : reader.MemberNames()) pictures += name.startsWith("Picture");
    return pictures;
  }
};

// A start keeps what a killed exit had as a document: the records the exit was writing come
// from its note (a new ornament's folder held none), or the complete temporary archive is
// taken whole; it is listed in the start's own list before it is written, and the note goes.
// Only a note that cannot be read leaves the files moved aside, and the user is told.
TEST(LastOrnament, AStartKeepsWhatAKilledExitHad) {
  enum class Left { RecordsCut, ArchiveWhole, NoteDamaged, RecordDamaged };
  for (Left left : {Left::RecordsCut, Left::ArchiveWhole, Left::NoteDamaged, Left::RecordDamaged}) {
    SCOPED_TRACE(static_cast<int>(left));
    QDir(TestPath("")).removeRecursively();
    KilledFolder killed;
    const AppFolders& f = killed.f;
    const AutosaveMark mark{false, true, "k"};
    const QString part = f.DataFile(archive::TemporaryArchiveName(kLastOrnamentFile));
    switch (left) {
      case Left::RecordsCut:  // killed while it wrote them: some missing, one cut short
        ASSERT_TRUE(WriteExitNote(f, mark, killed.records, false));
        for (const RecordMember& record : killed.records) QFile::remove(f.InstanceFolder + "/" + record.name);
        WriteFile(f.InstanceFolder + "/OrnamentVersion.txt", "1");
        break;
      case Left::ArchiveWhole:
        ASSERT_TRUE(WriteExitNote(f, mark, killed.records, true));
        ASSERT_TRUE(PackOrnament(f.InstanceFolder, TestPath("whole.orn")));
        QDir().mkpath(f.DataFolder);
        ASSERT_TRUE(QFile::rename(TestPath("whole.orn"), part));
        break;
      case Left::NoteDamaged:
        WriteFile(f.InstanceFolder + "/ExitUnderWay.txt", "Chan");
        break;
      case Left::RecordDamaged:
        WriteFile(f.InstanceFolder + "/ExitUnderWay.txt",
                  "Changed=0\nNeverSaved=1\nAutosave=k\nRecord=SliceInfo.dat %%\n");
        break;
    }
    const QByteArray archive = QFileInfo::exists(part) ? testing::ReadAll(part) : QByteArray();
    StartupPlan plan;
    plan.folders = f;
    testing::ScriptedPrompts prompts;
    const QString kept = KeepKilledExit(plan, prompts);
    if (left == Left::NoteDamaged || left == Left::RecordDamaged) {
      EXPECT_TRUE(kept.isEmpty());
      ASSERT_EQ(prompts.shown.size(), 1u);
      EXPECT_EQ(prompts.shown[0].title, "Exit");
      const QStringList folders = QDir(f.OrnamentsFolder).entryList({"Unsaved Ornament *"}, QDir::Dirs);
      ASSERT_EQ(folders.size(), 1);
      EXPECT_TRUE(QFileInfo::exists(f.OrnamentsFolder + "/" + folders[0] + "/Picture3.png"));
      continue;
    }
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(plan.keptAtStart, kept);
    EXPECT_EQ(plan.keptAtStartMark, "k");
    EXPECT_EQ(QFileInfo(kept).absolutePath(), f.OrnamentsFolder);
    EXPECT_EQ(killed.PicturesIn(kept), 3);
    if (left == Left::ArchiveWhole) {
      EXPECT_EQ(testing::ReadAll(kept), archive);
    }
    EXPECT_FALSE(QFileInfo::exists(f.InstanceFolder + "/ExitUnderWay.txt"));
    EXPECT_EQ(testing::ReadAll(f.DataFile("KeptOrnaments-1.txt")), (kept + "\n").toUtf8());
    EXPECT_EQ(KeptOrnaments(f), QStringList{kept});
    if (left != Left::RecordsCut) continue;
    // As a later start opens it: the records it holds are the ones the exit was writing.
    const QString staging = TestPath("staging");
    ASSERT_TRUE(UnpackOrnament(kept, staging));
    for (const RecordMember& record : killed.records)
      EXPECT_EQ(testing::ReadAll(staging + "/" + record.name), record.bytes) << record.name.toStdString();
  }
}

// Yes to the reload question opens what a killed exit had, and it leaves the list; No leaves
// it listed (taken from the start's own list into the shared one), not offered by this start
// but by the next, with a question that says how it came to be kept.
TEST(LastOrnament, WhatAKilledExitHadIsOpenedOrOfferedLater) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    QDir(TestPath("")).removeRecursively();
    KilledFolder killed;
    const AppFolders& f = killed.f;
    ASSERT_TRUE(WriteExitNote(f, {false, true, "k"}, killed.records, false));
    StartupPlan plan;
    plan.folders = f;
    plan.loadLast = yes;
    testing::ScriptedPrompts prompts;
    const QString kept = KeepKilledExit(plan, prompts);
    ASSERT_FALSE(kept.isEmpty());
    ChooseLastOrnament(plan);
    ASSERT_TRUE(SettleAutosaveAtStart(plan, prompts));
    EXPECT_TRUE(prompts.shown.empty()) << "not offered in the start that kept it";
    EXPECT_FALSE(QFileInfo::exists(f.DataFile("KeptOrnaments-1.txt"))) << "taken into the shared list";
    EXPECT_TRUE(QFileInfo::exists(kept));
    if (yes) {
      EXPECT_EQ(plan.ornamentFileToLoad, kept);
      EXPECT_TRUE(KeptOrnaments(f).isEmpty());
      continue;
    }
    EXPECT_EQ(plan.ornamentFileToLoad, QString());
    EXPECT_EQ(KeptOrnaments(f), QStringList{kept});
    StartupPlan later;
    later.folders = f;
    prompts.Answer(desktop::Answer::Yes);
    ASSERT_TRUE(SettleAutosaveAtStart(later, prompts));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Load Kept Ornament?");
    EXPECT_TRUE(prompts.shown[0].text.contains(QDir::toNativeSeparators(kept)));
    EXPECT_FALSE(prompts.shown[0].text.contains("saved over")) << "it was kept from a killed exit";
    EXPECT_EQ(later.ornamentFileToLoad, kept);
  }
}

// Within the exit's save: the note is there, with the records, before the save writes
// anything; another window's unsaved autosave stays in its place until this document
// is complete, so a save that fails (or is killed) before then leaves it as it was.
TEST(LastOrnament, AnotherAutosaveLeavesItsPlaceOnlyOnceThisDocumentIsComplete) {
  KilledFolder exiting;
  const AppFolders& f = exiting.f;
  WriteFile(LastOrnamentFile(f), "the other window's work");
  ASSERT_TRUE(WriteAutosaveMark(f, {true, false, "other"}));
  const QString note = f.InstanceFolder + "/ExitUnderWay.txt";
  const AutosaveMark mine{false, true, "mine"};
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "saved" : "failed before the document was complete");
    const bool saved = SaveAutosave(f, QString(), mine, [&](const AutosaveSteps& steps) {
      EXPECT_TRUE(steps.beforeWrite(exiting.records));
      EXPECT_TRUE(testing::ReadAll(note).contains("Record=SliceInfo.dat "));
      EXPECT_EQ(testing::ReadAll(LastOrnamentFile(f)), "the other window's work");
      if (!complete) return false;
      EXPECT_EQ(steps.beforePack(), QString());
      EXPECT_TRUE(testing::ReadAll(note).contains("Complete=1\n"));
      EXPECT_FALSE(QFileInfo::exists(LastOrnamentFile(f)));
      EXPECT_EQ(ReadAutosaveMark(f).value_or(AutosaveMark{}).id, "mine");
      return PackOrnament(f.InstanceFolder, LastOrnamentFile(f));
    });
    EXPECT_EQ(saved, complete);
    EXPECT_FALSE(QFileInfo::exists(note));
    if (!complete) {
      EXPECT_EQ(testing::ReadAll(LastOrnamentFile(f)), "the other window's work");
      EXPECT_EQ(ReadAutosaveMark(f).value_or(AutosaveMark{}).id, "other");
      EXPECT_TRUE(KeptOrnaments(f).isEmpty());
    } else {
      ASSERT_EQ(KeptOrnaments(f).size(), 1);
      EXPECT_EQ(testing::ReadAll(KeptOrnaments(f)[0]), "the other window's work");
    }
  }
}

// In its turn a start takes the lists of copies that no longer run (and its own) into the
// shared list, and removes what killed writers of the lists and the mark left; a running
// copy's own list and temporary files are that copy's.
TEST(LastOrnament, TheStartTakesInTheCopiesListsAndClearsLeftOvers) {
  const AppFolders f = Folders();
  QDir().mkpath(f.DataFolder);
  auto mine = InstanceSlot::Acquire(f.DataFolder);
  auto running = InstanceSlot::Acquire(f.DataFolder);
  ASSERT_TRUE(mine && running);
  ASSERT_EQ(mine->Number(), 1);
  ASSERT_EQ(running->Number(), 2);
  const QString shared = WriteFile(f.OrnamentsFolder + "/Unsaved Ornament 1.orn", "1");
  const QString ended = WriteFile(f.OrnamentsFolder + "/Unsaved Ornament 3.orn", "3");
  const QString live = WriteFile(f.OrnamentsFolder + "/Unsaved Ornament 2.orn", "2");
  WriteFile(f.DataFile("KeptOrnaments.txt"), (shared + "\n").toUtf8());
  WriteFile(f.DataFile("KeptOrnaments-3.txt"), (ended + "\n" + shared + "\n").toUtf8());
  WriteFile(f.DataFile("KeptOrnaments-2.txt"), (live + "\n").toUtf8());
  const QStringList leftOvers = {".KeptOrnaments.txt.new-1x2y3z", ".LastOrnamentMark.txt.new-abc",
                                 ".KeptOrnaments-3.txt.new-q"};
  for (const QString& name : leftOvers) WriteFile(f.DataFile(name), "half");
  const QString runningsTemporary = WriteFile(f.DataFile(".KeptOrnaments-2.txt.new-r"), "half");
  EXPECT_EQ(KeptOrnaments(f), (QStringList{shared, live, ended})) << "every list is offered";

  StartupPlan plan;
  plan.folders = f;
  testing::ScriptedPrompts prompts;
  prompts.Answer(desktop::Answer::No);
  ASSERT_TRUE(SettleAutosaveAtStart(plan, prompts));
  for (const QString& name : leftOvers) EXPECT_FALSE(QFileInfo::exists(f.DataFile(name))) << name.toStdString();
  EXPECT_TRUE(QFileInfo::exists(runningsTemporary));
  EXPECT_FALSE(QFileInfo::exists(f.DataFile("KeptOrnaments-3.txt")));
  EXPECT_EQ(testing::ReadAll(f.DataFile("KeptOrnaments-2.txt")), (live + "\n").toUtf8());
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_TRUE(prompts.shown[0].text.contains(QDir::toNativeSeparators(shared)));
  EXPECT_EQ(testing::ReadAll(f.DataFile("KeptOrnaments.txt")), (ended + "\n").toUtf8());

  // Only left-overs: the start still clears them in its turn.
  for (const char* list : {"KeptOrnaments.txt", "KeptOrnaments-2.txt"}) QFile::remove(f.DataFile(list));
  const QString half = WriteFile(f.DataFile(".LastOrnamentMark.txt.new-def"), "half");
  StartupPlan next;
  next.folders = f;
  ASSERT_TRUE(SettleAutosaveAtStart(next, prompts));
  EXPECT_FALSE(QFileInfo::exists(half));
}

}  // namespace
}  // namespace trinkora
