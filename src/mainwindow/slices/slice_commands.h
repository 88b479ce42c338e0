#pragma once
// The slice commands: the command bar over the thumbnail strip (PicRaft2 with the labels
// PicButB(0) to PicButB(9)), the pop-up menus it opens and the keys. Their rows (captions,
// tips, keys) and their guards are the window's command table (mainwindow/command_table.h);
// each runs through PicButB_Click, which names the command:
//
//   AddPicFile, AddPicPaste, AddOrnament   add a picture file, the clipboard picture or a
//                                          picture of another ornament as a new slice
//   AddPicMenu, PasteMenu, ModelMenu,      pop up "Add Picture", "Paste Picture", "Model"
//   CopyMenu                               and "Copy Pic"
//   DeleteSlice, MoveRight, MoveLeft       delete the current slice, move its thumbnail
//   CopySlice, PasteOver, CopyPicture      copy the cut-out cell, paste the clipboard over the
//                                          current picture, copy the current picture
//   StepLeft, StepRight, Nudge...          the arrow and paging keys
//
// What the commands do to the document is SliceEdits' (document/slice_edits.h). Every command
// but the stepping and nudging keys beeps and does nothing while the program is busy (the
// table's guard). Ctrl is taken from the key event's own modifiers and is forgotten when the
// window loses focus, so a plain V never pastes because a Ctrl was released in another window.

#include "document/app_folders.h"
#include "document/sheet_state.h"
#include "document/slice_edits.h"
#include "mainwindow/command_table.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/prompts.h"
#include "services/document_services.h"
#include "services/editor_services.h"
#include "services/preview_services.h"
#include "services/sheet_services.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QHBoxLayout;
class QLabel;
class QMenu;
class QWidget;

namespace trinkora {

class SliceDocument;

// What the slice commands reach in the window.
struct SliceCommandCalls {
  // The Model pop-up menu; none: command 5 only passes its guard.
  std::function<QMenu*()> ModelMenu = {};
  // The last slice was deleted: the editor's views and tool panels go.
  std::function<void()> NoSliceShown = {};
};

class SliceCommands final : public QObject, private SliceEditsHost {
  Q_OBJECT
 public:
  // A slice added, deleted, moved in the strip, given a pasted picture or nudged is a change
  // the save keeps: each marks openDocument changed. Adding another ornament's pictures
  // unpacks it through openDocument; a copied cell is outlined in sheets' cut-line colour.
  SliceCommands(SliceDocument& document, DocumentServices& openDocument,
                EditorServices& editor, PreviewServices& preview,
                desktop::Prompts& prompts, desktop::Clipboard& clipboard, BusyState& busy,
                SheetState& sheet, const SheetServices& sheets, SliceCommandCalls calls = {});
  ~SliceCommands() override;

  // Once start-up has prepared them: where the work folder is and where dialogs remember.
  void SetFolders(const AppFolders& folders) { edits_.SetFolders(folders); }
  SliceEdits& Edits() { return edits_; }

  // Builds the command bar's labels on bar and the pop-up menus (parented to menuParent).
  void BuildCommandBar(QWidget* bar, QWidget* menuParent);
  QLabel* PicButB(int i) const;
  QMenu* mnuAddPic() const { return mnuAddPic_; }
  QMenu* mnuPasteSlice() const { return mnuPasteSlice_; }
  QMenu* mnuCopy() const { return mnuCopy_; }
  QMenu* mnuMoreCommands() const { return mnuMoreCommands_; }
  QLabel* PicButMore() const { return more_; }

  // Binds the handlers of the slice commands into the window's runner, which the labels, the
  // pop-up items and the keys run them through. Before the command bar is built.
  void BindCommands(CommandRunner& runner);
  // The dispatcher: the labels' clicks, the pop-up and menu items and the keys run command
  // through the runner, behind its guard; nothing runs before BindCommands.
  void PicButB_Click(WindowCommand command, int arg = 0) {
    if (runner_) runner_->Run(command, arg);
  }
  // True when the strip has a current thumbnail: the guard of the commands that need one.
  bool HasCurrentThumb() const { return edits_.HasCurrentThumb(); }

  // The window's key events. true when the key is one of the window's commands.
  bool Form_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
  void Form_KeyUp(int qtKey, Qt::KeyboardModifiers modifiers);
  // The window lost the focus: a Ctrl released elsewhere is not seen, so it is let go now.
  void FocusLost() { CtrlHeld = false; }

  bool CtrlHeld = false;
  // The captions' point size on a bar wide enough for them, the smallest a narrow bar takes,
  // and the room kept beside each caption.
  static constexpr double kCaptionPoints = 7.5;
  static constexpr double kSmallestCaptionPoints = 6.0;
  static constexpr int kCaptionPad = 4;
  // Restores the "Copy" caption 100 ms after a copy.
  QTimer CopiedOff;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The ten captions side by side in font, each with its room.
  static int CaptionsWidth(const QFont& font);
  // The captions in the largest size up to kCaptionPoints at which all ten fit the bar; on a
  // bar too narrow even at kSmallestCaptionPoints, the first ones that fit and the "more"
  // label, whose menu (mnuMoreCommands) offers the rest.
  void FitCaptions();
  void AddMenuRows(QMenu* menu, CommandPlace place);
  void Popup(QMenu* menu);
  // SliceEditsHost
  void Copied() override;
  void NoSliceShown() override {
    if (calls_.NoSliceShown) calls_.NoSliceShown();
  }

  SheetState& sheet_;
  SliceCommandCalls calls_;
  SliceEdits edits_;
  CommandRunner* runner_ = nullptr;

  QWidget* bar_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  QLabel* more_ = nullptr;
  QMenu* mnuMoreCommands_ = nullptr;
  std::array<QLabel*, 10> labels_{};
  QMenu* mnuAddPic_ = nullptr;
  QMenu* mnuPasteSlice_ = nullptr;
  QMenu* mnuCopy_ = nullptr;
};

}  // namespace trinkora
