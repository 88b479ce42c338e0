#pragma once
// What the slice commands do to the open document: add a slice from a picture file, another
// ornament's picture or the clipboard, delete the current slice, move and step through the
// thumbnails, copy the cut-out cell or the picture, paste a picture over the current one and
// nudge its placement. The window's command bar, pop-ups and keys run them
// (mainwindow/slices/slice_commands.h); no widgets here.
//
// - Every change the save keeps marks the open document changed.
// - With an empty strip the commands that work on the current slice (and the nudge keys) do
//   nothing: there is no current thumbnail to work on.
// - A replaced picture is written beside the old one and renamed over it; a clipboard
//   picture beyond the imaging kit's limits is refused with a message.
// - Temp.png, the clipboard picture on its way to a new slice, is removed after every
//   outcome, so it never travels in a saved document.
// - A deleted slice's files all go, the lossless texture included.

#include "document/app_folders.h"
#include "session/busy_state.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/prompts.h"
#include "services/document_services.h"
#include "services/editor_services.h"
#include "services/preview_services.h"
#include "services/sheet_services.h"

#include <QImage>

namespace trinkora {

class SliceDocument;

// What the slice edits show in the window.
class SliceEditsHost {
 public:
  virtual ~SliceEditsHost() = default;
  // Something was copied to the clipboard: the Copy label blinks.
  virtual void Copied() = 0;
  // The last slice was deleted: the editor's views and tool panels go.
  virtual void NoSliceShown() = 0;
};

// The cut-out cell as it goes to the clipboard: twice as wide, proportions kept, with a
// 3-pixel line in color (0x00RRGGBB) down each slanted side from the top middle.
QImage CellForClipboard(const QImage& cell, QRgb color);

class SliceEdits {
 public:
  // Adding another ornament's pictures unpacks it through openDocument; a copied cell is
  // outlined in sheets' cut-line colour.
  // A new slice's picture is decoded aside (busy_state.h: WaitAside) in busy.
  SliceEdits(SliceDocument& document, DocumentServices& openDocument, EditorServices& editor,
             PreviewServices& preview, desktop::Prompts& prompts, desktop::Clipboard& clipboard,
             BusyState& busy, const SheetServices& sheets, SliceEditsHost& host);

  // Once start-up has prepared them: where the work folder is and where dialogs remember.
  void SetFolders(const AppFolders& folders) { folders_ = folders; }

  // True when the strip has a current thumbnail.
  bool HasCurrentThumb() const;
  // Moves the current thumbnail one place right (1) or left (-1).
  void MoveThumb(int step);
  // Selects the thumbnail beside the current one; past either end, a nudge that way.
  void StepThumb(int step);
  // A picture file (or, fromOrnament, a picture of an ornament the user chooses) as a new
  // slice behind the current one.
  void AddPictureFile(bool fromOrnament);
  void AddClipboardPicture();
  // Asks first.
  void DeleteSlice();
  void CopyCell();
  void PasteOver();
  void CopyPicture();
  void Nudge(float dx, float dy);

 private:
  void Changed() { openDocument_.MarkChanged(); }
  // The picture file, which the imaging kit has taken, as a new slice behind the current one,
  // in the busy state; true when it was added.
  bool AddSliceFrom(const QString& file);

  SliceDocument& document_;
  DocumentServices& openDocument_;
  EditorServices& editor_;
  PreviewServices& preview_;
  desktop::Prompts& prompts_;
  desktop::Clipboard& clipboard_;
  BusyState& busy_;
  const SheetServices& sheets_;
  SliceEditsHost& host_;
  AppFolders folders_;
};

}  // namespace trinkora
