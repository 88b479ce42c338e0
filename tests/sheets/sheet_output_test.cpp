/*
 * Tests OutputSheet, which writes a sheet's page images as a PDF or as picture files and then
 * opens, saves, moves or publishes them. The SheetOutput fixture makes six solid 210 x 315 pages,
 * logs every viewer request in opened, and builds an OutputHost from scripted prompts, the viewer
 * callback and the data, files, publish-prefix and work folders. The tests check the files left on
 * disk, the prompt texts and buttons, and the viewer calls against each SheetRequest.
 * DialogWithPause runs a second output while the first waits in its save dialog, so the two
 * copies' files can be shown to stay apart.
 */
#include "sheets/sheet_output.h"

#include "sheets/page_jpeg.h"

#include "pdf_probe.h"
#include "scripted_prompts.h"
#include "sheet_test_pictures.h"
#include "test_home.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

namespace trinkora::sheets {
namespace {

using imaging::KitImage;
using trinkora::testing::ReadAll;
using trinkora::testing::ScriptedPrompts;
using trinkora::testing::TestPath;

// gtest builds a fresh fixture for each test, so pages, prompts, opened and the folders start over
// every time.
class SheetOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three folders are made up front; MissingFoldersAreMadeBeforeWriting deletes them again
    // to check that OutputSheet makes its own.
    QDir().mkpath(TestPath("data"));
    QDir().mkpath(TestPath("files"));
    QDir().mkpath(TestPath("work"));
    for (int i = 0; i < 6; ++i) {
      // Page n is 0x102030 times n, so page 1 is 0x102030 and page 2 is 0x204060, which lets tests
      // tell the pages apart by colour.
      pages[static_cast<std::size_t>(i)] = testing::SolidCell(0x102030 * (i + 1), 210, 315);
      // all points into the pages array, which lives as long as the fixture, so the pointers stay
      // valid for the whole test.
      all.push_back(&pages[static_cast<std::size_t>(i)]);
    }
  }
  // The viewer callback records "path mime" and returns viewerFound, so a test can act as a
  // machine with no viewer by setting that flag first.
  OutputHost Host() {
    return {prompts,
            [this](const QString& path, const QString& mime) {
              opened << path + " " + mime;
              return viewerFound;
            },
            TestPath("data"), TestPath("files"), publishPrefix, TestPath("work")};
  }
  // A new host is built on every call, so changes to viewerFound or publishPrefix made partway
  // through a test apply to the next run.
  bool Run(SheetRequest settings, std::vector<const KitImage*> list) {
    OutputHost host = Host();
    return OutputSheet(settings, list, host);
  }
  // Printing as a PDF writes it to the data folder under this fixed name.
  QString Pdf() const { return TestPath("data/Ornament.pdf"); }

  ScriptedPrompts prompts;
  std::array<KitImage, 6> pages;
  std::vector<const KitImage*> all;
  QStringList opened;
  bool viewerFound = true;
  // Empty unless a test sets it; PublishingWritesA600PixelPngWithoutADialog gives it a path
  // prefix.
  QString publishPrefix;
};

TEST_F(SheetOutput, PdfPagesAreLetterWithTheJpegOfEachPage) {
  EXPECT_TRUE(Run({SheetSize::Large, true, true, {}}, all));
  EXPECT_EQ(opened, QStringList({Pdf() + " application/pdf"}));
  // 612 x 792 points is 8.5 x 11 inches at 72 points to the inch, one Letter page per image.
  EXPECT_EQ(trinkora::testing::PageSizes(Pdf()), QStringList(6, "612 x 792"));
  const auto stored = trinkora::testing::ExtractJpegs(Pdf(), TestPath("x"));
  ASSERT_EQ(stored.size(), 6u);
  // Comparing the stored bytes with EncodePageJpegs shows that the PDF embeds each page's JPEG
  // unchanged.
  const std::vector<QByteArray> encoded = EncodePageJpegs(all);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(stored[i], encoded[i]) << i;
  for (const auto& picture : trinkora::testing::ListPictures(Pdf())) {
    EXPECT_EQ(picture.encoding, "jpeg");
    EXPECT_EQ(picture.width, 210);
  }
}

TEST_F(SheetOutput, PagePlacementByInches) {
  // Medium: 5.25 x 10.5 in at 1.625, 0.25; rendered at 8 dots per inch.
  const KitImage black = testing::SolidCell(imaging::kBlack, 105, 210);
  ASSERT_TRUE(Run({SheetSize::Medium, true, true, {}}, {&black}));
  const QImage page = trinkora::testing::RenderFirstPage(Pdf(), 8, TestPath("page"));
  // 8.5 x 8 = 68 and 11 x 8 = 88 dots.
  ASSERT_EQ(page.size(), QSize(68, 88));
  // The picture starts at 1.625 x 8 = 13 and 0.25 x 8 = 2 dots and ends at 6.875 x 8 = 55 and
  // 10.75 x 8 = 86, so (14,3) and (53,85) lie inside it and the next three points lie outside.
  EXPECT_LT(qGray(page.pixel(14, 3)), 80);
  EXPECT_LT(qGray(page.pixel(53, 85)), 80);
  EXPECT_GT(qGray(page.pixel(11, 40)), 200);
  EXPECT_GT(qGray(page.pixel(56, 40)), 200);
  EXPECT_GT(qGray(page.pixel(30, 0)), 200);
}

TEST_F(SheetOutput, NoPdfViewerShowsItsBoxAndStillConfirms) {
  viewerFound = false;
  // A missing viewer only adds a message box: the run still returns true and the PDF stays in
  // place.
  EXPECT_TRUE(Run({SheetSize::Standard, true, true, {}}, {all[0]}));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "PDF Viewer not found.");
  EXPECT_EQ(prompts.shown[0].text,
            "Your system does not have a default PDF viewer program or\r\nthat program is not "
            "working.\r\n\r\nDownload and install Adobe Reader or some other PDF\r\nviewing "
            "program and then try again.");
  EXPECT_TRUE(QFileInfo::exists(Pdf()));
}

TEST_F(SheetOutput, PdfThatCannotBeWrittenIsReportedWithItsPath) {
  // A folder with the PDF's name stands where the file should go, so the PDF cannot be opened for
  // writing.
  trinkora::testing::WriteFile(Pdf() + "/in-the-way", "x");  // a folder named Ornament.pdf
  EXPECT_FALSE(Run({SheetSize::Standard, true, true, {}}, {all[0]}));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(prompts.MessageTexts(), QStringList({"PDF File could not be saved.\r\n(" + Pdf() +
                                                 ")\r\nCould not open output file"}));
}

TEST_F(SheetOutput, ViewerPictureIsAlwaysJpeg) {
  // Printing pictures returns false, and the viewer gets a JPEG even though the sheet asks for
  // png.
  EXPECT_FALSE(Run({SheetSize::Large, false, true, "png"}, all));
  const QString jpg = TestPath("data/Ornament.jpg");
  EXPECT_EQ(opened, QStringList({jpg + " image/jpeg"}));
  EXPECT_EQ(QImageReader(jpg).format(), "jpeg");
  EXPECT_EQ(QImage(jpg).size(), QSize(210, 315));
  viewerFound = false;
  // Run again with no viewer to check that the message box title names JPG.
  Run({SheetSize::Large, false, true, "png"}, all);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "JPG Viewer not found.");
}

TEST_F(SheetOutput, SavedPdfMovesToTheNameTyped) {
  const QString target = TestPath("files/my sheet");
  // This scripts the save dialog's answer; the name has no .pdf and the PDF is moved to exactly
  // that path.
  prompts.Text(target);
  EXPECT_TRUE(Run({SheetSize::Medium, true, false, {}}, {all[0], all[2], all[4]}));
  EXPECT_EQ(prompts.shown.at(0).text, "Save Medium Ornament Sheet as PDF...");
  EXPECT_EQ(prompts.lastFileRequest.folder, TestPath("files"));
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(target).pages, 3);
  // Once moved, neither the data copy nor the work copy is left behind.
  EXPECT_FALSE(QFileInfo::exists(Pdf()));
  EXPECT_FALSE(QFileInfo::exists(TestPath("work/Ornament.pdf")));
}

// Answers the save dialog with a name after running something in the meantime.
class DialogWithPause final : public desktop::Prompts {
 public:
  DialogWithPause(QString answer, std::function<void()> meanwhile)
      : answer_(std::move(answer)), meanwhile_(std::move(meanwhile)) {}
  // No message box is expected in this flow, so any message that appears fails the test.
  desktop::Answer MessageBox(const desktop::Message& m) override {
    ADD_FAILURE() << m.text.toStdString();
    return desktop::Answer::OK;
  }
  std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest&) override { return {}; }
  // meanwhile_ runs before the answer comes back, which puts a second output inside the first
  // one's wait.
  std::optional<QString> SaveFileDialog(const desktop::FileDialogRequest&) override {
    meanwhile_();
    return answer_;
  }
  std::optional<QColor> ColorDialog(const QColor&, const QString&) override { return {}; }
  void Beep() override {}
  desktop::ErrorChoice ErrorDialog(const QString&) override { return desktop::ErrorChoice::Cancel; }

 private:
  QString answer_;
  std::function<void()> meanwhile_;
};

TEST_F(SheetOutput, APdfWaitingForItsNameIsNotSwappedByAnotherRunningCopy) {
  const QString target = TestPath("files/mine.pdf");
  OutputHost otherCopy = Host();
  // Its own work folder makes otherCopy act as a second running program that shares the data
  // folder.
  otherCopy.workFolder = TestPath("work2");
  DialogWithPause dialog(target, [&] {
    EXPECT_TRUE(OutputSheet({SheetSize::Standard, true, true, {}}, {all[5]}, otherCopy));
  });
  OutputHost host = Host();
  OutputHost mine{dialog, host.openInViewer, host.dataFolder, host.filesFolder, {}, host.workFolder};
  EXPECT_TRUE(OutputSheet({SheetSize::Large, true, false, {}}, all, mine));
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(target).pages, 6);
  // The other copy's one-page print stays in the data folder, and the six pages waiting in this
  // copy's work folder reach target whole.
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(Pdf()).pages, 1);  // the other copy's print stays
}

TEST_F(SheetOutput, PdfSaveCasesKeepTheDataFoldersCopy) {
  struct Case {
    const char* what;
    std::optional<QString> answer;
    bool keeps;
    int messages;
  } cases[] = {
      {"cancel", std::nullopt, true, 0},
      {"the file itself", Pdf(), true, 0},
      {"a folder that cannot be written", TestPath("blocked"), true, 1},
  };
  // blocked becomes a folder holding a file, so it cannot be written as a PDF.
  trinkora::testing::WriteFile(TestPath("blocked/x"), "x");
  for (const Case& c : cases) {
    ScriptedPrompts fresh;
    fresh.Text(c.answer);
    OutputHost host = Host();
    OutputHost scripted{fresh, host.openInViewer, host.dataFolder, host.filesFolder, {},
                        host.workFolder};
    // Saving returns true whether the dialog is cancelled, points at the data file itself, or hits
    // a folder that cannot be written.
    EXPECT_TRUE(OutputSheet({SheetSize::Standard, true, false, {}}, {all[0]}, scripted)) << c.what;
    EXPECT_EQ(QFileInfo::exists(Pdf()), c.keeps) << c.what;
    EXPECT_EQ(fresh.MessageTexts().size(), c.messages) << c.what;
    // Each case leaves the one-page data copy, and 188 below shows that the work copy is always
    // gone.
    EXPECT_EQ(trinkora::testing::ReadPdfInfo(Pdf()).pages, 1) << c.what;
    EXPECT_FALSE(QFileInfo::exists(TestPath("work/Ornament.pdf"))) << c.what;
  }
}

// A typed extension decides the format; otherwise the sheet's ext is appended ("d.sheet" becomes
// "d.sheet.png"). The first filter follows ext, and JPG comes first when ext is empty.
TEST_F(SheetOutput, SavedPictureTypeFollowsTheName) {
  struct Case {
    QString ext;      // SheetImageExt
    QString typed;
    QString written;  // the file that must exist
    QByteArray format;
    QString firstFilter;
  } cases[] = {
      {"jpg", "a.png", "a.png", "png", "JPG file"},
      {"png", "b.JPEG", "b.JPEG", "jpeg", "PNG file"},
      {"bmp", "c", "c.bmp", "bmp", "Bitmap file"},
      {"png", "d.sheet", "d.sheet.png", "png", "PNG file"},
      {"", "e.Bmp", "e.Bmp", "bmp", "JPG file"},
  };
  for (const Case& c : cases) {
    prompts.Text(TestPath("files/" + c.typed));
    EXPECT_FALSE(Run({SheetSize::Standard, false, false, c.ext}, {all[0]}));
    const QString path = TestPath("files/" + c.written);
    EXPECT_EQ(QImageReader(path).format(), c.format) << c.typed.toStdString();
    EXPECT_TRUE(prompts.lastFileRequest.filter.startsWith(c.firstFilter)) << c.typed.toStdString();
    EXPECT_EQ(prompts.shown.back().text, "Save Ornament Sheet as...");
  }
  // Cancelling a Large sheet shows the size in the dialog text and raises no message.
  prompts.Text(std::nullopt);
  Run({SheetSize::Large, false, false, "jpg"}, {all[0]});
  EXPECT_EQ(prompts.shown.back().text, "Save Large Ornament Sheet as...");
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());
}

TEST_F(SheetOutput, PublishingWritesA600PixelPngWithoutADialog) {
  publishPrefix = TestPath("pub/orn");
  QDir().mkpath(TestPath("pub"));
  // Only the first page goes into the e-mail, however many the sheet has.
  EXPECT_FALSE(Run({SheetSize::Large, false, false, "png"}, all));
  EXPECT_TRUE(prompts.shown.empty());
  // 600 x 900 keeps the page's 210:315 ratio of 2:3, and P.png takes its first part from the
  // prefix.
  EXPECT_EQ(QImage(publishPrefix + "P.png").size(), QSize(600, 900));
  EXPECT_FALSE(QFileInfo::exists(publishPrefix + "P-2.png"));
  EXPECT_EQ(QDir(TestPath("pub")).entryList(QDir::Files), QStringList({"ornP.png"}));
  // The source page is left at its own width by the scaling.
  EXPECT_EQ(pages[0].Width(), 210);
}

TEST(SheetPageNames, PagesAfterTheFirstAreNumberedBeforeTheExtension) {
  EXPECT_EQ(PageFileName("/f/sheet.png", 1), "/f/sheet.png");
  EXPECT_EQ(PageFileName("/f/sheet.png", 2), "/f/sheet-2.png");
  EXPECT_EQ(PageFileName("/f/my.sheet.JPEG", 6), "/f/my.sheet-6.JPEG");
  // A dot in a folder name is not taken as the extension.
  EXPECT_EQ(PageFileName("/f.d/sheet", 3), "/f.d/sheet-3");
  // A name that is only an extension gets its number after the whole name.
  EXPECT_EQ(PageFileName("/f/.png", 2), "/f/.png-2");
}

// Each page's colour at its middle, from the file of that page.
std::vector<imaging::BgrColor> PageColours(const QString& first, std::size_t count) {
  // Page n is read from PageFileName(first, n), counting from 1, and sampled at its centre.
  std::vector<imaging::BgrColor> colours;
  for (std::size_t n = 1; n <= count; ++n) {
    KitImage page;
    page.LoadFile(PageFileName(first, static_cast<int>(n)));
    colours.push_back(page.Pixel(page.Width() / 2, page.Height() / 2));
  }
  return colours;
}

TEST_F(SheetOutput, EveryPageOfAPictureSheetIsSavedUnderTheChosenName) {
  std::vector<imaging::BgrColor> expected;
  // The pages are solid, so any pixel gives the page's colour.
  for (const KitImage& page : pages) expected.push_back(page.Pixel(5, 5));
  for (const QString ext : {"png", "bmp", "jpg"}) {
    const QString first = TestPath("files/large." + ext);
    prompts.Text(first);
    Run({SheetSize::Large, false, false, ext}, all);
    const auto colours = PageColours(first, 6);
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_TRUE(testing::Near(colours[i], expected[i], 4)) << ext.toStdString() << " page " << i + 1;
    EXPECT_FALSE(QFileInfo::exists(PageFileName(first, 7)));
  }
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());
}

TEST_F(SheetOutput, ExistingFilesOfLaterPagesAreReplacedOnlyWhenTheUserSaysSo) {
  const QString first = TestPath("files/medium.png");
  trinkora::testing::WriteFile(PageFileName(first, 3), "the user's own file");
  const std::vector<const KitImage*> medium = {all[0], all[2], all[4]};
  // Answering No writes none of the pages, not only the one that clashes, as the checks that
  // follow show.
  prompts.Text(first).Answer(desktop::Answer::No);
  Run({SheetSize::Medium, false, false, "png"}, medium);
  ASSERT_EQ(prompts.shown.back().buttons, desktop::Buttons::YesNo);
  // The question names only the page file that already exists.
  EXPECT_TRUE(prompts.shown.back().text.contains("medium-3.png"));
  EXPECT_FALSE(prompts.shown.back().text.contains("medium-2.png"));
  EXPECT_EQ(ReadAll(PageFileName(first, 3)), "the user's own file");
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_FALSE(QFileInfo::exists(PageFileName(first, 2)));

  // Yes replaces the user's page 3 and writes all the others.
  prompts.Text(first).Answer(desktop::Answer::Yes);
  Run({SheetSize::Medium, false, false, "png"}, medium);
  EXPECT_EQ(QImage(PageFileName(first, 3)).size(), QSize(210, 315));
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_TRUE(QFileInfo::exists(PageFileName(first, 2)));
}

TEST_F(SheetOutput, PrintingViaJpgWritesEveryPageAndOpensTheFirst) {
  const QString jpg = TestPath("data/Ornament.jpg");
  EXPECT_FALSE(Run({SheetSize::Large, false, true, "jpg"}, all));
  EXPECT_EQ(opened, QStringList({jpg + " image/jpeg"}));
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(QImageReader(PageFileName(jpg, n)).format(), "jpeg") << n;
  // A shorter sheet after it leaves none of the longer one's pages beside it.
  EXPECT_FALSE(Run({SheetSize::Medium, false, true, "jpg"}, {all[0], all[2], all[4]}));
  // The three-page run removes the pages 4 to 6 left by the six-page one.
  EXPECT_EQ(QDir(TestPath("data")).entryList({"Ornament*.jpg"}, QDir::Files),
            QStringList({"Ornament-2.jpg", "Ornament-3.jpg", "Ornament.jpg"}));
  EXPECT_FALSE(Run({SheetSize::Standard, false, true, "jpg"}, {all[0]}));
  EXPECT_EQ(QDir(TestPath("data")).entryList({"Ornament*.jpg"}, QDir::Files),
            QStringList({"Ornament.jpg"}));
}

// Sheet pictures are drawn at 300 pixels to the inch and say so, so printing at actual size
// gives the sheet's size on paper.
TEST_F(SheetOutput, SheetPicturesRecord300DotsPerInch) {
  for (const QString ext : {"png", "bmp", "jpg"}) {
    const QString path = TestPath("files/dpi." + ext);
    prompts.Text(path);
    Run({SheetSize::Standard, false, false, ext}, {all[0]});
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull()) << ext.toStdString();
    // dotsPerMeter x 0.0254 gives dots per inch, and it must be 300 within half a dot.
    EXPECT_NEAR(saved.dotsPerMeterX() * 0.0254, 300, 0.5) << ext.toStdString();
    EXPECT_NEAR(saved.dotsPerMeterY() * 0.0254, 300, 0.5) << ext.toStdString();
  }
  Run({SheetSize::Standard, false, true, "jpg"}, {all[0]});
  EXPECT_NEAR(QImage(TestPath("data/Ornament.jpg")).dotsPerMeterX() * 0.0254, 300, 0.5);
}

TEST_F(SheetOutput, ChoosingTheNewSheetItselfKeepsIt) {
  // The save dialog may be pointed at the work folder's copy that waits for its name.
  prompts.Text(TestPath("work/Ornament.pdf"));
  EXPECT_TRUE(Run({SheetSize::Medium, true, false, {}}, {all[0], all[2], all[4]}));
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(TestPath("work/Ornament.pdf")).pages, 3);
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());
  EXPECT_EQ(prompts.beeps, 0);
  // The same through a different spelling of its folder.
  prompts.Text(TestPath("work/../work/./Ornament.pdf"));
  EXPECT_TRUE(Run({SheetSize::Standard, true, false, {}}, {all[1]}));
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(TestPath("work/Ornament.pdf")).pages, 1);
}

TEST_F(SheetOutput, MissingFoldersAreMadeBeforeWriting) {
  // A fresh start: neither the data folder nor this copy's work folder is there yet.
  QDir(TestPath("data")).removeRecursively();
  QDir(TestPath("work")).removeRecursively();
  prompts.Text(TestPath("files/fresh.pdf"));
  EXPECT_TRUE(Run({SheetSize::Standard, true, false, {}}, {all[0]}));
  EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << prompts.MessageTexts().join("|").toStdString();
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(TestPath("files/fresh.pdf")).pages, 1);

  QDir(TestPath("data")).removeRecursively();
  EXPECT_TRUE(Run({SheetSize::Standard, true, true, {}}, {all[0]}));
  EXPECT_TRUE(QFileInfo::exists(Pdf()));
  QDir(TestPath("data")).removeRecursively();
  EXPECT_FALSE(Run({SheetSize::Standard, false, true, "jpg"}, {all[0]}));
  EXPECT_TRUE(QFileInfo::exists(TestPath("data/Ornament.jpg")));
  EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << prompts.MessageTexts().join("|").toStdString();
}

TEST(PdfErrorText, KnownCodesAndTheRest) {
  // Codes with no text of their own, such as 0 or 4117, give "Unknown error".
  EXPECT_EQ(PDFError(401), "Could not open input file");
  EXPECT_EQ(PDFError(409), "Invalid file structure, file is damaged");
  EXPECT_EQ(PDFError(501), "The specified FileHandle was invalid");
  EXPECT_EQ(PDFError(0), "Unknown error");
  EXPECT_EQ(PDFError(4117), "Unknown error");
}

}  // namespace
}  // namespace trinkora::sheets
