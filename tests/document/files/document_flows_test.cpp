// The document flows end to end in a temporary home: loading fixtures written byte by byte
// from the format's tables, refusing damaged and hostile ones without harm, saving and loading
// back, failed saves, and the document state behind the caption.

#include "doc_flows_fixture.h"
#include "document/document_files.h"
#include "document/ornament_file.h"
#include "platform/archive/zip_archive.h"
#include "fake_services.h"
#include "named_pipe.h"
#include "scene_fake.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace trinkora {
namespace {

TEST_F(DocFlowsTest, LoadsAVersion11DocumentIntoTableStripFacesMeshAndEditor) {
  ASSERT_EQ(document.AddStockSlice(), 1);  // an open ornament that the load replaces
  const QString path = Copy("v11_basic.orn", "Tree.orn");
  ASSERT_TRUE(document.LoadOrnament(path));

  EXPECT_EQ(table.SliceCount, 2);
  EXPECT_EQ(table.CurrentSlice, 2);
  EXPECT_EQ(table.Slices[2], (SliceRecord{640, 480, -0.25f, 0.125f, 90, 1.5f, 800, 3, 0, -1, 1, 2}));
  EXPECT_EQ(table.CurrentPictureFile, folders.InstanceFolder + "/Picture2.png");
  ASSERT_EQ(strip.ThumbCount(), 2);
  EXPECT_EQ(strip.Thumb2Slice(1), 2);
  EXPECT_EQ(strip.Thumb2Slice(2), 1);
  EXPECT_EQ(strip.CurrentThumb(), 1);
  EXPECT_FALSE(strip.Thumb(2)->pixmap().isNull());  // a bitmap under ThumbPic2.jpg shows too
  std::vector<std::int16_t> faces(24, 1);
  std::fill(faces.begin() + 12, faces.end() - 1, 2);
  faces.back() = 0;
  EXPECT_EQ(scene.faces, faces);
  EXPECT_EQ(scene.textureFolder, folders.InstanceFolder);
  ASSERT_EQ(scene.coords.size(), 192u);
  EXPECT_EQ(scene.coords[2 * 6], 0.25f);
  EXPECT_EQ(scene.coords[2 * 6 + 1], 6 / 128.0f);
  EXPECT_EQ(scene.backColor, 0x00332825);
  EXPECT_TRUE(settings.ShowAdvancedControls());
  EXPECT_FALSE(settings.Transparent());
  EXPECT_EQ(settings.CutLineColorIndex(), 2);
  EXPECT_EQ(pictureTitle, "Winter");
  EXPECT_EQ(document.CarriedText2, QStringLiteral("Caf\u00e9 text"));
  EXPECT_EQ(document.Titles().OrnamentTitle, "Snow Tree");
  EXPECT_EQ(document.Titles().OrnamentAuthor, QStringLiteral("Anna M\u00fcller"));
  EXPECT_EQ(document.OrnamentName(), "Tree");
  EXPECT_EQ(document.OrnamentPath(), path);
  EXPECT_FALSE(document.OrnamentChanged());
  EXPECT_EQ(caption, "Tree Ornament");
  EXPECT_EQ(document.Recent().List(), QStringList{path});
  EXPECT_TRUE(QFile::exists(folders.InstanceFolder + "/Picture1.png"));
  EXPECT_FALSE(QFile::exists(folders.InstanceFolder + "/ThumbPic1.jpg") &&
               QFile::exists(folders.InstanceFolder + "/Texture1.png"));  // nothing of the stock slice
  // The current slice was selected, with the picture the load decoded.
  EXPECT_TRUE(log.contains("BeginPictureLoad decoded"));
  EXPECT_FALSE(log.contains("BeginPictureLoad"));
  EXPECT_FALSE(busy.BusyFlag());
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folders.WorkFolder + "/Staging"));
}

TEST_F(DocFlowsTest, LoadsAVersion10DocumentWithOneThumbnailPerSliceInOrder) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v10_pairs.orn", "Old.orn")));
  EXPECT_EQ(table.SliceCount, 3);
  EXPECT_EQ(table.CurrentSlice, 1);
  ASSERT_EQ(strip.ThumbCount(), 3);
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(strip.Thumb2Slice(t), t);
  EXPECT_EQ(scene.faces[0], 3);
  EXPECT_EQ(scene.faces[1], 1);  // -1 reads as slice 1
  EXPECT_EQ(scene.faces[23], 0);
  EXPECT_TRUE(settings.Transparent());  // InfoName "*Old Tree"
  EXPECT_FALSE(settings.ShowAdvancedControls());
  EXPECT_EQ(scene.coords, std::vector<float>(192, 0.5f));  // no VertexBuffer.dat: mesh kept
}

TEST_F(DocFlowsTest, LoadsTheOldSinglePictureLayoutAsOneSlice) {
  ASSERT_EQ(document.AddStockSlice(), 1);
  ASSERT_EQ(document.AddStockSlice(), 2);
  log.clear();
  scene.log.clear();
  ASSERT_TRUE(document.LoadOrnament(Copy("old_12.orn", "Ancient.orn")));
  // The staging's decode makes the slice and goes to the editor: no file is decoded again.
  EXPECT_TRUE(log.contains("LoadMadePicture keep 2x2")) << log.join(", ").toStdString();
  EXPECT_EQ(scene.log, QStringList{"ShowSliceOnAllFaces 1"});
  EXPECT_EQ(table.SliceCount, 1);
  EXPECT_EQ(table.CurrentSlice, 1);
  EXPECT_EQ(strip.ThumbCount(), 1);
  const SliceRecord& r = table.Slices[1];
  EXPECT_EQ(r.Rot, 45);
  EXPECT_EQ(r.Zoom, 1.25f);
  EXPECT_EQ(r.X, 0.5f);
  EXPECT_EQ(r.Y, -0.25f);
  EXPECT_EQ(r.SquareSize, 800);
  EXPECT_EQ(r.Type, 2);
  EXPECT_EQ(r.Width, 2);  // measured from the picture
  EXPECT_EQ(settings.CutLineColorIndex(), 4);
  EXPECT_EQ(pictureTitle, "Untitled");
  EXPECT_EQ(scene.faces, std::vector<std::int16_t>(24, 1));
  EXPECT_EQ(triIcons.back(), 2);
  EXPECT_EQ(caption, "Ancient Ornament");
}

TEST_F(DocFlowsTest, DamagedForeignAndHostileFilesLeaveTheOpenDocumentExactlyAsItWas) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  document.MarkChanged();
  document.Titles().OrnamentTitle = "Typed title";
  const DocState before = State();

  const QDir fixtures(FixturePath("document"));
  QStringList refused = fixtures.entryList({"bad_*.orn", "hostile_*.orn", "missing_*.orn"});
  refused << "not_a_zip.orn" << "old_no_settings.orn" << "old_no_model.orn" << "old_bad_settings.orn";
  ASSERT_GE(refused.size(), 25);
  for (const QString& fixture : refused) {
    SCOPED_TRACE(fixture.toStdString());
    prompts.shown.clear();
    const QString path = Copy(fixture, "Other.orn");
    // The changes may go, and still the refused file leaves them as they are.
    prompts.Answer(desktop::Answer::Discard);
    EXPECT_FALSE(document.LoadOrnament(path));
    EXPECT_EQ(prompts.MessageTexts().size(), 2);  // the question, then the refusal
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(busy.BusyFlag());
  }
  EXPECT_EQ(caption, "Tree Ornament - Changed");
}

TEST_F(DocFlowsTest, ALastOrnamentThatWillNotLoadIsKeptAsideByteForByteAndNeverSavedOver) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  const QString last = folders.DataFile("LastOrnament.orn");
  for (const char* fixture : {"bad_version.orn", "not_a_zip.orn", "bad_picture.orn"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("document/") + fixture), last));
    const QByteArray bytes = ReadAll(last);
    prompts.shown.clear();
    EXPECT_FALSE(document.LoadOrnament(last));

    const QStringList kept = QDir(folders.OrnamentsFolder)
                                 .entryList({"LastOrnament (could not be opened *).orn"});
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = folders.OrnamentsFolder + "/" + kept[0];
    EXPECT_EQ(ReadAll(keptPath), bytes);
    EXPECT_FALSE(QFileInfo::exists(last));
    ASSERT_EQ(prompts.MessageTexts().size(), 1);
    EXPECT_TRUE(prompts.MessageTexts()[0].contains(keptPath)) << prompts.MessageTexts()[0].toStdString();

    // The exit's save writes a new LastOrnament.orn and leaves the kept one alone.
    EXPECT_TRUE(document.SaveOrnament(QString()));
    EXPECT_TRUE(QFileInfo(last).isFile());
    EXPECT_EQ(ReadAll(keptPath), bytes);
    QFile::remove(keptPath);
    QFile::remove(last);
  }
}

TEST_F(DocFlowsTest, ALastOrnamentThatCannotBeMovedAsideIsNeverSavedOver) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  const QString last = folders.DataFile("LastOrnament.orn");
  ASSERT_TRUE(QFile::copy(FixturePath("document/bad_version.orn"), last));
  const QByteArray bytes = ReadAll(last);
  // An ornaments folder that cannot be made: a file lies where its parent should be.
  AppFolders blocked = folders;
  WriteFile(TestPath("blocker"), "x");
  blocked.OrnamentsFolder = TestPath("blocker/Ornaments");
  document.SetFolders(blocked);
  prompts.shown.clear();
  EXPECT_FALSE(document.LoadOrnament(last));
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("will not save over it"));
  EXPECT_FALSE(document.SaveOrnament(QString()));
  EXPECT_EQ(ReadAll(last), bytes);
  // Other documents still save.
  EXPECT_TRUE(document.SaveOrnament(folders.OrnamentsFolder + "/Star.orn"));
}

TEST_F(DocFlowsTest, ADocumentWithADamagedPictureIsRefusedBeforeItReplacesTheOpenOne) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  ASSERT_TRUE(slices.Thumb_Click(2));  // slice 1 current, not the document's own choice
  ASSERT_EQ(table.CurrentSlice, 1);
  document.MarkChanged();
  document.Titles().OrnamentTitle = "Typed title";
  const DocState before = State();

  struct Case {
    const char* fixture;
    const char* named;  // what the message names
  } cases[] = {{"bad_picture.orn", "\"Picture1.png\" is damaged or incomplete."},
               {"bad_thumbpic.orn", "\"ThumbPic1.jpg\" is damaged or incomplete."},
               {"bad_thumbpic_bmp.orn", "\"ThumbPic2.jpg\" is damaged or incomplete."},
               {"bad_texture.orn", "\"Texture2.jpg\" is not a BMP, JPEG or PNG picture."},
               {"missing_picture.orn", "no Picture2.png, the picture of slice 2"},
               {"old_bad_picture.orn", "\"Picture.png\" is damaged or incomplete."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    prompts.shown.clear();
    const QString path = Copy(c.fixture, "Other.orn");
    prompts.Answer(desktop::Answer::Discard);
    EXPECT_FALSE(document.LoadOrnament(path));
    ASSERT_EQ(prompts.MessageTexts().size(), 2);  // the question, then the refusal
    const QString message = prompts.MessageTexts()[1];
    EXPECT_TRUE(message.startsWith("The ornament could not be loaded:\r\n" + path + "\r\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
    EXPECT_TRUE(message.endsWith("The open ornament is unchanged."));
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(QFileInfo::exists(folders.WorkFolder + "/Staging"));
  }
  EXPECT_EQ(caption, "Tree Ornament - Changed");

  // A good document still loads over it, once the changes may go.
  prompts.shown.clear();
  prompts.Answer(desktop::Answer::Discard);
  ASSERT_TRUE(document.LoadOrnament(Copy("v10_pairs.orn", "Good.orn")));
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_EQ(table.SliceCount, 3);
  EXPECT_EQ(caption, "Good Ornament");
}

TEST_F(DocFlowsTest, AGoodDocumentThatCannotReplaceTheInstanceFolderChangesNothing) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v10_pairs.orn", "Old.orn")));
  const DocState before = State();
  // A file where the old folder is set aside: the instance folder cannot be moved.
  WriteFile(folders.WorkFolder + "/Previous", "in the way");
  for (const char* fixture : {"v11_basic.orn", "old_12.orn"}) {
    SCOPED_TRACE(fixture);
    prompts.shown.clear();
    const QString path = Copy(fixture, "Good.orn");
    EXPECT_FALSE(document.LoadOrnament(path));
    ASSERT_EQ(prompts.MessageTexts().size(), 1);
    EXPECT_TRUE(prompts.MessageTexts()[0].endsWith("The open ornament is unchanged."));
    EXPECT_EQ(State(), before);
  }
}

// The replaced document's folder is deleted beside the load: the next loads replace the open
// one in turn, and once the folder work is finished nothing of the replaced ones is left.
TEST_F(DocFlowsTest, EachLoadDeletesTheReplacedDocumentsFolder) {
  const QString work = folders.WorkFolder + "/";
  for (const char* fixture : {"v10_pairs.orn", "v11_basic.orn", "v10_pairs.orn"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(document.LoadOrnament(Copy(fixture, "Good.orn")));
    EXPECT_FALSE(QFileInfo::exists(work + "Previous"));
    EXPECT_TRUE(QFile::exists(folders.InstanceFolder + "/Picture1.png"));
  }
  document.FinishFolderWork();
  EXPECT_FALSE(QFileInfo::exists(work + "Previous"));
  EXPECT_FALSE(QFileInfo::exists(work + "Previous.going"));
}

TEST_F(DocFlowsTest, OddValuesThatHarmNothingDoNotRefuseTheDocument) {
  struct Case {
    const char* what;
    std::function<void(const QString& folder)> change;
    std::function<void()> check;
  } cases[] = {
      {"the strip emptied by deleting its last slice",
       [](const QString& f) {
         auto d = ReadOrnamentFolder(f);
         ASSERT_TRUE(d);
         d->Thumb2Slice.clear();
         d->TextureInfo.fill(0);
         for (int n : {1, 2}) {
           d->Slices[static_cast<std::size_t>(n)].Deleted = -1;
           for (const QString& name : {SlicePictureName(n), SliceTextureName(n), ThumbPictureName(n)})
             QFile::remove(f + '/' + name);
         }
         ASSERT_TRUE(WriteOrnamentFolder(f, *d));
       },
       [this] {
         EXPECT_EQ(strip.ThumbCount(), 0);
         EXPECT_EQ(table.CurrentSlice, 2);  // the deleted slice stays current
         EXPECT_EQ(scene.faces, std::vector<std::int16_t>(24, 0));
       }},
      {"a current slice of 300 in OrnamentInfo.dat, which SliceInfo.dat overrides",
       [](const QString& f) {
         QByteArray info = ReadAll(f + "/OrnamentInfo.dat");
         info[550] = char(0x2C);
         info[551] = char(0x01);
         WriteFile(f + "/OrnamentInfo.dat", info);
       },
       [this] { EXPECT_EQ(table.CurrentSlice, 2); }},
      {"an unknown cut-line colour: black",
       [](const QString& f) { WriteFile(f + "/MoreValues.txt", " 9  0  0  0  0  0 \r\n"); },
       [this] { EXPECT_EQ(settings.CutLineColorIndex(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = TestPath("odd");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(UnpackOrnament(FixturePath("document/v11_basic.orn"), folder));
    c.change(folder);
    const QString path = folders.OrnamentsFolder + "/Odd.orn";
    ASSERT_TRUE(PackOrnament(folder, path));
    // A colour of the user's choice, which the load replaces: a change, asked about first.
    settings.ChooseCutLineColor(3);
    prompts.shown.clear();
    prompts.Answer(desktop::Answer::Discard);
    EXPECT_TRUE(document.LoadOrnament(path));
    ASSERT_EQ(prompts.MessageTexts().size(), 1) << prompts.MessageTexts().join(' ').toStdString();
    EXPECT_TRUE(prompts.MessageTexts()[0].startsWith("Do you want to save the changes"));
    EXPECT_EQ(document.OrnamentName(), "Odd");
    c.check();
  }
}

TEST_F(DocFlowsTest, MissingAndEmptyFilesAreReportedBeforeAnythingHappens) {
  const QString empty = WriteFile(folders.OrnamentsFolder + "/Empty.orn", {});
  struct Case {
    QString chosen, reported;
  } cases[] = {{folders.OrnamentsFolder + "/Nothing.orn", folders.OrnamentsFolder + "/Nothing.orn"},
               {empty, empty},
               {folders.OrnamentsFolder + "/Tree", folders.OrnamentsFolder + "/.orn"}};
  for (const Case& c : cases) {
    prompts.shown.clear();
    prompts.Text(c.chosen);
    EXPECT_FALSE(document.LoadOrnament(AddMode::No));
    EXPECT_EQ(prompts.MessageTexts(), QStringList{c.reported + " does not exist - Ornament load cancelled"});
  }
  EXPECT_TRUE(document.Recent().List().isEmpty());
}

// A name that holds something other than a file to read is told as what it is, as the
// picture commands tell it, and nothing waits on a named pipe.
TEST_F(DocFlowsTest, ANamedPipeOrAFolderIsToldAsWhatItIsAndNothingHappens) {
  testing::NamedPipe pipe(folders.OrnamentsFolder + "/Pipe.orn");
  ASSERT_TRUE(pipe.Made());
  const QString folder = folders.OrnamentsFolder + "/Folder.orn";
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    QString path, why;
  } cases[] = {{pipe.Path(), "it is a named pipe, not a regular file."},
               {folder, "it is a folder, not a file."}};
  const DocState before = State();
  for (const auto& c : cases) {
    for (const bool chosen : {true, false}) {  // the open dialog, a recent item
      prompts.shown.clear();
      if (chosen) prompts.Text(c.path);
      EXPECT_TRUE(pipe.ReturnsAtOnce([&] {
        EXPECT_FALSE(chosen ? document.LoadOrnament(AddMode::No) : document.LoadOrnament(c.path));
      }));
      EXPECT_EQ(prompts.MessageTexts(),
                QStringList{c.path + " cannot be opened: " + c.why + "\r\nOrnament load cancelled"});
    }
  }
  EXPECT_EQ(State(), before);
}

TEST_F(DocFlowsTest, TheOpenDialogOpensTheChosenDocumentWhateverTheCaseOfItsExtension) {
  const QString path = Copy("v11_basic.orn", "Tree.orn");
  prompts.Text(folders.OrnamentsFolder + "/Tree.ORN");
  ASSERT_TRUE(document.LoadOrnament(AddMode::No));
  EXPECT_EQ(prompts.lastFileRequest.title, "Select an Ornament");
  EXPECT_EQ(prompts.lastFileRequest.folder, folders.OrnamentsFolder);
  EXPECT_EQ(document.Recent().List(), QStringList{path});

  prompts.Text(std::nullopt);  // Cancel: nothing changes
  const DocState before = State();
  EXPECT_FALSE(document.LoadOrnament(AddMode::No));
  EXPECT_EQ(State(), before);
}

TEST_F(DocFlowsTest, AnAddModeLoadFillsTheWorkFolderAndLeavesTheOpenDocument) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v10_pairs.orn", "Old.orn")));
  const DocState before = State();
  ASSERT_TRUE(document.LoadOrnament(AddMode::Yes, Copy("v11_basic.orn", "Tree.orn")));
  EXPECT_TRUE(QFile::exists(folders.WorkFolder + "/Picture2.png"));
  EXPECT_TRUE(QFile::exists(folders.WorkFolder + "/OrnTitle.txt"));
  DocState after = State();
  EXPECT_EQ(after.recent.value(0), folders.OrnamentsFolder + "/Tree.orn");  // listed all the same
  after.recent = before.recent;
  EXPECT_EQ(after, before);
}

TEST_F(DocFlowsTest, SaveAndLoadRoundTripTheDocument) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  document.MarkChanged();
  EXPECT_EQ(caption, "Tree Ornament - Changed");
  table.Slices[1].X = 0.3125f;
  scene.faces[5] = 1;
  scene.coords[7] = 0.75f;
  scene.backColor = 0x00102030;
  settings.ChooseTransparent(true);
  settings.ChooseCutLineColor(5);
  sheet.TitleAuthorConfirmed = true;  // no title dialog
  prompts.Text(folders.OrnamentsFolder + "/Copy");
  ASSERT_TRUE(document.mnuSaveOrnament_Click());
  const QString saved = folders.OrnamentsFolder + "/Copy.orn";
  EXPECT_EQ(prompts.lastFileRequest.title, "Save Ornament as...");
  EXPECT_EQ(prompts.lastFileRequest.fileName, "Snow Tree");
  EXPECT_FALSE(document.OrnamentChanged());
  EXPECT_EQ(caption, "Copy Ornament");
  EXPECT_EQ(document.OrnamentPath(), saved);
  EXPECT_EQ(document.Recent().List(), (QStringList{saved, folders.OrnamentsFolder + "/Tree.orn"}));
  EXPECT_TRUE(QImageReader(folders.OrnamentsFolder + "/Copy.jpg").canRead());
  {
    archive::ZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(saved));
    EXPECT_TRUE(reader.HasMember("Model.jpg"));
    EXPECT_FALSE(reader.HasMember("BackBuf.bmp"));
  }
  QImageReader thumb(folders.InstanceFolder + "/ThumbPic2.jpg");
  thumb.setDecideFormatFromContent(true);
  EXPECT_EQ(thumb.format(), "bmp");

  const DocState written = State();
  document.KillCurrentOrnament();
  scene.faces.assign(24, 0);
  scene.coords.assign(192, 0);
  ASSERT_TRUE(document.LoadOrnament(saved));
  DocState read = State();
  EXPECT_EQ(read.records, written.records);
  EXPECT_EQ(read.thumbs, written.thumbs);
  EXPECT_EQ(read.faces, written.faces);
  EXPECT_EQ(read.coords, written.coords);
  EXPECT_EQ(read.backColor, 0x00102030);
  EXPECT_EQ(settings.CutLineColorIndex(), 5);
  EXPECT_FALSE(settings.Transparent());  // "Copy*" is written; only a leading "*" checks it on load
  EXPECT_EQ(document.CarriedText2, QStringLiteral("Caf\u00e9 text"));
  EXPECT_EQ(document.Titles().OrnamentTitle, "Snow Tree");
}

// A save writes each thumbnail from the document's own picture of it, whatever the strip's
// widgets show: a label cleared or showing something else changes nothing in the file.
TEST_F(DocFlowsTest, ASaveWritesTheThumbnailsFromTheDocumentNotFromTheStrip) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  ASSERT_EQ(strip.ThumbCount(), 2);
  std::vector<QImage> pictures;
  for (int t = 1; t <= 2; ++t) {
    pictures.push_back(strip.Model().Picture(t).convertToFormat(QImage::Format_RGB32));
    ASSERT_FALSE(pictures.back().isNull());
  }
  strip.Thumb(1)->clear();
  QPixmap red(64, 64);
  red.fill(Qt::red);
  strip.Thumb(2)->setPixmap(red);

  ASSERT_TRUE(document.SaveOrnament(folders.OrnamentsFolder + "/Copy.orn"));
  for (int t = 1; t <= 2; ++t) {
    const QString file = folders.InstanceFolder + "/" + ThumbPictureName(strip.Thumb2Slice(t));
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "bmp") << t;  // written by this save, not kept from the load
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), pictures[t - 1]) << t;
  }
}

// The members of an archive, by name.
QMap<QString, QByteArray> ArchiveMembers(const QString& path) {
  QMap<QString, QByteArray> members;
  archive::ZipReader reader;
  EXPECT_TRUE(reader.OpenArchive(path)) << path.toStdString();
  for (const QString& name : reader.MemberNames()) members[name] = reader.ReadMemberStart(name, 1 << 24);
  return members;
}

// Files a document brings that the program does not read go through every save, byte for
// byte, also under names the program uses for its own work files there; those work files never
// take their place. A new ornament starts without them.
TEST_F(DocFlowsTest, FilesADocumentBroughtGoThroughEverySave) {
  const QMap<QString, QByteArray> brought{{"Notes.txt", "Grandma's star, 2026\r\n"},
                                          {"Temp.png", "not the pasted picture"},
                                          {"BackBuf.bmp", "not the model snapshot"},
                                          {"OtherMembers", "a file, not a folder"},
                                          {".~Trinkora1-x.orn.part", "no leftover"}};
  const QString unpacked = TestPath("unpacked");
  ASSERT_TRUE(UnpackOrnament(FixturePath("document/v11_basic.orn"), unpacked));
  for (auto it = brought.cbegin(); it != brought.cend(); ++it)
    WriteFile(unpacked + "/" + it.key(), it.value());
  const QString path = folders.OrnamentsFolder + "/Brought.orn";
  ASSERT_TRUE(archive::PackFolder(unpacked, path));
  const QMap<QString, QByteArray> original = ArchiveMembers(path);
  auto expectBrought = [&](const QString& saved) {
    const QMap<QString, QByteArray> members = ArchiveMembers(saved);
    for (auto it = brought.cbegin(); it != brought.cend(); ++it)
      EXPECT_EQ(members.value(it.key()), it.value()) << saved.toStdString() << ": " << it.key().toStdString();
    return members;
  };

  ASSERT_TRUE(document.LoadOrnament(path));
  // The program's own work files of those names, as a paste and a save make them.
  WriteFile(folders.InstanceFolder + "/Temp.png", "pasted");
  WriteFile(folders.InstanceFolder + "/BackBuf.bmp", "snapshot");
  const QString once = folders.OrnamentsFolder + "/Once.orn";
  ASSERT_TRUE(document.SaveOrnament(once));
  QStringList expected = original.keys();
  if (!expected.contains("Model.jpg")) expected << "Model.jpg";
  expected.sort();
  EXPECT_EQ(expectBrought(once).keys(), expected);
  ASSERT_TRUE(document.LoadOrnament(once));
  const QString twice = folders.OrnamentsFolder + "/Twice.orn";
  ASSERT_TRUE(document.SaveOrnament(twice));
  expectBrought(twice);
  ASSERT_TRUE(document.SaveOrnament(QString()));  // the autosave keeps them too
  expectBrought(folders.DataFile("LastOrnament.orn"));
  EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << prompts.MessageTexts().join(' ').toStdString();

  ASSERT_TRUE(QFile::copy(folders.InstanceFolder + "/Picture2.png", TestPath("pic.png")));
  ASSERT_TRUE(document.LoadPictureAsNewOrnament(TestPath("pic.png")));
  const QString fresh = folders.OrnamentsFolder + "/Fresh.orn";
  ASSERT_TRUE(document.SaveOrnament(fresh));
  for (const QString& name : ArchiveMembers(fresh).keys())
    EXPECT_TRUE(IsOrnamentMember(name)) << name.toStdString();
}

TEST_F(DocFlowsTest, AFailedSaveKeepsTheOldFileAndTheChangedFlagAndSaysSo) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  const QString old = Copy("v11_stored.orn", "Keep.orn");
  const QByteArray oldBytes = ReadAll(old);
  document.MarkChanged();

  // A target whose folder is a file: the archive cannot be made.
  WriteFile(folders.OrnamentsFolder + "/blocker", "x");
  prompts.shown.clear();
  EXPECT_FALSE(document.SaveOrnament(folders.OrnamentsFolder + "/blocker/Tree.orn"));
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].startsWith("The ornament could not be saved as"));
  EXPECT_TRUE(document.OrnamentChanged());
  EXPECT_EQ(document.OrnamentName(), "Tree");

  // A record that cannot be written over an existing document: the old file stays whole.
  QFile::remove(folders.InstanceFolder + "/SliceInfo.dat");
  QDir().mkpath(folders.InstanceFolder + "/SliceInfo.dat");
  prompts.shown.clear();
  EXPECT_FALSE(document.SaveOrnament(old));
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_EQ(ReadAll(old), oldBytes);
  EXPECT_TRUE(document.OrnamentChanged());
  EXPECT_EQ(caption, "Tree Ornament - Changed");
  EXPECT_EQ(document.Recent().List(), QStringList{folders.OrnamentsFolder + "/Tree.orn"});
  EXPECT_FALSE(busy.BusyFlag());
}

TEST_F(DocFlowsTest, AFailedSaveLeavesTheOldSidePictureAndASuccessfulOneReplacesIt) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  document.MarkChanged();
  const QByteArray oldSide = "the side picture of an earlier save";

  // The archive cannot be made: a folder stands where the document goes.
  const QString blocked = folders.OrnamentsFolder + "/Blocked.orn";
  QDir().mkpath(blocked);
  const QString blockedSide = WriteFile(folders.OrnamentsFolder + "/Blocked.jpg", oldSide);
  prompts.shown.clear();
  EXPECT_FALSE(document.SaveOrnament(blocked));
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_EQ(ReadAll(blockedSide), oldSide);
  EXPECT_TRUE(QFileInfo(blocked).isDir());

  // A record cannot be written over an existing document with its side picture.
  const QString old = Copy("v11_stored.orn", "Keep.orn");
  const QByteArray oldBytes = ReadAll(old);
  const QString keepSide = WriteFile(folders.OrnamentsFolder + "/Keep.jpg", oldSide);
  const QString records = folders.InstanceFolder + "/SliceInfo.dat";
  const QByteArray recordBytes = ReadAll(records);
  QFile::remove(records);
  QDir().mkpath(records);
  prompts.shown.clear();
  EXPECT_FALSE(document.SaveOrnament(old));
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_EQ(ReadAll(old), oldBytes);
  EXPECT_EQ(ReadAll(keepSide), oldSide);
  EXPECT_TRUE(document.OrnamentChanged());
  EXPECT_EQ(scene.snapshots, 1);  // only the save that reached the model picture took one

  // Once the save can go through, both files are replaced.
  QDir(records).removeRecursively();
  WriteFile(records, recordBytes);
  prompts.shown.clear();
  ASSERT_TRUE(document.SaveOrnament(old));
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());
  EXPECT_NE(ReadAll(old), oldBytes);
  QImageReader side(keepSide);
  EXPECT_EQ(side.format(), "jpeg");
  EXPECT_EQ(side.size(), QSize(40, 20));
}

// The document owns "changed": one call marks it, whoever makes the change, and one
// notification tells of the new state; a save clears the mark and the question goes with it.
TEST_F(DocFlowsTest, OneCallMarksTheDocumentOneNotificationTellsItAndASaveClearsIt) {
  // A new ornament's first change is told without a caption: the caption stays.
  document.MarkChanged();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].changed);
  EXPECT_EQ(told[0].caption, std::nullopt);

  const QString tree = Copy("v11_basic.orn", "Tree.orn");
  prompts.Answer(desktop::Answer::Discard);
  ASSERT_TRUE(document.LoadOrnament(tree));
  told.clear();
  sheet.TitleAuthorConfirmed = true;
  document.MarkChanged();
  document.MarkChanged();  // marked already: nothing new to tell
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].name, "Tree");
  EXPECT_TRUE(told[0].changed);
  EXPECT_EQ(told[0].caption, "Tree Ornament - Changed");
  EXPECT_EQ(document.Caption(), "Tree Ornament - Changed");
  EXPECT_FALSE(sheet.TitleAuthorConfirmed);  // the next sheet asks for title and author again

  told.clear();
  ASSERT_TRUE(document.SaveOrnament(tree));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_FALSE(told[0].changed);
  EXPECT_EQ(told[0].caption, "Tree Ornament");
  EXPECT_FALSE(document.OrnamentChanged());
  prompts.shown.clear();
  EXPECT_TRUE(document.SaveChangesFirst());
  EXPECT_TRUE(prompts.shown.empty());  // nothing to ask about

  // The user's choices of the document's own settings go through the same call: the advanced
  // controls mark nothing, "Pure Green is Transparent" does; each is told with the setting.
  told.clear();
  settings.ChooseAdvancedControls(true);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_FALSE(told[0].changed);
  ASSERT_TRUE(told[0].setting);
  EXPECT_EQ(told[0].setting->setting, OrnamentSettings::Setting::AdvancedControls);
  told.clear();
  settings.ChooseTransparent(true);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(told[0].changed);
  EXPECT_EQ(told[0].caption, "Tree Ornament - Changed");
  ASSERT_TRUE(told[1].setting);
  EXPECT_EQ(told[1].setting->setting, OrnamentSettings::Setting::Transparent);
  prompts.Answer(desktop::Answer::Cancel);
  EXPECT_FALSE(document.SaveChangesFirst());
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].startsWith("Do you want to save the changes to the Tree"));
}

TEST_F(DocFlowsTest, TheAutosaveIsSilentAndStaysOutOfTheRecentList) {
  ASSERT_EQ(document.AddStockSlice(), 1);
  caption = "before";
  ASSERT_TRUE(document.SaveLastOrnament());
  EXPECT_TRUE(QFile::exists(folders.DataFile("LastOrnament.orn")));
  EXPECT_EQ(scene.snapshots, 0);  // no model picture
  EXPECT_FALSE(QFile::exists(folders.DataFile("LastOrnament.jpg")));
  EXPECT_TRUE(document.Recent().List().isEmpty());
  EXPECT_EQ(document.OrnamentName(), "LastOrnament");
  EXPECT_EQ(caption, "before");
  document.MarkChanged();  // the autosave's name leaves the caption alone
  EXPECT_EQ(caption, "before");
  EXPECT_TRUE(document.OrnamentChanged());
}

TEST_F(DocFlowsTest, ALoadedAutosaveByAnonTakesTheDefaultAuthor) {
  ASSERT_TRUE(document.AddStockSlice());
  document.Titles().OrnamentAuthor = "Anon";
  sheet.TitleAuthorConfirmed = true;
  document.Titles().OrnamentTitle = "T";
  document.Titles().SaveAuthorAndTitle(true, false, false);  // OrnAuthor.txt says Anon
  ASSERT_TRUE(document.SaveLastOrnament());
  WriteFile(folders.DataFile("DefaultAuthor.txt"), "Bea\r\n");
  ASSERT_TRUE(document.LoadOrnament(folders.DataFile("LastOrnament.orn")));
  EXPECT_EQ(document.Titles().OrnamentAuthor, "Bea");
  EXPECT_EQ(caption, QString());  // a loaded autosave leaves the caption

  QFile::copy(folders.DataFile("LastOrnament.orn"), folders.OrnamentsFolder + "/Same.orn");
  ASSERT_TRUE(document.LoadOrnament(folders.OrnamentsFolder + "/Same.orn"));
  EXPECT_EQ(document.Titles().OrnamentAuthor, "Anon");
}

TEST_F(DocFlowsTest, TheSaveCommandUsesASafeTitleSilentlyAndReopensTheDialogOnCancel) {
  ASSERT_EQ(document.AddStockSlice(), 1);
  document.Titles().OrnamentTitle = "../Snow/Tree";
  document.Titles().OrnamentAuthor = "Me";
  sheet.TitleAuthorConfirmed = true;
  ASSERT_TRUE(document.mnuSaveOrnament_Click(/*silentSave=*/true));
  EXPECT_TRUE(prompts.shown.empty());
  const QString expected = folders.OrnamentsFolder + "/_Snow_Tree.orn";
  EXPECT_TRUE(QFile::exists(expected)) << QDir(folders.OrnamentsFolder).entryList().join(' ').toStdString();
  EXPECT_EQ(document.OrnamentName(), "_Snow_Tree");

  // The file exists now: the dialog shows with the name; two cancels end with a beep.
  prompts.Text(std::nullopt).Text(std::nullopt);
  EXPECT_FALSE(document.mnuSaveOrnament_Click(/*silentSave=*/true));
  ASSERT_EQ(prompts.shown.size(), 2u);
  EXPECT_EQ(prompts.lastFileRequest.fileName, QString());
  EXPECT_EQ(prompts.beeps, 1);
}

TEST_F(DocFlowsTest, RecentItemsReopenTheirDocumentAndADeletedOneOnlyBeeps) {
  const QString a = Copy("v11_basic.orn", "A.orn");
  const QString b = Copy("v10_pairs.orn", "B.orn");
  ASSERT_TRUE(document.LoadOrnament(a));
  ASSERT_TRUE(document.LoadOrnament(b));
  // Only a document that opened is listed: not one that was refused, as an open document or
  // for its pictures; one whose pictures were taken is.
  for (const char* refused : {"bad_type.orn", "not_a_zip.orn", "hostile_traversal.orn"}) {
    const QString c = Copy(refused, "C.orn");
    EXPECT_FALSE(document.LoadOrnament(c)) << refused;
    // Only an archive that cannot be unpacked is refused for its pictures.
    if (QLatin1String(refused) != QLatin1String("bad_type.orn")) {
      EXPECT_FALSE(document.LoadOrnament(AddMode::Yes, c)) << refused;
    }
    EXPECT_EQ(document.Recent().List(), (QStringList{b, a})) << refused;
  }
  ASSERT_TRUE(document.LoadOrnament(AddMode::Yes, a));
  EXPECT_EQ(document.Recent().List(), (QStringList{a, b}));
  ASSERT_TRUE(document.LoadOrnament(AddMode::Yes, b));
  EXPECT_EQ(document.OrnamentName(), "B");  // the open document is still B

  sheet.TitleAuthorConfirmed = true;
  document.mnuRec_Click(1);
  EXPECT_FALSE(sheet.TitleAuthorConfirmed);
  EXPECT_EQ(document.OrnamentName(), "A");
  EXPECT_EQ(document.Recent().List(), (QStringList{a, b}));

  QFile::remove(b);
  const DocState before = State();
  const int beeps = prompts.beeps;
  document.mnuRec_Click(1);
  EXPECT_EQ(prompts.beeps, beeps + 1);
  EXPECT_EQ(State(), before);
  document.mnuRec_Click(4);  // no such entry
  EXPECT_EQ(State(), before);
}

TEST_F(DocFlowsTest, APictureBecomesANewOrnamentKeepingSliceOnesPlacement) {
  ASSERT_TRUE(document.LoadOrnament(Copy("v11_basic.orn", "Tree.orn")));
  table.Slices[1].X = 0.125f;
  const QString picture = folders.InstanceFolder + "/Picture2.png";
  QFile::copy(picture, TestPath("pic.png"));
  log.clear();
  scene.log.clear();
  ASSERT_TRUE(document.LoadPictureAsNewOrnament(TestPath("pic.png")));
  // The picture is decoded once: the editor takes the one the slice's files were made from,
  // and the faces get it from the editor, not from the texture file.
  const QImage onDisk(folders.InstanceFolder + "/Picture1.png");
  EXPECT_TRUE(log.contains(QStringLiteral("LoadMadePicture keep %1x%2")
                               .arg(onDisk.width())
                               .arg(onDisk.height())))
      << log.join(", ").toStdString();
  EXPECT_EQ(scene.log, QStringList{"ShowSliceOnAllFaces 1"});
  EXPECT_EQ(table.SliceCount, 1);
  EXPECT_EQ(strip.ThumbCount(), 1);
  EXPECT_EQ(table.Slices[1].X, 0.125f);
  EXPECT_EQ(document.OrnamentName(), QString());
  EXPECT_TRUE(caption.startsWith("Trinkora - "));
  EXPECT_FALSE(document.OrnamentChanged());

  const DocState before = State();
  EXPECT_FALSE(document.LoadPictureAsNewOrnament(WriteFile(TestPath("junk.png"), "no picture")));
  EXPECT_EQ(State(), before);
}

}  // namespace
}  // namespace trinkora
