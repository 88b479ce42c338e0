#include "sheets/sheet_builder.h"

#include "common/at_scope_end.h"
#include "common/large_blocks.h"
#include "common/parallel.h"
#include "platform/desktop/prompts.h"
#include "sheets/build_schedule.h"
#include "sheets/page_jpeg.h"
#include "sheets/piece_picture.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace trinkora::sheets {

using imaging::KitImage;

namespace {

const QLatin1String kCrLf("\r\n");

// A failure already worded for the user.
class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where piece n (from 0) lies on the pages of a Standard or Medium sheet: the index of the
// piece whose place the page takes, and the piece's corner on it.
std::pair<std::size_t, QPoint> PagePlace(SheetSize size, std::size_t n, int w) {
  const int x = static_cast<int>(n % 2) * w;
  if (size == SheetSize::Standard) return {0, QPoint(x, static_cast<int>(n / 2) * w)};
  return {n - n % 2, QPoint(0, x)};
}

}  // namespace

SheetBuilder::SheetBuilder(SheetHost host) : host_(std::move(host)) {
  if (!host_.busy) host_.busy = &ownBusy_;
  idle_.setSingleShot(true);
  // A coarse timer may fire up to 5% early; the pages are kept the whole time.
  idle_.setTimerType(Qt::PreciseTimer);
  idle_.setInterval(host_.pagesKeptMs);
  QObject::connect(&idle_, &QTimer::timeout, [this] { ReleasePages(); });
}

void SheetBuilder::ReleasePages(bool returnToSystem) {
  pages_.clear();
  for (KitImage& piece : pieces_) piece = KitImage();
  for (KitImage& page : pageCanvas_) page = KitImage();
  for (QByteArray& jpeg : encoded_) jpeg = QByteArray();
  if (returnToSystem) ReturnFreedMemory();
}

void SheetBuilder::SetFolders(const QString& dataFolder, const QString& workFolder,
                              const QString& filesFolder, const QString& autoSaveFile) {
  host_.dataFolder = dataFolder;
  host_.workFolder = workFolder;
  host_.filesFolder = filesFolder;
  host_.autoSaveFile = autoSaveFile;
}

std::int32_t SheetBuilder::GetCutLineColor() const {
  return CutLineColor(host_.document.CutLineColorIndex());
}

void SheetBuilder::DrawJPGLine(KitImage& image, int x1, int y1, int x2, int y2) {
  sheets::DrawJPGLine(image, x1, y1, x2, y2);
}

void SheetBuilder::AddTitleBlock() {
  host_.preview.SaveSheetSnapshot(host_.workFolder + "/Pic3D.bmp");
}

TitleBlockInput SheetBuilder::TitleInput() const {
  return {host_.document.OrnamentTitle(), host_.document.OrnamentAuthor(),
          host_.workFolder + "/Pic3D.bmp", publishPrefix_,
          [&preview = host_.preview](const QString& file) {
            return preview.SaveSheetSnapshot(file);
          },
          host_.measure};
}

bool SheetBuilder::PrintOrn_Click(const SheetRequest& request, const QString& publishPrefix) {
  if (host_.busy->BuildingSheet()) return false;  // a build is under way
  request_ = request;
  publishPrefix_ = publishPrefix;
  if (!host_.document.GetTitleAndAuthor()) return false;
  const QFileInfo autoSave(host_.autoSaveFile);
  if (!host_.autoSaveFile.isEmpty() && autoSave.isFile() && autoSave.size() > 0 &&
      host_.SaveOrnament) {
    host_.SaveOrnament(/*silentSave=*/true);
  }

  const QString viewerType = ViewerType(request_);
  if (!viewerType.isEmpty() && host_.AskForViewer) host_.AskForViewer(viewerType);
  const BusyScope busy(*host_.busy, BusyWith::Sheet);
  // The build starts from what the program really holds: the last sheet's pages are let go
  // here, and the blocks the heaps keep are handed back by the builder's thread as the first
  // cells start on the others (MakeCellsAndPieces).
  idle_.stop();
  ReleasePages(false);
  // Whatever happens below, the window gets its caption and pointer back as the busy state
  // ends (the cells are made without selecting any slice, so the current slice and the views
  // never change).
  AtScopeEnd restore([&] {
    for (KitImage& cell : CellImageCache) cell = KitImage();
    for (KitImage& page : pageCanvas_) page = KitImage();  // a failed build's
    ReturnFreedMemory();
    idle_.start();
  });
  host_.preview.StopSpin();
  try {
    Build();
    return true;
  } catch (const SheetError& e) {
    host_.prompts.Msg(QString::fromStdString(e.what()));
  } catch (const std::exception& e) {
    host_.prompts.Msg(QStringLiteral("The ornament sheet could not be made.") + kCrLf +
                      QString::fromStdString(e.what()));
  }
  return false;
}

void SheetBuilder::Build() {
  const SheetGeometry size = GeometryFor(request_.SheetSize);
  pages_.clear();
  cutColor_ = GetCutLineColor();
  const std::vector<int> slices = GatherSlices();
  distinctSlices_ = static_cast<int>(slices.size());
  singlePictureSheet_ = distinctSlices_ == 1;
  const bool large = request_.SheetSize != SheetSize::Standard &&
                     request_.SheetSize != SheetSize::Medium;
  // Each piece of a Large sheet is a page of its own: for a PDF, which needs only the pages'
  // JPEGs, a page is finished and encoded as soon as its piece is made, and its pixels let go,
  // so the six pages are never held together.
  encodeEarly_ = large && !singlePictureSheet_ && request_.SheetAsPDF;
  composeEarly_ = !large && !singlePictureSheet_;
  try {
    MakeCellsAndPieces(slices, CellDrawnSize(size.piecePixels), size);
  } catch (...) {
    distinctSlices_ = 0;
    throw;
  }
  Compose();

  // A picture sheet has the same pages as a PDF, one file each.
  std::vector<const KitImage*> pages;
  if (singlePictureSheet_ || request_.SheetSize == SheetSize::Standard) {
    pages = {&pieces_[0]};
  } else if (request_.SheetSize == SheetSize::Medium) {
    pages = {&pieces_[0], &pieces_[2], &pieces_[4]};
  } else {
    for (const KitImage& piece : pieces_) pages.push_back(&piece);
  }
  pages_ = pages;
  OutputHost output{host_.prompts,     host_.OpenInViewer, host_.dataFolder,
                    host_.filesFolder, publishPrefix_,      host_.workFolder};
  std::vector<QByteArray> encoded;
  if (encodeEarly_) encoded.assign(encoded_.begin(), encoded_.end());
  for (QByteArray& jpeg : encoded_) jpeg = QByteArray();
  if (OutputSheet(request_, pages, output, encoded)) host_.state.TitleAuthorConfirmed = true;
}

void SheetBuilder::CutLines(KitImage& page, int w, int columns, int rows) {
  page.SetLineWidth(3);
  page.SetPenColor(cutColor_);
  const int right = columns * w;
  const int bottom = rows * w;
  DrawJPGLine(page, 0, 0, right, 0);
  DrawJPGLine(page, 0, bottom - 1, right, bottom - 1);
  DrawJPGLine(page, 0, 0, 0, bottom);
  DrawJPGLine(page, right - 1, 0, right - 1, bottom);
  for (int c = 1; c < columns; ++c) DrawJPGLine(page, c * w, 0, c * w, bottom);
  for (int r = 1; r < rows; ++r) DrawJPGLine(page, 0, r * w, right, r * w);
}

void SheetBuilder::FinishEarlyPage(std::size_t n) {
  KitImage& page = pieces_[n];
  if (n == 0 || distinctSlices_ >= 2) CutLines(page, page.Width(), 1, 1);
  encoded_[n] = EncodePageJpeg(page, pieces_.size());
  page = KitImage();
}

std::vector<int> SheetBuilder::GatherSlices() {
  CellCached.fill(false);
  FacesPerSlice.fill(0);
  for (auto& left : quadrantsLeft_) left = 0;
  faceSlices_ = host_.preview.FaceSlices();
  faceSlices_.resize(24, 0);  // a face without a slice is blank paper
  std::vector<int> slices;  // in the order of first appearance on the faces
  for (std::int16_t& slice : faceSlices_) {
    if (slice < 1 || slice > kMaxSlices) {
      slice = 0;
      continue;
    }
    if (FacesPerSlice[static_cast<std::size_t>(slice)]++ == 0) slices.push_back(slice);
  }
  for (const PieceRow& row : kPieceTable)
    for (int quadrant = 1; quadrant <= 4; ++quadrant)
      for (int slice : SlicesOfQuadrant(row, quadrant))
        if (slice > 0) ++quadrantsLeft_[static_cast<std::size_t>(slice)];
  return slices;
}

struct SheetBuilder::PieceWork {
  std::array<KitImage, 4> quadrants;
  std::atomic<int> left{4};
  std::atomic<bool> done{false};
};

struct SheetBuilder::CellTask {
  int slice;
  CellJob work;
  std::exception_ptr failure;
  bool empty = false;
  bool tried = false;
};

struct SheetBuilder::BuildRun {
  explicit BuildRun(const SheetGeometry& geometry) : size(geometry) {}
  const SheetGeometry& size;
  const QImage qr = QRPicture();
  std::array<PieceWork, 6> pieces;
  BuildSchedule* schedule = nullptr;
  std::atomic<bool> drawing{false};  // a quadrant has started
  int captions = 0;
  bool titled = false;
};

// A cell larger than the pieces draw it is shrunk to that size on its own thread (the same
// resampling the piece would do), so the cells kept for the pieces are small whatever the
// pictures. False when the cell could not be made.
bool SheetBuilder::MakeCell(CellTask& task, QSize drawn) {
  task.tried = true;
  KitImage cell;
  try {
    if (task.work.make) cell = task.work.make();
    if (!cell.IsEmpty() &&
        qint64(cell.Width()) * cell.Height() > qint64(drawn.width()) * drawn.height())
      cell.Resample(drawn.width(), drawn.height());
  } catch (...) {
    task.failure = std::current_exception();
    return false;
  }
  task.empty = cell.IsEmpty();
  CellImageCache[static_cast<std::size_t>(task.slice)] = std::move(cell);
  return !task.empty;
}

// Of the cells that could not be made, the first in the order of the slices is reported: one
// whose picture could not be used before one that gave no picture. A failure stops the pool
// before every cell is tried, so the cells before the first failing one that were not tried
// are made here first: one of them may fail too.
void SheetBuilder::ReportFailedCell(std::vector<CellTask>& cells, QSize drawn) {
  const auto failing = std::find_if(cells.begin(), cells.end(), [](const CellTask& task) {
    return task.failure || task.empty;
  });
  if (failing == cells.end()) return;
  for (auto task = cells.begin(); task != failing; ++task)
    if (!task->tried && !MakeCell(*task, drawn)) break;
  for (const CellTask& task : cells) {
    if (!task.failure) continue;
    try {
      std::rethrow_exception(task.failure);
    } catch (const std::exception& e) {
      throw SheetError(QStringLiteral("The ornament sheet could not be made: the picture of "
                                      "slice %1 could not be used.")
                           .arg(task.slice)
                           .toStdString() +
                       "\r\n" + e.what());
    }
  }
  for (const CellTask& task : cells)
    if (task.empty)
      throw SheetError(QStringLiteral("The ornament sheet could not be made: slice %1 has no "
                                      "picture.")
                           .arg(task.slice)
                           .toStdString());
}

// The cells in the order the pieces draw them (piece 1's faces first, then piece 2's ...), as
// indexes into cells (in the order of the slices): the pieces, and piece 1 with its title
// block, are then finished one after the other while the later cells are made.
std::vector<std::size_t> SheetBuilder::CellsInPieceOrder(
    const std::array<std::size_t, kMaxSlices + 1>& cellOf) const {
  std::vector<std::size_t> order;
  std::array<bool, kMaxSlices + 1> queued{};
  for (const PieceRow& row : kPieceTable)
    for (int face : row.faces) {
      const auto slice = static_cast<std::size_t>(faceSlices_[static_cast<std::size_t>(face)]);
      if (slice == 0 || queued[slice] || cellOf[slice] == BuildSchedule::kNoCell) continue;
      queued[slice] = true;
      order.push_back(cellOf[slice]);
    }
  return order;
}

std::array<int, 2> SheetBuilder::SlicesOfQuadrant(const PieceRow& row, int quadrant) const {
  static constexpr std::size_t kFaces[4][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}};  // A/C, B/D ...
  const auto& faces = kFaces[quadrant - 1];
  const int upper = faceSlices_[static_cast<std::size_t>(row.faces[faces[0]])];
  const int lower = faceSlices_[static_cast<std::size_t>(row.faces[faces[1]])];
  return {upper, lower == upper ? 0 : lower};
}

FaceCells SheetBuilder::CellsOf(const PieceRow& row) const {
  FaceCells cells{};
  for (std::size_t i = 0; i < 4; ++i) {
    const int slice = faceSlices_[static_cast<std::size_t>(row.faces[i])];
    cells[i] = slice > 0 ? &CellImageCache[static_cast<std::size_t>(slice)] : nullptr;
  }
  return cells;
}

void SheetBuilder::AddBlocks(int piece, const SheetGeometry& size, const QImage& qr) {
  if (piece == 1) sheets::AddTitleBlock(pieces_[0], size.blockCode, TitleInput());
  if (piece == size.qrPiece)
    AddQRBlock(pieces_[static_cast<std::size_t>(piece - 1)], size.blockCode, qr);
}

// On the builder's thread only: the "Building Piece" captions of the pieces finished in
// order, and the title block (which takes the 3D snapshot) as soon as piece 1 is done.
void SheetBuilder::ReportPieces(BuildRun& run) {
  auto& pieces = run.pieces;
  while (run.captions < 6 && (run.captions == 0 ? run.drawing.load()
                                                : pieces[static_cast<std::size_t>(run.captions - 1)].done.load())) {
    ++run.captions;
    if (host_.ShowProgress) host_.ShowProgress(QStringLiteral("Building Piece %1").arg(run.captions));
  }
  if (!run.titled && pieces[0].done) {
    run.titled = true;
    AddBlocks(1, run.size, run.qr);
    if (encodeEarly_) FinishEarlyPage(0);
    PlaceOnPage(0);
  }
}

// Quadrant i of the 24 (piece i / 4); the thread that draws a piece's last quadrant puts the
// piece together and draws its QR block, and tells the builder's thread.
void SheetBuilder::DrawQuadrant(BuildRun& run, std::size_t i) {
  const std::size_t n = i / 4;
  const int quadrant = static_cast<int>(i % 4) + 1;
  const PieceRow& row = kPieceTable[n];
  PieceWork& work = run.pieces[n];
  run.drawing = true;
  MakeQuadrant(work.quadrants[i % 4], quadrant, CellsOf(row), row, run.size.piecePixels, false);
  // A cell is released with the last quadrant drawn from it.
  for (int slice : SlicesOfQuadrant(row, quadrant))
    if (slice > 0 && --quadrantsLeft_[static_cast<std::size_t>(slice)] == 0)
      CellImageCache[static_cast<std::size_t>(slice)] = KitImage();
  if (--work.left > 0) return;
  JoinQuadrants(pieces_[n], work.quadrants);
  work.quadrants = {};
  // The piece is kept to the end: beside the cells still to be made, the work still to start
  // has that much less.
  run.schedule->Hold(qint64(pieces_[n].Width()) * pieces_[n].Height());
  if (n > 0) AddBlocks(static_cast<int>(n) + 1, run.size, run.qr);
  if (n > 0 && encodeEarly_) FinishEarlyPage(n);
  if (n > 0) PlaceOnPage(n);
  work.done = true;
  run.schedule->Wake();
}

// The cells and the pieces' quadrants are made in one pool of the program's worker threads
// (BuildSchedule): the cells start in the order of the slices while the work under way stays
// within kCellPixelBudget (kStandardCellPixelBudget for a Standard sheet), and each quadrant
// (about 2.25 times the piece's pixels: its two faces, the joined pair and its turn) as soon
// as its two cells are made, so the pieces are drawn while the last photos are still being
// decoded. A failure stops the starting of more; the first failing slice in the order of the
// slices is the one reported. This thread works in the pool too and, between its tasks, shows
// the captions and draws the title block.
void SheetBuilder::MakeCellsAndPieces(const std::vector<int>& slices, QSize drawn,
                                      const SheetGeometry& size) {
  std::vector<CellTask> cells;
  std::array<std::size_t, kMaxSlices + 1> cellOf;
  cellOf.fill(BuildSchedule::kNoCell);
  for (int slice : slices) {
    // A failure leaves no picture behind: a stale cell of another slice is never used.
    CellImageCache[static_cast<std::size_t>(slice)] = KitImage();
    cellOf[static_cast<std::size_t>(slice)] = cells.size();
    cells.push_back({slice, host_.CellFor ? host_.CellFor(slice, drawn) : CellJob{}, nullptr});
  }
  // The schedule's cells are the cells in the order the pieces draw them.
  const std::vector<std::size_t> order = CellsInPieceOrder(cellOf);
  std::vector<std::size_t> place(cells.size(), BuildSchedule::kNoCell);
  std::vector<qint64> pixels;
  for (std::size_t k = 0; k < order.size(); ++k) {
    place[order[k]] = k;
    pixels.push_back(cells[order[k]].work.pixels);
  }
  auto placeOf = [&](int slice) {
    const std::size_t cell = cellOf[static_cast<std::size_t>(slice)];
    return cell == BuildSchedule::kNoCell ? cell : place[cell];
  };
  std::vector<std::array<std::size_t, 2>> quadrantCells;
  if (!singlePictureSheet_)
    for (const PieceRow& row : kPieceTable)
      for (int quadrant = 1; quadrant <= 4; ++quadrant) {
        const std::array<int, 2> two = SlicesOfQuadrant(row, quadrant);
        quadrantCells.push_back({placeOf(two[0]), placeOf(two[1])});
      }
  // A Large sheet's quadrant holds about as much as four cells: its quadrants wait for the
  // cells, as its pages are large too.
  const qint64 perQuadrant = 9 * qint64(size.piecePixels) * size.piecePixels / 4;
  const qint64 budget =
      request_.SheetSize == SheetSize::Standard ? kStandardCellPixelBudget : kCellPixelBudget;
  BuildSchedule schedule(std::move(pixels), quadrantCells, perQuadrant, budget,
                         perQuadrant > budget / 4);
  BuildRun run(size);
  run.schedule = &schedule;
  cellsMade_ = order.empty();
  piecesWaiting_.clear();
  std::mutex failLock;
  std::exception_ptr failure;
  const std::size_t tasks = order.size() + quadrantCells.size();
  RunWorkers(tasks, host_.parallel ? WorkThreads(tasks) : 1u, [&](WorkQueue&, unsigned worker) {
    if (worker == 0) ReturnFreedMemory();
    for (;;) {
      const BuildSchedule::Task task = schedule.Next(worker);
      if (task.kind == BuildSchedule::Kind::kEnd) return;
      bool failed = false;
      try {
        if (task.kind == BuildSchedule::Kind::kCell)
          failed = !MakeCell(cells[order[task.index]], drawn);
        else if (task.kind == BuildSchedule::Kind::kQuadrant) DrawQuadrant(run, task.index);
        if (worker == 0 && !singlePictureSheet_) ReportPieces(run);
      } catch (...) {
        failed = true;
        const std::lock_guard<std::mutex> held(failLock);
        if (!failure) failure = std::current_exception();
      }
      // The decodes' smaller blocks, freed in the heaps of the threads that made the cells,
      // are handed back as soon as the last cell is made.
      if (schedule.Finish(task, failed)) {
        ReturnFreedMemory();
        OpenPages();
      }
    }
  });
  ReportFailedCell(cells, drawn);
  if (failure) std::rethrow_exception(failure);
  OpenPages();  // nothing waits unless no cell was made
  for (int slice : slices) CellCached[static_cast<std::size_t>(slice)] = true;
  if (singlePictureSheet_) {
    MakeACellPic(pieces_[0], CellsOf(kPieceTable[0]), kPieceTable[0], size.piecePixels, true);
    for (std::size_t n = 1; n < pieces_.size(); ++n) pieces_[n].LoadImage(pieces_[0]);
    for (int piece = 1; piece <= 6; ++piece) AddBlocks(piece, size, run.qr);
    return;
  }
  ReportPieces(run);  // the captions and the title block not reached while the pieces were made
}

// A finished piece (with its blocks) is copied onto its page at once, by the thread that
// finished it, the page made when its first piece is done: the pieces' copies run side by
// side, each into its own part of the page, instead of one after the other at the end.
void SheetBuilder::PlaceOnPage(std::size_t n) {
  if (!composeEarly_) return;
  const KitImage& piece = pieces_[n];
  const int w = piece.Width();
  const auto [page, corner] = PagePlace(request_.SheetSize, n, w);
  KitImage* canvas = nullptr;
  {
    const std::lock_guard<std::mutex> held(pageLock_);
    if (!cellsMade_) {
      piecesWaiting_.push_back(n);
      return;
    }
    canvas = &pageCanvas_[page];
    // The pieces cover the whole page, so it needs no paint of its own.
    if (canvas->IsEmpty())
      canvas->LoadPicture(request_.SheetSize == SheetSize::Standard
                              ? QImage(2 * w, 3 * w, QImage::Format_RGB32)
                              : QImage(w, 2 * w, QImage::Format_RGB32));
  }
  const QImage& from = piece.Picture();
  const QImage& to = canvas->Picture();
  // Written in place: the page is not shared, and each thread writes only its own piece's part.
  auto* bits = const_cast<uchar*>(to.constBits());
  for (int y = 0; y < from.height(); ++y)
    std::memcpy(bits + qsizetype(corner.y() + y) * to.bytesPerLine() + qsizetype(corner.x()) * 4,
                from.constScanLine(y), static_cast<std::size_t>(from.width()) * 4);
}

// The pages are made only once the last cell is made, when the cells' decodes have let their
// memory go: the pieces finished before then are placed now.
void SheetBuilder::OpenPages() {
  std::vector<std::size_t> waiting;
  {
    const std::lock_guard<std::mutex> held(pageLock_);
    cellsMade_ = true;
    waiting.swap(piecesWaiting_);
  }
  for (std::size_t n : waiting) PlaceOnPage(n);
}

void SheetBuilder::Compose() {
  if (encodeEarly_) return;  // every page had its cut lines before it was encoded
  if (composeEarly_) {
    for (std::size_t n = 0; n < pageCanvas_.size(); ++n)
      if (!pageCanvas_[n].IsEmpty()) pieces_[n] = std::exchange(pageCanvas_[n], KitImage());
  }
  KitImage& p1 = pieces_[0];
  const int w = composeEarly_ ? pieces_[1].Width() : p1.Width();
  auto cutLines = [this, w](KitImage& page, int columns, int rows) {
    CutLines(page, w, columns, rows);
  };
  const bool several = distinctSlices_ >= 2;
  switch (request_.SheetSize) {
    case SheetSize::Standard:
      if (!composeEarly_) {
        p1.ResizeCanvas(2 * w, 3 * w, imaging::kWhite, 0, 0);
        for (std::size_t n = 1; n < 6; ++n) {
          const QPoint at = PagePlace(SheetSize::Standard, n, w).second;
          p1.PlaceImage(pieces_[n], at.x(), at.y());
        }
      }
      cutLines(p1, 2, 3);
      break;
    case SheetSize::Medium:
      for (std::size_t n = 0; n < 6 && !composeEarly_; n += 2) {
        pieces_[n].ResizeCanvas(w, 2 * w, imaging::kWhite, 0, 0);
        pieces_[n].PlaceImage(pieces_[n + 1], 0, w);
      }
      cutLines(p1, 1, 2);
      if (several) {
        cutLines(pieces_[2], 1, 2);
        cutLines(pieces_[4], 1, 2);
      }
      break;
    default:
      cutLines(p1, 1, 1);
      if (several)
        for (std::size_t n = 1; n < 6; ++n) cutLines(pieces_[n], 1, 1);
      break;
  }
}

}  // namespace trinkora::sheets
