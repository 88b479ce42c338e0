// The editor's mouse input, the relative-drag routine and the placement step.

#include "editing/slice_editor.h"

#include "common/angles.h"
#include "common/rounding.h"

#include <cmath>

namespace trinkora {

namespace {

constexpr float kTwipsPerPixel = 15.0f;
constexpr float kZoomedMoveFactor = 0.25f;
constexpr float kOtherMoveFactor = 0.1f;
constexpr float kRotateStep = 0.5f;
constexpr float kScaleStep = 0.01f;
constexpr float kMinDragCrop = 20.0f;

std::int16_t ButtonCode(Qt::MouseButtons buttons) {
  std::int16_t code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

}  // namespace

QString DragHint(int dragMode) {
  switch (dragMode) {
    case 1:
      return QStringLiteral("Drag up and down to rotate");
    case 2:
      return QStringLiteral("Drag up and down to scale");
    default:
      return QStringLiteral("Drag to move the triangle");
  }
}

SliceEditor::SliceEditor(Services services) : s_(services) {}

// A deleted slice is no slice: the editor neither shows nor changes it.
SliceRecord* SliceEditor::Current() { return s_.slices.LiveSlice(s_.slices.CurrentSlice); }

bool SliceEditor::HasSlice() const {
  return s_.slices.LiveSlice(s_.slices.CurrentSlice) != nullptr;
}

// ---- Mouse input ---------------------------------------------------------------------------

void SliceEditor::View_MouseDown(EditorViewId view, Qt::MouseButton button, QPointF pos,
                                 bool ctrl) {
  // Only the left and right buttons drag; a press during a drag starts nothing new. Without a
  // slice there is nothing to drag.
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  if (!HasSlice()) return;
  if (TriangleDragActive || ZoomedDragActive) return;
  const bool triangle = view == EditorViewId::Triangle;
  (triangle ? TriangleDragActive : ZoomedDragActive) = true;
  dragButton_ = button;
  MarkChanged();
  if (!triangle && button == Qt::LeftButton && ctrl) DragMode = 1;  // stays after the drag
  if (button == Qt::RightButton) {
    SavedDragMode = DragMode;
    DragMode = 2;
  }
  s_.host.SetAdjustIcon(DragMode);
  MouseMove(0, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
  EditorMouseEvent = {ButtonCode(button), static_cast<float>(pos.x()),
                      static_cast<float>(pos.y()), 0};
  DragAnchorX = EditorMouseEvent.X;
  DragAnchorY = EditorMouseEvent.Y;
  SliceManagement_Click();
  s_.views.ShowDragCursor(view, true);
  if (triangle) s_.caption.ShowHint(DragHint(DragMode));
}

void SliceEditor::View_MouseMove(EditorViewId view, Qt::MouseButtons buttons, QPointF pos) {
  if (!DragOn(view) || buttons == Qt::NoButton) return;
  const float x = static_cast<float>(pos.x()), y = static_cast<float>(pos.y());
  if (x == DragAnchorX && y == DragAnchorY) return;  // where the last step left the cursor
  EditorMouseEvent = {ButtonCode(buttons), x, y, 1};
  SliceManagement_Click();
}

void SliceEditor::View_MouseUp(EditorViewId view, Qt::MouseButton button, QPointF pos) {
  if (!DragOn(view) || button != dragButton_) return;
  if (view == EditorViewId::Triangle) s_.caption.EndHint();
  if (button == Qt::RightButton) DragMode = SavedDragMode;
  s_.host.SetAdjustIcon(DragMode);
  EditorMouseEvent = {ButtonCode(button), static_cast<float>(pos.x()),
                      static_cast<float>(pos.y()), 2};
  SliceManagement_Click();
  MouseMove(3, EditorMouseEvent.X, EditorMouseEvent.Y);
  s_.views.ShowDragCursor(view, false);
  TriangleDragActive = ZoomedDragActive = false;
  dragButton_ = Qt::NoButton;
  FlushTextureFiles();
}

void SliceEditor::AdjustIcon_Click(int index) {
  if (index < 0 || index > 2 || !HasSlice()) return;
  DragMode = static_cast<std::int16_t>(index);
  s_.host.SetAdjustIcon(index);
}

float SliceEditor::MouseMove(std::int16_t mode, float x, float y) {
  switch (mode) {
    case 0:
      SavedCursor = s_.input.CursorPos();
      StartX = RoundToInt(x);
      StartY = RoundToInt(y);
      AccumX = AccumY = 0;
      DragCursorHome = s_.input.CursorPos();
      return 0;
    case 1: {
      AccumX += (x - static_cast<float>(StartX)) / kTwipsPerPixel;
      AccumY -= (y - static_cast<float>(StartY)) / kTwipsPerPixel;
      const float result = std::fabs(AccumY) < std::fabs(AccumX) ? AccumX : AccumY;
      CursorResetting = true;
      s_.input.SetCursorPos(SavedCursor);
      CursorResetting = false;
      return result;
    }
    case 2:
      if (x == 0) AccumX = 0;
      if (y == 0) AccumY = 0;
      return 0;
    case 3:
      if (TriangleDragActive || ZoomedDragActive) {
        CursorResetting = true;
        s_.input.SetCursorPos(SavedCursor);
        CursorResetting = false;
      }
      return 0;
    default:
      return 0;
  }
}

// ---- The placement step --------------------------------------------------------------------

void SliceEditor::ResetCursor() {
  s_.input.SetCursorPos(DragCursorHome);
  if (s_.input.CursorCanMove()) return;  // the next move arrives from the anchor
  DragAnchorX = EditorMouseEvent.X;
  DragAnchorY = EditorMouseEvent.Y;
}

bool SliceEditor::ApplyMouseEvent(SliceRecord& slice) {
  const EditorMouseEventRecord& ev = EditorMouseEvent;
  if (ev.Kind == 0) {
    DragAnchorX = ev.X;
    DragAnchorY = ev.Y;
    return false;
  }
  if (ev.Kind != 1) return false;
  if (ev.Button != 1 && ev.Button != 2) return false;
  float f = kOtherMoveFactor;
  if (ZoomedDragActive) {
    f = kZoomedMoveFactor;
  } else if (ev.Button == 1) {
    const int viewWidth = s_.views.TriangleViewSize().width();
    f = viewWidth > 0 ? static_cast<float>(TurnedFullSize().width()) / static_cast<float>(viewWidth)
                      : kOtherMoveFactor;
  }
  const float dX = ev.X - DragAnchorX, dY = ev.Y - DragAnchorY;
  switch (DragMode) {
    case 0:
      if (ZoomedDragActive) {
        slice.X -= f * dX;
        slice.Y -= f * dY;
      } else if (TriangleDragActive) {
        slice.X += f * dX;
        slice.Y += f * dY;
      } else {
        return true;
      }
      ResetCursor();
      return true;
    case 1: {
      ResetCursor();
      const float oldRot = slice.Rot;
      const float step = dY > 0 ? kRotateStep : dY < 0 ? -kRotateStep : 0.0f;
      if (!TurnFits(slice.Rot + step)) {
        s_.host.Beep();  // the slice keeps its turn
        return false;
      }
      slice.Rot += step;
      TurnTo(slice.Rot);
      // The offset turns with the picture, so the square stays over the same part of it.
      const float r = std::sqrt(slice.X * slice.X + slice.Y * slice.Y);
      float ox = 0, oy = 0;
      PointOnCircle(slice.X, slice.Y, 0, 0, ox, oy, slice.Rot - oldRot, r);
      slice.X = ox;
      slice.Y = oy;
      return true;
    }
    case 2: {
      if (ev.Y == DragAnchorY) {
        ResetCursor();
        return false;
      }
      const float d = std::fabs(DragAnchorY - ev.Y);
      const float zoom = ev.Y > DragAnchorY ? slice.Zoom - kScaleStep * d : slice.Zoom + kScaleStep * d;
      ResetCursor();
      // Only a shrinking step is refused: on a small picture a square under the limit may
      // still grow.
      if (zoom < slice.Zoom && zoom * CropUnit < kMinDragCrop) return false;
      slice.Zoom = zoom;
      if (EditorReady) TurnTo(slice.Rot);
      return true;
    }
    default:
      return true;
  }
}

void SliceEditor::SliceManagement_Click() { ManageSlice(false); }

void SliceEditor::ManageSlice(bool cellCopyRequest) {
  SliceRecord* slice = Current();
  if (!slice) return;
  // A refresh falls back to the last placement that was good for this slice: its caller has
  // already changed the record.
  Placement fallback = PlacementOf(*slice);
  if (SliceRecalcOnly) {
    SliceRecalcOnly = false;
    if (lastGood_) fallback = *lastGood_;
  } else if (!ApplyMouseEvent(*slice)) {
    return;
  }
  Recalculate(*slice, fallback);
  if (s_.preview.RenderLoopRunning()) s_.preview.SetEditorRedrawPending();
  else Redraw(cellCopyRequest);
}

void SliceEditor::Recalculate(SliceRecord& slice, const Placement& fallback) {
  bool ok = CalculateSliceAndTriangles();
  if (!ok) {
    slice.X = fallback.X;
    slice.Y = fallback.Y;
    slice.Rot = fallback.Rot;
    TurnTo(slice.Rot);
    if (!Geometry.ZoomClamped) slice.Zoom = fallback.Zoom;
    ok = CalculateSliceAndTriangles();
  }
  if (!ok) {
    // The centre with no turn at the first zoom: a square a sixth of the picture wide.
    slice.X = slice.Y = slice.Rot = 0;
    slice.Zoom = 1;
    if (!ValidSliceType(slice.Type)) slice.Type = 0;
    TurnTo(slice.Rot);
    ok = CalculateSliceAndTriangles();
    if (!ok && Geometry.ZoomClamped) ok = CalculateSliceAndTriangles();
  }
  if (ok) lastGood_ = PlacementOf(slice);
  // No placement fits (a picture too small for any): the faces show the picture whole and the
  // views no outline, rather than what the previous picture left.
  NoPlacement = !ok;
  if (!ok) {
    // The clamp to a picture under ten pixels high leaves a zoom of 0 or below, which no save
    // takes: keep the first zoom, which the next picture starts from anyway.
    if (!(slice.Zoom > 0)) slice.Zoom = 1;
    const QSize turned = TurnedFullSize();
    WholePictureGeometry(slice.Type, {turned.width(), turned.height()}, Geometry);
  }
}

bool SliceEditor::CalculateSliceAndTriangles() {
  SliceRecord* slice = Current();
  if (!slice || ImgX_Rotate.isNull()) return false;
  const QSize turned = TurnedFullSize();
  return trinkora::CalculateSliceAndTriangles(*slice, CropUnit, {turned.width(), turned.height()},
                                              Geometry);
}

QSize SliceEditor::TurnedFullSize() const {
  if (!PictureReduced()) return ImgX_Rotate.size();
  return imaging::TurnedPictureSize(FullPictureSize, LastRotationAngle.value_or(0.0f));
}

void SliceEditor::RecalcSlice(bool cellCopyRequest) {
  SliceRecalcOnly = true;
  ManageSlice(cellCopyRequest);
}

}  // namespace trinkora
