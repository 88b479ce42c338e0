#include "sheets/sheet_builder.h"

#include "common/at_scope_end.h"
#include "common/large_blocks.h"
#include "common/parallel.h"
#include "platform/desktop/prompts.h"
#include "sheets/page_jpeg.h"
#include "sheets/piece_picture.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace trinkora::sheets {

using imaging::KitImage;

namespace {

const QLatin1String kCrLf("\r\n");

// A failure already worded for the user.
class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

SheetBuilder::SheetBuilder(SheetHost host) : host_(std::move(host)) {
  if (!host_.busy) host_.busy = &ownBusy_;
  idle_.setSingleShot(true);
  // A coarse timer may fire up to 5% early; the pages are kept the whole time.
  idle_.setTimerType(Qt::PreciseTimer);
  idle_.setInterval(host_.pagesKeptMs);
  QObject::connect(&idle_, &QTimer::timeout, [this] { ReleasePages(); });
}

void SheetBuilder::ReleasePages() {
  pages_.clear();
  for (KitImage& piece : pieces_) piece = KitImage();
  for (QByteArray& jpeg : encoded_) jpeg = QByteArray();
  ReturnFreedMemory();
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
          host_.workFolder + "/Pic3D.bmp", host_.state.PublishPrefix,
          [&preview = host_.preview](const QString& file) {
            return preview.SaveSheetSnapshot(file);
          },
          host_.measure};
}

bool SheetBuilder::PrintOrn_Click(const SheetRequest& request) {
  SheetState& state = host_.state;
  if (host_.busy->BuildingSheet()) return false;  // a build is under way
  request_ = request;
  if (!host_.document.GetTitleAndAuthor()) return false;
  const QFileInfo autoSave(host_.autoSaveFile);
  if (!host_.autoSaveFile.isEmpty() && autoSave.isFile() && autoSave.size() > 0 &&
      host_.SaveOrnament) {
    state.SilentSave = true;
    AtScopeEnd clearSilent([&] { state.SilentSave = false; });
    host_.SaveOrnament();
  }

  const QString viewerType = ViewerType(request_);
  if (!viewerType.isEmpty() && host_.AskForViewer) host_.AskForViewer(viewerType);
  const QString caption = host_.Caption ? host_.Caption() : QString();
  const BusyScope busy(*host_.busy, BusyWith::Sheet);
  // The build starts from what the program really holds: the last sheet's pages and the
  // blocks the heaps keep are handed back first.
  idle_.stop();
  ReleasePages();
  // Whatever happens below, the window gets its caption and pointer back (the cells are made
  // without selecting any slice, so the current slice and the views never change).
  AtScopeEnd restore([&] {
    for (KitImage& cell : CellImageCache) cell = KitImage();
    ReturnFreedMemory();
    idle_.start();
    if (host_.SetCaption && host_.Caption && host_.Caption() != caption) host_.SetCaption(caption);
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
  host_.state.SheetPiecePixels = size.piecePixels;
  pages_.clear();
  cutColor_ = GetCutLineColor();
  GatherCells(CellDrawnSize(size.piecePixels));
  // The decodes' smaller blocks, freed in the heaps of the threads that made the cells, are
  // handed back before the pieces need theirs.
  ReturnFreedMemory();
  singlePictureSheet_ = distinctSlices_ == 1;
  const bool large = request_.SheetSize != SheetSize::Standard &&
                     request_.SheetSize != SheetSize::Medium;
  // Each piece of a Large sheet is a page of its own: for a PDF, which needs only the pages'
  // JPEGs, a page is finished and encoded as soon as its piece is made, and its pixels let go,
  // so the six pages are never held together.
  encodeEarly_ = large && !singlePictureSheet_ && request_.SheetAsPDF;
  BuildPieces(size);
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
  OutputHost output{host_.prompts,     host_.OpenInViewer,        host_.dataFolder,
                    host_.filesFolder, host_.state.PublishPrefix, host_.workFolder};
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

void SheetBuilder::GatherCells(QSize drawn) {
  CellCached.fill(false);
  FacesPerSlice.fill(0);
  for (auto& left : quadrantsLeft_) left = 0;
  distinctSlices_ = 0;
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
  MakeCells(slices, drawn);
  for (int slice : slices) {
    if (CellImageCache[static_cast<std::size_t>(slice)].IsEmpty())
      throw SheetError(QStringLiteral("The ornament sheet could not be made: slice %1 has no "
                                      "picture.")
                           .arg(slice)
                           .toStdString());
    CellCached[static_cast<std::size_t>(slice)] = true;
  }
  distinctSlices_ = static_cast<int>(slices.size());
}

// The cells are made on several threads, started in the order of the slices while the jobs
// under way stay within kCellPixelBudget; a failure stops the starting of more, and the first
// failing slice in that order is the one reported. A cell larger than the pieces draw it is
// shrunk to that size on its own thread (the same resampling the piece would do), so the
// cells kept for the pieces are small whatever the pictures.
void SheetBuilder::MakeCells(const std::vector<int>& slices, QSize drawn) {
  struct Job {
    int slice;
    CellJob work;
    std::exception_ptr failure;
  };
  std::vector<Job> jobs;
  for (int slice : slices) {
    // A failure leaves no picture behind: a stale cell of another slice is never used.
    CellImageCache[static_cast<std::size_t>(slice)] = KitImage();
    jobs.push_back({slice, host_.CellFor ? host_.CellFor(slice, drawn) : CellJob{}, nullptr});
  }
  // Indexes are handed out in order and each job waits for its turn, so the cells start in
  // the order of the slices.
  std::mutex lock;
  std::condition_variable freed;
  std::size_t started = 0;
  qint64 inFlight = 0;
  bool failed = false;
  auto worker = [&](WorkQueue& queue, unsigned) {
    for (std::size_t i; queue.Next(i);) {
      Job& job = jobs[i];
      const qint64 pixels = std::max<qint64>(job.work.pixels, 0);
      std::unique_lock<std::mutex> held(lock);
      freed.wait(held, [&] {
        return failed || (started == i && (inFlight == 0 || inFlight + pixels <= kCellPixelBudget));
      });
      ++started;
      freed.notify_all();
      if (failed) continue;
      inFlight += pixels;
      held.unlock();
      KitImage cell;
      std::exception_ptr failure;
      try {
        if (job.work.make) cell = job.work.make();
        if (!cell.IsEmpty() &&
            qint64(cell.Width()) * cell.Height() > qint64(drawn.width()) * drawn.height())
          cell.Resample(drawn.width(), drawn.height());
      } catch (...) {
        failure = std::current_exception();
      }
      held.lock();
      inFlight -= pixels;
      job.failure = failure;
      if (failure) {
        failed = true;
        queue.Stop();
      } else {
        CellImageCache[static_cast<std::size_t>(job.slice)] = std::move(cell);
      }
      freed.notify_all();
    }
  };
  RunWorkers(jobs.size(), host_.parallel ? WorkThreads(jobs.size()) : 1u, worker);
  for (const Job& job : jobs) {
    if (!job.failure) continue;
    try {
      std::rethrow_exception(job.failure);
    } catch (const std::exception& e) {
      throw SheetError(QStringLiteral("The ornament sheet could not be made: the picture of "
                                      "slice %1 could not be used.")
                           .arg(job.slice)
                           .toStdString() +
                       "\r\n" + e.what());
    }
  }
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

// The 24 quadrants of the six pieces are independent: they are made on the program's worker
// threads, as many at once as kCellPixelBudget holds (a quadrant's drawing holds about 2.25
// times the piece's pixels: its two faces, the joined pair and its turn), the piece put
// together by whichever thread finishes its last quadrant, the QR block drawn there too. This
// thread takes quadrants as well, and between them shows the "Building Piece" captions as the
// pieces finish and draws the title block (which takes the 3D snapshot) as soon as piece 1 is
// done, while the others are still being made.
void SheetBuilder::BuildPieces(const SheetGeometry& size) {
  const QImage qr = QRPicture();
  if (singlePictureSheet_) {
    MakeACellPic(pieces_[0], CellsOf(kPieceTable[0]), kPieceTable[0], size.piecePixels, true);
    for (std::size_t n = 1; n < pieces_.size(); ++n) pieces_[n].LoadImage(pieces_[0]);
    for (int piece = 1; piece <= 6; ++piece) AddBlocks(piece, size, qr);
    return;
  }
  struct PieceWork {
    std::array<KitImage, 4> quadrants;
    std::atomic<int> left{4};
    std::atomic<bool> done{false};
  };
  std::array<PieceWork, 6> work;
  std::mutex failLock;
  std::exception_ptr failure;
  int captions = 0;
  bool titled = false;
  // On this thread only: the captions of the pieces reached, and the title block.
  auto report = [&] {
    while (captions < 6 && (captions == 0 || work[static_cast<std::size_t>(captions - 1)].done)) {
      ++captions;
      if (host_.SetCaption) host_.SetCaption(QStringLiteral("Building Piece %1").arg(captions));
    }
    if (!titled && work[0].done) {
      titled = true;
      AddBlocks(1, size, qr);
      if (encodeEarly_) FinishEarlyPage(0);
    }
  };
  auto quadrantJob = [&](std::size_t i) {
    const std::size_t n = i / 4;
    const int quadrant = static_cast<int>(i % 4) + 1;
    const PieceRow& row = kPieceTable[n];
    MakeQuadrant(work[n].quadrants[i % 4], quadrant, CellsOf(row), row, size.piecePixels, false);
    // A cell is released with the last quadrant drawn from it.
    for (int slice : SlicesOfQuadrant(row, quadrant))
      if (slice > 0 && --quadrantsLeft_[static_cast<std::size_t>(slice)] == 0)
        CellImageCache[static_cast<std::size_t>(slice)] = KitImage();
    if (--work[n].left > 0) return;
    JoinQuadrants(pieces_[n], work[n].quadrants);
    work[n].quadrants = {};
    if (n > 0) AddBlocks(static_cast<int>(n) + 1, size, qr);
    if (n > 0 && encodeEarly_) FinishEarlyPage(n);
    work[n].done = true;
  };
  const qint64 perQuadrant = 9 * qint64(size.piecePixels) * size.piecePixels / 4;
  const std::size_t jobs = 4 * work.size();
  const unsigned threads =
      host_.parallel ? static_cast<unsigned>(std::min<qint64>(
                           WorkThreads(jobs), std::max<qint64>(kCellPixelBudget / perQuadrant, 1)))
                     : 1u;
  RunWorkers(jobs, threads, [&](WorkQueue& queue, unsigned worker) {
    // A failure stops the handing out of quadrants; the first one is reported.
    auto guarded = [&](auto&& step) {
      try {
        step();
      } catch (...) {
        const std::lock_guard<std::mutex> held(failLock);
        if (!failure) failure = std::current_exception();
        queue.Stop();
      }
    };
    if (worker == 0) guarded(report);
    for (std::size_t i; queue.Next(i);) {
      guarded([&] { quadrantJob(i); });
      if (worker == 0) guarded(report);
    }
  });
  if (failure) std::rethrow_exception(failure);
  report();  // the captions and the title block not reached while the quadrants were made
}

void SheetBuilder::Compose() {
  if (encodeEarly_) return;  // every page had its cut lines before it was encoded
  KitImage& p1 = pieces_[0];
  const int w = p1.Width();
  auto cutLines = [this, w](KitImage& page, int columns, int rows) {
    CutLines(page, w, columns, rows);
  };
  const bool several = distinctSlices_ >= 2;
  switch (request_.SheetSize) {
    case SheetSize::Standard:
      p1.ResizeCanvas(2 * w, 3 * w, imaging::kWhite, 0, 0);
      p1.PlaceImage(pieces_[1], w, 0);
      p1.PlaceImage(pieces_[2], 0, w);
      p1.PlaceImage(pieces_[3], w, w);
      p1.PlaceImage(pieces_[4], 0, 2 * w);
      p1.PlaceImage(pieces_[5], w, 2 * w);
      cutLines(p1, 2, 3);
      break;
    case SheetSize::Medium:
      for (std::size_t n = 0; n < 6; n += 2) {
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
