#pragma once
// The picture browser form ("Select Picture"): a thin Qt dialog over the rules of
// pic_select_rules.h and the tasks of pic_select_tasks.h. Controls keep their old object names
// (QuickSelect_0 ... QuickSelect_8, Importer_0, Importer_1, Helper, Raft1, Label1_0, Label2,
// CurSelectL, PicPage, PageSelect, mnuFile, mnuPop_0 ... mnuPop_3, mnuPicSz_0 ... mnuPicSz_5).
//
// Use: fill the PicSelectVars, call ShowModal(), read them back. A task request runs inside
// ShowModal and shows nothing.
//
// Painting: the page is kept in a backing image that the page area shows. A request (page,
// folder, size, refresh) sets AbortPaint and arms the 300 ms repaint timer, which waits while a
// paint runs. A paint decodes the page's pictures in parallel at cell size and a short timer
// draws one finished picture per tick into the backing image, in cell order; no event loop is
// ever run inside a paint. A picture that cannot be read leaves its cell empty.
//
// A press shows its cell inverted over the backing image until the release; the backing image
// itself is never changed by a press, so a paint going on meanwhile is not undone.

#include "carried/pic_select_rules.h"
#include "carried/pic_select_tasks.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QScrollBar;
class QThreadPool;
class QTimer;

namespace trinkora::desktop {
class Clipboard;
class Prompts;
}  // namespace trinkora::desktop

namespace trinkora::carried {

class PicPageWidget;
struct PicPageJob;

class PicSelectDialog final : public QDialog {
  Q_OBJECT
 public:
  PicSelectDialog(PicSelectVars& vars, const CarriedFolders& folders, desktop::Prompts& prompts,
                  desktop::Clipboard& clipboard, QWidget* parent = nullptr);
  ~PicSelectDialog() override;

  // Runs a task request and returns, or sets the browser up and runs it modally.
  void ShowModal();
  // Sets the browser up and shows it without waiting (for tests and callers with their own
  // loop). Returns false when the variables asked for a task, which has then run.
  bool ShowOpen();

  // What the task of the last ShowModal/ShowOpen reported ("" when it succeeded or none ran).
  const QString& TaskError() const { return taskError_; }

  // The handlers a caller or test may drive.
  void QuickSelect(int index);
  void Refresh();
  void SetPictureSize(int index);  // "Picture Size.." item 0 to 5
  void SetPage(int page);
  // Paints the current page now, as the timers do; nothing while a paint runs.
  void PaintCurrentPage();

  // State, for tests.
  const PicGrid& Grid() const { return grid_; }
  const QStringList& FileNames() const { return fileNames_; }
  int LastIndex() const { return static_cast<int>(fileNames_.size()) - 1; }
  int LastPage() const { return lastPage_; }
  int FirstIndex() const { return firstIndex_; }
  int EndIndex() const { return endIndex_; }
  const QString& CurrentFolder() const { return currentFolder_; }
  const QString& HoverPath() const { return hoverPath_; }
  bool ImportMode() const { return importMode_; }
  bool Painting() const { return painting_; }
  // Set when a paint finishes with every cell of the page drawn or left empty.
  int PaintsFinished() const { return paintsFinished_; }
  const QImage& PageImage() const { return backing_; }
  const SavedPageList& SavedPages() const { return savedPages_; }
  QMenu* PopupMenu() const { return mnuFile_; }
  // The outcome of the last import: the file written, or "" when nothing was.
  const QString& LastImport() const { return lastImport_; }

  // Closing (Escape, the close button, close()) while a page is painted waits for the paint
  // to stop.
  void reject() override;

 private:
  void SetUp();
  void SetCaption();
  void MakeList();
  void FigurePages();
  void FigureGrid();
  void ChangeFolder(const QString& folder);
  void RequestRepaint();
  void StartTimeTick();
  void PaintItNowTick();
  void StartPaint();
  void PaintTick();
  void FinishPaint();
  void CancelJob();
  void MouseMove(QPoint pos);
  void MousePress(QPoint pos);
  void MouseRelease(QPoint pos, Qt::MouseButton button);
  void PickAndImport();

  PicSelectVars& vars_;
  CarriedFolders folders_;
  desktop::Prompts& prompts_;
  desktop::Clipboard& clipboard_;
  QString taskError_;

  // Browser state.
  PicGrid grid_;
  QStringList fileNames_;
  QString currentFolder_;
  QString folderKey_;
  QString prevFolderKey_;
  QString hoverPath_;
  bool importMode_ = false;
  int lastPage_ = 0;
  int page_ = 0;
  int firstIndex_ = 0;
  int endIndex_ = 0;
  SavedPageList savedPages_;
  QString lastImport_;

  // Painting.
  bool painting_ = false;
  bool abortPaint_ = false;
  bool closeRequested_ = false;
  int paintIndex_ = 0;
  int paintCol_ = -1;
  int paintRow_ = 0;
  int paintsFinished_ = 0;
  QImage backing_;
  std::shared_ptr<PicPageJob> job_;
  std::unique_ptr<QThreadPool> pool_;
  QTimer* startTime_;
  QTimer* paintItNow_;
  QTimer* paintTick_;

  // The pressed cell, shown inverted until the release.
  std::optional<CellBox> pressedBox_;

  std::array<QPushButton*, 9> quickSelect_{};
  std::array<QPushButton*, 2> importer_{};
  QPushButton* helper_;
  QWidget* raft1_;
  QLabel* curSelectL_;
  PicPageWidget* picPage_;
  QScrollBar* pageSelect_;
  QMenu* mnuFile_;
  std::array<QAction*, 4> mnuPop_{};
  std::array<QAction*, 6> mnuPicSz_{};

  friend class PicPageWidget;
};

}  // namespace trinkora::carried
