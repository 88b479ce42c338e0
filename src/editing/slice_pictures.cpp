// The editor's pictures: loading and turning the slice picture, the texture files, the
// editor views' redraw and the shape, direction and view switches.

#include "editing/crop_square.h"
#include "editing/slice_editor.h"

#include "platform/imaging/bgr_color.h"
#include "platform/imaging/kit_image.h"

#include <QScopeGuard>

#include <cmath>

namespace trinkora {

QRgb SliceEditor::BackColor() const { return imaging::BgrToRgb(s_.state.RotateBackColor); }

void SliceEditor::LoadCurrentPicture(bool keepPlacement) { LoadPicture(keepPlacement, QImage()); }

void SliceEditor::LoadNewSlicePicture(const QImage& decoded) { LoadMadePicture(false, decoded); }

void SliceEditor::LoadMadePicture(bool keepPlacement, const QImage& made) {
  textureFileUnturned_ = true;
  const auto done = qScopeGuard([this] { textureFileUnturned_ = false; });
  LoadPicture(keepPlacement, made);
}

QImage SliceEditor::DecodedOrCurrentFile(const QImage& decoded) const {
  if (!decoded.isNull()) return decoded;
  imaging::KitImage picture;
  picture.LoadFile(s_.slices.CurrentPictureFile);
  return picture.Picture();
}

void SliceEditor::LoadPicture(bool keepPlacement, const QImage& decoded) {
  SliceRecord* slice = Current();
  if (!slice) return;
  const QImage picture = DecodedOrCurrentFile(decoded);
  // The turn a drag left unwritten goes into its own slice's files before the picture it
  // came from is given up.
  FlushTextureFiles();
  ImgX_Base = picture;
  slice->Width = static_cast<float>(ImgX_Base.width());
  slice->Height = static_cast<float>(ImgX_Base.height());
  if (!keepPlacement) {
    slice->Rot = 0;
    slice->X = slice->Y = 0;
    slice->Zoom = 1;
  }
  CropUnit = slice->Width * 0.15f;
  LastRotationAngle.reset();
  lastGood_.reset();
  RotateSliceTexture(slice->Rot);
  RecalcSlice();
}

void SliceEditor::mnuEditPic_Click() {
  editedThumb_.clear();
  if (!Current()) return;
  CropEditHandOver handOver;
  handOver.EditPictureFile = s_.slices.CurrentPictureFile;
  handOver.ThumbSide = kThumbnailSide;
  if (RunCropDialog && RunCropDialog(handOver)) editedThumb_ = handOver.EditPictureFile;
  // The placement is reset after Cancel too, so the slice always changes.
  LoadCurrentPicture(false);
  s_.host.MarkOrnamentAsChanged();
}

void SliceEditor::BeginPictureLoad(const QImage& decoded) {
  SliceRecord* slice = Current();
  if (!slice) return;
  // The picture this editor holds, turned already: its faces and files are up to date.
  const bool held = !decoded.isNull() && !ImgX_Base.isNull() &&
                    decoded.cacheKey() == ImgX_Base.cacheKey() && LastRotationAngle.has_value();
  const QImage picture = DecodedOrCurrentFile(decoded);
  // Another slice's picture: a turn a drag left unwritten goes into that slice's files first.
  if (!held) FlushTextureFiles();
  ImgX_Base = picture;
  // The crop unit follows the slice's recorded width; a record without a usable width takes
  // the picture's.
  const bool widthUsable = std::isfinite(slice->Width) && slice->Width >= 1 &&
                           slice->Width <= static_cast<float>(imaging::kMaxPictureSide);
  CropUnit = (widthUsable ? slice->Width : static_cast<float>(ImgX_Base.width())) * 0.15f;
  if (!held) LastRotationAngle.reset();
  lastGood_.reset();
  PictureLoading = true;
}

bool SliceEditor::TurnFits(float angle) const {
  return ImgX_Base.isNull() || !std::isfinite(angle) ||
         imaging::FitsPictureLimits(imaging::TurnedPictureSize(ImgX_Base.size(), angle));
}

void SliceEditor::RotateSliceTexture(float& angle) {
  if (!std::isfinite(angle)) angle = 0;
  if (LastRotationAngle && *LastRotationAngle == angle) return;
  if (ImgX_Base.isNull()) return;
  // A turn whose texture file could not be read back is not made, and the angle given back
  // is the one the turned picture has: the one made already, or none for a picture just
  // loaded (a record copied from a slice of another picture), so the record matches it.
  if (!TurnFits(angle)) {
    s_.host.Beep();
    angle = LastRotationAngle.value_or(0.0f);
    if (LastRotationAngle) return;
  }
  ImgX_Rotate = TurnPicture(ImgX_Base, angle, BackColor());
  LastRotationAngle = angle;
  ++TurnCount;
  pendingFiles_ = PendingTextureFiles{ImgX_Rotate, s_.slices.CurrentTextureFile,
                                      s_.slices.CurrentTexturePNG};
  s_.preview.SetSliceTexture(ImgX_Rotate, s_.slices.CurrentSlice, s_.host.TransparentMode());
  s_.host.LayoutScreen(false);
  // During a drag the files wait for its end; nothing reads them meanwhile. A failed write
  // reaches the caller and stays pending. A new slice's texture file was made from the
  // picture as it is: unturned, it already holds these bytes (its PNG twin it does not).
  if (TriangleDragActive || ZoomedDragActive) return;
  if (textureFileUnturned_ && angle == 0 && !s_.host.TransparentMode())
    pendingFiles_.reset();
  else
    WriteTextureFiles();
}

void SliceEditor::TurnTo(float& angle) {
  try {
    RotateSliceTexture(angle);
  } catch (const imaging::ImagingError&) {
    s_.host.Beep();  // the faces show the turn; its files stay pending for the next write
  }
}

void SliceEditor::WriteTextureFiles() {
  if (!pendingFiles_) return;
  const PendingTextureFiles& files = *pendingFiles_;
  if (files.turned.isNull() || files.jpeg.isEmpty()) {
    pendingFiles_.reset();
    return;
  }
  imaging::KitImage turned;
  turned.LoadPicture(files.turned);
  turned.SaveFile(files.jpeg, imaging::SaveFormat::Jpeg);
  if (s_.host.TransparentMode() && !files.png.isEmpty())
    turned.SaveFile(files.png, imaging::SaveFormat::Png);
  pendingFiles_.reset();
  ++TextureWriteCount;
}

void SliceEditor::FlushTextureFiles() {
  if (!pendingFiles_) return;
  try {
    WriteTextureFiles();
  } catch (const imaging::ImagingError&) {
    s_.host.Beep();  // kept pending: the next flush or turn writes them again
  }
}

void SliceEditor::DrawCRTPicture_Click() {
  const SliceRecord* slice = Current();
  if (!slice || ImgX_Rotate.isNull()) return;
  if (s_.views.ZoomedViewShown())
    s_.views.ShowZoomedPicture(ZoomedViewPicture(ImgX_Rotate, Geometry, slice->Type,
                                                 s_.views.ZoomedViewSize(), BackColor()));
  else
    DrawTriangle();
  s_.preview.ModifyOrnamentSelection(Geometry.TriangleTexCoords);
  if (s_.host.PrintingSheet() || TestCellMode) {
    ImgX_Cell = BuildPrintCell(ImgX_Rotate, Geometry, slice->Type, BackColor());
    if (!s_.preview.RenderLoopRunning()) s_.preview.UpdateScreen_Click();
  }
}

void SliceEditor::DrawTriangle() {
  if (PictureLoading || s_.host.PrintingSheet() || NoPlacement) {
    s_.views.ShowOutline(std::nullopt);
    return;
  }
  if (!EditorReady) return;
  const QSize view = s_.views.TriangleViewSize();
  std::array<QPoint, 3> corners;
  for (std::size_t i = 0; i < 3; ++i)
    corners[i] = QPoint(static_cast<int>(RoundIt(view.width() * Geometry.TriangleOutline[i].u, 0)),
                        static_cast<int>(RoundIt(view.height() * Geometry.TriangleOutline[i].v, 0)));
  s_.views.ShowOutline(corners);
}

// ---- Switches ------------------------------------------------------------------------------

void SliceEditor::TriIcon_Click(int index) {
  if (!ValidSliceType(index)) return;
  if (s_.host.BusyFlag()) {
    s_.host.Beep();
    return;
  }
  SliceRecord* slice = Current();
  if (!slice) return;
  s_.host.MarkOrnamentAsChanged();
  s_.host.SetTriIcon(index);
  slice->Type = static_cast<std::int16_t>(index);
  if (index == 4 && CropUnit > 0) {
    // The bottom quarter over the picture's whole height, apex at the top centre.
    slice->X = 0;
    slice->Y = -slice->Height / 2;
    slice->Zoom = 2 * slice->Height / CropUnit;
  }
  RecalcSlice();
}

void SliceEditor::NewDirLab_Click(int index) {
  SliceRecord* slice = Current();
  if (!slice) return;
  const float angle = index >= 0 && index <= 7 ? 45.0f * static_cast<float>(index) : 0.0f;
  if (!TurnFits(angle)) {
    s_.host.CloseDirectionPanel();
    s_.host.Beep();  // the slice keeps its direction, its picture and its files
    return;
  }
  s_.host.MarkOrnamentAsChanged();
  s_.host.CloseDirectionPanel();
  SliceRecalcOnly = true;
  slice->Rot = angle;
  TurnTo(slice->Rot);
  SliceManagement_Click();
  AdjustIcon_Click(0);
}

void SliceEditor::ZoomIcon_Click(int index) {
  if (s_.host.BusyFlag()) {
    s_.host.Beep();
    return;
  }
  SliceRecord* slice = Current();
  if (!slice) return;  // no picture to show in either view
  s_.host.ShowZoomedView(index == 0);
  TurnTo(slice->Rot);
  RecalcSlice();
}

void SliceEditor::DoTest_Click() {
  TestCellMode = !TestCellMode;
  RecalcSlice();
  TestCellMode = !TestCellMode;
}

}  // namespace trinkora
