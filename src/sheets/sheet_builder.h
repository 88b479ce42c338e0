#pragma once
// The sheet builder: turns the open ornament into an ornament sheet. It gathers the print
// cell picture of every slice the faces show (once per slice), builds the six pieces, draws
// the title and QR blocks, lays the pieces out as pages with cut lines and hands the pages
// to the output. Everything outside the sheets is reached through SheetHost, so the builder
// runs and is tested without a window; the 3D preview through its services.

#include "session/busy_state.h"
#include "document/sheet_state.h"
#include "platform/imaging/kit_image.h"
#include "services/document_services.h"
#include "services/preview_services.h"
#include "services/sheet_services.h"
#include "sheets/piece_picture.h"
#include "sheets/sheet_output.h"
#include "sheets/sheet_tables.h"
#include "sheets/title_blocks.h"

#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace trinkora::sheets {

inline constexpr int kMaxSlices = 99;

// One slice's print cell still to be made (services/sheet_services.h; the editor makes them).
using trinkora::CellJob;

// Cells are made side by side while the jobs making them hold at most this many pixels
// together (about 96 MB), and the pieces' quadrants as many at once as this holds; a larger
// job runs alone. With an open document of 24 12-megapixel photos the build stays within
// about 110 MB beside it.
inline constexpr qint64 kCellPixelBudget = 24'000'000;
// A Standard sheet's page and quadrants are small, so its cells may hold a third more (about
// 128 MB): eight cells of 12-megapixel photos at once, six of interlaced PNGs, where the budget
// above lets seven and five run and leaves cores idle. Its build still stays below the peak of
// the document's load.
inline constexpr qint64 kStandardCellPixelBudget = 32'000'000;

// A build's pages are let go this long after it, unless another build comes first.
inline constexpr int kPagesKeptMs = 5000;

struct SheetHost {
  desktop::Prompts& prompts;
  SheetState& state;
  // The slice each of the 24 faces shows (0 for none), the spin stopped as a build starts and
  // the 3D model's snapshot on white for the title block.
  PreviewServices& preview;
  // The open document: its title dialog before a build, the title and author the title block
  // prints and the cut-line colour.
  DocumentServices& document;
  // The document's Save command; silentSave saves without a dialog where the title's name is
  // free (the builder's save before a build always is).
  std::function<void(bool silentSave)> SaveOrnament = {};
  // The maker of a slice's print cell for drawing at drawn (the pieces draw every cell at
  // that size, so a cell made larger is shrunk to it as soon as it is made; the maker may
  // decode the picture no larger than that needs). Called on the builder's thread once per
  // slice the faces show, it takes what the cell needs (the picture's file, a copy of the
  // slice's record); the job it returns makes the cell on another thread and reads nothing of
  // the window, so no slice is selected, no file is written and the current slice and views
  // stay as they are. A job throws std::exception, with a message naming the picture, when
  // the cell cannot be made.
  std::function<CellJob(int slice, QSize drawn)> CellFor = {};
  // The program's busy state, held for the build as a sheet's (the hourglass, the menus that
  // go off while busy, presses made meanwhile refused, the widgets left alone); null: the
  // builder keeps one of its own.
  BusyState* busy = nullptr;
  // Shows the build's progress ("Building Piece 3") in the window's caption. The window puts
  // its own caption back when the busy state of the build ends.
  std::function<void(const QString& progress)> ShowProgress = {};
  std::function<bool(const QString& path, const QString& mimeType)> OpenInViewer = {};
  // Called as a build for the viewer starts, with the type OpenInViewer will be asked for: the
  // desktop may start finding its viewer meanwhile.
  std::function<void(const QString& mimeType)> AskForViewer = {};
  QString autoSaveFile = {};  // a non-empty file here asks for a save before every build
  QString dataFolder = {};    // Ornament.pdf, Ornament.jpg
  QString workFolder = {};    // this running copy's scratch files (Pic3D.bmp)
  QString filesFolder = {};   // where the save dialogs start
  TextMeasurer measure = {};
  // Makes the cells and the pieces' quadrants on several threads (off: one after the other).
  bool parallel = true;
  // How long a build's pages are kept after it (tests shorten it).
  int pagesKeptMs = kPagesKeptMs;
};

class SheetBuilder final : public SheetServices {
 public:
  explicit SheetBuilder(SheetHost host);

  // The folders, known once start-up has made them.
  void SetFolders(const QString& dataFolder, const QString& workFolder, const QString& filesFolder,
                  const QString& autoSaveFile);

  bool PrintOrn_Click(const SheetRequest& request, const QString& publishPrefix = {}) override;
  void AddTitleBlock() override;
  std::int32_t GetCutLineColor() const override;
  void DrawJPGLine(imaging::KitImage& image, int x1, int y1, int x2, int y2) override;

  // After a build, for kPagesKeptMs: the piece images (p1_ImgX ... p6_ImgX), which hold the
  // pages; empty for the pages of a Large sheet made as a PDF, each let go once encoded.
  const imaging::KitImage& PieceImage(int n) const { return pieces_.at(static_cast<std::size_t>(n - 1)); }
  // What the last build was asked for.
  const SheetRequest& LastRequest() const { return request_; }
  bool SinglePictureSheet() const { return singlePictureSheet_; }
  int DistinctSlices() const { return distinctSlices_; }
  // The pages the last build handed to the output.
  const std::vector<const imaging::KitImage*>& Pages() const { return pages_; }

 private:
  void Build();
  // Lets the last build's pages go, and (returnToSystem) the heaps' freed blocks with them.
  void ReleasePages(bool returnToSystem = true);
  // The faces' slices, each once in the order the faces first show it, with the quadrants
  // still to be drawn from each.
  std::vector<int> GatherSlices();
  struct CellTask;
  struct PieceWork;
  struct BuildRun;
  // The slices' cells and the pieces (with the title block on piece 1 and the QR block on its
  // piece), on several threads.
  void MakeCellsAndPieces(const std::vector<int>& slices, QSize drawn, const SheetGeometry& size);
  bool MakeCell(CellTask& task, QSize drawn);
  void ReportFailedCell(std::vector<CellTask>& cells, QSize drawn);
  std::vector<std::size_t> CellsInPieceOrder(const std::array<std::size_t, kMaxSlices + 1>& cellOf) const;
  void DrawQuadrant(BuildRun& run, std::size_t i);
  void ReportPieces(BuildRun& run);
  // The slices of the two faces a quadrant (1 to 4, MakeQuadrant's) of the row joins, each
  // once (0 in place of a repeat or no slice).
  std::array<int, 2> SlicesOfQuadrant(const PieceRow& row, int quadrant) const;
  FaceCells CellsOf(const PieceRow& row) const;
  // The blocks that go on piece (1 to 6) once it is made: the title block, the QR block.
  void AddBlocks(int piece, const SheetGeometry& size, const QImage& qr);
  // A finished piece copied onto its page (Standard and Medium sheets of several slices), or
  // kept waiting until the cells are all made (OpenPages).
  void PlaceOnPage(std::size_t n);
  void OpenPages();
  // The pages: the pieces grown and placed (unless placed already), with the cut lines.
  void Compose();
  // Lines on the edges of a page of columns x rows pieces of side w, and between them.
  void CutLines(imaging::KitImage& page, int w, int columns, int rows);
  // A Large page encoded for the PDF as soon as its piece is made with its blocks: its cut
  // lines, then its JPEG, and its pixels let go. On any thread.
  void FinishEarlyPage(std::size_t n);
  TitleBlockInput TitleInput() const;

  SheetHost host_;
  BusyState ownBusy_;  // when the host gives none
  SheetRequest request_;  // the build's, from the call that started it
  QString publishPrefix_;  // the same
  std::array<imaging::KitImage, kMaxSlices + 1> CellImageCache;
  std::array<bool, kMaxSlices + 1> CellCached{};
  std::array<std::int16_t, kMaxSlices + 1> FacesPerSlice{};
  // Quadrants still to be drawn from each slice's cell: the cell is released with its last.
  std::array<std::atomic<int>, kMaxSlices + 1> quadrantsLeft_{};
  std::vector<std::int16_t> faceSlices_;
  std::array<imaging::KitImage, 6> pieces_;
  std::array<QByteArray, 6> encoded_;  // the pages' JPEGs where encodeEarly_
  bool encodeEarly_ = false;
  // Standard and Medium pages of several slices: each piece is copied onto its page as soon as
  // it is finished and the cells are all made (PlaceOnPage), the pages made then.
  bool composeEarly_ = false;
  std::array<imaging::KitImage, 6> pageCanvas_;
  std::mutex pageLock_;
  bool cellsMade_ = false;                   // under pageLock_
  std::vector<std::size_t> piecesWaiting_;  // under pageLock_
  imaging::BgrColor cutColor_ = 0;  // taken on the builder's thread before the pieces
  std::vector<const imaging::KitImage*> pages_;
  int distinctSlices_ = 0;
  bool singlePictureSheet_ = false;
  QTimer idle_;  // lets the pages go when no build followed
};

}  // namespace trinkora::sheets
