#pragma once
// The open document's slices: the slice table, the thumbnails (which the window's strip
// shows) and the selection of the slice being edited, put together. DocumentFiles, the
// document services, forwards their slice part here and keeps loading, saving, the recent
// list and the changed mark itself.
//
// Selecting a slice (Thumb_Click) makes it current, points the current-file paths at its
// files, has the editor load its picture, turns that picture by the slice's Rot onto the
// texture file and the slice's faces (RotateSliceTexture), lights its shape icon, scrolls
// the strip to it and has the editor recompute and redraw the slice (SliceRecalcOnly and
// SliceManagement_Click). A slice whose picture is missing, empty or unreadable is not selected:
// the user is told, and the previous slice stays selected with its files, so the editor
// never holds one slice's picture while another is current (its next turn would overwrite
// the wrong slice's texture).

#include "document/slice_table.h"
#include "document/slice_thumbs.h"
#include "platform/desktop/prompts.h"
#include "services/editor_services.h"

namespace trinkora {

// What the slices show in the window besides the strip.
class SliceDocumentHost {
 public:
  virtual ~SliceDocumentHost() = default;
  // Lights the slice's triangle shape icon.
  virtual void SetTriIcon(int type) = 0;
  // Refreshes the diagnostic lists.
  virtual void DumpData() = 0;
};

class SliceDocument {
 public:
  // host: null where nothing shows the icon and the lists (tests).
  SliceDocument(SliceTable& table, SliceThumbs& thumbs, EditorServices& editor,
                desktop::Prompts& prompts, SliceDocumentHost* host = nullptr);

  // The host, where it exists only after the slices (the document over them).
  void SetHost(SliceDocumentHost* host) { host_ = host; }
  // The instance folder, once start-up has prepared it: the table's and the thumbnails'.
  void SetInstanceFolder(const QString& folder);

  SliceTable& Table() { return table_; }
  SliceThumbs& Thumbs() { return strip_; }
  const SliceThumbs& Thumbs() const { return strip_; }

  // Adds a slice (SliceTable::AddASlice) with its thumbnail at the end of the strip, marked
  // and scrolled into view. Returns its number, 0 when none was added. decoded and made as
  // SliceTable::AddASlice has them.
  int AddASlice(const QString& path, bool copyPlacement, int sourceSlice,
                const QImage& decoded = QImage(), QImage* made = nullptr);
  // Adds the picture at path as a new slice with the current slice's placement, its
  // thumbnail just behind the one that was current, and selects it. Returns its number, 0
  // when none was added (the strip and the selection stay as they were). decoded, when not
  // null, is the picture already decoded at the slice's size (DecodeSlicePicture).
  int AddSliceAfterCurrent(const QString& path, const QImage& decoded = QImage());
  // Removes the current slice's thumbnail after its slice was deleted from the table and
  // selects the thumbnail that followed it, else the new last one. An empty strip marks
  // nothing; CurrentSlice keeps the deleted number. False when no thumbnail showed it.
  bool RemoveCurrentSliceThumb();
  // Moves the current thumbnail one place right (step 1) or left (-1) and selects it;
  // nothing at either end or with an empty strip.
  void MoveCurrentThumb(int step);
  // Makes picture the current slice's picture, whole and keeping its placement: the slice is
  // selected again from the picture in memory, which renews its texture files and faces, and
  // its thumbnail is made again. The picture file is written beside the old one and renamed
  // over it; when that fails the old picture stays, and the slice, its faces and texture
  // files go back to it with the old thumbnail. Raises ImagingError when the picture or its
  // thumbnail cannot be written.
  void ReplaceCurrentPicture(const QImage& picture);
  // Makes slice current and marks its thumbnail.
  void SetCurrentSlice(int slice);
  // A new or loaded document starts without slices: the slice counter returns to 0 and
  // every thumbnail goes.
  void ClearSlices() {
    table_.Clear();
    strip_.ClearThumbs();
  }
  // Before a save: removes the slice files no slice or thumbnail needs any more.
  void CleanUpFiles() const { table_.CleanUpFiles(strip_.ThumbCount()); }

  // Selects thumbnail index, or slice number index while ThumbIndexIsSlice is set (the flag
  // is then cleared). True when the slice is now current with its picture loaded; false when
  // nothing was selected: an index outside the strip, or a slice without a usable picture
  // (said to the user; the previous selection stays). decoded, when not null, is the slice's
  // picture as a load or start-up has just decoded it (or a paste has just written it), which
  // the editor then takes as it is.
  bool Thumb_Click(int index, const QImage& decoded = QImage());
  bool ThumbIndexIsSlice = false;

  // ---- The slices, as the document services give them
  int AddStockSlice();
  int CurrentSlice() const { return table_.CurrentSlice; }
  int ThumbCount() const { return strip_.ThumbCount(); }
  void ShowCurrentSlice(const QImage& decoded);
  QString CurrentTextureFile() const { return table_.CurrentTextureFile; }

 private:
  bool RefusePicture(int slice, const QString& why);

  void SetTriIcon(int type) const {
    if (host_) host_->SetTriIcon(type);
  }
  void DumpData() const {
    if (host_) host_->DumpData();
  }

  SliceTable& table_;
  SliceThumbs& strip_;
  EditorServices& editor_;
  desktop::Prompts& prompts_;
  SliceDocumentHost* host_;
};

}  // namespace trinkora
