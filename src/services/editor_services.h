#pragma once
// What the rest of the program asks of the slice picture editor. Implemented by the editor;
// the window, the slice table and the 3D preview call it through this interface.

#include <QImage>
#include <QString>

#include <cstdint>

namespace trinkora {

// The editor holds a picture of more pixels than this reduced to it (with its full size and
// its file), so a picture at the picture limits is never held whole; its outputs at full size
// (the print cell, the texture file) are made from the file part by part. Camera photos of up
// to 16 megapixels are held whole. A load decodes the current picture at the size the editor
// holds it (imaging::ReducedToPixels).
inline constexpr qint64 kEditorPicturePixels = 16'000'000;

// What the slice editor asks of the window it sits in (the open document's changed mark it
// sets through DocumentServices, the drag's hint it shows through CaptionHint). What it needs
// to know of the document and the busy state (the transparent mode, a sheet being built) its
// owner tells the editor as it changes (SliceEditor's setters).
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual void Beep() = 0;
  // Lights the icon of drag mode 0 move, 1 rotate, 2 scale, and of triangle shape 0 to 7.
  virtual void SetAdjustIcon(int mode) = 0;
  virtual void SetTriIcon(int shape) = 0;
  // Lays the window out again; the triangle view takes the turned picture at its new size.
  virtual void LayoutScreen(bool redraw) = 0;
  // Shows the zoomed view (true) or the triangle view, with the zoom icon and the shape
  // panel beside the view that shows.
  virtual void ShowZoomedView(bool zoomed) = 0;
  // Closes the direction panel the direction choices sit on.
  virtual void CloseDirectionPanel() = 0;
};

class EditorServices {
 public:
  virtual ~EditorServices() = default;

  // Applies the queued editor mouse event (or only recalculates) to the current slice, then
  // redraws the editor and the faces showing the slice.
  virtual void SliceManagement_Click() = 0;
  // Computes the current slice's crop square and triangle texture coordinates; false when the
  // crop fails its bounds test.
  virtual bool CalculateSliceAndTriangles() = 0;
  // Redraws the editor view and writes the current slice's coordinates into the mesh.
  virtual void DrawCRTPicture_Click() = 0;
  virtual void DrawTriangle() = 0;
  // Turns the slice texture to angle degrees (nothing when it already is) and renews the
  // texture files and the faces' textures.
  virtual void RotateSliceTexture(float& angle) = 0;
  // Loads the current slice's picture into the editor; keepPlacement false resets X, Y, Rot
  // and Zoom. Throws when the picture cannot be loaded. The caller turns it next
  // (RotateSliceTexture with the slice's Rot), then refreshes (SliceManagement_Click).
  virtual void LoadCurrentPicture(bool keepPlacement) = 0;
  // LoadCurrentPicture(false) for a slice just made from its picture, whose texture file holds
  // that picture unturned already: the turn to 0 does not write the same bytes again.
  // decoded, when not null, is the current picture file's picture decoded already.
  virtual void LoadNewSlicePicture(const QImage& decoded) = 0;
  // LoadCurrentPicture(keepPlacement) for a slice just made from its picture, whose texture
  // file holds that picture unturned: the turn to 0 does not write it again. made, when not
  // null, is the picture the slice's picture file was written from, taken instead of decoding
  // the file.
  virtual void LoadMadePicture(bool keepPlacement, const QImage& made) = 0;
  // 0 shows the zoomed view, any other index the triangle view.
  virtual void ZoomIcon_Click(int index) = 0;
  // The relative-drag routine: mode 0 start, 1 move (returns the larger delta), 2 clear, 3 end.
  virtual float MouseMove(std::int16_t mode, float x, float y) = 0;
  // The crop and edit dialog on the current picture ("Edit Picture..."): after OK the new
  // picture is loaded with its placement reset; Cancel leaves the slice as it was.
  virtual void mnuEditPic_Click() = 0;
  // The thumbnail the last Edit Picture wrote; empty when it was cancelled or failed.
  virtual QString EditedThumbFile() const = 0;

  // ---- Slice selection: the picture is loaded, then turned by its caller.
  // Loads the current slice's picture into the editor with the crop unit from the slice's
  // width, and marks that the next RotateSliceTexture must turn whatever the angle. While the
  // picture loads (until EndPictureLoad) the triangle view draws no outline. Throws when the
  // picture cannot be loaded; the editor then keeps what it had. decoded, when not null, is
  // that picture as a load or start-up has just decoded it from the current picture file: it
  // is taken instead of decoding the file again, and when it is the very picture the editor
  // holds already (LoadCurrentPicture just loaded and turned it), its turn is kept too.
  virtual void BeginPictureLoad(const QImage& decoded) = 0;
  // True when taking a slice's picture writes the slice's texture file (the editor of the
  // program), so a load may write it for the editor from its own decode (TextureWrittenFrom).
  virtual bool WritesTextureFiles() const = 0;
  // The load about to hand the editor picture (BeginPictureLoad) wrote the current slice's
  // texture file, named file, from it unturned, with the bytes the editor writes of it: the
  // turn of that picture to 0 degrees then writes no texture file again (only the transparent
  // twin, which the load does not write).
  virtual void TextureWrittenFrom(const QImage& picture, const QString& file) = 0;
  virtual void EndPictureLoad() = 0;
  // Writes texture files a turn drag has put off, before anything reads the slice files.
  virtual void FlushTextureFiles() = 0;
  // Recomputes and redraws the current slice without a mouse event (SliceRecalcOnly, then
  // SliceManagement_Click). cellCopyRequest (the Copy cell command's) has that redraw make the
  // print cell (CellPicture) with no outline in the triangle view, as a sheet's redraw does;
  // a redraw left to the spin loop makes none.
  virtual void RecalcSlice(bool cellCopyRequest = false) = 0;

  // The current slice's picture as its selection loaded it; null before a load. A picture
  // larger than kEditorPicturePixels comes reduced.
  virtual QImage BasePicture() const = 0;
  // The current slice's picture at its full size (decoded from its file again when the
  // editor holds it reduced); null before a load. Raises ImagingError.
  virtual QImage FullPicture() const = 0;
  // The file the current slice's picture is held reduced from, which FullPicture decodes
  // whole: Copy Picture writes the full picture from it row by row instead. Empty when the
  // picture is held whole (or there is none).
  virtual QString ReducedPictureFile() const = 0;
  // The print cell the last redraw made while a sheet was being built (or for a cell copy).
  virtual QImage CellPicture() const = 0;
  // The current slice's turned picture, which the triangle view shows (reduced as
  // BasePicture is); null before a load.
  virtual QImage RotatedPicture() const = 0;
  // Writes the turned picture at its full size as PNG to png: the keyed faces' twin of the
  // texture file. Nothing before a load; raises ImagingError when it cannot be written.
  virtual void WriteTextureTwin(const QString& png) const = 0;
};

}  // namespace trinkora
