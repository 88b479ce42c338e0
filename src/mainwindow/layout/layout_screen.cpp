#include "mainwindow/layout/layout_screen.h"

#include <algorithm>
#include <cmath>

#include "common/rounding.h"

namespace trinkora {

namespace {

constexpr double kSmallWindowWidth = 480;

int Round(double x) { return RoundToInt(x); }

Place At(double left, double top) { return Place{left, top, std::nullopt, std::nullopt}; }

// A control's full rectangle. A window too small for its panels would give a negative size,
// which no control can take; it becomes an empty control instead.
Place Rect(double left, double top, double width, double height) {
  return Place{left, top, std::max(0.0, width), std::max(0.0, height)};
}

bool PositiveSize(double x) { return std::isfinite(x) && x > 0; }

// The advanced layout's thumbnail strip and the panels below the diagnostic panel.
void LayOutBottomBand(const LayoutInput& in, double W, LayoutResult& out) {
  const LayoutPanelSizes& s = in.sizes;
  const double SH = in.ClientHeight;

  out.CropPic = At(W + 20, s.DumpInfoRaft.height() + 20);
  out.cellPic = At(W + 20 + s.CropPicWidth + 20, s.DumpInfoRaft.height() + 20);

  out.OButRaft = At(0, SH - s.OButRaft.height());
  const double stripLeft = 0 + s.OButRaft.width();
  const double stripTop = SH - s.OButRaft.height();
  const double stripWidth = std::max(0.0, W - s.OButRaft.width());
  out.PicRaft = Place{stripLeft, stripTop, stripWidth, std::nullopt};
  out.PicRaft2 = Place{stripLeft, stripTop - s.PicRaft2Height + 22, stripWidth, std::nullopt};

  const int pitch = Round(8 + s.Thumb0Width);
  const double room = stripWidth - 36;
  int visible = kMaxThumbsVisible;
  for (int n = 1; n <= kMaxThumbsVisible; ++n) {
    if (static_cast<double>(n) * pitch > room) {
      visible = n - 1;
      break;
    }
  }
  out.ThumbPitch = pitch;
  out.ThumbsVisible = visible;
  out.PicBlock0 = At(0, 24);
  out.PicBlock1 = At(stripWidth - s.PicBlock1Width, 24);
  out.SliderScroll = Place{0, 0, std::max(0.0, stripWidth - 44), std::nullopt};
  out.SliderScrollMin = 18;
  out.SliderScrollMax = Round(-(s.PicSliderWidth - static_cast<double>(visible) * pitch));
  // A strip with room for no thumbnail would give a page step of 0, which a scroll bar refuses.
  out.SliderScrollLargeChange = std::max(1, visible * pitch);
}

}  // namespace

Place PositionPictureTitle(const Place& rotPic, const QSizeF& captionSize) {
  const double width = rotPic.width.value_or(0);
  const double height = rotPic.height.value_or(0);
  return Rect(rotPic.left + width / 2 - captionSize.width() / 2, rotPic.top + height + 4,
              captionSize.width(), captionSize.height());
}

namespace {

// The advanced controls' switch: the tilt icon, the face map, the strip and the command bar,
// and the menu item's check mark.
void ShowAdvancedControls(const LayoutState& st, LayoutResult& out) {
  if (st.ShowAdvancedControls) {
    out.OrientBut = st.ModelTilted ? 0 : 1;
    out.OButRaftVisible = out.PicRaftVisible = out.PicRaft2Visible = true;
    if (!st.mnuFancyModelChecked) out.mnuFancyModelChecked = true;
  } else {
    out.OrientBut = -1;
    out.OButRaftVisible = out.PicRaftVisible = out.PicRaft2Visible = false;
    if (st.mnuFancyModelChecked) out.mnuFancyModelChecked = false;
  }
}

// The measures the views are placed by: the width left of the diagnostic lists (W) and the
// height above the bottom band (H), their halves, the editor's room (E wide, A high below the
// tool panel's T) and the tool panels' top.
struct Frame {
  int W, H, half, room, E, T, A;
  double toolbarTop;
};

Frame MeasureFrame(const LayoutInput& in, int W, bool small) {
  const LayoutState& st = in.state;
  const LayoutPanelSizes& s = in.sizes;
  Frame f;
  const int g = st.EditorGap;
  f.W = W;
  f.H = st.ShowAdvancedControls ? Round(in.ClientHeight - kBottomBandHeight) : Round(in.ClientHeight);
  f.half = Round(W / 2.0);
  const int rest = W - f.half;
  f.room = f.half - g;
  f.E = Round(rest - (g + s.SelectionShapeRaftWidth + 8));
  f.T = Round(s.SelectionControlRaft.height() + 8) + (small ? 16 : 0);
  f.A = f.H - f.T;
  f.toolbarTop = small ? 20 : 8;
  return f;
}

// The 3D view, the badge and the model's tool panel in a full layout: the view square beside
// the editor, or centred alone while the editor is hidden.
void PlaceModel(const LayoutInput& in, const Frame& f, LayoutResult& out) {
  const LayoutState& st = in.state;
  const LayoutPanelSizes& s = in.sizes;
  if (st.ShowAdvancedControls)
    out.OrnPic = At(out.PicRaft->left + 16, out.PicRaft->top - s.OrnPic.height());
  else
    out.OrnPic = At(f.W - (s.OrnPic.width() + 12), in.ClientHeight - (s.OrnPic.height() + 12));

  if (st.EditorHidden) {
    if (f.W < f.H)
      out.Pic = Rect(0, f.T, f.W, f.W);
    else
      out.Pic = Rect((f.W - f.H) / 2.0, f.T, f.H, f.H);
    out.SelectionControlRaftVisible = out.SelectionShapeRaftVisible = out.rotPicVisible = false;
  } else {
    const int S = Round(f.room * 1.3);
    if (f.room < f.H) {
      int y = Round(f.H - S * 0.95);
      if (y < f.T) y = Round(f.T / 2.0);
      out.Pic = Rect(-25, y, S, S);
    } else {
      out.Pic = Rect(10, f.T, f.H, f.H);
    }
    out.SelectionControlRaftVisible = out.SelectionShapeRaftVisible = out.rotPicVisible = true;
  }
  out.ModelControlraft =
      At(out.Pic->left + *out.Pic->width / 2 - s.ModelControlraftWidth / 2 - 8, f.toolbarTop);
}

// The triangle view keeps the picture's aspect within E x A. Before any picture was turned
// the aspect is unknown; the view is then square rather than a division by zero.
QSize FitTriangleView(const LayoutState& st, int E, int A) {
  int ew = E;
  int eh = A;
  if (PositiveSize(st.RotatedPicWidth) && PositiveSize(st.RotatedPicHeight)) {
    eh = Round(ew * st.RotatedPicHeight / st.RotatedPicWidth);
    if (eh > A) {
      eh = A;
      ew = Round(eh * st.RotatedPicWidth / st.RotatedPicHeight);
    }
  } else {
    ew = eh = std::min(E, A);
  }
  return {std::max(0, ew), std::max(0, eh)};
}

// The shape palette beside the view at left: from 40 down, unless the tool panel above the
// views reaches that low over it (a small window), then from the views' top. Where one column
// would run into the bottom band (or past the window's bottom) the shapes stand in two
// columns of four.
void PlaceShapePalette(const LayoutInput& in, const Frame& f, double left, LayoutResult& out) {
  const LayoutPanelSizes& s = in.sizes;
  const Place& tools = *out.SelectionControlRaft;
  double top = 40;
  const bool underTools = left < tools.left + s.SelectionControlRaft.width() &&
                          left + s.SelectionShapeRaftWidth > tools.left &&
                          top < tools.top + s.SelectionControlRaft.height();
  if (underTools) top = f.T;
  const bool oneColumn = top + s.SelectionShapeRaftHeight <= f.H;
  out.ShapePaletteColumns = oneColumn ? 1 : 2;
  out.SelectionShapeRaft = At(left, top);
}

double ShapePaletteHeight(const LayoutPanelSizes& s, const LayoutResult& out) {
  return out.ShapePaletteColumns.value_or(1) == 1 ? s.SelectionShapeRaftHeight
                                                  : s.SelectionShapeRaftTwoColumnHeight;
}

// The second column's width: one step between shapes, which is what a column of four less
// saves of the column of eight, a quarter of it.
double ExtraColumnWidth(const LayoutPanelSizes& s) {
  return (s.SelectionShapeRaftHeight - s.SelectionShapeRaftTwoColumnHeight) / 4;
}

double ShapePaletteWidth(const LayoutPanelSizes& s, const LayoutResult& out) {
  const int columns = out.ShapePaletteColumns.value_or(1);
  return s.SelectionShapeRaftWidth + (columns - 1) * ExtraColumnWidth(s);
}

// The triangle view fitted to E, its tool panel above it, the zoomed view and the shape
// palette beside whichever view shows.
void PlaceEditor(const LayoutInput& in, const Frame& f, int E, LayoutResult& out) {
  const LayoutState& st = in.state;
  const QSize view = FitTriangleView(st, E, f.A);
  const int ew = view.width(), eh = view.height();
  out.rotPic = Rect(f.half + st.EditorGap, f.T, ew, eh);
  out.TriangleViewPicture = view;
  out.SelectionControlRaft =
      At(out.rotPic->left + ew / 2.0 - in.sizes.SelectionControlRaft.width() / 2, f.toolbarTop);
  const int d = E < f.A ? E : f.A;
  out.DisplayPic = Rect(out.rotPic->left, out.rotPic->top, d, d);
  PlaceShapePalette(in, f,
                    st.DisplayPicVisible ? out.DisplayPic->left + *out.DisplayPic->width + 2
                                         : out.rotPic->left + ew + 2,
                    out);
}

// The shape palette, where it shows, reaches into the rectangle of size at place. The badge
// in the window's corner gives way to it, as it does to the picture title.
bool PaletteReaches(const LayoutPanelSizes& s, const LayoutResult& out, const Place& place,
                    QSizeF size) {
  if (!out.SelectionShapeRaft || !out.SelectionShapeRaftVisible.value_or(true)) return false;
  const Place& shapes = *out.SelectionShapeRaft;
  return shapes.top < place.top + size.height() &&
         shapes.top + ShapePaletteHeight(s, out) > place.top &&
         shapes.left < place.left + size.width() &&
         shapes.left + ShapePaletteWidth(s, out) > place.left;
}

// Should the shape palette still reach down over the slice command bar (a window lower than
// any the program offers), the bar ends where the palette begins, so none of its captions lies
// hidden under it.
void KeepCommandBarClear(const LayoutPanelSizes& s, LayoutResult& out) {
  if (!(out.PicRaft2 && out.PicRaft2->width)) return;
  const Place& bar = *out.PicRaft2;
  if (PaletteReaches(s, out, bar, QSizeF(*bar.width, s.PicRaft2Height)))
    out.PicRaft2->width = std::max(0.0, out.SelectionShapeRaft->left - bar.left);
}

// Without a live slice the editor's views and tool panels are hidden in every layout: they
// would show the picture of a slice that is gone, and their icons would have nothing to change.
void HideEditorWithoutSlice(const LayoutState& st, LayoutResult& out) {
  if (!st.NoSlice) return;
  out.SelectionControlRaftVisible = out.SelectionShapeRaftVisible = out.rotPicVisible = false;
  out.DisplayPicVisible = false;
}

}  // namespace

LayoutResult LayoutScreen(const LayoutInput& in) {
  LayoutResult out;
  const LayoutState& st = in.state;
  const LayoutPanelSizes& s = in.sizes;
  out.SmallWindow = st.SmallWindow;
  if (st.PrintingSheet) return out;
  out.ran = true;

  const bool advanced = st.ShowAdvancedControls;
  const bool special = st.SpecialLayout;
  const bool redraw = in.Redraw;

  // The zoom switch comes before anything is placed; the caller lays out again afterwards.
  if (redraw && !special && st.EditorHidden && st.ZoomedViewShown && !st.ZoomSwitchDone) {
    out.ZoomIconClick1 = true;
    return out;
  }

  ShowAdvancedControls(st, out);
  // Every layout stops the pending device reset and a full one starts it again. A partial
  // layout (the slice rotation) leaves it alone: stopping it there would leave the device at
  // the old view size until the next resize.
  out.FinishResize = redraw ? ResizeTimerAction::Stop : ResizeTimerAction::Untouched;

  const double info = st.DumpInfoRaftVisible ? s.DumpInfoRaft.width() : 0;
  const int W = Round(in.ClientWidth - info);
  out.DumpInfoRaft = At(W, 0);
  if (advanced) LayOutBottomBand(in, W, out);
  if (W <= kSmallWindowWidth) out.SmallWindow = true;
  const Frame f = MeasureFrame(in, W, out.SmallWindow);
  int E = f.E;

  if (special) {
    out.Pic = Rect(-25, 70, 480, 480);
    E = 250;
    out.OrnPic2 = At(376, 468);
    out.OrnPic2Visible = true;
    out.OrnPicVisible = false;
    out.OTextVisible = true;
  } else if (redraw) {
    PlaceModel(in, f, out);
  }
  HideEditorWithoutSlice(st, out);

  if (st.DirRaftVisible) {
    out.DirRaftVisible = false;
    out.RotateSet = 0;
  }

  PlaceEditor(in, f, E, out);
  // Two columns of shapes are wider than the room kept for one: the views give way.
  if (!special && out.ShapePaletteColumns == 2)
    PlaceEditor(in, f, Round(E - ExtraColumnWidth(s)), out);
  const int ew = out.TriangleViewPicture.width(), eh = out.TriangleViewPicture.height();
  if (st.DisplayPicVisible) out.DrawCRTPicture = true;
  if (special) {
    out.rotPic = Rect(380, 50, ew, eh);
    out.SelectionShapeRaft = At(700, 40);
    out.ShapePaletteColumns = 1;
  }

  out.OText = PositionPictureTitle(*out.rotPic, s.OText);
  KeepCommandBarClear(s, out);

  if (redraw && !special) {
    if (advanced)
      out.OrnPicVisible = false;
    else
      out.OrnPicVisible = out.OText->top + *out.OText->height < out.OrnPic->top &&
                          !PaletteReaches(s, out, *out.OrnPic, s.OrnPic);
  }
  if (redraw && !st.ModelNotReady) out.FinishResize = ResizeTimerAction::Restart;
  return out;
}

}  // namespace trinkora
