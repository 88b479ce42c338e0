#include "sheets/sheet_builder.h"

#include "common/at_scope_end.h"
#include "platform/desktop/prompts.h"
#include "sheets/piece_picture.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <thread>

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

SheetBuilder::SheetBuilder(SheetHost host) : host_(std::move(host)) {}

void SheetBuilder::SetFolders(const QString& dataFolder, const QString& workFolder,
                              const QString& filesFolder, const QString& autoSaveFile) {
  host_.dataFolder = dataFolder;
  host_.workFolder = workFolder;
  host_.filesFolder = filesFolder;
  host_.autoSaveFile = autoSaveFile;
}

std::int32_t SheetBuilder::GetCutLineColor() const {
  return CutLineColor(host_.CutLineColorIndex ? host_.CutLineColorIndex() : 0);
}

void SheetBuilder::DrawJPGLine(KitImage& image, int x1, int y1, int x2, int y2) {
  sheets::DrawJPGLine(image, x1, y1, x2, y2);
}

void SheetBuilder::AddTitleBlock() {
  if (host_.Snapshot) host_.Snapshot(host_.workFolder + "/Pic3D.bmp");
}

TitleBlockInput SheetBuilder::TitleInput() const {
  return {host_.Title ? host_.Title() : QString(), host_.Author ? host_.Author() : QString(),
          host_.workFolder + "/Pic3D.bmp", host_.state.PublishPrefix, host_.Snapshot,
          host_.measure};
}

bool SheetBuilder::PrintOrn_Click() {
  SheetState& state = host_.state;
  if (state.PrintingSheet) return false;  // a build is under way
  if (host_.GetTitleAndAuthor && !host_.GetTitleAndAuthor()) return false;
  const QFileInfo autoSave(host_.autoSaveFile);
  if (!host_.autoSaveFile.isEmpty() && autoSave.isFile() && autoSave.size() > 0 &&
      host_.SaveOrnament) {
    state.SilentSave = true;
    AtScopeEnd clearSilent([&] { state.SilentSave = false; });
    host_.SaveOrnament();
  }

  if (host_.SetHourglass) host_.SetHourglass(true);
  const QString caption = host_.Caption ? host_.Caption() : QString();
  state.PrintingSheet = true;
  // Whatever happens below, the window gets its caption and pointer back (the cells are made
  // without selecting any slice, so the current slice and the views never change).
  AtScopeEnd restore([&] {
    state.PrintingSheet = false;
    for (KitImage& cell : CellImageCache) cell = KitImage();
    if (host_.SetCaption && host_.Caption && host_.Caption() != caption) host_.SetCaption(caption);
    if (host_.SetHourglass) host_.SetHourglass(false);
  });
  if (host_.StopSpin) host_.StopSpin();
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
  const SheetGeometry size = GeometryFor(host_.settings.SheetSize);
  host_.state.SheetPiecePixels = size.piecePixels;
  pages_.clear();
  GatherCells(CellDrawnSize(size.piecePixels));
  singlePictureSheet_ = distinctSlices_ == 1;
  BuildPieces(size);
  Compose(size);

  // A picture sheet has the same pages as a PDF, one file each.
  std::vector<const KitImage*> pages;
  if (singlePictureSheet_ || host_.settings.SheetSize == kStandardSheet) {
    pages = {&pieces_[0]};
  } else if (host_.settings.SheetSize == kMediumSheet) {
    pages = {&pieces_[0], &pieces_[2], &pieces_[4]};
  } else {
    for (const KitImage& piece : pieces_) pages.push_back(&piece);
  }
  pages_ = pages;
  OutputHost output{host_.prompts,     host_.OpenInViewer,        host_.dataFolder,
                    host_.filesFolder, host_.state.PublishPrefix, host_.workFolder};
  if (OutputSheet(host_.settings, pages, output)) host_.state.TitleAuthorConfirmed = true;
}

void SheetBuilder::GatherCells(QSize drawn) {
  CellCached.fill(false);
  FacesPerSlice.fill(0);
  for (auto& left : piecesLeft_) left = 0;
  distinctSlices_ = 0;
  faceSlices_ = host_.FaceSlices ? host_.FaceSlices() : std::vector<std::int16_t>{};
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
    for (int slice : DistinctSlicesOf(row))
      if (slice > 0) ++piecesLeft_[static_cast<std::size_t>(slice)];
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
  std::mutex lock;
  std::condition_variable freed;
  std::size_t next = 0;
  qint64 inFlight = 0;
  bool failed = false;
  auto worker = [&] {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      freed.wait(held, [&] {
        return failed || next >= jobs.size() || inFlight == 0 ||
               inFlight + std::max<qint64>(jobs[next].work.pixels, 0) <= kCellPixelBudget;
      });
      if (failed || next >= jobs.size()) return;
      Job& job = jobs[next++];
      const qint64 pixels = std::max<qint64>(job.work.pixels, 0);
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
      if (failure) failed = true;
      else CellImageCache[static_cast<std::size_t>(job.slice)] = std::move(cell);
      freed.notify_all();
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = host_.parallel ? std::min<std::size_t>(cores, jobs.size()) : 1;
  std::vector<std::thread> running;
  for (std::size_t t = 1; t < threads; ++t) running.emplace_back(worker);
  worker();
  for (std::thread& thread : running) thread.join();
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

std::array<int, 4> SheetBuilder::DistinctSlicesOf(const PieceRow& row) const {
  std::array<int, 4> slices{};
  for (std::size_t i = 0; i < 4; ++i) {
    const int slice = faceSlices_[static_cast<std::size_t>(row.faces[i])];
    if (std::find(slices.begin(), slices.begin() + i, slice) == slices.begin() + i) slices[i] = slice;
  }
  return slices;
}

void SheetBuilder::BuildPieces(const SheetGeometry& size) {
  auto build = [this, &size](int n) {
    const PieceRow& row = kPieceTable[static_cast<std::size_t>(n)];
    FaceCells cells{};
    for (std::size_t i = 0; i < 4; ++i) {
      const int slice = faceSlices_[static_cast<std::size_t>(row.faces[i])];
      cells[i] = slice > 0 ? &CellImageCache[static_cast<std::size_t>(slice)] : nullptr;
    }
    MakeACellPic(pieces_[static_cast<std::size_t>(n)], cells, row, size.piecePixels,
                 singlePictureSheet_);
    // A cell is released with the last piece drawn from it.
    for (int slice : DistinctSlicesOf(row))
      if (slice > 0 && --piecesLeft_[static_cast<std::size_t>(slice)] == 0)
        CellImageCache[static_cast<std::size_t>(slice)] = KitImage();
  };
  if (singlePictureSheet_) {
    build(0);
    for (std::size_t n = 1; n < pieces_.size(); ++n) pieces_[n].LoadImage(pieces_[0]);
    return;
  }
  // The pieces read the cache and write only their own image: build them side by side, as
  // many at once as kCellPixelBudget holds (a piece's drawing holds about three times its own
  // pixels: the faces, the turned quadrant and the piece), so a Large sheet's pieces do not
  // all draw at once.
  const qint64 perPiece = 3 * qint64(size.piecePixels) * size.piecePixels;
  std::counting_semaphore<6> slots(
      static_cast<std::ptrdiff_t>(std::clamp<qint64>(kCellPixelBudget / perPiece, 1, 6)));
  auto buildInSlot = [&build, &slots](int n) {
    slots.acquire();
    AtScopeEnd release([&slots] { slots.release(); });
    build(n);
  };
  std::vector<std::future<void>> running;
  for (int n = 0; n < 6; ++n)
    running.push_back(std::async(host_.parallel ? std::launch::async : std::launch::deferred,
                                 buildInSlot, n));
  std::exception_ptr failure;
  for (int n = 0; n < 6; ++n) {
    if (host_.SetCaption) host_.SetCaption(QStringLiteral("Building Piece %1").arg(n + 1));
    try {
      running[static_cast<std::size_t>(n)].get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void SheetBuilder::Compose(const SheetGeometry& size) {
  KitImage& p1 = pieces_[0];
  const QImage qr = QRPicture();
  const TitleBlockInput title = TitleInput();
  sheets::AddTitleBlock(p1, size.blockCode, title);
  AddQRBlock(pieces_[static_cast<std::size_t>(size.qrPiece - 1)], size.blockCode, qr);
  const int w = p1.Width();
  const imaging::BgrColor cut = GetCutLineColor();
  // Lines on the edges and between the pieces of a page of columns × rows pieces: the right
  // and bottom edge lines lie on the last pixel column and row.
  auto cutLines = [&](KitImage& page, int columns, int rows) {
    page.SetLineWidth(3);
    page.SetPenColor(cut);
    const int right = columns * w;
    const int bottom = rows * w;
    DrawJPGLine(page, 0, 0, right, 0);
    DrawJPGLine(page, 0, bottom - 1, right, bottom - 1);
    DrawJPGLine(page, 0, 0, 0, bottom);
    DrawJPGLine(page, right - 1, 0, right - 1, bottom);
    for (int c = 1; c < columns; ++c) DrawJPGLine(page, c * w, 0, c * w, bottom);
    for (int r = 1; r < rows; ++r) DrawJPGLine(page, 0, r * w, right, r * w);
  };
  const bool several = distinctSlices_ >= 2;
  switch (host_.settings.SheetSize) {
    case kStandardSheet:
      p1.ResizeCanvas(2 * w, 3 * w, imaging::kWhite, 0, 0);
      p1.PlaceImage(pieces_[1], w, 0);
      p1.PlaceImage(pieces_[2], 0, w);
      p1.PlaceImage(pieces_[3], w, w);
      p1.PlaceImage(pieces_[4], 0, 2 * w);
      p1.PlaceImage(pieces_[5], w, 2 * w);
      cutLines(p1, 2, 3);
      break;
    case kMediumSheet:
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
