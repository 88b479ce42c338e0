/*
 * Connects the pure layout to the live widgets. It reads the client size, the panel sizes and the
 * icon and visibility states into a LayoutInput, runs LayoutScreen, then writes the places,
 * visibilities and icon states back and calls the owner's callbacks. A field left empty in the
 * result leaves its widget untouched, and a null widget pointer is skipped at every step. When the
 * result asks for the zoom switch, ScreenLayout makes that call, reads everything again and lays
 * out a second time before anything is applied.
 */
#include "mainwindow/layout/screen_layout.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>

#include "common/rounding.h"
#include "mainwindow/layout/shape_palette.h"
#include "mainwindow/layout/strip_scroll_bar.h"
#include "mainwindow/layout/window_sizing.h"

namespace trinkora {

namespace {

bool Shown(const QWidget* widget) { return widget && !widget->isHidden(); }

// When the widget is absent, the designed default size in LayoutPanelSizes stays in place.
void Read(const QWidget* widget, QSizeF& size) {
  if (widget) size = widget->size();
}
void ReadWidth(const QWidget* widget, double& width) {
  if (widget) width = widget->width();
}

void Place_(QWidget* widget, const std::optional<Place>& place) {
  if (!widget || !place) return;
  widget->setGeometry(PixelRect(*place, widget->size()));
}

void Show(QWidget* widget, const std::optional<bool>& visible) {
  if (widget && visible) widget->setVisible(*visible);
}

}  // namespace

QRect PixelRect(const Place& place, const QSize& size) {
  // A dimension the Place leaves unset keeps the widget's current size; for example, Place{10.4,
  // 20, nullopt, 30} on a 50x60 widget gives left 10, top 20, width 50, height 30.
  return QRect(RoundToInt(place.left), RoundToInt(place.top),
               place.width ? RoundToInt(*place.width) : size.width(),
               place.height ? RoundToInt(*place.height) : size.height());
}

LayoutInput ReadLayoutInput(const LayoutWidgets& w, const LayoutState& state, bool Redraw) {
  LayoutInput in;
  in.Redraw = Redraw;
  in.state = state;
  if (w.client) {
    in.ClientWidth = w.client->width();
    in.ClientHeight = w.client->height();
  }
  LayoutPanelSizes& s = in.sizes;
  Read(w.SelectionControlRaft, s.SelectionControlRaft);
  ReadWidth(w.SelectionShapeRaft, s.SelectionShapeRaftWidth);
  // A ShapePalette reports its own one-column width and its heights for one and two columns,
  // replacing the plain width just read. Any other widget supplies a single height, and the
  // two-column height keeps its default.
  if (const auto* palette = qobject_cast<const ShapePalette*>(w.SelectionShapeRaft)) {
    s.SelectionShapeRaftWidth = palette->OneColumnWidth();
    s.SelectionShapeRaftHeight = palette->HeightFor(1);
    s.SelectionShapeRaftTwoColumnHeight = palette->HeightFor(2);
  } else if (w.SelectionShapeRaft) {
    s.SelectionShapeRaftHeight = w.SelectionShapeRaft->height();
  }
  ReadWidth(w.ModelControlraft, s.ModelControlraftWidth);
  Read(w.DumpInfoRaft, s.DumpInfoRaft);
  Read(w.OrnPic, s.OrnPic);
  if (w.OText) s.OText = PictureTitleSize(w.OText);
  ReadWidth(w.CropPic, s.CropPicWidth);
  Read(w.OButRaft, s.OButRaft);
  if (w.PicRaft2) s.PicRaft2Height = w.PicRaft2->height();
  ReadWidth(w.Thumb0, s.Thumb0Width);
  ReadWidth(w.PicBlock1, s.PicBlock1Width);
  ReadWidth(w.PicSlider, s.PicSliderWidth);

  LayoutState& st = in.state;
  st.DumpInfoRaftVisible = Shown(w.DumpInfoRaft);
  // These flags come from which picture each icon shows; a hidden icon counts as not showing
  // either picture.
  st.EditorHidden = w.ShowPicIcon && w.ShowPicIcon->Shows(1);
  st.ZoomedViewShown = w.ZoomIcon && w.ZoomIcon->Shows(1);
  st.DisplayPicVisible = Shown(w.DisplayPic);
  st.DirRaftVisible = Shown(w.DirRaft);
  st.mnuFancyModelChecked = w.mnuFancyModel && w.mnuFancyModel->isChecked();
  return in;
}

void ApplyLayout(const LayoutResult& r, const LayoutWidgets& w) {
  // A layout that returned at once, while a sheet is printed, changes no widget.
  if (!r.ran) return;
  if (w.OrientBut && r.OrientBut) {
    if (*r.OrientBut < 0) {
      w.OrientBut->hide();
    } else {
      w.OrientBut->SetState(*r.OrientBut);
      w.OrientBut->show();
    }
  }
  Show(w.OButRaft, r.OButRaftVisible);
  Show(w.PicRaft, r.PicRaftVisible);
  Show(w.PicRaft2, r.PicRaft2Visible);
  if (w.mnuFancyModel && r.mnuFancyModelChecked) {
    // The blocker keeps the action from emitting its signals while the check mark is set to match
    // the layout.
    const QSignalBlocker guard(w.mnuFancyModel);
    w.mnuFancyModel->setChecked(*r.mnuFancyModelChecked);
  }

  Place_(w.DumpInfoRaft, r.DumpInfoRaft);
  Place_(w.CropPic, r.CropPic);
  Place_(w.cellPic, r.cellPic);
  Place_(w.OButRaft, r.OButRaft);
  Place_(w.PicRaft, r.PicRaft);
  Place_(w.PicRaft2, r.PicRaft2);
  Place_(w.PicBlock0, r.PicBlock0);
  Place_(w.PicBlock1, r.PicBlock1);
  // Only the scroll bar's width is applied and its height stays; a StripScrollBar also takes the
  // minimum, maximum and page step when all three are present.
  if (w.SliderScroll && r.SliderScroll && r.SliderScroll->width) {
    w.SliderScroll->resize(RoundToInt(*r.SliderScroll->width), w.SliderScroll->height());
    if (auto* bar = qobject_cast<StripScrollBar*>(w.SliderScroll);
        bar && r.SliderScrollMin && r.SliderScrollMax && r.SliderScrollLargeChange)
      bar->SetStripRange(*r.SliderScrollMin, *r.SliderScrollMax, *r.SliderScrollLargeChange);
  }

  Place_(w.Pic, r.Pic);
  Place_(w.OrnPic, r.OrnPic);
  Place_(w.OrnPic2, r.OrnPic2);
  Place_(w.ModelControlraft, r.ModelControlraft);
  Show(w.SelectionControlRaft, r.SelectionControlRaftVisible);
  Show(w.SelectionShapeRaft, r.SelectionShapeRaftVisible);
  Show(w.rotPic, r.rotPicVisible);
  Show(w.DisplayPic, r.DisplayPicVisible);
  Show(w.OrnPic2, r.OrnPic2Visible);
  Show(w.OText, r.OTextVisible);

  Show(w.DirRaft, r.DirRaftVisible);
  // RotateSet is set only when the direction picker was open; its pair goes back to picture 0 and
  // is shown.
  if (w.RotateSet && r.RotateSet) {
    w.RotateSet->SetState(*r.RotateSet);
    w.RotateSet->show();
  }
  Place_(w.rotPic, r.rotPic);
  Place_(w.SelectionControlRaft, r.SelectionControlRaft);
  Place_(w.DisplayPic, r.DisplayPic);
  // Place_ keeps the widget's own size for the palette, so the column count is set first and the
  // size read afterwards is the one kept.
  if (auto* palette = qobject_cast<ShapePalette*>(w.SelectionShapeRaft);
      palette && r.ShapePaletteColumns)
    palette->SetColumns(*r.ShapePaletteColumns);
  Place_(w.SelectionShapeRaft, r.SelectionShapeRaft);
  Place_(w.OText, r.OText);
  Show(w.OrnPic, r.OrnPicVisible);
}

ScreenLayout::ScreenLayout(LayoutWidgets widgets, ScreenLayoutCalls calls)
    : widgets_(widgets), calls_(std::move(calls)) {
  // The 3D view reaches under the editor region in wide windows; the editor stays on top.
  if (widgets_.Pic) widgets_.Pic->lower();
  // stackUnder only orders siblings, hence the check that both views share a parent.
  if (widgets_.rotPic && widgets_.DisplayPic &&
      widgets_.rotPic->parentWidget() == widgets_.DisplayPic->parentWidget())
    widgets_.rotPic->stackUnder(widgets_.DisplayPic);
}

LayoutResult ScreenLayout::LayoutScreen(bool Redraw) {
  // The state is fetched again for each read; with no State callback, LayoutState's defaults are
  // used.
  const auto state = [this] { return calls_.State ? calls_.State() : LayoutState{}; };
  LayoutResult r = trinkora::LayoutScreen(ReadLayoutInput(widgets_, state(), Redraw));
  if (r.ZoomIconClick1) {
    // Bring the triangle view back; the editor may lay out (partially) on its own meanwhile.
    if (calls_.ZoomIcon_Click1) calls_.ZoomIcon_Click1();
    LayoutInput again = ReadLayoutInput(widgets_, state(), Redraw);
    // Setting ZoomSwitchDone keeps the second pass from asking for the switch again, even if the
    // zoomed view still shows.
    again.state.ZoomSwitchDone = true;
    r = trinkora::LayoutScreen(again);
  }
  // A printing layout returns before any widget is touched or any callback is called.
  if (!r.ran) return r;

  ApplyLayout(r, widgets_);
  // Callbacks run only after the widgets have their new geometry; FinishResize is called on every
  // completed layout, even with Untouched.
  if (calls_.SetSmallWindow) calls_.SetSmallWindow(r.SmallWindow);
  if (calls_.ShowTriangleViewPicture) calls_.ShowTriangleViewPicture(r.TriangleViewPicture);
  if (r.DrawCRTPicture && calls_.DrawCRTPicture_Click) calls_.DrawCRTPicture_Click();
  // ThumbPitch is set only by the advanced layout, so the strip callback runs only in that layout.
  if (r.ThumbPitch && calls_.ThumbStrip) calls_.ThumbStrip(r);
  if (calls_.FinishResize) calls_.FinishResize(r.FinishResize);
  return r;
}

// Centres the title under rotPic's current geometry without a full layout, so it follows a view
// that was moved or resized since.
void ScreenLayout::PositionPictureTitle() {
  if (!widgets_.OText || !widgets_.rotPic) return;
  const QRect view = widgets_.rotPic->geometry();
  const Place title = trinkora::PositionPictureTitle(
      Place{double(view.left()), double(view.top()), double(view.width()), double(view.height())},
      PictureTitleSize(widgets_.OText));
  widgets_.OText->setGeometry(PixelRect(title, widgets_.OText->size()));
}

}  // namespace trinkora
