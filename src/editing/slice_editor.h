#pragma once
// The slice picture editor: the two editor views' mouse input and the relative-drag routine,
// the placement step with its fallbacks, picture loading and turning, the editor's redraw and
// the shape, direction and view switches. It works on the current slice of the slice table
// and reaches the window through EditorHost, the open document (its changed mark) through
// DocumentServices, the 3D faces through PreviewServices and its two views through
// EditorViews, so all of it runs in tests without a main window.
//
// Choices:
// - Drags are relative: each move is measured from the position the previous one left the
//   cursor at. The editor puts the cursor back where the button went down after every move
//   that changes the placement; where the desktop forbids moving the cursor (Wayland), the
//   move's own position becomes the reference instead, so a drag behaves the same either way.
//   No handler lets pending events run.
// - A press made with a button other than the left or right one arms no drag: its moves and
//   its release do nothing, as after a press the window refused while busy (the window's
//   command table decides that; the press never reaches the editor).
// - With no live slice current (the last one deleted, or a document opened with none) the
//   editor shows no picture, and presses, the adjust, shape and zoom icons and the directions
//   change nothing, the ornament's changed mark included.
// - The caption a drag hint replaced is put back at the release and then forgotten.
// - "No angle turned yet" is the absence of an angle, not a value a turn could reach.
// - Placements are checked before any geometry (PlacementUsable). A recalculation that
//   fails falls back to the last placement that was good for this slice, then to the centre
//   with no turn and zoom 1.
// - While a drag turns the picture the texture files are written when the drag ends; the
//   faces take the turned picture from memory at every step. Files still pending are written
//   before the editor takes another picture and before a save (FlushTextureFiles), each into
//   the files of the slice it was turned for.
// - A turn whose picture would exceed the picture limits is refused (a beep) before the
//   slice's Rot changes; RotateSliceTexture given such an angle gives back the angle of the
//   picture it holds (0 for one just loaded). The record always matches the turned picture.
// - A picture of more than PicturePixelBudget pixels is held reduced to it (ImgX_Base and
//   ImgX_Rotate are then the reduced picture and its turn), beside its full size and its file.
//   The geometry works on the full turned size, so placements are those of the whole picture;
//   the views and the faces take the reduced turn; the print cell and the texture file are
//   made at full size from the file, part by part (imaging::PictureStore), never whole.

#include "document/slice_table.h"
#include "editing/crop_edit_dialog.h"
#include "editing/editor_state.h"
#include "editing/slice_geometry.h"
#include "platform/desktop/input_state.h"
#include "platform/imaging/picture_store.h"
#include "services/caption_hint.h"
#include "services/document_services.h"
#include "services/editor_services.h"
#include "services/preview_services.h"

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace trinkora {

enum class EditorViewId { Triangle, Zoomed };

// What the editor reads of its two views and draws into them.
class EditorViews {
 public:
  virtual ~EditorViews() = default;
  virtual QSize TriangleViewSize() const = 0;
  virtual bool ZoomedViewShown() const = 0;
  virtual QSize ZoomedViewSize() const = 0;
  virtual void ShowZoomedPicture(const QImage& picture) = 0;
  // The triangle's corners in triangle-view pixels; nothing hides the outline.
  virtual void ShowOutline(const std::optional<std::array<QPoint, 3>>& corners) = 0;
  // The view's drag cursor while a drag runs on it, the normal one otherwise.
  virtual void ShowDragCursor(EditorViewId view, bool dragging) = 0;
};

// The one editor mouse event waiting for the placement step.
struct EditorMouseEventRecord {
  std::int16_t Button = 0;  // 1 left, 2 right, 4 middle; on moves the buttons held
  float X = 0, Y = 0;       // view pixels
  std::int16_t Kind = 0;    // 0 press, 1 move, 2 release
};

// The drag hints shown as the window caption during a drag on the triangle view.
QString DragHint(int dragMode);

class SliceEditor final : public EditorServices {
 public:
  struct Services {
    SliceTable& slices;
    EditorHost& host;
    CaptionHint& caption;  // where a drag on the triangle view shows its hint
    PreviewServices& preview;
    desktop::InputState& input;
    EditorViews& views;
    EditorState& state;
  };
  explicit SliceEditor(Services services);

  // ---- EditorServices
  void SliceManagement_Click() override;
  bool CalculateSliceAndTriangles() override;
  void DrawCRTPicture_Click() override;
  void DrawTriangle() override;
  void RotateSliceTexture(float& angle) override;
  void LoadCurrentPicture(bool keepPlacement) override;
  void LoadNewSlicePicture(const QImage& decoded) override;
  void LoadMadePicture(bool keepPlacement, const QImage& made) override;
  void ZoomIcon_Click(int index) override;
  float MouseMove(std::int16_t mode, float x, float y) override;
  void mnuEditPic_Click() override;
  QString EditedThumbFile() const override { return editedThumb_; }
  void BeginPictureLoad(const QImage& decoded) override;
  bool WritesTextureFiles() const override { return true; }
  void TextureWrittenFrom(const QImage& picture, const QString& file) override;
  void EndPictureLoad() override { PictureLoading = false; }
  void RecalcSlice(bool cellCopyRequest = false) override;
  // No picture while no live slice is current (its last one deleted, or a document opened
  // with none): the views show nothing of the picture the editor held before.
  QImage RotatedPicture() const override { return HasSlice() ? ImgX_Rotate : QImage(); }
  QImage BasePicture() const override { return HasSlice() ? ImgX_Base : QImage(); }
  QImage FullPicture() const override;
  QString ReducedPictureFile() const override;
  // The current slice is one the document has (not deleted).
  bool HasSlice() const;
  QImage CellPicture() const override { return ImgX_Cell; }
  void WriteTextureTwin(const QString& png) const override;

  // ---- Mouse input of the two views. button is the button pressed or released, buttons
  // the buttons held (Qt's values); positions in view pixels.
  void View_MouseDown(EditorViewId view, Qt::MouseButton button, QPointF pos, bool ctrl);
  void View_MouseMove(EditorViewId view, Qt::MouseButtons buttons, QPointF pos);
  void View_MouseUp(EditorViewId view, Qt::MouseButton button, QPointF pos);

  // ---- Switches. While the program is busy their commands' guards refuse the icons.
  void AdjustIcon_Click(int index);
  void TriIcon_Click(int index);
  // Turns the current slice to direction index (0 to 7, clockwise from the top); true when it
  // turned. The command then sets the adjust icon to 0 as a press of it would, behind that
  // icon's guard.
  bool NewDirLab_Click(int index);
  // Builds one print cell of the current slice (the editor's test switch for one redraw).
  void DoTest_Click();

  // Shows the crop and edit dialog modally; true when it wrote the picture. The window sets
  // it; without it Edit Picture only reloads the picture.
  std::function<bool(CropEditHandOver&)> RunCropDialog;

  // The document the editor's changes are marked on: a press in a view, a shape, a direction
  // and Edit Picture each change the slice the save keeps. Set once the document, which is
  // built over the editor, exists; the editor takes no press before.
  void SetDocument(DocumentServices& document) { document_ = &document; }
  // The document's "Pure Green is Transparent", told as it changes: the faces take the turned
  // picture with its colour key and the texture files get their PNG twin.
  void SetTransparentMode(bool on) { transparentMode_ = on; }
  // A sheet is being built (the busy state's), told as it changes: a redraw makes the print
  // cell and draws no outline.
  void SetPrintingSheet(bool printing) { printingSheet_ = printing; }

  // Writes the texture files a drag has put off now, into the files of the slice that was
  // turned (which need not be current any more); a failed write beeps and stays pending.
  void FlushTextureFiles() override;
  bool TextureFilesPending() const { return pendingFiles_.has_value(); }

  // ---- State
  EditorMouseEventRecord EditorMouseEvent;
  float DragAnchorX = 0, DragAnchorY = 0;
  std::int16_t DragMode = 0, SavedDragMode = 0;
  bool TriangleDragActive = false, ZoomedDragActive = false;
  QPoint DragCursorHome;
  bool SliceRecalcOnly = false;
  bool PictureLoading = false;
  bool EditorReady = false;
  bool TestCellMode = false;
  float CropUnit = 0;
  SliceGeometry Geometry;
  // No placement of the current slice was valid: Geometry shows the picture whole, with no
  // outline in the triangle view.
  bool NoPlacement = false;
  // The angle ImgX_Rotate and the texture files were last made for; none after a load.
  std::optional<float> LastRotationAngle;
  QImage ImgX_Base, ImgX_Rotate, ImgX_Cell;
  // Pictures of more pixels are held reduced to this many (tests set a smaller budget).
  qint64 PicturePixelBudget = kEditorPicturePixels;
  // The full size of the picture ImgX_Base holds, and whether it is held reduced.
  QSize FullPictureSize;
  bool PictureReduced() const { return !ImgX_Base.isNull() && ImgX_Base.size() != FullPictureSize; }
  // The full picture turned by the angle last turned to: the canvas the geometry lies on.
  QSize TurnedFullSize() const;
  // The relative-drag routine's own state.
  QPoint SavedCursor;
  int StartX = 0, StartY = 0;
  float AccumX = 0, AccumY = 0;
  bool CursorResetting = false;
  // Turns the picture and writes texture files (counted for tests and benchmarks).
  int TurnCount = 0;
  int TextureWriteCount = 0;

 private:
  bool transparentMode_ = false;
  bool printingSheet_ = false;
  struct Placement {
    float X = 0, Y = 0, Rot = 0, Zoom = 0;
  };
  SliceRecord* Current();
  static Placement PlacementOf(const SliceRecord& r) { return {r.X, r.Y, r.Rot, r.Zoom}; }
  // Applies the waiting mouse event; false when the step ends without a redraw.
  bool ApplyMouseEvent(SliceRecord& slice);
  // Puts the cursor back at the press point; where that is not possible the event's own
  // position becomes the point the next move is measured from.
  void ResetCursor();
  void Recalculate(SliceRecord& slice, const Placement& fallback);
  // SliceManagement_Click, DrawCRTPicture_Click and DrawTriangle with the cell copy's request
  // (RecalcSlice's): the redraw makes the print cell and the triangle view shows no outline,
  // as while a sheet is built.
  void ManageSlice(bool cellCopyRequest);
  void Redraw(bool cellCopyRequest);
  void DrawOutline(bool cellCopyRequest);
  // RotateSliceTexture for the editor's own steps, which run from events: a texture file that
  // cannot be written beeps and stays pending instead of raising.
  void TurnTo(float& angle);
  // True when the picture turned by angle stays within the picture limits, so its texture
  // file can be written and read back; a turn that does not is refused before Rot changes.
  bool TurnFits(float angle) const;
  void WriteTextureFiles();
  void LoadPicture(bool keepPlacement, const QImage& decoded);
  // decoded when there is one, else the current slice's picture file read, each reduced to
  // the budget; *full gets the picture's full size. Raises before anything changes.
  QImage DecodedOrCurrentFile(const QImage& decoded, QSize* full) const;
  // Takes the picture DecodedOrCurrentFile gave as the one the editor holds.
  void HoldPicture(QImage picture, QSize full);
  // The held picture's pixels at full size, kept in a temporary file once asked for.
  const imaging::PictureStore& Store() const;
  // The print cell of the current geometry, made at full size from the picture's file.
  QImage PrintCellFromStore(int type) const;
  QRgb BackColor() const;
  bool DragOn(EditorViewId view) const {
    return view == EditorViewId::Triangle ? TriangleDragActive : ZoomedDragActive;
  }

  void MarkChanged() { document_->MarkChanged(); }

  Services s_;
  DocumentServices* document_ = nullptr;
  std::optional<Placement> lastGood_;
  Qt::MouseButton dragButton_ = Qt::NoButton;
  // The turned picture a drag has not written yet, with the files it belongs in: the slice
  // may change before they are written.
  struct PendingTextureFiles {
    QImage turned;
    QString jpeg, png;
    // A reduced picture's files are made from its full pixels, at this angle and background.
    std::shared_ptr<const imaging::PictureStore> store;
    QString pictureFile;
    float angle = 0;
    QRgb background = 0;
  };
  void WriteFullSizeTexture(const PendingTextureFiles& files);
  std::optional<PendingTextureFiles> pendingFiles_;
  bool textureFileUnturned_ = false;  // the texture file holds the picture at 0 degrees
  // The picture a load wrote a texture file from (TextureWrittenFrom), until it is handed over.
  struct TextureWritten {
    qint64 picture = 0;  // its cacheKey
    QString file;
  } textureWritten_;
  // The load wrote the held picture's texture file unturned, not its transparent twin; taken
  // by the first turn.
  bool loadWroteTexture_ = false;
  QString editedThumb_;
  QString heldFile_;  // the file a reduced picture was read from
  mutable std::shared_ptr<const imaging::PictureStore> store_;
};

}  // namespace trinkora
