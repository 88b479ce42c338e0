/*
 * A picture picker: it lists the picture files of a folder, shows them as pages of thumbnail cells
 * chosen with a vertical scroll bar, and records the clicked picture's path in PicSelectVars. For
 * each page, StartPaint queues one scaled decode per cell on a private thread pool into a shared
 * PicPageJob. The 2 ms paintTick_ timer then takes the images in cell order and draws them into
 * backing_, which PicPageWidget paints. Folder, page and size changes go through RequestRepaint,
 * which aborts the running paint and lets the 300 ms paintItNow_ timer start a new one. Some
 * PicSelectMode values run a task without showing the form.
 */
#include "carried/pic_select_dialog.h"

#include "common/text_files.h"
#include "platform/desktop/prompts.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace trinkora::carried {

namespace {

// Form sizes are in twips, so 6500 by 5650 twips become 433 by 376 pixels through integer division
// by 15.
constexpr int kTwipsPerPixel = 15;
constexpr int kFormWidthTwips = 6500;
constexpr int kFormHeightTwips = 5650;
constexpr int kRepaintMs = 300;
constexpr int kPaintTickMs = 2;
// The page area has a fixed size, and FigureGrid derives the cell sizes from it.
constexpr int kPageWidth = 400;
constexpr int kPageHeight = 250;

}  // namespace

// The pictures of one paint, decoded on the pool at their cell size. A cell whose picture
// cannot be read comes back null.
struct PicPageJob {
  // One slot and one done flag per cell of the page; pool tasks fill them under the mutex. The
  // cancelled flag is atomic so tasks can read it without the lock, and a cancelled task still
  // marks its slot done, with a null image.
  explicit PicPageJob(int count) : images(count), done(count, false) {}
  std::atomic<bool> cancelled{false};
  std::mutex mutex;
  std::vector<QImage> images;
  std::vector<bool> done;

  // Take returns false until cell i's task has finished, and it moves the image out of the slot;
  // PaintTick asks for each index only once.
  bool Take(int i, QImage& image) {
    std::lock_guard lock(mutex);
    if (!done[i]) return false;
    image = std::move(images[i]);
    return true;
  }
};

// The page area: shows the backing image, the pressed cell inverted over it.
class PicPageWidget final : public QWidget {
 public:
  explicit PicPageWidget(PicSelectDialog& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("PicPage"));
    setMouseTracking(true);
    setFixedSize(kPageWidth, kPageHeight);
  }

 protected:
  // White is painted first so the area outside backing_ stays white. The pressed cell is copied
  // from backing_ into a white image of the cell size, inverted and drawn back at the same place,
  // so the selection shows as a negative.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!form_.backing_.isNull()) painter.drawImage(0, 0, form_.backing_);
    if (form_.pressedBox_) {
      const CellBox& b = *form_.pressedBox_;
      QImage cell(b.width, b.height, QImage::Format_RGB32);
      cell.fill(Qt::white);
      {
        QPainter copy(&cell);
        copy.drawImage(0, 0, form_.backing_, b.x, b.y, b.width, b.height);
      }
      cell.invertPixels();
      painter.drawImage(b.x, b.y, cell);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override { form_.MouseMove(e->position().toPoint()); }
  void mousePressEvent(QMouseEvent* e) override { form_.MousePress(e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    form_.MouseRelease(e->position().toPoint(), e->button());
  }

 private:
  PicSelectDialog& form_;
};

// The dialog owns its own pool, so its destructor can wait for exactly these decode tasks.
PicSelectDialog::PicSelectDialog(PicSelectVars& vars, const CarriedFolders& folders,
                                 desktop::Prompts& prompts, desktop::Clipboard& clipboard,
                                 QWidget* parent)
    : QDialog(parent),
      vars_(vars),
      folders_(folders),
      prompts_(prompts),
      clipboard_(clipboard),
      pool_(std::make_unique<QThreadPool>()) {
  setObjectName(QStringLiteral("PicSelect"));
  setWindowTitle(QStringLiteral("Select Picture"));
  // One core is left to the form, so it answers while a page decodes.
  pool_->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 4, 4);
  auto* top = new QHBoxLayout;
  picPage_ = new PicPageWidget(*this, this);
  pageSelect_ = new QScrollBar(Qt::Vertical, this);
  pageSelect_->setObjectName(QStringLiteral("PageSelect"));
  pageSelect_->setPageStep(1);
  top->addWidget(picPage_);
  top->addWidget(pageSelect_);
  outer->addLayout(top);

  raft1_ = new QWidget(this);
  raft1_->setObjectName(QStringLiteral("Raft1"));
  raft1_->setFocusPolicy(Qt::StrongFocus);
  auto* raft = new QGridLayout(raft1_);
  auto* label1 = new QLabel(QStringLiteral("Show pictures in:"), raft1_);
  label1->setObjectName(QStringLiteral("Label1_0"));
  raft->addWidget(label1, 0, 0, 1, 5);
  const QStringList captions = QuickSelectCaptions();
  // Nine quick-select buttons are laid out in rows of five below the label, so i = 7 goes to row
  // 2, column 2; buttons 1 and 2 have the project-art tooltip.
  for (int i = 0; i < 9; ++i) {
    auto* b = new QPushButton(captions[i], raft1_);
    b->setObjectName(QStringLiteral("QuickSelect_%1").arg(i));
    b->setToolTip(i == 1 || i == 2 ? QStringLiteral("Show Project Art")
                                   : QStringLiteral("Show Global Art"));
    connect(b, &QPushButton::clicked, this, [this, i] { QuickSelect(i); });
    raft->addWidget(b, 1 + i / 5, i % 5);
    quickSelect_[i] = b;
  }
  const QStringList importerCaptions{QStringLiteral("Import Picture"),
                                     QStringLiteral("This Design")};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(importerCaptions[i], raft1_);
    b->setObjectName(QStringLiteral("Importer_%1").arg(i));
    b->setToolTip(QStringLiteral("Show Global Art"));
    connect(b, &QPushButton::clicked, this, [this] { raft1_->setFocus(); });
    raft->addWidget(b, 3, i);
    importer_[i] = b;
  }
  helper_ = new QPushButton(QStringLiteral("Help"), raft1_);
  helper_->setObjectName(QStringLiteral("Helper"));
  raft->addWidget(helper_, 3, 4);
  outer->addWidget(raft1_);

  auto* label2 = new QLabel(
      QStringLiteral("Click a picture to select it, or right-click it for further options"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  outer->addWidget(label2);
  curSelectL_ = new QLabel(this);
  curSelectL_->setObjectName(QStringLiteral("CurSelectL"));
  outer->addWidget(curSelectL_);

  // The File menu is never shown as a menu: it is the page's pop-up.
  mnuFile_ = new QMenu(QStringLiteral("File"), this);
  mnuFile_->setObjectName(QStringLiteral("mnuFile"));
  const QStringList pop{QStringLiteral("Copy To..."), QStringLiteral("Delete"),
                        QStringLiteral("Move To..."), QStringLiteral("Rename...")};
  for (int i = 0; i < 4; ++i) {
    mnuPop_[i] = mnuFile_->addAction(pop[i]);
    mnuPop_[i]->setObjectName(QStringLiteral("mnuPop_%1").arg(i));
  }
  mnuFile_->addSeparator();
  QMenu* sizes = mnuFile_->addMenu(QStringLiteral("Picture Size.."));
  sizes->setObjectName(QStringLiteral("mnuPicS"));
  // The action group makes the size choices exclusive; action i stands for i + kFirstRowsPerPage
  // rows.
  auto* group = new QActionGroup(this);
  const QStringList sizeCaptions = PictureSizeCaptions();
  for (int i = 0; i < 6; ++i) {
    mnuPicSz_[i] = sizes->addAction(sizeCaptions[i]);
    mnuPicSz_[i]->setObjectName(QStringLiteral("mnuPicSz_%1").arg(i));
    mnuPicSz_[i]->setCheckable(true);
    group->addAction(mnuPicSz_[i]);
    connect(mnuPicSz_[i], &QAction::triggered, this, [this, i] { SetPictureSize(i); });
  }

  // Code that sets the bar itself holds a QSignalBlocker, so only user moves reach SetPage.
  connect(pageSelect_, &QScrollBar::valueChanged, this, [this](int value) { SetPage(value); });

  // The timers are made stopped; startTime_ acts once, since its tick stops it.
  auto makeTimer = [this](int ms, void (PicSelectDialog::*tick)()) {
    auto* t = new QTimer(this);
    t->setInterval(ms);
    connect(t, &QTimer::timeout, this, tick);
    return t;
  };
  startTime_ = makeTimer(kRepaintMs, &PicSelectDialog::StartTimeTick);
  paintItNow_ = makeTimer(kRepaintMs, &PicSelectDialog::PaintItNowTick);
  paintTick_ = makeTimer(kPaintTickMs, &PicSelectDialog::PaintTick);
}

// Queued tasks see the cancel flag and skip decoding; waitForDone keeps the pool threads from
// outliving the dialog. The tasks hold the job, not the dialog.
PicSelectDialog::~PicSelectDialog() {
  CancelJob();
  pool_->waitForDone();
}

void PicSelectDialog::ShowModal() {
  if (!ShowOpen()) return;
  exec();
}

// Task modes run the task against the current directory and store any error text in taskError_,
// and the form is not shown; otherwise the form is shown without blocking.
bool PicSelectDialog::ShowOpen() {
  taskError_.clear();
  if (IsPicSelectTask(vars_.PicSelectMode)) {
    taskError_ = RunPicSelectTask(vars_, folders_, clipboard_, QDir::currentPath());
    return false;
  }
  SetUp();
  show();
  return true;
}

// A stored row count outside the menu's range is replaced by the default and written back, so the
// menu index rows - kFirstRowsPerPage is always valid.
void PicSelectDialog::SetUp() {
  hoverPath_.clear();
  curSelectL_->clear();
  savedPages_.Clear();
  closeRequested_ = abortPaint_ = false;
  int rows = vars_.PicSizeSetting;
  if (rows < kFirstRowsPerPage || rows > kLastRowsPerPage) {
    rows = kDefaultRowsPerPage;
    vars_.PicSizeSetting = static_cast<std::int16_t>(rows);
  }
  mnuPicSz_[rows - kFirstRowsPerPage]->setChecked(true);
  grid_.RowsPerPage = rows;
  importMode_ = false;
  // The import marker is cleared from the path so that it is never returned as a chosen picture.
  if (vars_.PicSelectPath == QLatin1String(kImportRequest)) {
    importMode_ = true;
    vars_.PicSelectPath.clear();
  }
  // The grid comes first because MakeList's page count needs grid_.CellsPerPage.
  FigureGrid();
  currentFolder_ = StartFolder(vars_.PicSelectFolder, folders_);
  prevFolderKey_ = folderKey_;
  folderKey_ = FolderKeyOf(currentFolder_);
  SetCaption();
  MakeList();
  // The saved main form position is in twips; a zero width puts the form at the top left instead.
  resize(kFormWidthTwips / kTwipsPerPixel, kFormHeightTwips / kTwipsPerPixel);
  if (vars_.MainFormWidth == 0)
    move(0, 0);
  else
    move(vars_.MainFormLeft / kTwipsPerPixel, vars_.MainFormTop / kTwipsPerPixel);
  // The first paint waits for startTime_'s first tick, 300 ms after setup.
  startTime_->start();
}

// FigureCellSize replaces all of grid_ from the page size and RowsPerPage; backing_ is reset to a
// blank page of the same size.
void PicSelectDialog::FigureGrid() {
  grid_ = FigureCellSize(picPage_->width(), picPage_->height(), grid_.RowsPerPage);
  backing_ = QImage(picPage_->size(), QImage::Format_RGB32);
  backing_.fill(Qt::white);
}

void PicSelectDialog::SetCaption() {
  const CaptionRule rule = CaptionFor(currentFolder_, folders_);
  setWindowTitle(rule.caption);
  if (rule.importer != ImporterState::Unchanged)
    importer_[0]->setEnabled(rule.importer == ImporterState::Enabled);
}

void PicSelectDialog::MakeList() {
  fileNames_ = ListPictures(currentFolder_);
  FigurePages();
}

// The value reset is blocked from reaching SetPage, and the bar is disabled when everything fits
// on page 0.
void PicSelectDialog::FigurePages() {
  lastPage_ = LastPageOf(LastIndex(), grid_.CellsPerPage);
  const QSignalBlocker block(pageSelect_);
  pageSelect_->setRange(0, lastPage_);
  pageSelect_->setEnabled(lastPage_ != 0);
  pageSelect_->setValue(0);
  page_ = 0;
}

void PicSelectDialog::ChangeFolder(const QString& folder) {
  currentFolder_ = folder;
  vars_.PicSelectLastFolder = folder;
  prevFolderKey_ = folderKey_;
  folderKey_ = FolderKeyOf(folder);
  SetCaption();
  MakeList();
  firstIndex_ = 0;
  RequestRepaint();
}

void PicSelectDialog::QuickSelect(int index) {
  raft1_->setFocus();
  const QString folder = QuickSelectFolder(index, folders_);
  if (folder.isEmpty()) return;
  ChangeFolder(folder);
}

// Drops the saved pages of this folder's key as well as rereading the list.
void PicSelectDialog::Refresh() {
  MakeList();
  firstIndex_ = 0;
  savedPages_.RemoveFolderSavedPages(folderKey_);
  RequestRepaint();
}

// Every saved page is cleared because the cell size changed, and the view returns to the first
// page.
void PicSelectDialog::SetPictureSize(int index) {
  if (index < 0 || index > kLastRowsPerPage - kFirstRowsPerPage) return;
  mnuPicSz_[index]->setChecked(true);
  grid_.RowsPerPage = index + kFirstRowsPerPage;
  FigureGrid();
  savedPages_.Clear();
  firstIndex_ = 0;
  FigurePages();
  RequestRepaint();
  vars_.PicSizeSetting = static_cast<std::int16_t>(grid_.RowsPerPage);
}

// The page is clamped, so page 5 with lastPage_ 3 shows page 3, starting at index 3 *
// CellsPerPage.
void PicSelectDialog::SetPage(int page) {
  page_ = std::clamp(page, 0, lastPage_);
  if (pageSelect_->value() != page_) {
    const QSignalBlocker block(pageSelect_);
    pageSelect_->setValue(page_);
  }
  firstIndex_ = grid_.CellsPerPage * page_;
  RequestRepaint();
}

// The abort flag stops the running paint at its next tick. The timer is started only when idle, so
// a burst of requests does not keep pushing the new paint back.
void PicSelectDialog::RequestRepaint() {
  abortPaint_ = true;
  if (!paintItNow_->isActive()) paintItNow_->start();
}

void PicSelectDialog::StartTimeTick() {
  startTime_->stop();
  firstIndex_ = 0;
  StartPaint();
  if (importMode_)
    prompts_.MessageBox({HowToImportText(), desktop::Buttons::OK,
                         QString::fromLatin1(kHowToImportTitle)});
}

// A new paint starts only after the old one has finished; a close asked for during a paint happens
// here instead.
void PicSelectDialog::PaintItNowTick() {
  if (painting_) return;  // tries again on the next tick
  abortPaint_ = false;
  paintItNow_->stop();
  if (closeRequested_) {
    closeRequested_ = false;
    close();
    return;
  }
  StartPaint();
}

void PicSelectDialog::PaintCurrentPage() {
  if (!painting_) StartPaint();
}

// Any previous job is cancelled, and each task gets its own copy of the grid and the path, so
// later changes on the form do not reach it. The decode size comes from fitting the picture at
// cell 0,0, and only that width and height are used. std::max keeps the count at zero when the end
// index falls before the first. The folder is joined straight to each file name.
void PicSelectDialog::StartPaint() {
  CancelJob();
  abortPaint_ = false;
  painting_ = true;
  setCursor(Qt::WaitCursor);
  paintCol_ = -1;
  paintRow_ = 0;
  backing_.fill(Qt::white);
  picPage_->update();
  endIndex_ = EndIndexOf(firstIndex_, grid_.CellsPerPage, LastIndex());
  prevFolderKey_ = folderKey_;
  paintIndex_ = firstIndex_;
  const int count = std::max(0, endIndex_ - firstIndex_);
  job_ = std::make_shared<PicPageJob>(count);
  const PicGrid grid = grid_;
  for (int k = 0; k < count; ++k) {
    const QString path = currentFolder_ + fileNames_[firstIndex_ + k];
    pool_->start([job = job_, k, path, grid] {
      QImage image;
      if (!job->cancelled.load()) {
        try {
          image = imaging::DecodePictureFileScaled(path, [&grid](QSize full) {
            const auto fit = FitPicture(full.width(), full.height(), grid, 0, 0);
            return fit ? QSize(fit->width, fit->height) : QSize();
          });
        } catch (const std::exception&) {
          image = QImage();  // an unreadable picture leaves its cell empty
        }
      }
      std::lock_guard lock(job->mutex);
      job->images[k] = std::move(image);
      job->done[k] = true;
    });
  }
  paintTick_->start();
}

// One cell per tick, strictly in list order: when the next cell is not decoded yet, the tick waits
// even if later ones are ready. paintCol_ starts at -1, so the first cell gets column 0, and with
// LastCol 4 the sixth cell wraps to column 0 of row 1. A null image still advances the position,
// leaving its cell blank. paintsFinished_ counts only paints that reach the end.
void PicSelectDialog::PaintTick() {
  if (!painting_) return;
  if (abortPaint_) {
    abortPaint_ = false;
    FinishPaint();
    return;
  }
  if (paintIndex_ >= endIndex_) {
    ++paintsFinished_;
    FinishPaint();
    return;
  }
  QImage image;
  if (!job_->Take(paintIndex_ - firstIndex_, image)) return;  // not decoded yet
  ++paintIndex_;
  if (++paintCol_ > grid_.LastCol) {
    paintCol_ = 0;
    ++paintRow_;
  }
  if (image.isNull()) return;
  const auto fit = FitPicture(image.width(), image.height(), grid_, paintCol_, paintRow_);
  if (!fit) return;
  QPainter painter(&backing_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The drawing rectangle is one pixel larger than the fit in each direction, and the update
  // covers the same area.
  painter.drawImage(QRect(fit->x, fit->y, fit->width + 1, fit->height + 1), image);
  painter.end();
  picPage_->update(fit->x, fit->y, fit->width + 1, fit->height + 1);
}

void PicSelectDialog::FinishPaint() {
  paintTick_->stop();
  CancelJob();
  painting_ = false;
  unsetCursor();
}

// Dropping the pointer does not free a job that queued tasks still hold; it lives until they
// finish.
void PicSelectDialog::CancelJob() {
  if (job_) job_->cancelled = true;
  job_.reset();
}

// While painting, closing is put off: the flags make PaintItNowTick close the form once the paint
// has stopped.
void PicSelectDialog::reject() {
  // Escape, the close button and close() all end here.
  if (painting_) {
    abortPaint_ = true;
    closeRequested_ = true;
    firstIndex_ = 0;
    if (!paintItNow_->isActive()) paintItNow_->start();
    return;  // the repaint timer closes the form once the paint has stopped
  }
  startTime_->stop();
  paintItNow_->stop();
  QDialog::reject();
}

// A point outside every cell, or on a cell past the end of the list, clears the hover path and the
// label.
void PicSelectDialog::MouseMove(QPoint pos) {
  const auto hit = CellAt(pos.x(), pos.y(), grid_, firstIndex_, endIndex_);
  if (!hit || hit->index >= fileNames_.size()) {
    hoverPath_.clear();
    curSelectL_->clear();
    return;
  }
  hoverPath_ = currentFolder_ + fileNames_[hit->index];
  curSelectL_->setText(ShortenJPG(hoverPath_, QStringLiteral(".JPG"), folders_.DesignFolder));
}

// MouseMove runs first so hoverPath_ matches this point; the selection path is recorded on the
// press, before the release.
void PicSelectDialog::MousePress(QPoint pos) {
  MouseMove(pos);
  const auto hit = CellAt(pos.x(), pos.y(), grid_, firstIndex_, endIndex_);
  if (!hit || hoverPath_.isEmpty()) {
    pressedBox_.reset();
    return;
  }
  pressedBox_ = PressedCellBox(grid_, hit->col, hit->row);
  picPage_->update();
  vars_.PicSelectPath = hoverPath_;
}

// A right click opens the file menu wherever it lands, with Delete and Rename enabled by the
// window title; a left click picks only when the press was on a picture cell.
void PicSelectDialog::MouseRelease(QPoint pos, Qt::MouseButton button) {
  const bool pressed = pressedBox_.has_value();
  pressedBox_.reset();
  picPage_->update();
  if (button == Qt::RightButton) {
    const bool fileCommands = FileCommandsEnabled(windowTitle());
    mnuPop_[1]->setEnabled(fileCommands);
    mnuPop_[3]->setEnabled(fileCommands);
    mnuFile_->popup(picPage_->mapToGlobal(pos));
    return;
  }
  if (button == Qt::LeftButton && pressed) PickAndImport();
}

// Picking either closes the form, when close-on-pick is set, or imports only in import mode. An
// answer of "CANCEL" is treated like a cancelled box. Some sources are copied byte for byte, and
// the rest are decoded and saved as PNG. lastImport_ is set only when no exception occurred and
// the byte copy did not fail.
void PicSelectDialog::PickAndImport() {
  if (vars_.PicSelectCloseOnPick) {
    close();
    return;
  }
  if (!importMode_) return;
  const QString source = vars_.PicSelectPath;
  const auto answer = prompts_.InputBox(ImportPrompt(vars_.ProjectDisplayName),
                                        QString::fromLatin1(kImportTitle),
                                        ImportDefaultAnswer(source));
  if (!answer || *answer == QLatin1String("CANCEL")) return;
  const auto name = ImportFileName(*answer);
  if (!name || folders_.DesignFolder.isEmpty()) return;
  const QString target = folders_.DesignFolder + u'/' + *name;
  // Any failure ends the import quietly; an existing file of that name is replaced.
  try {
    if (ImportCopiesUnchanged(source)) {
      QFile in(source);
      if (!in.open(QIODevice::ReadOnly) || !WriteFileAtomic(target, in.readAll())) return;
    } else {
      imaging::KitImage image;
      image.LoadFile(source);
      image.SaveFile(target, imaging::SaveFormat::Png);
    }
  } catch (const std::exception&) {
    return;
  }
  lastImport_ = target;
}

}  // namespace trinkora::carried
