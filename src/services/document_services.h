#pragma once
// What the rest of the program asks of the open document: the slice table, thumbnails,
// loading, saving, the recent list, the title and author a sheet prints and whether the open
// ornament has changed.

#include <QImage>
#include <QString>

namespace trinkora {

// A document being copied to where it is to be kept, on another thread, while it is read from
// where it lies.
class PendingDocumentCopy {
 public:
  virtual ~PendingDocumentCopy() = default;
  // The document where it lies.
  virtual QString Source() const = 0;
  // The copy's name: nothing is there under it until the copy is complete.
  virtual QString Target() const = 0;
  // Whether Source() still names the very file being copied, unchanged since the copy began.
  virtual bool SourceIntact() const = 0;
  // Waits for the copy to end; true when it is complete under Target().
  virtual bool Wait() = 0;
};

class DocumentServices {
 public:
  virtual ~DocumentServices() = default;

  // Adds the built-in stock picture as a slice and makes it current; returns its number.
  virtual int AddStockSlice() = 0;
  virtual int CurrentSlice() const = 0;
  virtual int ThumbCount() const = 0;
  // Selects the current slice's thumbnail and scrolls the strip to it. decoded, when not null,
  // is the current slice's picture as start-up has just decoded it: the selection takes it
  // instead of decoding the file again.
  virtual void ShowCurrentSlice(const QImage& decoded) = 0;
  // The current slice's texture file.
  virtual QString CurrentTextureFile() const = 0;

  // Loads path as the open document without a dialog; false (after its own message) when
  // the file cannot be loaded, leaving the open document as it was.
  virtual bool LoadOrnament(const QString& path) = 0;
  // Loads the document copy is making: the document is its copy once that is complete (the
  // name the caption, the recent list and messages show), or where it lies when the copy
  // failed. The copy has ended when it returns.
  virtual bool LoadCopiedOrnament(PendingDocumentCopy& copy) = 0;
  // Makes the picture at path slice 1 of a new ornament; false when it did not, after its own
  // message or the user's Cancel of the question about the open ornament's changes.
  virtual bool LoadPictureAsNewOrnament(const QString& path) = 0;
  // Unpacks an ornament the user chooses into the work folder without touching the open
  // document, for its pictures to be added as slices; false when none was unpacked.
  virtual bool UnpackOrnamentForAdd() = 0;
  // Saves the open document to LastOrnament.orn; false when that failed.
  virtual bool SaveLastOrnament() = 0;

  virtual void ReadRecentOrnaments() = 0;
  virtual void WriteRecentOrnaments() = 0;
  // Returns once the document's work beside the window is done (the replaced document's
  // folder deleted after a load), before the shut-down removes the work folders.
  virtual void FinishFolderWork() = 0;

  virtual QString OrnamentName() const = 0;

  // ---- What a sheet prints of the document
  // The title dialog, which a sheet asks before it is built; false when the user cancelled.
  virtual bool GetTitleAndAuthor() = 0;
  virtual QString OrnamentTitle() const = 0;
  virtual QString OrnamentAuthor() const = 0;
  // The document's chosen cut-line colour (the sheets' table of colours).
  virtual int CutLineColorIndex() const = 0;

  // ---- Whether the open ornament has changes its next save keeps
  // The one call that marks them, made by whichever part makes a change the save keeps (the
  // editor, the animation, the slice and menu commands, the window's Model commands, the
  // document's own settings). The document tells its one listener of the new state; a load
  // or a save clears the mark.
  virtual void MarkChanged() = 0;
  virtual bool OrnamentChanged() const = 0;
};

}  // namespace trinkora
