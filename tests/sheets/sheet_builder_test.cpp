#include "sheets/sheet_builder.h"

#include "sheets/page_jpeg.h"

#include "fake_services.h"
#include "pdf_probe.h"
#include "scripted_prompts.h"
#include "sheet_test_pictures.h"
#include "still_preview.h"
#include "test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace trinkora::sheets {
namespace {

using imaging::BgrColor;
using imaging::KitImage;
using testing::BoxOf;
using testing::Near;
using trinkora::testing::ScriptedPrompts;
using trinkora::testing::TestPath;

constexpr BgrColor kLabel = 0xC0FFFF;

BgrColor SliceColor(int slice) {
  static constexpr BgrColor kColors[] = {0x0000C0, 0x00C000, 0xC00000, 0x00C0C0, 0xC000C0};
  return kColors[slice % 5];
}

// The 3D preview as the builder reaches it: the faces' slices, the spin stop and the snapshot.
class BuilderPreview final : public trinkora::testing::StillPreview {
 public:
  BuilderPreview(const std::vector<std::int16_t>& faces, QStringList& log,
                 const SnapshotWriter& snapshot)
      : faces_(faces), log_(log), snapshot_(snapshot) {}
  std::vector<std::int16_t> FaceSlices() const override { return faces_; }
  void StopSpin() override { log_ << "stop spin"; }
  bool SaveSheetSnapshot(const QString& file) override { return snapshot_ && snapshot_(file); }

 private:
  const std::vector<std::int16_t>& faces_;
  QStringList& log_;
  const SnapshotWriter& snapshot_;
};

// A window, editor and document stand-in around one builder.
class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"data", "work", "files"}) QDir().mkpath(TestPath(folder));
    faces.assign(24, 1);
    document.title = QStringLiteral("Snowflakes");
    document.author = QStringLiteral("Ann");
    builder = MakeBuilder(true);
  }
  std::unique_ptr<SheetBuilder> MakeBuilder(bool parallel) {
    SheetHost host{prompts, state, preview, document};
    host.parallel = parallel;
    host.pagesKeptMs = pagesKeptMs;
    host.SaveOrnament = [this](bool silentSave) { log << (silentSave ? "silent save" : "save"); };
    host.CellFor = [this](int slice, QSize drawn) {
      log << QStringLiteral("cell %1").arg(slice);
      drawnSizes << drawn;
      EXPECT_TRUE(busy.BuildingSheet());
      EXPECT_TRUE(busy.BusyFlag());
      EXPECT_TRUE(hourglass);
      CellJob job;
      job.pixels = 90'000;
      job.make = [slice, bad = badSlices, cell = cell] {
        if (bad.contains(slice))
          throw std::runtime_error(QStringLiteral("Picture%1.png cannot be read.").arg(slice).toStdString());
        return cell.IsEmpty() ? testing::SolidCell(SliceColor(slice), 300, 300) : cell;
      };
      return job;
    };
    host.busy = &busy;
    host.ShowProgress = [this](const QString& text) { captions << text; };
    host.OpenInViewer = [this](const QString& path, const QString&) {
      opened << path;
      return true;
    };
    host.AskForViewer = [this](const QString& type) { log << "ask " + type; };
    host.autoSaveFile = TestPath("data/AutoSave.txt");
    host.dataFolder = TestPath("data");
    host.workFolder = TestPath("work");
    host.filesFolder = TestPath("files");
    return std::make_unique<SheetBuilder>(std::move(host));
  }

  // True when the builder says the sheet was made and handed to its output.
  bool Print(SheetSize size, bool pdf, bool viewer, QString ext = {}) {
    return builder->PrintOrn_Click({size, pdf, viewer, ext});
  }
  void TwoSlices() {
    for (std::size_t f = 0; f < 24; f += 2) faces[f] = 2;
  }

  ScriptedPrompts prompts;
  SheetState state;
  int pagesKeptMs = kPagesKeptMs;
  std::vector<std::int16_t> faces;
  QList<int> badSlices;
  SnapshotWriter snapshot;
  bool hourglass = false;
  BusyState busy{[this](bool on) { hourglass = on; }};
  QStringList captions;
  QStringList log;
  // The title dialog's answer, the title block's title and author and the cut-line colour.
  trinkora::testing::FakeDocumentServices document{log};
  QList<QSize> drawnSizes;
  KitImage cell;  // every slice's cell when set
  QStringList opened;
  BuilderPreview preview{faces, log, snapshot};
  std::unique_ptr<SheetBuilder> builder;
};

TEST_F(Builder, LargePdfOfTwoSlicesHasSixPagesAndRestoresTheWindow) {
  TwoSlices();
  Print(SheetSize::Large, true, true);
  EXPECT_TRUE(prompts.shown.empty()) << prompts.MessageTexts().join("|").toStdString();
  // Each slice's cell once, in the order of first appearance on faces 0 to 23; no slice is
  // selected, before or after.
  EXPECT_EQ(log, QStringList({"GetTitleAndAuthor", "ask application/pdf", "stop spin", "cell 2",
                              "cell 1"}));
  EXPECT_FALSE(busy.BuildingSheet());
  EXPECT_FALSE(hourglass);
  EXPECT_TRUE(state.TitleAuthorConfirmed);
  EXPECT_EQ(captions.mid(0, 6), QStringList({"Building Piece 1", "Building Piece 2", "Building Piece 3",
                                             "Building Piece 4", "Building Piece 5", "Building Piece 6"}));
  const QString pdf = TestPath("data/Ornament.pdf");
  EXPECT_EQ(opened, QStringList({pdf}));
  EXPECT_EQ(trinkora::testing::PageSizes(pdf), QStringList(6, "612 x 792"));
  const int w = 2102;
  for (const auto& picture : trinkora::testing::ListPictures(pdf)) {
    EXPECT_EQ(picture.encoding, "jpeg");
    EXPECT_EQ(picture.width, w);
    EXPECT_EQ(picture.height, w);
  }
  // Each page was encoded, and let go, as soon as its piece was made: the PDF holds the very
  // JPEGs of the pages the same sheet has as pictures, where they are kept.
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(builder->PieceImage(n).IsEmpty()) << n;
  const std::vector<QByteArray> inPdf = trinkora::testing::ExtractJpegs(pdf, TestPath("large-jpegs"));
  ASSERT_TRUE(Print(SheetSize::Large, false, true));
  ASSERT_EQ(builder->Pages().size(), 6u);
  EXPECT_TRUE(inPdf == EncodePageJpegs(builder->Pages()));
  // Every piece got its cut lines, and the letters of the piece table are there.
  ASSERT_EQ(builder->PieceImage(1).Width(), w);
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(Near(builder->PieceImage(n).Pixel(w - 1, w / 3), 0)) << n;
  EXPECT_FALSE(BoxOf(builder->PieceImage(3), kLabel, QRect(0, 0, w / 2, w / 2)).isEmpty());
}

TEST_F(Builder, PagesPerSizeAndSlices) {
  struct Case {
    SheetSize size;
    bool twoSlices;
    int pages;
  } cases[] = {{SheetSize::Standard, true, 1}, {SheetSize::Medium, true, 3}, {SheetSize::Medium, false, 1},
               {SheetSize::Large, false, 1}, {static_cast<SheetSize>(7), false, 1}};
  for (const Case& c : cases) {
    faces.assign(24, 1);
    if (c.twoSlices) TwoSlices();
    Print(c.size, true, true);
    EXPECT_EQ(trinkora::testing::ReadPdfInfo(TestPath("data/Ornament.pdf")).pages, c.pages)
        << static_cast<int>(c.size) << " " << c.twoSlices;
    EXPECT_EQ(builder->Pages().size(), static_cast<std::size_t>(c.pages));
    // A picture sheet has the same pages, a file each.
    const QString first = TestPath(QStringLiteral("files/%1-%2.png").arg(static_cast<int>(c.size)).arg(c.twoSlices));
    prompts.Text(first);
    Print(c.size, false, false, "png");
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(QFileInfo::exists(PageFileName(first, n)), n <= c.pages) << static_cast<int>(c.size) << " page " << n;
    if (c.pages > 1) {
      KitImage third;
      third.LoadFile(PageFileName(first, 3));
      EXPECT_EQ(third.Width(), builder->PieceImage(c.size == SheetSize::Medium ? 5 : 3).Width());
    }
  }
}

TEST_F(Builder, OnAFreshStartTheFoldersAreMadeAndTheSnapshotShows) {
  QDir(TestPath("data")).removeRecursively();
  QDir(TestPath("work")).removeRecursively();
  snapshot = [](const QString& file) {
    KitImage shot;
    shot.NewImage(320, 240, imaging::kWhite);
    shot.SetPenColor(0x0000FF);
    shot.FillRectangle(QPoint(100, 60), QPoint(220, 180));
    try {
      shot.SaveFile(file, imaging::SaveFormat::Bmp);
    } catch (const imaging::ImagingError&) {
      return false;
    }
    return true;
  };
  prompts.Text(TestPath("files/fresh.pdf"));
  Print(SheetSize::Standard, true, false);
  EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << prompts.MessageTexts().join("|").toStdString();
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(TestPath("files/fresh.pdf")).pages, 1);
  // The model fills the middle of the title block's square on piece 1.
  const QRect model = BoxOf(builder->PieceImage(1), 0x0000FF, QRect(0, 0, 526, 526));
  EXPECT_NEAR(model.left(), 132, 2);
  EXPECT_NEAR(model.width(), 263, 3);
  EXPECT_FALSE(QFileInfo::exists(TestPath("work/Pic3D.bmp")));
}

TEST_F(Builder, StandardPageLayoutWithCutLinesInTheChosenColour) {
  TwoSlices();
  document.cutLineColorIndex = 5;  // purple
  const QString png = TestPath("files/sheet.png");
  prompts.Text(png);
  Print(SheetSize::Standard, false, false, "png");
  EXPECT_FALSE(state.TitleAuthorConfirmed);
  KitImage page;
  page.LoadFile(png);
  const int w = 1052;
  ASSERT_EQ(page.Width(), 2 * w);
  ASSERT_EQ(page.Height(), 3 * w);
  const BgrColor purple = 0xC000C0;
  const QPoint onLines[] = {{w / 3, 0},     {w / 3, 3 * w - 1}, {0, w / 3},     {2 * w - 1, w / 3},
                            {w, 2 * w + 7}, {w + 9, w},         {9, 2 * w + 1}, {w, 3 * w - 2}};
  for (QPoint p : onLines) EXPECT_TRUE(Near(page.Pixel(p.x(), p.y()), purple)) << p.x() << "," << p.y();
  EXPECT_FALSE(Near(page.Pixel(w / 3, 4), purple));
  // The title block on piece 1, the QR block on piece 6 (bottom right of the page).
  EXPECT_FALSE(BoxOf(page, 0x000000, QRect(40, 20, w / 2 - 80, 120)).isEmpty());
  EXPECT_GT(BoxOf(page, 0x141414, QRect(w + 600, 2 * w + 600, 380, 380)).width(), 250);
  EXPECT_TRUE(BoxOf(page, 0x141414, QRect(600, 600, 380, 380)).isEmpty());
}

// Each finished piece is copied onto its page by the thread that finished it: the page holds
// every piece (its blocks included) pixel for pixel in its place, white nowhere else but under
// the cut lines.
TEST_F(Builder, EachPieceLiesOnItsPagePixelForPixel) {
  for (std::size_t f = 0; f < 24; ++f) faces[f] = static_cast<std::int16_t>(f % 5 + 1);
  for (SheetSize size : {SheetSize::Standard, SheetSize::Medium}) {
    ASSERT_TRUE(Print(size, false, true));
    const int w = builder->PieceImage(2).Width();
    const bool standard = size == SheetSize::Standard;
    for (int n = 2; n <= 6; ++n) {
      if (!standard && n % 2 == 1) continue;  // pieces 1, 3 and 5 are Medium's pages
      const QImage& page = builder->PieceImage(standard ? 1 : n - 1).Picture();
      const QPoint corner = standard ? QPoint((n - 1) % 2 * w, (n - 1) / 2 * w) : QPoint(0, w);
      ASSERT_EQ(page.size(), standard ? QSize(2 * w, 3 * w) : QSize(w, 2 * w));
      // The cut lines (3 pixels wide) are drawn over the pieces' edges.
      const QRect inside(corner + QPoint(3, 3), QSize(w - 6, w - 6));
      EXPECT_EQ(page.copy(inside), builder->PieceImage(n).Picture().copy(QRect(3, 3, w - 6, w - 6)))
          << "size " << static_cast<int>(size) << " piece " << n;
    }
  }
}

// Each cell is asked for at the size the pieces draw it, which the maker may decode its picture
// for; a cell made larger is shrunk to that size as soon as it is made, and the pieces are
// those the larger cell always gave.
TEST_F(Builder, CellsAreAskedForAtTheirDrawnSizeAndALargeCellGivesTheSamePieces) {
  const struct {
    SheetSize size;
    QSize drawn;
  } sizes[] = {{SheetSize::Standard, {743, 372}}, {SheetSize::Medium, {1114, 557}}, {SheetSize::Large, {1486, 743}}};
  for (const auto& c : sizes) {
    drawnSizes.clear();
    Print(c.size, true, true);
    EXPECT_EQ(drawnSizes, QList<QSize>({c.drawn})) << static_cast<int>(c.size);
  }
  TwoSlices();
  QImage large(2000, 1000, QImage::Format_RGB32);
  for (int y = 0; y < large.height(); ++y)
    for (int x = 0; x < large.width(); ++x)
      large.setPixel(x, y, qRgb(x * 255 / 2000, ((x / 50 + y / 50) % 2) * 255, y * 255 / 1000));
  cell.LoadPicture(large);
  Print(SheetSize::Standard, true, true);
  ASSERT_TRUE(prompts.shown.empty()) << prompts.MessageTexts().join("|").toStdString();
  const QImage fromLarge = builder->PieceImage(2).Picture();
  cell.Resample(743, 372);
  Print(SheetSize::Standard, true, true);
  EXPECT_EQ(builder->PieceImage(2).Picture(), fromLarge);
}

TEST_F(Builder, SinglePictureSheetCopiesPieceOneWithoutLettersOrCaption) {
  Print(SheetSize::Medium, true, true);
  EXPECT_TRUE(builder->SinglePictureSheet());
  EXPECT_TRUE(captions.isEmpty());
  EXPECT_EQ(builder->Pages().size(), 1u);
  const KitImage& p3 = builder->PieceImage(3);
  const int w = p3.Width();
  EXPECT_EQ(w, 1576);
  EXPECT_EQ(p3.Height(), 2 * w);
  for (int n : {1, 3, 5}) EXPECT_TRUE(BoxOf(builder->PieceImage(n), kLabel).isEmpty()) << n;
  // Piece 3 is a copy made before the title: no text in its top left quadrant; and no cut lines.
  EXPECT_TRUE(BoxOf(p3, 0x000000, QRect(0, 0, w / 2, w / 2)).isEmpty());
  EXPECT_FALSE(BoxOf(builder->PieceImage(1), 0x000000, QRect(0, 0, w / 2, w / 2)).isEmpty());
}

TEST_F(Builder, FacesWithoutASliceAreBlankAndHighSliceNumbersWork) {
  faces.assign(24, 0);
  faces[22] = 42;
  faces[19] = 99;
  Print(SheetSize::Large, true, true);
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(builder->DistinctSlices(), 2);
  EXPECT_EQ(trinkora::testing::ReadPdfInfo(TestPath("data/Ornament.pdf")).pages, 6);
  // Piece 6 has no slice on any face: white paper but for its cut lines (seen on the same
  // sheet as pictures, whose pages are kept).
  ASSERT_TRUE(Print(SheetSize::Large, false, true));
  const KitImage& p6 = builder->PieceImage(6);
  EXPECT_TRUE(Near(p6.Pixel(p6.Width() / 4, p6.Width() * 3 / 4), imaging::kWhite));
}

TEST_F(Builder, AnUnreadableSliceStopsTheBuildOnceAndRestoresEverything) {
  TwoSlices();
  faces[23] = 7;
  badSlices = {7};
  EXPECT_FALSE(Print(SheetSize::Standard, true, true));
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("slice 7"));
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("Picture7.png"));
  EXPECT_FALSE(QFileInfo::exists(TestPath("data/Ornament.pdf")));
  EXPECT_FALSE(busy.BuildingSheet());
  EXPECT_FALSE(hourglass);
  EXPECT_FALSE(state.TitleAuthorConfirmed);
}

// Cells are made side by side: of two failing slices the one the faces show first is named,
// once, whichever thread failed first.
TEST_F(Builder, OfSeveralFailingSlicesTheFirstIsReportedOnce) {
  TwoSlices();
  faces[9] = 8;
  faces[23] = 7;
  badSlices = {7, 8};
  EXPECT_FALSE(Print(SheetSize::Large, true, true));
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("slice 8"));
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("Picture8.png"));
  EXPECT_FALSE(busy.BuildingSheet());
  EXPECT_FALSE(QFileInfo::exists(TestPath("data/Ornament.pdf")));
}

// The cells start in the order of the pieces (piece 1 shows faces 22, 23, 18 and 19), yet of two
// failing slices the one the faces show first is named, though a failure stops the starting of
// the others: the slices before it are tried still.
TEST_F(Builder, TheFirstFailingSliceOfTheFacesIsNamedWhateverOrderTheCellsStartIn) {
  TwoSlices();
  faces[1] = 8;
  faces[22] = 7;
  badSlices = {7, 8};
  builder = MakeBuilder(false);
  EXPECT_FALSE(Print(SheetSize::Standard, true, true));
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("slice 8")) << prompts.MessageTexts()[0].toStdString();
  EXPECT_TRUE(prompts.MessageTexts()[0].contains("Picture8.png"));
}

// The desktop may look for its viewer while the sheet is built, for the type the output will
// hand it; a sheet saved under a name asks for none.
TEST_F(Builder, TheViewerIsAskedForAsTheBuildStarts) {
  const struct {
    bool pdf;
    bool viewer;
    const char* asked;
  } cases[] = {{true, true, "ask application/pdf"}, {false, true, "ask image/jpeg"},
               {true, false, nullptr}, {false, false, nullptr}};
  for (const auto& c : cases) {
    log.clear();
    if (!c.viewer) prompts.Text(TestPath(c.pdf ? "files/asked.pdf" : "files/asked.png"));
    Print(SheetSize::Standard, c.pdf, c.viewer, "png");
    EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << prompts.MessageTexts().join("|").toStdString();
    QStringList expected = {"GetTitleAndAuthor", "stop spin", "cell 1"};
    if (c.asked) expected.insert(1, c.asked);
    EXPECT_EQ(log, expected) << c.pdf << c.viewer;
  }
}

// The quadrants are made on several threads: the pages are those one thread makes, pixel for
// pixel, for every size; the captions still follow the pieces in order, and the 3D snapshot
// (the window's view) is taken on the builder's own thread.
TEST_F(Builder, OneThreadOrManyMakeTheSamePages) {
  for (std::size_t f = 0; f < 24; ++f) faces[f] = static_cast<std::int16_t>(f % 7 + 1);
  QList<std::thread::id> snapshotThreads;
  snapshot = [&snapshotThreads](const QString& file) {
    snapshotThreads << std::this_thread::get_id();
    KitImage shot;
    shot.NewImage(120, 90, imaging::kWhite);
    shot.SetPenColor(0xFF0000);
    shot.FillRectangle(QPoint(30, 20), QPoint(90, 70));
    shot.SaveFile(file, imaging::SaveFormat::Bmp);
    return true;
  };
  std::unique_ptr<SheetBuilder> serial = MakeBuilder(false);
  for (SheetSize size : {SheetSize::Standard, SheetSize::Medium, SheetSize::Large}) {
    ASSERT_TRUE(serial->PrintOrn_Click({size, true, true, {}}));
    QFile one(TestPath("data/Ornament.pdf"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    const QByteArray onePdf = one.readAll();
    one.close();
    captions.clear();
    ASSERT_TRUE(Print(size, true, true));
    EXPECT_EQ(captions.mid(0, 6), QStringList({"Building Piece 1", "Building Piece 2",
                                               "Building Piece 3", "Building Piece 4",
                                               "Building Piece 5", "Building Piece 6"}));
    QFile many(TestPath("data/Ornament.pdf"));
    ASSERT_TRUE(many.open(QIODevice::ReadOnly));
    EXPECT_EQ(many.readAll(), onePdf) << "size " << static_cast<int>(size);
    // The pieces themselves, as a picture sheet keeps them (a Large PDF lets its pages go).
    ASSERT_TRUE(serial->PrintOrn_Click({size, false, true, {}}));
    ASSERT_TRUE(Print(size, false, true));
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(builder->PieceImage(n).Picture(), serial->PieceImage(n).Picture())
          << "size " << static_cast<int>(size) << " piece " << n;
  }
  EXPECT_EQ(snapshotThreads, QList<std::thread::id>(12, std::this_thread::get_id()));
  // The title block holds the snapshot's red square.
  EXPECT_FALSE(BoxOf(builder->PieceImage(1), 0xFF0000, QRect(0, 0, 1051, 1051)).isEmpty());
}

// A Standard sheet's cells may hold more at once than a Large sheet's: with cells of 10
// million pixels each (a large photo's part), three run side by side for a Standard sheet
// (32 million) and two for a Large one (24 million), never more.
TEST_F(Builder, AStandardSheetMakesMoreCellsAtOnceThanALargeOne) {
  if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "fewer than three cores";
  for (std::size_t f = 0; f < 24; ++f) faces[f] = static_cast<std::int16_t>(f % 12 + 1);
  std::atomic<int> running = 0, most = 0;
  SheetHost host{prompts, state, preview, document};
  host.busy = &busy;
  host.dataFolder = TestPath("data");
  host.OpenInViewer = [](const QString&, const QString&) { return true; };
  host.CellFor = [&](int slice, QSize) {
    CellJob job;
    job.pixels = 10'000'000;
    job.make = [&, slice] {
      const int now = ++running;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      --running;
      return testing::SolidCell(SliceColor(slice), 300, 300);
    };
    return job;
  };
  SheetBuilder sized(std::move(host));
  for (const auto& [size, expected] : {std::pair{SheetSize::Standard, 3}, std::pair{SheetSize::Large, 2}}) {
    most = 0;
    ASSERT_TRUE(sized.PrintOrn_Click({size, true, true, {}}));
    EXPECT_EQ(most.load(), expected) << "size " << static_cast<int>(size);
  }
}

// A finished sheet's pages are memory the user pays for: they go when the keeping time's
// timer fires after the build, not before, and a build that follows before then starts
// without them.
TEST_F(Builder, ThePagesAreLetGoAWhileAfterTheBuild) {
  TwoSlices();
  Print(SheetSize::Large, false, true);
  QCoreApplication::processEvents();  // what is due now does not let them go
  ASSERT_FALSE(builder->PieceImage(6).IsEmpty());
  ASSERT_EQ(builder->Pages().size(), 6u);

  pagesKeptMs = 1;
  builder = MakeBuilder(true);
  Print(SheetSize::Large, false, true);
  ASSERT_FALSE(builder->PieceImage(6).IsEmpty());
  // The timer's event, and nothing else, lets them go.
  for (int i = 0; i < 1000 && !builder->PieceImage(6).IsEmpty(); ++i)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(builder->PieceImage(n).IsEmpty()) << n;
  EXPECT_TRUE(builder->Pages().empty());
  Print(SheetSize::Standard, true, true);
  EXPECT_EQ(builder->PieceImage(1).Height(), 3 * builder->PieceImage(2).Height());
  EXPECT_EQ(builder->Pages().size(), 1u);
}

TEST_F(Builder, CancelledAuthorDialogChangesNothing) {
  document.titleConfirmed = false;
  trinkora::testing::WriteFile(TestPath("data/AutoSave.txt"), "1\r\n");
  EXPECT_FALSE(Print(SheetSize::Large, true, true));
  EXPECT_EQ(log, QStringList({"GetTitleAndAuthor"}));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Builder, AutomaticSaveOnlyWithANonEmptyAutoSaveFile) {
  Print(SheetSize::Standard, false, true);
  EXPECT_FALSE(log.contains("silent save"));
  trinkora::testing::WriteFile(TestPath("data/AutoSave.txt"), "");
  Print(SheetSize::Standard, false, true);
  EXPECT_FALSE(log.contains("silent save"));
  trinkora::testing::WriteFile(TestPath("data/AutoSave.txt"), " 1\r\n");
  Print(SheetSize::Standard, false, true);
  EXPECT_EQ(log.indexOf("silent save"), log.lastIndexOf("GetTitleAndAuthor") + 1);
}

TEST_F(Builder, PublishingWritesTheModelAndThePagePngs) {
  EXPECT_TRUE(builder->PrintOrn_Click({SheetSize::Standard, false, false, "png"}, TestPath("work/pub")));
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(QImage(TestPath("work/pubP.png")).width(), 600);
  EXPECT_FALSE(state.TitleAuthorConfirmed);
}

// A sheet asked for while one builds (its cells call back into the window's event loop) is
// refused; the first goes on and the busy state is free again after it.
TEST_F(Builder, ASheetAskedForDuringABuildIsRefused) {
  bool nested = true;
  auto cellFor = [this, &nested](int, QSize) {
    nested = builder->PrintOrn_Click({SheetSize::Large, true, false, {}});
    CellJob job;
    job.pixels = 90'000;
    job.make = [] { return testing::SolidCell(SliceColor(1), 300, 300); };
    return job;
  };
  SheetHost host{prompts, state, preview, document};
  host.busy = &busy;
  host.CellFor = cellFor;
  host.dataFolder = TestPath("data");
  host.workFolder = TestPath("work");
  host.filesFolder = TestPath("files");
  host.OpenInViewer = [](const QString&, const QString&) { return true; };
  builder = std::make_unique<SheetBuilder>(std::move(host));
  EXPECT_TRUE(Print(SheetSize::Standard, true, true));
  EXPECT_FALSE(nested);
  EXPECT_FALSE(busy.BusyFlag());
  EXPECT_FALSE(busy.BuildingSheet());
  EXPECT_TRUE(Print(SheetSize::Standard, true, true));  // free again
}

TEST(SheetBuilderServices, CutLineColourFollowsTheIndex) {
  ScriptedPrompts prompts;
  SheetState state;
  trinkora::testing::StillPreview preview;
  QStringList log;
  trinkora::testing::FakeDocumentServices document{log};
  document.cutLineColorIndex = 2;
  SheetBuilder builder(SheetHost{prompts, state, preview, document});
  EXPECT_EQ(builder.GetCutLineColor(), 0xFFFF);
  document.cutLineColorIndex = 9;
  EXPECT_EQ(builder.GetCutLineColor(), 0);
}

}  // namespace
}  // namespace trinkora::sheets
