// The editor's pictures: loading and turning the slice picture, the texture files, the
// editor views' redraw and the shape, direction and view switches.

#include "editing/crop_square.h"
#include "editing/slice_editor.h"

#include "platform/imaging/bgr_color.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <QFileInfo>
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

QImage SliceEditor::DecodedOrCurrentFile(const QImage& decoded, QSize* full) const {
  const QString file = s_.slices.CurrentPictureFile;
  *full = decoded.size();
  if (!decoded.isNull()) {
    // A load may have decoded the picture reduced already: its file tells the full size.
    if (2 * qint64(decoded.width()) * decoded.height() >= PicturePixelBudget) {
      try {
        const imaging::PictureInfo info = imaging::ProbePictureFile(file);
        *full = QSize(info.width, info.height);
      } catch (const imaging::ImagingError&) {
        *full = decoded.size();  // no file to tell: the picture is what was given
      }
    }
    if (*full != decoded.size() || !imaging::FitsPictureLimits(*full) ||
        qint64(full->width()) * full->height() <= PicturePixelBudget)
      return decoded;
    return decoded.scaled(imaging::ReducedToPixels(*full, PicturePixelBudget), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
  }
  const imaging::PictureInfo info = imaging::ProbePictureFile(file);
  *full = QSize(info.width, info.height);
  if (qint64(info.width) * info.height > PicturePixelBudget) {
    const qint64 budget = PicturePixelBudget;
    return imaging::DecodePictureFileScaled(
        file, [budget](QSize upright) { return imaging::ReducedToPixels(upright, budget); });
  }
  imaging::KitImage picture;
  picture.LoadFile(file);
  *full = picture.Picture().size();
  return picture.Picture();
}

void SliceEditor::HoldPicture(QImage picture, QSize full) {
  ImgX_Base = std::move(picture);
  // A picture held whole is its own full size, whatever a probe of its file said.
  FullPictureSize = ImgX_Base.size() == full || full.isEmpty() ? ImgX_Base.size() : full;
  heldFile_ = PictureReduced() ? s_.slices.CurrentPictureFile : QString();
  store_.reset();
  loadWroteTexture_ = false;
}

const imaging::PictureStore& SliceEditor::Store() const {
  if (!store_) store_ = imaging::PictureStore::FromFile(heldFile_);
  return *store_;
}

QImage SliceEditor::FullPicture() const {
  if (!HasSlice()) return {};
  if (!PictureReduced()) return ImgX_Base;
  return imaging::DecodePictureFile(heldFile_);
}

QString SliceEditor::ReducedPictureFile() const {
  return HasSlice() && PictureReduced() ? heldFile_ : QString();
}

void SliceEditor::LoadPicture(bool keepPlacement, const QImage& decoded) {
  SliceRecord* slice = Current();
  if (!slice) return;
  QSize full;
  QImage picture = DecodedOrCurrentFile(decoded, &full);
  // The turn a drag left unwritten goes into its own slice's files before the picture it
  // came from is given up.
  FlushTextureFiles();
  HoldPicture(std::move(picture), full);
  slice->Width = static_cast<float>(FullPictureSize.width());
  slice->Height = static_cast<float>(FullPictureSize.height());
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
  const bool accepted = RunCropDialog && RunCropDialog(handOver);
  // Cancel leaves the slice, its placement and the changed mark as they were; only a picture
  // that was written (OK, or an OK whose thumbnail then failed) is loaded, with the placement
  // reset for it.
  if (!accepted && !handOver.PictureWritten) return;
  if (accepted) editedThumb_ = handOver.EditPictureFile;
  LoadCurrentPicture(false);
  MarkChanged();
}

void SliceEditor::TextureWrittenFrom(const QImage& picture, const QString& file) {
  textureWritten_ = {picture.isNull() ? 0 : picture.cacheKey(), file};
}

void SliceEditor::BeginPictureLoad(const QImage& decoded) {
  SliceRecord* slice = Current();
  if (!slice) return;
  // The picture this editor holds, turned already: its faces and files are up to date.
  const bool held = !decoded.isNull() && !ImgX_Base.isNull() &&
                    decoded.cacheKey() == ImgX_Base.cacheKey() && LastRotationAngle.has_value();
  QSize full;
  QImage picture = held ? ImgX_Base : DecodedOrCurrentFile(decoded, &full);
  // Another slice's picture: a turn a drag left unwritten goes into that slice's files first.
  if (!held) {
    FlushTextureFiles();
    HoldPicture(std::move(picture), full);
    loadWroteTexture_ = !decoded.isNull() && decoded.cacheKey() == textureWritten_.picture &&
                        textureWritten_.file == QFileInfo(s_.slices.CurrentTextureFile).fileName();
    textureWritten_ = {};
  }
  // The crop unit follows the slice's recorded width; a record without a usable width takes
  // the picture's.
  const bool widthUsable = std::isfinite(slice->Width) && slice->Width >= 1 &&
                           slice->Width <= static_cast<float>(imaging::kMaxPictureSide);
  CropUnit = (widthUsable ? slice->Width : static_cast<float>(FullPictureSize.width())) * 0.15f;
  if (!held) LastRotationAngle.reset();
  lastGood_.reset();
  PictureLoading = true;
}

bool SliceEditor::TurnFits(float angle) const {
  return ImgX_Base.isNull() || !std::isfinite(angle) ||
         imaging::FitsPictureLimits(imaging::TurnedPictureSize(FullPictureSize, angle));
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
  pendingFiles_ = PendingTextureFiles{};
  pendingFiles_->turned = ImgX_Rotate;
  pendingFiles_->jpeg = s_.slices.CurrentTextureFile;
  pendingFiles_->png = s_.slices.CurrentTexturePNG;
  if (PictureReduced()) {
    pendingFiles_->pictureFile = heldFile_;
    if (std::fmod(angle, 360.0f) != 0) {
      Store();  // the turn's bands are read from it; it stays for the next turns
      pendingFiles_->store = store_;
    }
    pendingFiles_->angle = angle;
    pendingFiles_->background = BackColor();
  }
  s_.preview.SetSliceTexture(ImgX_Rotate, s_.slices.CurrentSlice, transparentMode_);
  s_.host.LayoutScreen(false);
  // During a drag the files wait for its end; nothing reads them meanwhile. A failed write
  // reaches the caller and stays pending. A new slice's texture file was made from the
  // picture as it is, and a load may have written it so: unturned, it already holds these
  // bytes (its PNG twin it does not).
  const bool loadWrote = std::exchange(loadWroteTexture_, false);
  if (TriangleDragActive || ZoomedDragActive) return;
  const bool fileHoldsTurn = (textureFileUnturned_ || loadWrote) && angle == 0;
  if (fileHoldsTurn && !transparentMode_) {
    pendingFiles_.reset();
  } else if (fileHoldsTurn && loadWrote) {
    WriteTextureTwin(s_.slices.CurrentTexturePNG);
    pendingFiles_.reset();
  } else {
    WriteTextureFiles();
  }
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
  if (!files.pictureFile.isEmpty()) {
    WriteFullSizeTexture(files);
  } else {
    imaging::KitImage turned;
    turned.LoadPicture(files.turned);
    turned.SaveFile(files.jpeg, imaging::SaveFormat::Jpeg);
    if (transparentMode_ && !files.png.isEmpty())
      turned.SaveFile(files.png, imaging::SaveFormat::Png);
  }
  pendingFiles_.reset();
  ++TextureWriteCount;
}

void SliceEditor::WriteFullSizeTexture(const PendingTextureFiles& files) {
  // The transparent twin is made from the same bands as the JPEG, never whole.
  const QString png = transparentMode_ ? files.png : QString();
  if (!files.store && std::fmod(files.angle, 360.0f) == 0) {
    // Unturned: the picture's rows go from its file straight into the files.
    imaging::SavePictureFromFile(files.pictureFile, files.jpeg, png);
  } else {
    const auto store = files.store ? files.store : imaging::PictureStore::FromFile(files.pictureFile);
    imaging::SaveTurnedPicture(*store, files.angle, imaging::RgbToBgr(files.background), files.jpeg,
                               png);
  }
}

void SliceEditor::WriteTextureTwin(const QString& png) const {
  if (ImgX_Rotate.isNull() || png.isEmpty()) return;
  if (!PictureReduced()) {
    imaging::KitImage twin;
    twin.LoadPicture(ImgX_Rotate);
    twin.SaveFile(png, imaging::SaveFormat::Png);
    return;
  }
  // A reduced picture's twin has the full size, as its texture file has.
  const float angle = LastRotationAngle.value_or(0.0f);
  if (std::fmod(angle, 360.0f) == 0 && !store_)
    imaging::SavePictureFromFile(heldFile_, QString(), png);
  else
    imaging::SaveTurnedPicture(Store(), angle, imaging::RgbToBgr(BackColor()), QString(), png);
}

QImage SliceEditor::PrintCellFromStore(int type) const {
  const QRect square = PrintCellSquare(Geometry, TurnedFullSize());
  if (!ValidSliceType(type) || square.isEmpty()) return {};
  return PrintCellFromSquare(
      imaging::TurnedStoreWindow(Store(), LastRotationAngle.value_or(0.0f),
                                 imaging::RgbToBgr(BackColor()), square),
      type, BackColor());
}

void SliceEditor::FlushTextureFiles() {
  if (!pendingFiles_) return;
  try {
    WriteTextureFiles();
  } catch (const imaging::ImagingError&) {
    s_.host.Beep();  // kept pending: the next flush or turn writes them again
  }
}

void SliceEditor::DrawCRTPicture_Click() { Redraw(false); }

void SliceEditor::Redraw(bool cellCopyRequest) {
  const SliceRecord* slice = Current();
  if (!slice || ImgX_Rotate.isNull()) return;
  if (s_.views.ZoomedViewShown() && PictureReduced())
    s_.views.ShowZoomedPicture(ZoomedViewPicture(
        ImgX_Rotate, ReducedSquare(Geometry, TurnedFullSize(), ImgX_Rotate.size(),
                                   double(ImgX_Base.width()) / FullPictureSize.width()),
        slice->Type, s_.views.ZoomedViewSize(), BackColor()));
  else if (s_.views.ZoomedViewShown())
    s_.views.ShowZoomedPicture(ZoomedViewPicture(ImgX_Rotate, Geometry, slice->Type,
                                                 s_.views.ZoomedViewSize(), BackColor()));
  else
    DrawOutline(cellCopyRequest);
  s_.preview.ModifyOrnamentSelection(Geometry.TriangleTexCoords);
  if (cellCopyRequest || printingSheet_ || TestCellMode) {
    ImgX_Cell = PictureReduced() ? PrintCellFromStore(slice->Type)
                                 : BuildPrintCell(ImgX_Rotate, Geometry, slice->Type, BackColor());
    if (!s_.preview.RenderLoopRunning()) s_.preview.UpdateScreen_Click();
  }
}

void SliceEditor::DrawTriangle() { DrawOutline(false); }

void SliceEditor::DrawOutline(bool cellCopyRequest) {
  if (PictureLoading || cellCopyRequest || printingSheet_ || NoPlacement) {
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
  SliceRecord* slice = Current();
  if (!slice) return;
  MarkChanged();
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

bool SliceEditor::NewDirLab_Click(int index) {
  SliceRecord* slice = Current();
  if (!slice) return false;
  const float angle = index >= 0 && index <= 7 ? 45.0f * static_cast<float>(index) : 0.0f;
  if (!TurnFits(angle)) {
    s_.host.CloseDirectionPanel();
    s_.host.Beep();  // the slice keeps its direction, its picture and its files
    return false;
  }
  MarkChanged();
  s_.host.CloseDirectionPanel();
  SliceRecalcOnly = true;
  slice->Rot = angle;
  TurnTo(slice->Rot);
  SliceManagement_Click();
  return true;
}

void SliceEditor::ZoomIcon_Click(int index) {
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
