/*
 * Drives the slice commands (add, paste, copy, delete, move and the keys) against a real
 * SliceDocument, SliceTable, ThumbnailStrip and CommandRunner, with fakes for the editor,
 * clipboard, prompts, scene and sheet services. Each test first builds a strip with MakeStrip or
 * ResetStrip, which add one slice per PNG written under the pictures folder. It then runs a
 * command through PicButB_Click or Form_KeyDown and checks the strip order, the current thumbnail,
 * the slice records, the files in the instance folder, the beeps and the prompts shown.
 * ScriptedPrompts hands out queued answers and file names in the order they are asked for.
 */
#include "mainwindow/slices/slice_commands.h"
#include "session/busy_state.h"
#include "document/slice_document.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "../../document/files/scene_fake.h"
#include "disk_full.h"
#include "fake_services.h"
#include "named_pipe.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace trinkora {
namespace {

using imaging::KitImage;
using testing::ScriptedPrompts;
using testing::TestPath;

// Sheets whose cut lines are red; nothing else of them is used.
class RedCutLines final : public SheetServices {
 public:
  // Fails every print so no sheet is made; the cell copy is the only path here that reaches these
  // services.
  bool PrintOrn_Click(const SheetRequest&, const QString& = {}) override { return false; }
  void AddTitleBlock() override {}
  // The one cut-line colour these tests hand out; the other overrides draw nothing.
  std::int32_t GetCutLineColor() const override { return 0xFF; }
  void DrawJPGLine(KitImage&, int, int, int, int) override {}
};

// Writes a solid picture under the test's pictures folder, creating the folder first, and returns
// its path. The default 80 x 60 is the size that APasteThatCannotBeWrittenPutsTheOldPictureBack
// expects a slice to keep after a failed paste.
QString MakePicture(const QString& name, int width = 80, int height = 60,
                    imaging::BgrColor color = 0x0000FF) {
  KitImage image;
  image.NewImage(width, height, color);
  QDir().mkpath(TestPath(QStringLiteral("pictures")));
  const QString path = TestPath(QStringLiteral("pictures/") + name);
  image.SaveFile(path, imaging::SaveFormat::Png);
  return path;
}

// Holds the last image set and, for picture files, the bytes of each extra format keyed by MIME
// type, so a test can decode what another program would receive.
class FakeClipboard final : public desktop::Clipboard {
 public:
  QImage Image() const override { return image; }
  void SetImage(const QImage& i) override { image = i; }
  QString Text() const override { return {}; }
  void SetText(const QString&) override {}
  // A picture file: the formats offered besides PNG, each made from it at once, as another
  // program would ask for them.
  void SetPictureFile(const QString& png, std::vector<desktop::PictureFileFormat> others) override {
    // Cleared first so that only the latest copy's formats are left;
    // CopyOfAPictureHeldReducedComesFromItsFile counts exactly two of them.
    offered.clear();
    for (const desktop::PictureFileFormat& format : others) offered[format.mimeType] = format.bytes(png);
    // The base class still gets the PNG, so its own handling of picture files runs as it would
    // outside the test.
    Clipboard::SetPictureFile(png);
  }
  QImage image;
  std::map<QString, QByteArray> offered;
};

// An editor that records its recalculations and whether each asked for the print cell.
class CellEditor final : public testing::StubEditorServices {
 public:
  // Records each recalculation's flag in order. A requested cell is a 320 x 160 white picture,
  // which lets the CopySlice test check that the clipboard gets it doubled to 640 x 320.
  void RecalcSlice(bool cellCopyRequest = false) override {
    recalcs.push_back(cellCopyRequest);
    if (cellCopyRequest) cell = QImage(320, 160, QImage::Format_RGB32), cell.fill(Qt::white);
  }
  // Writes no texture files, so a load leaves the document's own.
  bool WritesTextureFiles() const override { return false; }
  // Does nothing, so texture writes after a load leave no trace in the instance folder.
  void TextureWrittenFrom(const QImage&, const QString&) override {}
  // Records "file" when the picture has to be decoded from its file, or "memory N" when a decoded
  // picture N pixels wide is handed over. The paste tests read the last entries to tell a
  // reselection from memory apart from a decode.
  void BeginPictureLoad(const QImage& decoded) override {
    loads.push_back(decoded.isNull() ? QStringLiteral("file")
                                     : QStringLiteral("memory %1").arg(decoded.width()));
  }
  QImage BasePicture() const override { return base; }
  // Any call made while reducedFile is set fails the test, so a copy of a reduced picture has to
  // read its file instead.
  QImage FullPicture() const override {
    if (!reducedFile.isEmpty()) ADD_FAILURE() << "a picture held reduced decoded whole";
    return base;
  }
  // An empty path means the editor holds the picture at full size; a path means base is only a
  // reduced copy of that file.
  QString ReducedPictureFile() const override { return reducedFile; }
  QImage CellPicture() const override { return cell; }

  // One entry per RecalcSlice call: true where the print cell was asked for.
  std::vector<bool> recalcs;
  QStringList loads;  // how each selection loaded the picture
  QImage base, cell;
  QString reducedFile;
};

// Builds the full command stack over temporary folders. Members are constructed in declaration
// order, so table, thumbs, editor and prompts come before document, and commands comes after
// everything it takes by reference.
class SliceCommandsTest : public ::testing::Test {
 protected:
  SliceCommandsTest() {
    QDir().mkpath(folder);
    QDir().mkpath(folders.DataFolder);
    // Fixed sizes give the strip and the command bar real geometry before BuildCommandBar lays out
    // the buttons.
    client.resize(800, 600);
    bar.resize(400, 21);
    document.SetInstanceFolder(folder);
    strip.SetStripMetrics(72, 5);
    commands.SetFolders(folders);
    // The window's own command: Ctrl+A reaches it as a key press.
    runner.Bind(WindowCommand::FancyModel, [this](int arg) {
      // Only calls tagged kByKey are counted, so fancy shows how many Ctrl+A presses reached the
      // window command.
      if (arg == kByKey) ++fancy;
    });
    // Bound before the bar is built, so the bar's buttons and the keys already have the runner
    // behind them.
    commands.BindCommands(runner);
    commands.BuildCommandBar(&bar, &client);
  }

  // count slices, thumbnail i showing slice i, and thumbnail current selected.
  void MakeStrip(int count, int current) {
    // Asserts that slice numbers come out as 1, 2, ... in order, which is what lets thumbnail i
    // stand for slice i in every expected order.
    for (int i = 1; i <= count; ++i)
      ASSERT_EQ(document.AddASlice(MakePicture(QStringLiteral("p%1.png").arg(i)), false, 0), i);
    // With current 0 no thumbnail is clicked, as in the empty-strip cases.
    if (current > 0) {
      ASSERT_TRUE(document.Thumb_Click(current));
    }
  }
  // Maps each thumbnail position to the slice it shows. For example, Move> on the middle of three
  // turns {1, 2, 3} into {1, 3, 2}.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (int i = 1; i <= strip.ThumbCount(); ++i) order.push_back(strip.Thumb2Slice(i));
    return order;
  }
  // The current slice strip and files anew: count slices, thumbnail current selected.
  void ResetStrip(int count, int current) {
    // Clears the records and the current slice, then wipes the instance folder, so each case's
    // HasFile checks start from only the files MakeStrip writes.
    document.ClearSlices();
    table.CurrentSlice = 0;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    MakeStrip(count, current);
  }
  static void Place(SliceRecord& slice, float x, float y, float rot, float zoom, int type) {
    slice.X = x;
    slice.Y = y;
    slice.Rot = rot;
    slice.Zoom = zoom;
    slice.Type = static_cast<std::int16_t>(type);
  }
  bool HasFile(const QString& name) const { return QFile::exists(folder + QLatin1Char('/') + name); }

  // The same path as folders.InstanceFolder, so the document and the commands see one folder.
  QString folder = TestPath(QStringLiteral("Instance1"));
  AppFolders folders = [] {
    AppFolders f;
    f.DataFolder = TestPath(QStringLiteral("Data"));
    f.InstanceFolder = TestPath(QStringLiteral("Instance1"));
    f.WorkFolder = TestPath(QStringLiteral("Work"));
    return f;
  }();
  QWidget client;
  QWidget bar;
  ScriptedPrompts prompts;
  CellEditor editor;
  testing::FakeScene preview;
  FakeClipboard clipboard;
  BusyState busy;
  SheetState sheet;
  SliceTable table{QString(), prompts};
  SliceThumbs thumbs;
  ThumbnailStrip strip{&client, thumbs};
  SliceDocument document{table, thumbs, editor, prompts};
  // Counts NoSliceShown calls; a delete should make one only when it empties the strip.
  int noSliceShown = 0;
  int fancy = 0;
  QStringList documentLog;
  // Each changed mark is counted in marks, which lets tests require exactly one mark per change to
  // the strip.
  testing::FakeDocumentServices openDocument{documentLog};  // counts the changed marks
  // The window's runner, with its guards.
  CommandRunner runner{{.busy = [this] { return busy.BusyFlag(); },
                        .beep = [this] { prompts.Beep(); },
                        .hasCurrentSlice = [this] { return commands.HasCurrentThumb(); }}};
  RedCutLines sheets;
  // The NoSliceShown hook only counts, so delete tests can check when the window is told that
  // nothing is shown.
  SliceCommands commands{document, openDocument, editor, preview, prompts, clipboard, busy,
                         sheet, sheets, {.NoSliceShown = [this] { ++noSliceShown; }}};
};

struct StripCase {
  const char* name;
  int count, current;
  WindowCommand command;
  std::vector<int> order;  // the strip after the command
  // 0 means no thumbnail is selected after the command.
  int currentThumb;
};

TEST_F(SliceCommandsTest, TheStripCommandsOverStripsOfNoneOneAndThree) {
  // "three delete middle" starts with thumbnail 2 on slice 2 and ends with {1, 3}, thumbnail 2 now
  // showing slice 3. "three delete last" ends on thumbnail 2, slice 2.
  const std::vector<StripCase> cases = {
      {"empty Move>", 0, 0, WindowCommand::MoveRight, {}, 0},
      {"empty Move<", 0, 0, WindowCommand::MoveLeft, {}, 0},
      {"empty delete", 0, 0, WindowCommand::DeleteSlice, {}, 0},
      {"empty copy", 0, 0, WindowCommand::CopyPicture, {}, 0},
      {"empty cell copy", 0, 0, WindowCommand::CopySlice, {}, 0},
      {"empty paste over", 0, 0, WindowCommand::PasteOver, {}, 0},
      {"one Move>", 1, 1, WindowCommand::MoveRight, {1}, 1},
      {"one Move<", 1, 1, WindowCommand::MoveLeft, {1}, 1},
      {"one delete", 1, 1, WindowCommand::DeleteSlice, {}, 0},
      {"three Move> middle", 3, 2, WindowCommand::MoveRight, {1, 3, 2}, 3},
      {"three Move< middle", 3, 2, WindowCommand::MoveLeft, {2, 1, 3}, 1},
      {"three Move> last", 3, 3, WindowCommand::MoveRight, {1, 2, 3}, 3},
      {"three Move< first", 3, 1, WindowCommand::MoveLeft, {1, 2, 3}, 1},
      {"three delete middle", 3, 2, WindowCommand::DeleteSlice, {1, 3}, 2},
      {"three delete last", 3, 3, WindowCommand::DeleteSlice, {1, 2}, 2},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStrip(c.count, c.current);
    // Taken before the command, since the delete checks need the number of the slice that was
    // current; it is 0 for an empty strip.
    const int deleted = table.CurrentSlice;
    // Makes a texture file for the current slice, so the delete checks can see that this file is
    // removed too.
    if (c.count > 0) QFile(folder + QStringLiteral("/Texture%1.png").arg(deleted)).open(QIODevice::WriteOnly);
    // A clipboard picture is ready for each case, so the empty-strip paste shows that having no
    // slice, and not an empty clipboard, is what stops it.
    clipboard.image = QImage(40, 30, QImage::Format_RGB32);
    clipboard.image.fill(Qt::green);
    const int beeps = prompts.beeps;
    // The confirmation is scripted only where a delete can ask, so ScriptUsedUp at the end proves
    // the empty strip asked nothing.
    if (c.command == WindowCommand::DeleteSlice && c.count > 0) prompts.Answer(desktop::Answer::Yes);
    noSliceShown = 0;
    const std::vector<int> before = Order();
    const int marks = openDocument.marks;

    commands.PicButB_Click(c.command);

    EXPECT_EQ(Order(), c.order);
    // The document is marked changed once exactly when the strip changed.
    EXPECT_EQ(openDocument.marks - marks, Order() != before ? 1 : 0);
    EXPECT_EQ(strip.CurrentThumb(), c.currentThumb);
    EXPECT_EQ(prompts.beeps, beeps);  // the ends and the empty strip are silent
    if (c.currentThumb > 0) {
      EXPECT_EQ(table.CurrentSlice, strip.Thumb2Slice(c.currentThumb));
    }
    if (c.command == WindowCommand::DeleteSlice && c.count > 0) {
      EXPECT_NE(table.Slices[static_cast<std::size_t>(deleted)].Deleted, 0);
      for (const char* name : {"Picture%1.png", "ThumbPic%1.jpg", "Texture%1.jpg", "Texture%1.png"})
        EXPECT_FALSE(HasFile(QString::fromLatin1(name).arg(deleted))) << name;
      EXPECT_EQ(noSliceShown, c.order.empty() ? 1 : 0);
      // For example, deleting the middle of three leaves SliceCount at 3: the record is flagged
      // Deleted and its number is not reused.
      EXPECT_EQ(table.SliceCount, c.count);  // the number is not handed out again
    }
    if (c.count == 0) {
      EXPECT_TRUE(prompts.shown.empty());
    }
  }
  EXPECT_TRUE(prompts.ScriptUsedUp());
}

TEST_F(SliceCommandsTest, DeletingTakesTheSliceOffItsFacesAndNoKeepsIt) {
  MakeStrip(2, 2);
  // Face 3 shows slice 2 and face 4 shows slice 1; the delete must clear only the face that showed
  // the deleted slice.
  preview.faces.assign(24, 0);
  preview.faces[3] = 2;
  preview.faces[4] = 1;
  // The No answer has to leave the strip and the picture file untouched while the same title is
  // shown.
  prompts.Answer(desktop::Answer::No);
  commands.PicButB_Click(WindowCommand::DeleteSlice);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(HasFile(QStringLiteral("Picture2.png")));
  EXPECT_EQ(prompts.shown.back().title, QStringLiteral("Delete Slice?"));

  prompts.Answer(desktop::Answer::Yes);
  commands.PicButB_Click(WindowCommand::DeleteSlice);
  EXPECT_EQ(preview.faces[3], 0);
  EXPECT_EQ(preview.faces[4], 1);
}

TEST_F(SliceCommandsTest, AddingAFileInsertsBehindTheCurrentThumbnailWithItsPlacement) {
  MakeStrip(5, 2);
  // Slice 2 gets a placement that is not the default, so the copy onto the new slice can be seen.
  Place(table.Slices[2], 3.5f, -2, 0, 1.5f, 5);
  prompts.Text(MakePicture(QStringLiteral("PHOTO.PNG"), 120, 90));
  commands.PicButB_Click(WindowCommand::AddPicFile);
  // Slice 6 is inserted right behind thumbnail 2 and becomes current at thumbnail 3, taking X,
  // Zoom and Type from slice 2.
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 6, 3, 4, 5}));
  EXPECT_EQ(strip.CurrentThumb(), 3);
  EXPECT_EQ(table.CurrentSlice, 6);
  EXPECT_EQ(table.Slices[6].X, 3.5f);
  EXPECT_EQ(table.Slices[6].Zoom, 1.5f);
  EXPECT_EQ(table.Slices[6].Type, 5);
  EXPECT_EQ(prompts.lastFileRequest.title, QStringLiteral("Select and Open a Picture"));
  // Upper-case names show too.
  EXPECT_TRUE(prompts.lastFileRequest.filter.contains(QStringLiteral("*.[pP][nN][gG]")));

  // Cancelling beeps and adds nothing.
  prompts.Text(std::nullopt);
  const int beeps = prompts.beeps;
  commands.PicButB_Click(WindowCommand::AddPicFile);
  EXPECT_EQ(prompts.beeps, beeps + 1);
  EXPECT_EQ(strip.ThumbCount(), 6);
}

// A picture the imaging kit refuses is refused with its reason, not with a bare beep; a named
// pipe chosen as the picture is refused at once instead of holding the window.
TEST_F(SliceCommandsTest, AddingAPictureTheKitRefusesSaysWhy) {
  MakeStrip(2, 1);
  // A FIFO given a picture's name: opening it for reading would block until a writer came, so
  // ReturnsAtOnce below checks that the add never waits on it.
  testing::NamedPipe pipe(TestPath("pictures/pipe.jpg"));
  ASSERT_TRUE(pipe.Made());
  struct Case {
    QString path;
    const char* says;
  };
  const Case cases[] = {
      {testing::FixturePath("imaging/huge_header.png"), "is too large (100000 × 100000 pixels)"},
      {testing::FixturePath("imaging/not_a_picture.png"), "is not a BMP, JPEG or PNG picture"},
      {TestPath("pictures/missing.png"), "does not exist"},
      {pipe.Path(), "it is a named pipe, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    prompts.shown.clear();
    prompts.Text(c.path);
    const int beeps = prompts.beeps;
    // Each refusal still beeps once and shows exactly one message, and leaves the strip and its
    // selection unchanged.
    EXPECT_TRUE(pipe.ReturnsAtOnce([&] { commands.PicButB_Click(WindowCommand::AddPicFile); }));
    EXPECT_EQ(prompts.beeps, beeps + 1);
    ASSERT_EQ(prompts.MessageTexts().size(), 1);
    EXPECT_TRUE(prompts.MessageTexts().front().contains(QString::fromUtf8(c.says)))
        << prompts.MessageTexts().front().toStdString();
    EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
    EXPECT_EQ(strip.CurrentThumb(), 1);
  }
}

TEST_F(SliceCommandsTest, AtTheSliceLimitAnAddBeepsAndChangesNothing) {
  MakeStrip(2, 1);
  // Forces the count to the limit, so the next add has no number to hand out.
  table.SliceCount = MaxSlices;
  prompts.Text(MakePicture(QStringLiteral("new.png")));
  const int beeps = prompts.beeps;
  commands.PicButB_Click(WindowCommand::AddPicFile);
  EXPECT_EQ(prompts.beeps, beeps + 1);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(strip.CurrentThumb(), 1);
  EXPECT_EQ(table.SliceCount, MaxSlices);
}

TEST_F(SliceCommandsTest, AddingFromAnotherOrnamentTakesAPictureFromTheWorkFolder) {
  MakeStrip(1, 1);
  // Stands in for unpacking another ornament: it leaves one 50 x 40 picture in the work folder,
  // which the picture dialog then offers.
  openDocument.unpackForAdd = [this] {
    QDir().mkpath(folders.WorkFolder);
    KitImage image;
    image.NewImage(50, 40, 0x00FF00);
    image.SaveFile(folders.WorkFolder + QStringLiteral("/Picture1.png"), imaging::SaveFormat::Png);
    return true;
  };
  prompts.Text(folders.WorkFolder + QStringLiteral("/Picture1.png"));
  commands.PicButB_Click(WindowCommand::AddOrnament);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(prompts.lastFileRequest.folder, folders.WorkFolder);
  // After the add, the work folder is emptied of the unpacked files.
  EXPECT_TRUE(QDir(folders.WorkFolder).isEmpty(QDir::Files));
  EXPECT_EQ(table.Slices[2].Width, 50);

  // No ornament chosen: a beep and no picture dialog.
  openDocument.unpackForAdd = [] { return false; };
  const std::size_t shown = prompts.shown.size();
  commands.PicButB_Click(WindowCommand::AddOrnament);
  EXPECT_EQ(prompts.shown.size(), shown);
  EXPECT_EQ(strip.ThumbCount(), 2);
}

TEST_F(SliceCommandsTest, PastingAsANewSliceGoesThroughTempPngAndRefusesAHugePicture) {
  MakeStrip(1, 1);
  clipboard.image = QImage(70, 50, QImage::Format_RGB32);
  clipboard.image.fill(Qt::blue);
  commands.PicButB_Click(WindowCommand::AddPicPaste);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(table.Slices[2].Width, 70);
  // The clipboard picture passes through a Temp.png that must not be left in the instance folder.
  EXPECT_FALSE(HasFile(QStringLiteral("Temp.png")));
  // The new slice is selected with the picture its files were made from: not decoded again.
  EXPECT_EQ(editor.loads.back(), QStringLiteral("memory 70"));

  // Nothing on the clipboard: a beep.
  clipboard.image = QImage();
  int beeps = prompts.beeps;
  commands.PicButB_Click(WindowCommand::AddPicPaste);
  EXPECT_EQ(prompts.beeps, beeps + 1);

  // Beyond what the imaging kit decodes: a message, nothing added, no Temp.png.
  clipboard.image = QImage(imaging::kMaxPictureSide + 1, 1, QImage::Format_RGB32);
  beeps = prompts.beeps;
  commands.PicButB_Click(WindowCommand::AddPicPaste);
  EXPECT_EQ(prompts.beeps, beeps + 1);
  EXPECT_TRUE(prompts.MessageTexts().back().contains(QStringLiteral("too large")));
  EXPECT_EQ(strip.ThumbCount(), 2);
  EXPECT_FALSE(HasFile(QStringLiteral("Temp.png")));
}

TEST_F(SliceCommandsTest, PastingOverKeepsThePlacementAndRefusesAHugePicture) {
  MakeStrip(2, 2);
  SliceRecord& slice = table.Slices[2];
  Place(slice, 4, -3, 30, 1.25f, 2);
  clipboard.image = QImage(1500, 900, QImage::Format_RGB32);
  clipboard.image.fill(Qt::yellow);
  commands.PicButB_Click(WindowCommand::PasteOver);
  // A 1500-pixel width is kept as is on this path, and every placement field survives.
  EXPECT_EQ(slice.Width, 1500);  // no width cap on this path
  EXPECT_EQ(slice.Height, 900);
  EXPECT_EQ(slice.X, 4);
  EXPECT_EQ(slice.Y, -3);
  EXPECT_EQ(slice.Rot, 30);
  EXPECT_EQ(slice.Zoom, 1.25f);
  EXPECT_EQ(slice.Type, 2);
  EXPECT_EQ(KitImage::FileInfo(folder + QStringLiteral("/Picture2.png")).width, 1500);
  EXPECT_TRUE(HasFile(QStringLiteral("ThumbPic2.jpg")));
  // Thumbnail 2 shows slice 2; a strong red and green at its middle show that the yellow picture
  // replaced the blue one.
  const QColor thumb = strip.Thumb(2)->pixmap().toImage().pixelColor(32, 32);
  EXPECT_GT(thumb.red(), 240);
  EXPECT_GT(thumb.green(), 240);
  EXPECT_EQ(editor.loads.back(), QStringLiteral("memory 1500"));  // not decoded again

  clipboard.image = QImage(imaging::kMaxPictureSide + 1, 1, QImage::Format_RGB32);
  const int beeps = prompts.beeps;
  commands.PicButB_Click(WindowCommand::PasteOver);
  EXPECT_EQ(prompts.beeps, beeps + 1);
  EXPECT_EQ(KitImage::FileInfo(folder + QStringLiteral("/Picture2.png")).width, 1500);
}

// The picture file is written while the slice is selected again from memory; when the write
// fails the old picture is still the file, and the slice goes back to it whole.
TEST_F(SliceCommandsTest, APasteThatCannotBeWrittenPutsTheOldPictureBack) {
  MakeStrip(2, 2);
  // Reads a file's bytes, or returns empty if the file cannot be opened, so unchanged files can be
  // compared byte for byte.
  const auto bytes = [this](const char* name) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray picture = bytes("Picture2.png"), thumbFile = bytes("ThumbPic2.jpg");
  const QImage thumb = strip.Thumb(2)->pixmap().toImage();
  clipboard.image = QImage(900, 700, QImage::Format_RGB32);
  // The pattern is noisy on purpose so that its PNG cannot compress to fit in the room DiskFull
  // leaves.
  for (int y = 0; y < 700; ++y)  // noise: its PNG is far larger than the room below
    for (int x = 0; x < 900; ++x) clipboard.image.setPixel(x, y, qRgb(x * 7 % 251, y * 13 % 241, (x * y) % 239));
  const int beeps = prompts.beeps;
  {
    // The limit only holds inside this block, so the checks below run with the disk free again.
    testing::DiskFull full(60000);
    commands.PicButB_Click(WindowCommand::PasteOver);
  }
  EXPECT_EQ(prompts.beeps, beeps + 1);
  EXPECT_TRUE(prompts.MessageTexts().back().contains(QStringLiteral("Picture2.png")));
  EXPECT_EQ(bytes("Picture2.png"), picture);
  EXPECT_EQ(bytes("ThumbPic2.jpg"), thumbFile);
  EXPECT_EQ(strip.Thumb(2)->pixmap().toImage(), thumb);
  EXPECT_EQ(table.Slices[2].Width, 80);
  EXPECT_EQ(table.Slices[2].Height, 60);
  EXPECT_EQ(table.CurrentSlice, 2);
  // The slice is first selected from the pasted picture in memory and then, once the write fails,
  // decoded again from its old file.
  EXPECT_EQ(editor.loads.mid(editor.loads.size() - 2), (QStringList{"memory 900", "file"}));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 6);  // two slices' files, no debris
}

// A picture the editor holds reduced is copied at its full size from its file, row by row
// into a PNG the clipboard takes over, never decoded whole; a file that went beeps.
TEST_F(SliceCommandsTest, CopyOfAPictureHeldReducedComesFromItsFile) {
  MakeStrip(1, 1);
  // Grey stripes that change across x make any rescaling or mix-up of rows show up when compared
  // with the file.
  QImage grey(300, 200, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.setPixel(x, y, qRgb(x % 256, x % 256, x % 256));
  const QString file = TestPath(QStringLiteral("pictures/held.png"));
  QDir().mkpath(TestPath(QStringLiteral("pictures")));
  ASSERT_TRUE(grey.save(file, "PNG"));
  // A 30 x 20 base with reducedFile set means the editor holds only a reduced copy; a copy made
  // from base would not match the file.
  editor.base = QImage(30, 20, QImage::Format_RGB32);
  editor.reducedFile = file;
  const int beeps = prompts.beeps;
  // Temporary PNGs made for the copy are listed by name pattern, so the test can show none is left
  // afterwards.
  const auto temporaries = [] { return QDir::temp().entryList({QStringLiteral("trinkora-picture-*")}); };
  const QStringList before = temporaries();
  commands.PicButB_Click(WindowCommand::CopyPicture);
  EXPECT_EQ(clipboard.image.convertToFormat(QImage::Format_RGB32), imaging::DecodePictureFile(file));
  // Other programs are offered its JPEG and its BMP, both of the picture.
  ASSERT_EQ(clipboard.offered.size(), 2u);
  EXPECT_EQ(QImage::fromData(clipboard.offered[QStringLiteral("image/bmp")], "BMP").convertToFormat(QImage::Format_RGB32),
            imaging::DecodePictureFile(file));
  EXPECT_EQ(QImage::fromData(clipboard.offered[QStringLiteral("image/jpeg")], "JPEG").size(), QSize(300, 200));
  EXPECT_TRUE(commands.CopiedOff.isActive());
  EXPECT_EQ(temporaries(), before);  // the temporary PNG went with the copy
  QFile::remove(file);
  // Once the file is gone the copy has nothing to read: it beeps and the cleared clipboard stays
  // empty.
  clipboard.image = QImage();
  commands.PicButB_Click(WindowCommand::CopyPicture);
  EXPECT_EQ(prompts.beeps, beeps + 1);
  EXPECT_TRUE(clipboard.image.isNull());
}

TEST_F(SliceCommandsTest, CopiesBlinkAndTheCellGoesOutDoubledWithItsCutLines) {
  MakeStrip(1, 1);
  editor.base = QImage(30, 20, QImage::Format_RGB32);
  editor.base.fill(Qt::cyan);
  commands.PicButB_Click(WindowCommand::CopyPicture);
  EXPECT_EQ(clipboard.image, editor.base);
  // Button 6 is the Copy button: its text is blanked as it blinks and the CopiedOff timer brings
  // it back after 100 ms.
  EXPECT_EQ(commands.PicButB(6)->text(), QStringLiteral(" "));
  EXPECT_TRUE(commands.CopiedOff.isActive());
  EXPECT_EQ(commands.CopiedOff.interval(), 100);
  // Waiting 150 ms, past the 100 ms interval, lets the timer fire and restore the text.
  QEventLoop wait;
  QTimer::singleShot(150, &wait, &QEventLoop::quit);
  wait.exec();
  EXPECT_EQ(commands.PicButB(6)->text(), QStringLiteral("Copy"));

  editor.recalcs.clear();
  commands.PicButB_Click(WindowCommand::CopySlice);
  // Drawn once with the cell asked for, then redrawn normally.
  EXPECT_EQ(editor.recalcs, (std::vector<bool>{true, false}));
  ASSERT_EQ(clipboard.image.size(), QSize(640, 320));
  EXPECT_EQ(commands.PicButB(6)->text(), QStringLiteral(" "));
}

struct KeyCase {
  const char* name;
  int thumbs, current, key;
  Qt::KeyboardModifiers modifiers;
  int currentThumbAfter;
  // Each nudge moves by 1 from 0.5, so Home gives -0.5, -0.5 and Page Down gives 1.5, 1.5. Left or
  // Right at the end of the strip nudges instead of stepping.
  float x, y;  // the current slice's placement after, from 0.5, 0.5
};

TEST_F(SliceCommandsTest, KeysStepNudgeAndNeedCtrlFromTheEventItself) {
  const std::vector<KeyCase> cases = {
      {"Left steps back", 3, 2, Qt::Key_Left, {}, 1, 0.5f, 0.5f},
      {"Left at the first nudges", 3, 1, Qt::Key_Left, {}, 1, -0.5f, 0.5f},
      {"Right steps on", 3, 2, Qt::Key_Right, {}, 3, 0.5f, 0.5f},
      {"Right at the last nudges", 3, 3, Qt::Key_Right, {}, 3, 1.5f, 0.5f},
      {"Up", 1, 1, Qt::Key_Up, {}, 1, 0.5f, -0.5f},
      {"Down", 1, 1, Qt::Key_Down, {}, 1, 0.5f, 1.5f},
      {"Home", 1, 1, Qt::Key_Home, {}, 1, -0.5f, -0.5f},
      {"Page Up", 1, 1, Qt::Key_PageUp, {}, 1, 1.5f, -0.5f},
      {"End", 1, 1, Qt::Key_End, {}, 1, -0.5f, 1.5f},
      {"Page Down", 1, 1, Qt::Key_PageDown, {}, 1, 1.5f, 1.5f},
      {"Shift+period moves right", 3, 1, Qt::Key_Greater, Qt::ShiftModifier, 2, 0.5f, 0.5f},
      {"comma moves left", 3, 2, Qt::Key_Comma, {}, 1, 0.5f, 0.5f},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStrip(c.thumbs, c.current);
    // A true result means the key was handled.
    EXPECT_TRUE(commands.Form_KeyDown(c.key, c.modifiers));
    EXPECT_EQ(strip.CurrentThumb(), c.currentThumbAfter);
    const SliceRecord& slice = table.Slices[static_cast<std::size_t>(table.CurrentSlice)];
    EXPECT_FLOAT_EQ(slice.X, c.x);
    EXPECT_FLOAT_EQ(slice.Y, c.y);
  }

  // An empty strip: the nudges touch no record.
  document.ClearSlices();
  EXPECT_TRUE(commands.Form_KeyDown(Qt::Key_Up, {}));
  EXPECT_TRUE(commands.Form_KeyDown(Qt::Key_Delete, {}));
}

TEST_F(SliceCommandsTest, LettersNeedCtrlAndBusyRefusesTheCommandsButNotTheNudges) {
  MakeStrip(2, 1);
  editor.base = QImage(10, 10, QImage::Format_RGB32);
  editor.base.fill(Qt::red);

  // Ctrl went down here, then up in another window: V alone does nothing.
  commands.Form_KeyDown(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_TRUE(commands.CtrlHeld);
  EXPECT_FALSE(commands.Form_KeyDown(Qt::Key_V, Qt::NoModifier));
  EXPECT_FALSE(commands.Form_KeyDown(Qt::Key_C, Qt::NoModifier));
  EXPECT_TRUE(clipboard.image.isNull());
  commands.Form_KeyDown(Qt::Key_Control, Qt::ControlModifier);
  // Losing focus clears the remembered Ctrl, as a Ctrl release in another window would never
  // arrive here.
  commands.FocusLost();
  EXPECT_FALSE(commands.CtrlHeld);

  EXPECT_TRUE(commands.Form_KeyDown(Qt::Key_C, Qt::ControlModifier));
  EXPECT_EQ(clipboard.image, editor.base);
  EXPECT_TRUE(commands.Form_KeyDown(Qt::Key_A, Qt::ControlModifier));
  // The fixture's FancyModel binding counts only calls tagged as by key, so fancy reaching 2 shows
  // both presses went through as key presses.
  EXPECT_TRUE(commands.Form_KeyDown(Qt::Key_A, Qt::ControlModifier));  // auto-repeat acts too
  EXPECT_EQ(fancy, 2);
  commands.Form_KeyUp(Qt::Key_Control, Qt::NoModifier);
  EXPECT_FALSE(commands.CtrlHeld);

  // While busy, the runner's guard beeps once for each command key: Ctrl+C, period and Delete make
  // three beeps, and nothing is copied or deleted.
  busy.IamWorkingHere(true);
  clipboard.image = QImage();
  const int beeps = prompts.beeps;
  commands.Form_KeyDown(Qt::Key_C, Qt::ControlModifier);
  commands.Form_KeyDown(Qt::Key_Period, Qt::NoModifier);
  commands.Form_KeyDown(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(prompts.beeps, beeps + 3);
  EXPECT_TRUE(clipboard.image.isNull());
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  // The stepping and nudging keys stay live.
  commands.Form_KeyDown(Qt::Key_Right, Qt::NoModifier);
  EXPECT_EQ(strip.CurrentThumb(), 2);
  commands.Form_KeyDown(Qt::Key_Down, Qt::NoModifier);
  EXPECT_FLOAT_EQ(table.Slices[2].Y, 1.5f);
  busy.IamWorkingHere(false);
}

TEST_F(SliceCommandsTest, TheCommandBarAndItsMenus) {
  // Index 9 must exist, so the bar has at least ten buttons; 0 is the add button, 6 Copy and 8
  // Move>.
  ASSERT_NE(commands.PicButB(9), nullptr);
  EXPECT_EQ(commands.PicButB(0)->text(), QStringLiteral("Add Pic File"));
  EXPECT_EQ(commands.PicButB(8)->text(), QStringLiteral("Move>"));
  EXPECT_EQ(commands.PicButB(6)->toolTip(), QStringLiteral("Copy Picture"));
  EXPECT_EQ(commands.mnuPasteSlice()->actions().at(1)->text(),
            QStringLiteral("Paste Picture to Current Slice (Ctrl+V)"));
  EXPECT_EQ(commands.mnuCopy()->actions().at(1)->text(), QStringLiteral("Copy Current Slice to Clipboard"));
}

}  // namespace
}  // namespace trinkora
