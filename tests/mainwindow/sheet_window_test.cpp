// Ornament sheets through the real window, offscreen: the menus made from the command table,
// and whole builds of a loaded three-slice document saved as a Large PDF and as a PNG.

#include "dialogs/author_dialog.h"
#include "editing/slice_editor.h"
#include "document/document_files.h"
#include "pdf_probe.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace trinkora {
namespace {

using testing::Program;
using testing::TestPath;

QStringList ActionNames(const QMenu& menu) {
  QStringList names;
  for (const QAction* action : menu.actions())
    names << (action->isSeparator() ? QStringLiteral("-")
              : action->menu()   ? action->menu()->objectName()
                                 : action->objectName());
  return names;
}

class SheetWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Start();
    const AppFolders& folders = Inside(p.window).Folders();
    const QString path = folders.FilesFolder + "/Three.orn";
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), path));
    ASSERT_TRUE(Inside(p.window).Document()->LoadOrnament(path));
    Inside(p.window).Sheet().TitleAuthorConfirmed = false;
    // The author dialog is answered with its OK button.
    Inside(p.window).AuthorDialog().RunDialog = [](AuthorDialog& dialog) {
      dialog.But(0)->click();
    };
  }
  // Runs the command of the named menu item.
  void Run(const char* name) {
    QAction* item = p.window->findChild<QAction*>(QLatin1String(name));
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }

  Program p;
};

TEST_F(SheetWindow, MenusFollowTheCommandTable) {
  const SheetMenus& menus = Inside(p.window).SheetMenu();
  EXPECT_EQ(ActionNames(*menus.mnuPrintBase),
            QStringList({"mnuPrintStd", "mnuPrintMedium", "mnuPrintLarge", "-", "mnuPrintStdJPG",
                         "mnuPrintMediumJPG", "mnuPrintLargeJPG", "-", "mnuPrintHelp",
                         "mnuCutlineColors"}));
  EXPECT_EQ(ActionNames(*menus.mnuSaveSheet),
            QStringList({"mnuStdSize", "mnuMediumSave", "mnuLargeSave"}));
  const auto* large = p.window->findChild<QMenu*>("mnuLargeSave");
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(ActionNames(*large), QStringList({"mnuSaveOrnPDFBig", "mnuSaveJPGLarge",
                                              "mnuSaveBigPngSheet", "mnuSaveBigBMPSheet"}));
  // The save submenu sits right after "Save Ornament...".
  const QStringList file = ActionNames(*p.window->findChild<QMenu*>("mnuFile"));
  EXPECT_EQ(file.indexOf("mnuSaveSheet"), file.indexOf("mnuSaveOrnament") + 1);
  Run("mnuCutLineColor_4");
  EXPECT_EQ(Inside(p.window).Document()->Settings().CutLineColorIndex(), 4);
  EXPECT_TRUE(menus.mnuCutLineColor[4]->isChecked());
  EXPECT_FALSE(menus.mnuCutLineColor[0]->isChecked());
}

TEST_F(SheetWindow, LargePdfAndPngOfAThreeSliceDocument) {
  const int slice = Inside(p.window).Slices().CurrentSlice;
  const QString pdf = TestPath("out/Three sheet.pdf");
  QDir().mkpath(TestPath("out"));
  p.prompts.Text(pdf);
  Run("mnuSaveOrnPDFBig");
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty()) << p.prompts.MessageTexts().join("|").toStdString();
  EXPECT_EQ(testing::PageSizes(pdf), QStringList(6, "612 x 792"));
  for (const auto& picture : testing::ListPictures(pdf)) EXPECT_EQ(picture.encoding, "jpeg");
  EXPECT_FALSE(QFileInfo::exists(Inside(p.window).Folders().DataFolder + "/Ornament.pdf"));
  EXPECT_TRUE(Inside(p.window).Sheet().TitleAuthorConfirmed);
  EXPECT_FALSE(Inside(p.window).Busy().BuildingSheet());
  EXPECT_EQ(Inside(p.window).Slices().CurrentSlice, slice);
  EXPECT_EQ(Inside(p.window).SheetBuilder().DistinctSlices(), 3);
  EXPECT_FALSE(QFileInfo::exists(Inside(p.window).Folders().WorkFolder + "/Pic3D.bmp"));

  const QString png = TestPath("out/three");
  p.prompts.Text(png);
  Run("mnuSaveBigPngSheet");
  const QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(2102, 2102));
  // Piece 1 shows slice 3 (blue) in its bottom left quadrant: faces 22 and 18.
  const QRgb c = page.pixel(300, 1600);
  EXPECT_GT(qBlue(c), 200);
  EXPECT_LT(qRed(c), 60);
  // The cut line on the right edge, in the document's cut-line colour (yellow).
  EXPECT_EQ(Inside(p.window).Document()->Settings().CutLineColorIndex(), 2);
  EXPECT_EQ(page.pixel(2101, 1000), qRgb(255, 255, 0));
  // Every page of the sheet, at the 300 dots per inch it is drawn at: 7 inches on paper.
  EXPECT_NEAR(page.dotsPerMeterX() * 0.0254, 300, 0.5);
  for (int n = 2; n <= 6; ++n) {
    const QImage next(png + QStringLiteral("-%1.png").arg(n));
    EXPECT_EQ(next.size(), QSize(2102, 2102)) << n;
    EXPECT_NEAR(next.dotsPerMeterX() * 0.0254, 300, 0.5) << n;
  }
  EXPECT_FALSE(QFileInfo::exists(png + "-7.png"));
}

TEST_F(SheetWindow, PrintIconPrintsViaPdfToTheViewerAndItsArrowOpensTheMenu) {
  p.window->RunCommand(WindowCommand::PrintBut, 0);
  ASSERT_EQ(p.shell.opened.size(), 1u);
  EXPECT_EQ(p.shell.opened[0].toLocalFile(),
            Inside(p.window).Folders().DataFolder + "/Ornament.pdf");
  EXPECT_EQ(testing::ReadPdfInfo(p.shell.opened[0].toLocalFile()).pages, 1);
  p.shell.hasDefault = false;
  Run("mnuPrintLargeJPG");
  EXPECT_EQ(p.shell.opened.size(), 1u);
  ASSERT_EQ(p.prompts.shown.size(), 1u);
  EXPECT_EQ(p.prompts.shown[0].title, "JPG Viewer not found.");
  EXPECT_FALSE(QImage(Inside(p.window).Folders().DataFolder + "/Ornament.jpg").isNull());
}

// With the automatic save on, a sheet saves the ornament first without a dialog, under its
// title in the ornaments folder; the Save command itself still asks where.
TEST_F(SheetWindow, WithTheAutomaticSaveOnASheetSavesTheOrnamentSilentlyFirst) {
  const AppFolders& folders = Inside(p.window).Folders();
  p.prompts.Text(std::nullopt).Text(std::nullopt);
  Run("mnuSaveOrnament");
  ASSERT_EQ(p.prompts.shown.size(), 2u);
  EXPECT_EQ(p.prompts.shown[0].kind, testing::PromptRecord::Kind::SaveFile);
  p.prompts.shown.clear();

  testing::WriteFile(folders.AutoSaveFile, " 1\r\n");
  Inside(p.window).Document()->Titles().OrnamentTitle = "Three Bells";
  p.window->RunCommand(WindowCommand::PrintBut, 0);
  EXPECT_TRUE(p.prompts.shown.empty()) << p.prompts.MessageTexts().join("|").toStdString();
  EXPECT_TRUE(QFileInfo(folders.OrnamentsFolder + "/Three Bells.orn").isFile());
  EXPECT_EQ(Inside(p.window).Document()->OrnamentName(), "Three Bells");
  EXPECT_EQ(p.shell.opened.size(), 1u);  // and the sheet was made after it
}

// The desktop's answer about its PDF viewer (xdg-mime: a script of some forty processes) is
// asked for on another thread as the sheet's build starts, and its answer is the one used.
TEST_F(SheetWindow, TheViewerIsLookedUpWhileTheSheetIsBuilt) {
  p.window->RunCommand(WindowCommand::PrintBut, 0);
  ASSERT_EQ(p.shell.opened.size(), 1u);
  EXPECT_EQ(p.shell.askedTypes, std::vector<QString>({"application/pdf"}));
  ASSERT_EQ(p.shell.askedOn.size(), 1u);
  EXPECT_NE(p.shell.askedOn[0], std::this_thread::get_id());
  // Asked anew for every sheet: a viewer gone since is missed.
  p.shell.hasDefault = false;
  p.window->RunCommand(WindowCommand::PrintBut, 0);
  EXPECT_EQ(p.shell.opened.size(), 1u);
  ASSERT_EQ(p.prompts.shown.size(), 1u);
  EXPECT_EQ(p.prompts.shown[0].title, "PDF Viewer not found.");
  EXPECT_EQ(p.shell.askedOn.size(), 2u);
}

// Every file of the open document's folder: name, bytes and time of last change.
QStringList FolderState(const QString& folder) {
  QStringList state;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
    QFile file(info.filePath());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    state << info.fileName() + " " + QString::number(qHash(bytes)) + " " +
                 QString::number(info.lastModified().toMSecsSinceEpoch());
  }
  return state;
}

// The cells come from the slices' pictures and records: no slice is selected or turned, no
// file of the document is written, and the editor keeps its slice, picture and views.
TEST_F(SheetWindow, ASheetWritesNoFileOfTheDocumentAndSelectsNoSlice) {
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  const int slice = Inside(p.window).Slices().CurrentSlice;
  const QString folder = Inside(p.window).Slices().InstanceFolder();
  const QStringList before = FolderState(folder);
  ASSERT_FALSE(before.isEmpty());
  const int turns = editor->TurnCount, writes = editor->TextureWriteCount;
  const qint64 picture = editor->ImgX_Rotate.cacheKey();
  const std::array<float, 8> coords = editor->Geometry.TriangleTexCoords;
  const QString pdf = TestPath("out/Three standard.pdf");
  QDir().mkpath(TestPath("out"));
  p.prompts.Text(pdf);
  Run("mnuSaveOrnPDF");
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty()) << p.prompts.MessageTexts().join("|").toStdString();
  EXPECT_EQ(testing::ReadPdfInfo(pdf).pages, 1);
  EXPECT_EQ(Inside(p.window).SheetBuilder().DistinctSlices(), 3);
  EXPECT_EQ(FolderState(folder), before);
  EXPECT_EQ(editor->TurnCount, turns);
  EXPECT_EQ(editor->TextureWriteCount, writes);
  EXPECT_EQ(Inside(p.window).Slices().CurrentSlice, slice);
  EXPECT_EQ(editor->ImgX_Rotate.cacheKey(), picture);
  EXPECT_EQ(editor->Geometry.TriangleTexCoords, coords);
}

// The caption shows the build's progress piece by piece and, whether the build succeeds or
// fails, the caption the window had comes back as the build ends.
TEST_F(SheetWindow, TheCaptionShowsTheBuildsProgressAndComesBack) {
  const QString before = p.window->windowTitle();
  QStringList shown;
  QObject::connect(p.window.get(), &QWidget::windowTitleChanged,
                   [&](const QString& title) { shown << title; });
  Run("mnuPrintLarge");
  ASSERT_TRUE(p.prompts.MessageTexts().isEmpty()) << p.prompts.MessageTexts().join("|").toStdString();
  EXPECT_EQ(shown.mid(0, 6), QStringList({"Building Piece 1", "Building Piece 2",
                                          "Building Piece 3", "Building Piece 4",
                                          "Building Piece 5", "Building Piece 6"}));
  EXPECT_EQ(p.window->windowTitle(), before);

  // A slice whose picture has gone: the build fails after its first pieces.
  shown.clear();
  const QString folder = Inside(p.window).Slices().InstanceFolder();
  for (const QString& name : QDir(folder).entryList({"Picture*"}, QDir::Files))
    QFile::remove(folder + "/" + name);
  Run("mnuPrintLarge");
  EXPECT_EQ(p.prompts.MessageTexts().size(), 1);
  EXPECT_EQ(p.window->windowTitle(), before);
  EXPECT_FALSE(Inside(p.window).Busy().BuildingSheet());
}

// A new user's first sheet: nothing loaded, the work folder not made yet.
TEST(SheetWindowFreshStart, SavedPdfShowsTheModelInTheTitleBlock) {
  Program p;
  p.Start();
  const AppFolders& folders = Inside(p.window).Folders();
  ASSERT_FALSE(QFileInfo::exists(folders.WorkFolder));
  Inside(p.window).AuthorDialog().RunDialog = [](AuthorDialog& dialog) {
    dialog.But(0)->click();
  };
  const QString pdf = TestPath("out/fresh.pdf");
  QDir().mkpath(TestPath("out"));
  p.prompts.Text(pdf);
  QAction* item = p.window->findChild<QAction*>(QStringLiteral("mnuSaveOrnPDF"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty()) << p.prompts.MessageTexts().join("|").toStdString();
  ASSERT_EQ(testing::ReadPdfInfo(pdf).pages, 1);
  // At 40 dots per inch the snapshot square of piece 1 (0.88 inches at 1.19, 0.69 on the page)
  // holds the model, not white paper.
  const QImage page = testing::RenderFirstPage(pdf, 40, TestPath("page"));
  ASSERT_FALSE(page.isNull());
  int ink = 0;
  const QRect square(49, 29, 33, 33);
  for (int y = square.top(); y <= square.bottom(); ++y)
    for (int x = square.left(); x <= square.right(); ++x) ink += qGray(page.pixel(x, y)) < 220;
  EXPECT_GT(ink, square.width() * square.height() / 5);
  EXPECT_FALSE(QFileInfo::exists(folders.WorkFolder + "/Pic3D.bmp"));
}

}  // namespace
}  // namespace trinkora
