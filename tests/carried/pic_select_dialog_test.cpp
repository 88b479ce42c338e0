// The picture browser offscreen: paging through a folder of generated pictures (one of them
// damaged), pressing, picking, importing and closing, with scripted prompts.
#include "carried/pic_select_dialog.h"

#include "fake_desktop.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace trinkora::carried {
namespace {

// Enough pictures to need a second page at the large size.
constexpr int kPictures = 25;
// Index 5 has its file cut to half its bytes, and its cell is expected to stay empty.
constexpr int kDamaged = 5;

// 37 and 360 share no factor, so each of the 25 pictures gets a different hue.
QColor ColourOf(int i) { return QColor::fromHsv((i * 37) % 360, 255, 200); }

// Handles events for up to 20 ms per pass until the condition holds or time runs out. It checks
// once more at the end, so a condition met at the deadline still counts.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Runs single passes of events until a paint has begun, so the test acts in the middle of it.
bool WaitForPaintStart(const PicSelectDialog& form) {
  QElapsedTimer clock;
  clock.start();
  while (!form.Painting() && clock.elapsed() < 5000) QApplication::processEvents();
  return form.Painting();
}

// A release carries no held buttons, while a press or move carries the button given.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class PicSelectDialogTest : public ::testing::Test {
 protected:
  // Picture i is saved as p plus two digits, so name order is number order. Its format is i mod 3
  // (png, jpg, bmp), which is why picture 1 is p01.jpg and picture 2 is p02.bmp.
  void SetUp() override {
    for (const char* sub : {"art/House", "art/Sky", "global/My Art", "design"})
      QDir(root.path()).mkpath(sub);
    folders.ArtFolder = root.filePath("art");
    folders.GlobalFolder = root.filePath("global");
    folders.DesignFolder = root.filePath("design");
    // Pictures 0 to 24 in name order, in all three formats; number 5 is a cut-off JPEG.
    const char* formats[] = {"png", "jpg", "bmp"};
    for (int i = 0; i < kPictures; ++i) {
      QImage image(64, 48, QImage::Format_RGB32);
      image.fill(ColourOf(i));
      const QString ext = formats[i % 3];
      const QString path = root.filePath(QString("art/House/p%1.%2").arg(i, 2, 10, QChar('0')).arg(ext));
      ASSERT_TRUE(image.save(path, ext == "jpg" ? "JPEG" : ext.toUpper().toLatin1().constData()));
      // The damaged file is read back and rewritten with only its first half.
      if (i == kDamaged) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        f.resize(0);
        f.seek(0);
        f.write(bytes.left(bytes.size() / 2));
      }
    }
    // An empty text file; the last index staying 24 shows it is not counted as a picture.
    QFile notes(root.filePath("art/House/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    vars.PicSelectFolder = root.filePath("art/House");
  }

  // Returns only after the first page paint has finished.
  std::unique_ptr<PicSelectDialog> Open() {
    auto form = std::make_unique<PicSelectDialog>(vars, folders, prompts, clipboard);
    EXPECT_TRUE(form->ShowOpen());
    EXPECT_TRUE(WaitFor([&] { return form->PaintsFinished() >= 1; }));
    return form;
  }
  // Reads the centre pixel of a cell from the stored page image, using the grid's cell size.
  static QColor CellCentre(const PicSelectDialog& form, int col, int row) {
    const PicGrid& g = form.Grid();
    return form.PageImage().pixelColor(col * g.CellWidth + g.CellWidth / 2,
                                       row * g.CellHeight + g.CellHeight / 2);
  }
  // Allows 24 per channel, room for JPEG loss and scaling.
  static bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
  }
  QWidget* Page(PicSelectDialog& form) { return form.findChild<QWidget*>("PicPage"); }
  QPoint CellPoint(const PicSelectDialog& form, int col, int row) {
    const PicGrid& g = form.Grid();
    return {col * g.CellWidth + g.CellWidth / 2, row * g.CellHeight + g.CellHeight / 2};
  }

  QTemporaryDir root;
  CarriedFolders folders;
  PicSelectVars vars;
  testing::ScriptedPrompts prompts;
  testing::FakeClipboard clipboard;
};

TEST_F(PicSelectDialogTest, PagesThroughTheFolderAndLeavesADamagedPictureEmpty) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), "Pictures in Tentwise Art");
  EXPECT_EQ(vars.PicSizeSetting, 6);  // a first showing takes "Smallish"
  ASSERT_EQ(form->LastIndex(), kPictures - 1);
  const int perPage = form->Grid().CellsPerPage;
  ASSERT_GT(perPage, kDamaged);

  form->SetPictureSize(0);  // "Large": fewer, bigger cells
  EXPECT_EQ(vars.PicSizeSetting, 4);
  ASSERT_TRUE(WaitFor([&] { return form->PaintsFinished() >= 2 && !form->Painting(); }));
  const int cols = form->Grid().LastCol + 1;
  const int cells = form->Grid().CellsPerPage;
  ASSERT_LT(cells, kPictures);
  // Pages count from zero: index 24 divided by the cells per page.
  EXPECT_EQ(form->LastPage(), (kPictures - 1) / cells);
  EXPECT_TRUE(Near(CellCentre(*form, 0, 0), ColourOf(0)));
  EXPECT_TRUE(Near(CellCentre(*form, 1, 0), ColourOf(1)));
  // The damaged picture's cell is left white.
  EXPECT_EQ(CellCentre(*form, kDamaged % cols, kDamaged / cols), QColor(Qt::white));
  EXPECT_TRUE(Near(CellCentre(*form, (kDamaged + 1) % cols, (kDamaged + 1) / cols),
                   ColourOf(kDamaged + 1)));

  // Page 1 starts at index cells, and any cells after the last picture stay white.
  form->SetPage(1);
  ASSERT_TRUE(WaitFor([&] { return form->PaintsFinished() >= 3 && !form->Painting(); }));
  EXPECT_EQ(form->FirstIndex(), cells);
  EXPECT_TRUE(Near(CellCentre(*form, 0, 0), ColourOf(cells)));
  const int shown = std::min(cells, kPictures - cells);
  // EndIndex is one past the last picture shown.
  EXPECT_EQ(form->EndIndex(), cells + shown);
  if (shown < cells) {
    EXPECT_EQ(CellCentre(*form, shown % cols, shown / cols), QColor(Qt::white));
  }
}

TEST_F(PicSelectDialogTest, APressShowsItsCellInvertedUntilTheReleaseAndPicksThePicture) {
  auto form = Open();
  QWidget* page = Page(*form);
  const QPoint at = CellPoint(*form, 1, 0);
  Mouse(page, QEvent::MouseMove, at);
  // A move alone sets the hover path and the name label; the folder path ends with its separator.
  EXPECT_EQ(form->HoverPath(), form->CurrentFolder() + "p01.jpg");
  EXPECT_EQ(form->findChild<QLabel*>("CurSelectL")->text(), "p01.jpg");
  Mouse(page, QEvent::MouseButtonPress, at);
  // The pick happens at the press, before any release.
  EXPECT_EQ(vars.PicSelectPath, form->CurrentFolder() + "p01.jpg");
  const QColor shown = page->grab().toImage().pixelColor(at);
  const QColor stored = form->PageImage().pixelColor(at);
  // While pressed, the widget shows the cell inverted (255 less each channel) over the stored page
  // image, which stays unchanged; the release repaints the cell from that image.
  EXPECT_EQ(shown.red(), 255 - stored.red());
  EXPECT_EQ(shown.green(), 255 - stored.green());
  Mouse(page, QEvent::MouseButtonRelease, at);
  EXPECT_EQ(page->grab().toImage().pixelColor(at), stored);
  EXPECT_TRUE(form->isVisible());  // not closing on a pick unless asked

  // A press past the last picture is an empty cell: nothing changes.
  form->SetPictureSize(5);
  ASSERT_TRUE(WaitFor([&] { return !form->Painting() && form->PaintsFinished() >= 2; }));
  const PicGrid& g = form->Grid();
  ASSERT_GT(g.CellsPerPage, kPictures);
  const QPoint empty((g.LastCol) * g.CellWidth + 2, g.LastRow * g.CellHeight + 2);
  Mouse(page, QEvent::MouseButtonPress, empty);
  Mouse(page, QEvent::MouseButtonRelease, empty);
  EXPECT_EQ(vars.PicSelectPath, form->CurrentFolder() + "p01.jpg");
  EXPECT_TRUE(form->HoverPath().isEmpty());
  // A drag that ends left of the page is no cell either.
  Mouse(page, QEvent::MouseMove, QPoint(-20, 5));
  EXPECT_TRUE(form->HoverPath().isEmpty());
}

TEST_F(PicSelectDialogTest, APressDuringAPaintDoesNotUndoWhatThePaintDrewAtTheRelease) {
  auto form = std::make_unique<PicSelectDialog>(vars, folders, prompts, clipboard);
  ASSERT_TRUE(form->ShowOpen());
  // The press lands while the page is still being painted.
  ASSERT_TRUE(WaitForPaintStart(*form));
  const QPoint at = CellPoint(*form, 0, 0);
  Mouse(Page(*form), QEvent::MouseButtonPress, at);
  ASSERT_TRUE(WaitFor([&] { return form->PaintsFinished() >= 1; }));
  // The release after the paint shows what the paint drew, not pixels kept from before it.
  Mouse(Page(*form), QEvent::MouseButtonRelease, at);
  const QColor shown = Page(*form)->grab().toImage().pixelColor(at);
  EXPECT_TRUE(Near(shown, ColourOf(0)));
  EXPECT_EQ(vars.PicSelectPath, form->CurrentFolder() + "p00.png");
}

TEST_F(PicSelectDialogTest, CloseOnPickClosesAtTheRelease) {
  vars.PicSelectCloseOnPick = true;
  auto form = Open();
  const QPoint at = CellPoint(*form, 2, 0);
  Mouse(Page(*form), QEvent::MouseButtonPress, at);
  Mouse(Page(*form), QEvent::MouseButtonRelease, at);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(vars.PicSelectPath, form->CurrentFolder() + "p02.bmp");
}

TEST_F(PicSelectDialogTest, ImportWritesPngDataInsideTheProjectFolder) {
  // "Import" in PicSelectPath opens the browser in import mode and is then cleared.
  vars.PicSelectPath = "Import";
  vars.ProjectDisplayName = QString("Camp").leftJustified(180, ' ');
  // The answers in order: OK for the how-to message, then one name per click. They are a name with
  // a dot, a name climbing out of the folder, a cancel, an empty name and "Copy".
  prompts.Answer(desktop::Answer::OK).Text(QString("holiday.final")).Text(QString("../../escape")).Text(std::nullopt)
      .Text(QString("")).Text(QString("Copy"));
  auto form = Open();
  EXPECT_TRUE(form->ImportMode());
  EXPECT_TRUE(vars.PicSelectPath.isEmpty());
  ASSERT_TRUE(WaitFor([&] { return !prompts.MessageTexts().isEmpty(); }));
  EXPECT_EQ(prompts.MessageTexts().front(), HowToImportText());

  auto click = [&](int col) {
    const QPoint at = CellPoint(*form, col, 0);
    Mouse(Page(*form), QEvent::MouseButtonPress, at);
    Mouse(Page(*form), QEvent::MouseButtonRelease, at);
  };
  const QString design = folders.DesignFolder + "/";
  click(1);  // a JPEG, converted
  // The part after the dot is dropped and .PNG added, and the JPEG is written as PNG data.
  EXPECT_EQ(imaging::KitImage::FileInfo(design + "holiday.PNG").format, "png");
  EXPECT_EQ(form->LastImport(), design + "holiday.PNG");
  click(1);  // a name leaving the folder keeps only its last part
  EXPECT_TRUE(QFile::exists(design + "escape.PNG"));
  EXPECT_FALSE(QFile::exists(root.filePath("escape.PNG")));
  click(1);  // cancelled
  click(1);  // an empty name writes nothing
  // Only holiday.PNG and escape.PNG exist after the cancel and the empty name.
  EXPECT_EQ(QDir(design).entryList(QDir::Files).size(), 2);
  click(0);  // a PNG, copied as it is
  QFile source(form->CurrentFolder() + "p00.png"), copy(design + "Copy.PNG");
  ASSERT_TRUE(source.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
  // A PNG source is copied byte for byte.
  EXPECT_EQ(source.readAll(), copy.readAll());
  // Prompt 0 was the how-to message and prompt 1 the first name.
  EXPECT_EQ(prompts.shown.at(1).title, "Enter Name");
  EXPECT_TRUE(form->isVisible());
}

TEST_F(PicSelectDialogTest, FolderButtonsRefreshAndThePopUp) {
  auto form = Open();
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  // Saved after opening, so QuickSelect must read the folder again.
  ASSERT_TRUE(image.save(root.filePath("global/My Art/mine.png")));
  form->QuickSelect(3);
  EXPECT_EQ(form->windowTitle(), "Pictures in My Art");
  EXPECT_EQ(vars.PicSelectLastFolder, folders.GlobalFolder + "/My Art/");
  EXPECT_EQ(form->FileNames(), QStringList{"mine.png"});
  ASSERT_TRUE(WaitFor([&] { return !form->Painting() && form->FirstIndex() == 0 &&
                                   form->EndIndex() == 1; }));
  // A right-button release over a picture opens the menu with its picture items enabled.
  Mouse(Page(*form), QEvent::MouseButtonPress, CellPoint(*form, 0, 0), Qt::RightButton);
  Mouse(Page(*form), QEvent::MouseButtonRelease, CellPoint(*form, 0, 0), Qt::RightButton);
  QMenu* menu = form->PopupMenu();
  EXPECT_TRUE(menu->findChild<QAction*>("mnuPop_1")->isEnabled());
  EXPECT_TRUE(menu->findChild<QAction*>("mnuPop_3")->isEnabled());
  menu->hide();

  ASSERT_TRUE(image.save(root.filePath("global/My Art/more.png")));
  // Refresh reads the folder again and now finds two files.
  form->Refresh();
  EXPECT_EQ(form->FileNames().size(), 2);

  form->QuickSelect(6);  // the Sky folder holds nothing
  EXPECT_EQ(form->windowTitle(), "Click a button to show some art");
  EXPECT_EQ(form->LastIndex(), -1);
  // Over an empty folder the same menu opens with item 1 disabled.
  Mouse(Page(*form), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
  EXPECT_FALSE(menu->findChild<QAction*>("mnuPop_1")->isEnabled());
  menu->hide();
}

TEST_F(PicSelectDialogTest, ClosingDuringAPaintWaitsForThePaintToStop) {
  auto form = std::make_unique<PicSelectDialog>(vars, folders, prompts, clipboard);
  ASSERT_TRUE(form->ShowOpen());
  ASSERT_TRUE(WaitForPaintStart(*form));
  // A close while painting is held until the paint stops, so the dialog is still visible right
  // after the call.
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
}

TEST_F(PicSelectDialogTest, ASizeChangeDuringAPaintStopsItAndPaintsPageZeroAnew) {
  auto form = std::make_unique<PicSelectDialog>(vars, folders, prompts, clipboard);
  ASSERT_TRUE(form->ShowOpen());
  ASSERT_TRUE(WaitForPaintStart(*form));
  form->SetPictureSize(0);
  ASSERT_TRUE(WaitFor([&] { return form->PaintsFinished() >= 1 && !form->Painting(); }));
  // The stopped paint is not counted: only the new paint at the large size finished.
  EXPECT_EQ(form->PaintsFinished(), 1);  // the first paint was stopped, not finished
  EXPECT_EQ(form->Grid().RowsPerPage, 4);
  EXPECT_EQ(form->FirstIndex(), 0);
  const int cols = form->Grid().LastCol + 1;
  EXPECT_TRUE(Near(CellCentre(*form, 0, 0), ColourOf(0)));
  // Row 1, column 1 holds picture cols+1, so the new paint laid out the page from index 0.
  EXPECT_TRUE(Near(CellCentre(*form, (cols + 1) % cols, 1), ColourOf(cols + 1)));
}

TEST_F(PicSelectDialogTest, TheSavedSizeAndTheHostsPlaceAreTakenAtLoad) {
  const struct {
    int saved, rows, item;
  } cases[] = {{8, 8, 4}, {4, 4, 0}, {0, 6, 2}, {12, 6, 2}, {-3, 6, 2}};
  for (const auto& c : cases) {
    vars.PicSizeSetting = static_cast<std::int16_t>(c.saved);
    // These host values give the form the same position, (100, 20), in every case.
    vars.MainFormWidth = 9000;
    vars.MainFormLeft = 1500;
    vars.MainFormTop = 300;
    PicSelectDialog form(vars, folders, prompts, clipboard);
    ASSERT_TRUE(form.ShowOpen());
    EXPECT_EQ(form.Grid().RowsPerPage, c.rows) << c.saved;
    EXPECT_EQ(vars.PicSizeSetting, c.rows) << c.saved;
    EXPECT_TRUE(form.PopupMenu()->findChild<QAction*>(QString("mnuPicSz_%1").arg(c.item))
                    ->isChecked());
    EXPECT_EQ(form.pos(), QPoint(100, 20));
    // reject closes each form before the next one is built.
    form.reject();
  }
  vars.MainFormWidth = 0;  // unknown: the top left corner
  PicSelectDialog form(vars, folders, prompts, clipboard);
  ASSERT_TRUE(form.ShowOpen());
  EXPECT_EQ(form.pos(), QPoint(0, 0));
}

TEST_F(PicSelectDialogTest, ATaskRequestRunsWithoutShowing) {
  // Mode 2 runs as a task inside ShowModal and returns without showing. The picture named in
  // DialogParam goes to the clipboard at its own 64 by 48 size.
  vars.PicSelectMode = 2;
  vars.DialogParam = root.filePath("art/House/p00.png");
  vars.PicSelectPath = kToClipboard;
  PicSelectDialog form(vars, folders, prompts, clipboard);
  form.ShowModal();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.TaskError(), "");
  EXPECT_EQ(clipboard.Image().size(), QSize(64, 48));
}

// The square-thumbnail task looks for a missing picture in the process's current folder first,
// as the browser's callers expect, before the art folders that also hold one of that name.
TEST_F(PicSelectDialogTest, TheSquareTaskTriesTheCurrentFolderFirst) {
  QImage magenta(64, 64, QImage::Format_RGB32);
  magenta.fill(Qt::magenta);
  ASSERT_TRUE(magenta.save(root.filePath("design/P00.png"), "PNG"));
  vars.PicSelectMode = 3;
  // Only the bare name p00.png is looked for, and the current folder's P00.png differs from it in
  // case.
  vars.DialogParam = "C:\\old\\p00.png";
  vars.PicSelectTarget = root.filePath("thumb.jpg");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root.filePath("design")));
  PicSelectDialog form(vars, folders, prompts, clipboard);
  form.ShowModal();
  // The current folder is put back right after ShowModal, before any assertion could return early.
  QDir::setCurrent(before);
  EXPECT_EQ(form.TaskError(), "");
  const QImage thumb = imaging::DecodePictureFile(vars.PicSelectTarget);
  // A 94 by 94 thumbnail with a magenta centre came from design, not from the art picture of the
  // same name.
  ASSERT_EQ(thumb.size(), QSize(94, 94));
  EXPECT_TRUE(Near(thumb.pixelColor(47, 47), QColor(Qt::magenta)));
}

}  // namespace
}  // namespace trinkora::carried
