// The window geometry against worked sizes: designed panel sizes (toolbar 241 x 77, palette 69
// wide, model toolbar 173 wide), editor gap 20 and a 400 x 300 picture unless a row says else.

#include "mainwindow/layout/layout_screen.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <ostream>

namespace trinkora {

void PrintTo(const Place& p, std::ostream* os) {
  *os << "(" << p.left << ", " << p.top;
  if (p.width) *os << ", " << *p.width;
  if (p.height) *os << ", " << *p.height;
  *os << ")";
}

namespace {

Place R(double l, double t, double w, double h) { return Place{l, t, w, h}; }
Place P(double l, double t) { return Place{l, t, std::nullopt, std::nullopt}; }

LayoutInput Input(double sw, double sh) {
  LayoutInput in;
  in.ClientWidth = sw;
  in.ClientHeight = sh;
  in.state.RotatedPicWidth = 400;
  in.state.RotatedPicHeight = 300;
  return in;
}

struct SimpleCase {
  const char* name;
  double sw, sh;
  bool editorHidden, smallBefore, dumpInfo;
  Place pic, rotPic, displayPic, controlRaft, shapeRaft, modelRaft;
  bool smallAfter;
};

void PrintTo(const SimpleCase& c, std::ostream* os) { *os << c.name; }

class SimpleLayout : public ::testing::TestWithParam<SimpleCase> {};

TEST_P(SimpleLayout, PlacesTheViewsAndToolbars) {
  const SimpleCase& c = GetParam();
  LayoutInput in = Input(c.sw, c.sh);
  in.state.EditorHidden = c.editorHidden;
  in.state.SmallWindow = c.smallBefore;
  in.state.DumpInfoRaftVisible = c.dumpInfo;
  const LayoutResult r = LayoutScreen(in);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.Pic, c.pic);
  EXPECT_EQ(r.rotPic, c.rotPic);
  EXPECT_EQ(r.DisplayPic, c.displayPic);
  EXPECT_EQ(r.SelectionControlRaft, c.controlRaft);
  EXPECT_EQ(r.SelectionShapeRaft, c.shapeRaft);
  EXPECT_EQ(r.ModelControlraft, c.modelRaft);
  EXPECT_EQ(r.SmallWindow, c.smallAfter);
  EXPECT_EQ(r.TriangleViewPicture, QSize(int(*c.rotPic.width), int(*c.rotPic.height)));
  EXPECT_EQ(r.SelectionControlRaftVisible, !c.editorHidden);
  EXPECT_EQ(r.SelectionShapeRaftVisible, !c.editorHidden);
  EXPECT_EQ(r.rotPicVisible, !c.editorHidden);
}

// half = W/2 (halves to even), room = half - 20, E = W - half - 97, T = 85 (101 small),
// S = room * 1.3, y = SH - S * 0.95. The shape palette starts at 40, or at T where the tool
// panel above the views (77 high as designed) reaches over it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SimpleLayout,
    ::testing::Values(
        SimpleCase{"Designed800x600", 800, 600, false, false, false, R(-25, 131, 494, 494),
                   R(420, 85, 303, 227), R(420, 85, 303, 303), P(451, 8), P(725, 40), P(127.5, 8),
                   false},
        // 320.5 goes to 320; y = 600 - 370.5 = 229.5 goes to 230.
        SimpleCase{"Width641", 641, 600, false, false, false, R(-25, 230, 390, 390),
                   R(340, 85, 224, 168), R(340, 85, 224, 224), P(331.5, 8), P(566, 85), P(75.5, 8),
                   false},
        SimpleCase{"Width643", 643, 600, false, false, false, R(-25, 227, 393, 393),
                   R(342, 85, 224, 168), R(342, 85, 224, 224), P(333.5, 8), P(568, 85), P(77, 8),
                   false},
        // room 780 >= H 400: the view is H square at (10, T); the picture is fitted to A = 315.
        SimpleCase{"WideAndLow", 1600, 400, false, false, false, R(10, 85, 400, 400),
                   R(820, 85, 420, 315), R(820, 85, 315, 315), P(909.5, 8), P(1242, 40),
                   P(115.5, 8), false},
        SimpleCase{"HiddenPortrait", 500, 700, true, false, false, R(0, 85, 500, 500),
                   R(270, 85, 153, 115), R(270, 85, 153, 153), P(226, 8), P(425, 85), P(155.5, 8),
                   false},
        // (901 - 600) / 2 = 150.5 stays a half here; it reaches T pixels below the client.
        SimpleCase{"HiddenLandscape", 901, 600, true, false, false, R(150.5, 85, 600, 600),
                   R(470, 85, 354, 266), R(470, 85, 354, 354), P(526.5, 8), P(826, 40), P(356, 8),
                   false},
        // 480 sets SmallWindow: T = 101, toolbars at 20; y = 88 < T gives T / 2 = 50.5 -> 50.
        SimpleCase{"Width480SetsSmall", 480, 360, false, false, false, R(-25, 50, 286, 286),
                   R(260, 101, 143, 107), R(260, 101, 143, 143), P(211, 20), P(405, 101),
                   P(23.5, 20), true},
        SimpleCase{"Width481LeavesClear", 481, 360, false, false, false, R(-25, 88, 286, 286),
                   R(260, 85, 144, 108), R(260, 85, 144, 144), P(211.5, 8), P(406, 85), P(23.5, 8),
                   false},
        // Once set it stays set: the 800 x 600 window keeps T = 101 and the toolbars at 20.
        SimpleCase{"SmallIsSticky", 800, 600, false, true, false, R(-25, 131, 494, 494),
                   R(420, 101, 303, 227), R(420, 101, 303, 303), P(451, 20), P(725, 40),
                   P(127.5, 20), true},
        // Every width from SW - 500: the same as the 800-wide window.
        SimpleCase{"DiagnosticPanel", 1300, 600, false, false, true, R(-25, 131, 494, 494),
                   R(420, 85, 303, 227), R(420, 85, 303, 303), P(451, 8), P(725, 40), P(127.5, 8),
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimpleLayout, DiagnosticPanelSitsAtTheLayoutWidth) {
  LayoutInput in = Input(1300, 600);
  in.state.DumpInfoRaftVisible = true;
  EXPECT_EQ(LayoutScreen(in).DumpInfoRaft, P(800, 0));
  in.state.DumpInfoRaftVisible = false;
  EXPECT_EQ(LayoutScreen(in).DumpInfoRaft, P(1300, 0));
}

TEST(SimpleLayout, ProductsAreRoundedInDoublePrecision) {
  // room 95: 95 * 1.3 is 123.5 exactly, which goes to 124 (single precision would give 123).
  LayoutInput in = Input(230, 600);
  EXPECT_EQ(LayoutScreen(in).Pic->width, 124.0);
}

TEST(SimpleLayout, PictureAspectFitsTheEditorArea) {
  struct Row {
    double sw, sh, pw, ph;
    int ew, eh;
  };
  for (const Row& row : {Row{800, 600, 500, 500, 303, 303},   // square: min(E, A), E smaller
                         Row{1600, 400, 500, 500, 315, 315},  // square: min(E, A), A smaller
                         Row{800, 600, 300, 900, 172, 515},   // tall: height clamps to A
                         Row{800, 600, 0, 0, 303, 303}}) {    // no turned picture yet: square
    LayoutInput in = Input(row.sw, row.sh);
    in.state.RotatedPicWidth = row.pw;
    in.state.RotatedPicHeight = row.ph;
    EXPECT_EQ(LayoutScreen(in).TriangleViewPicture, QSize(row.ew, row.eh))
        << row.sw << "x" << row.sh << " picture " << row.pw << "x" << row.ph;
  }
}

TEST(SimpleLayout, PanelSizesAreReadLive) {
  // After FixupScreen: toolbar 30 high (T = 38), palette 30 wide, model toolbar 100 wide.
  LayoutInput in = Input(800, 600);
  in.sizes.SelectionControlRaft = QSizeF(200, 30);
  in.sizes.SelectionShapeRaftWidth = 30;
  in.sizes.ModelControlraftWidth = 100;
  const LayoutResult r = LayoutScreen(in);
  EXPECT_EQ(r.rotPic, R(420, 38, 342, 256));
  EXPECT_EQ(r.SelectionControlRaft, P(491, 8));
  EXPECT_EQ(r.SelectionShapeRaft, P(764, 40));  // 6 pixels left of W with the full width
  EXPECT_EQ(r.ModelControlraft, P(164, 8));
}

TEST(SimpleLayout, SpecialLayoutIsFixed) {
  for (bool redraw : {true, false}) {
    LayoutInput in = Input(800, 600);
    in.state.SpecialLayout = true;
    in.Redraw = redraw;
    const LayoutResult r = LayoutScreen(in);
    EXPECT_EQ(r.Pic, R(-25, 70, 480, 480));
    EXPECT_EQ(r.rotPic, R(380, 50, 250, 188));
    EXPECT_EQ(r.SelectionShapeRaft, P(700, 40));
    EXPECT_EQ(r.OrnPic2, P(376, 468));
    EXPECT_EQ(r.OrnPic2Visible, true);
    EXPECT_EQ(r.OrnPicVisible, false);
    EXPECT_EQ(r.OTextVisible, true);
    // The toolbar and the zoomed view stay where the earlier triangle view was.
    EXPECT_EQ(r.SelectionControlRaft, P(424.5, 8));
    EXPECT_EQ(r.DisplayPic, R(420, 85, 250, 250));
    EXPECT_FALSE(r.ModelControlraft);
  }
}

TEST(SimpleLayout, PrintingSheetMovesNothing) {
  LayoutInput in = Input(400, 300);
  in.state.PrintingSheet = true;
  const LayoutResult r = LayoutScreen(in);
  EXPECT_FALSE(r.ran);
  EXPECT_FALSE(r.SmallWindow);
  EXPECT_EQ(r.FinishResize, ResizeTimerAction::Untouched);
  EXPECT_FALSE(r.Pic);
  EXPECT_FALSE(r.rotPic);
}

TEST(SimpleLayout, PartialLayoutRefitsOnlyTheEditor) {
  LayoutInput in = Input(800, 600);
  in.Redraw = false;
  const LayoutResult r = LayoutScreen(in);
  EXPECT_FALSE(r.Pic);
  EXPECT_FALSE(r.ModelControlraft);
  EXPECT_FALSE(r.OrnPic);
  EXPECT_FALSE(r.OrnPicVisible);
  EXPECT_FALSE(r.rotPicVisible);
  EXPECT_FALSE(r.SelectionControlRaftVisible);
  EXPECT_EQ(r.rotPic, R(420, 85, 303, 227));
  EXPECT_TRUE(r.DisplayPic);
  EXPECT_TRUE(r.SelectionControlRaft);
  EXPECT_TRUE(r.SelectionShapeRaft);
  // It must not cancel a device reset a resize has just scheduled.
  EXPECT_EQ(r.FinishResize, ResizeTimerAction::Untouched);
}

TEST(SimpleLayout, ResizeTimerRestartsOnlyForAFullLayoutOfAReadyModel) {
  LayoutInput in = Input(800, 600);
  EXPECT_EQ(LayoutScreen(in).FinishResize, ResizeTimerAction::Restart);
  in.state.ModelNotReady = true;
  EXPECT_EQ(LayoutScreen(in).FinishResize, ResizeTimerAction::Stop);
}

TEST(SimpleLayout, ZoomSwitchComesFirstWhenTheEditorIsHidden) {
  LayoutInput in = Input(800, 600);
  in.state.EditorHidden = true;
  in.state.ZoomedViewShown = true;
  LayoutResult r = LayoutScreen(in);
  EXPECT_TRUE(r.ZoomIconClick1);
  EXPECT_FALSE(r.Pic);

  // A busy editor keeps the zoomed view: the second pass lays out without asking again.
  in.state.ZoomSwitchDone = true;
  in.state.DisplayPicVisible = true;
  r = LayoutScreen(in);
  EXPECT_FALSE(r.ZoomIconClick1);
  EXPECT_EQ(r.Pic, R(100, 85, 600, 600));
  EXPECT_TRUE(r.DrawCRTPicture);

  // Editor shown, or a partial layout: no switch.
  in.state.ZoomSwitchDone = false;
  in.Redraw = false;
  EXPECT_FALSE(LayoutScreen(in).ZoomIconClick1);
  in.Redraw = true;
  in.state.EditorHidden = false;
  EXPECT_FALSE(LayoutScreen(in).ZoomIconClick1);
}

TEST(SimpleLayout, ZoomedViewCarriesThePalette) {
  LayoutInput in = Input(800, 600);
  in.state.DisplayPicVisible = true;
  const LayoutResult r = LayoutScreen(in);
  EXPECT_TRUE(r.DrawCRTPicture);
  EXPECT_EQ(r.SelectionShapeRaft, P(725, 40));  // 420 + 303 + 2
  in.state.RotatedPicWidth = 300;
  in.state.RotatedPicHeight = 900;  // triangle view 172 wide, zoomed view still 303
  EXPECT_EQ(LayoutScreen(in).SelectionShapeRaft, P(725, 40));
  in.state.DisplayPicVisible = false;
  // The tool panel (77 high as designed) centred on the narrower view reaches over 40.
  EXPECT_EQ(LayoutScreen(in).SelectionShapeRaft, P(594, 85));
}

// The shape palette keeps clear of the bottom band: one column where it fits above the band,
// two columns of four from the views' top where it does not (the 480 x 360 window less its
// menu bar), and in either case it ends above the band and beside the tool panel.
TEST(SimpleLayout, TheShapePaletteTakesTwoColumnsAboveALowBand) {
  struct Row {
    double sw, sh;
    bool advanced;
    int columns;
  } rows[] = {{800, 600, true, 1}, {800, 416, true, 1}, {800, 415, true, 2},
              {480, 336, true, 2}, {640, 456, true, 1}, {480, 336, false, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.sw << "x" << row.sh
                                      << (row.advanced ? " advanced" : ""));
    LayoutInput in = Input(row.sw, row.sh);
    in.state.ShowAdvancedControls = row.advanced;
    in.sizes.SelectionControlRaft = QSizeF(241, 30);  // as the window's fix-up leaves it
    const LayoutResult r = LayoutScreen(in);
    ASSERT_TRUE(r.SelectionShapeRaft);
    EXPECT_EQ(r.ShapePaletteColumns, row.columns);
    const double height = row.columns == 1 ? in.sizes.SelectionShapeRaftHeight
                                           : in.sizes.SelectionShapeRaftTwoColumnHeight;
    const double bottom = r.SelectionShapeRaft->top + height;
    EXPECT_LE(bottom, row.advanced ? row.sh - kBottomBandHeight : row.sh);
    if (row.advanced) {
      EXPECT_LE(bottom, r.PicRaft2->top);
      EXPECT_EQ(*r.PicRaft2->width, row.sw - 341);  // the command bar keeps its whole width
    }
    const QRectF tools(r.SelectionControlRaft->left, r.SelectionControlRaft->top, 241, 30);
    // The second column is one step (29) wider.
    const QRectF palette(r.SelectionShapeRaft->left, r.SelectionShapeRaft->top,
                         row.columns == 1 ? 69 : 98, height);
    EXPECT_FALSE(tools.intersects(palette));
    EXPECT_LE(palette.right(), row.sw);
    EXPECT_LE(r.rotPic->left + *r.rotPic->width, palette.left());
  }
}

TEST(SimpleLayout, DirectionPickerClosesAndTitleFollowsTheView) {
  LayoutInput in = Input(800, 600);
  in.state.DirRaftVisible = true;
  in.sizes.OText = QSizeF(100, 20);
  const LayoutResult r = LayoutScreen(in);
  EXPECT_EQ(r.DirRaftVisible, false);
  EXPECT_EQ(r.RotateSet, 0);
  EXPECT_EQ(r.OText, R(521.5, 316, 100, 20));  // 4 below rotPic (85 + 227), centred on it
  in.state.DirRaftVisible = false;
  EXPECT_FALSE(LayoutScreen(in).RotateSet);
}

TEST(SimpleLayout, CornerPictureShowsOnlyBelowTheTitle) {
  // The title ends at 336; OrnPic's top is 600 - (height + 12).
  struct Row {
    double ornHeight;
    bool visible;
  };
  for (const Row& row : {Row{251, true}, Row{252, false}, Row{264, false}}) {
    LayoutInput in = Input(800, 600);
    in.sizes.OText = QSizeF(100, 20);
    in.sizes.OrnPic = QSizeF(120, row.ornHeight);
    const LayoutResult r = LayoutScreen(in);
    EXPECT_EQ(r.OrnPic, P(668, 600 - (row.ornHeight + 12)));
    EXPECT_EQ(r.OrnPicVisible, row.visible) << row.ornHeight;
  }
}

TEST(SimpleLayout, ModeControlsAndMenuCheck) {
  LayoutInput in = Input(800, 600);
  in.state.mnuFancyModelChecked = true;
  LayoutResult r = LayoutScreen(in);
  EXPECT_EQ(r.OrientBut, -1);
  EXPECT_EQ(r.mnuFancyModelChecked, false);
  EXPECT_EQ(r.OButRaftVisible, false);
  EXPECT_EQ(r.PicRaftVisible, false);
  EXPECT_EQ(r.PicRaft2Visible, false);
  EXPECT_FALSE(r.ThumbPitch);
  in.state.mnuFancyModelChecked = false;
  EXPECT_FALSE(LayoutScreen(in).mnuFancyModelChecked);  // already right: left alone
}

TEST(SimpleLayout, TinyWindowGivesNoNegativeSizes) {
  for (double sw : {0.0, 30.0, 120.0}) {
    LayoutInput in = Input(sw, 40);
    const LayoutResult r = LayoutScreen(in);
    for (const auto& place : {r.Pic, r.rotPic, r.DisplayPic, r.OText}) {
      ASSERT_TRUE(place);
      EXPECT_GE(*place->width, 0) << sw;
      EXPECT_GE(*place->height, 0) << sw;
    }
    EXPECT_GE(r.TriangleViewPicture.width(), 0);
    EXPECT_GE(r.TriangleViewPicture.height(), 0);
  }
}

// ---- Advanced layout ----

LayoutInput AdvancedInput(double sw, double sh) {
  LayoutInput in = Input(sw, sh);
  in.state.ShowAdvancedControls = true;
  in.sizes.PicSliderWidth = 18 + 10 * 72;  // ten thumbnails
  in.sizes.OrnPic = QSizeF(120, 50);
  return in;
}

TEST(AdvancedLayout, BottomBandAtDesignedSizes) {
  const LayoutResult r = LayoutScreen(AdvancedInput(800, 600));
  EXPECT_EQ(r.OButRaft, P(0, 467));
  EXPECT_EQ(r.PicRaft, (Place{341, 467, 459, std::nullopt}));
  EXPECT_EQ(r.PicRaft2, (Place{341, 468, 459, std::nullopt}));  // strip top + 1
  EXPECT_EQ(r.ThumbPitch, 72);
  EXPECT_EQ(r.ThumbsVisible, 5);  // room 423: 5 x 72 = 360 fits, 432 does not
  EXPECT_EQ(r.PicBlock0, P(0, 24));
  EXPECT_EQ(r.PicBlock1, P(441, 24));
  EXPECT_EQ(r.SliderScroll->width, 415.0);
  EXPECT_EQ(r.SliderScrollMin, 18);
  EXPECT_EQ(r.SliderScrollMax, -(738 - 360));
  EXPECT_EQ(r.SliderScrollLargeChange, 360);
  EXPECT_EQ(r.OButRaftVisible, true);
  EXPECT_EQ(r.PicRaftVisible, true);
  EXPECT_EQ(r.PicRaft2Visible, true);
  EXPECT_EQ(r.OrnPic, P(357, 417));
  EXPECT_EQ(r.OrnPicVisible, false);
  EXPECT_EQ(r.mnuFancyModelChecked, true);
}

// In a low window the shape palette reaches down over the command bar: the bar ends where
// the palette begins; in a tall one it keeps the strip's width.
TEST(AdvancedLayout, CommandBarEndsWhereALowWindowsPaletteBegins) {
  for (const double height : {300.0, 600.0}) {
    const LayoutResult r = LayoutScreen(AdvancedInput(800, height));
    ASSERT_TRUE(r.PicRaft2 && r.PicRaft2->width && r.SelectionShapeRaft);
    const bool low = r.SelectionShapeRaft->top + 236 > r.PicRaft2->top;
    EXPECT_EQ(low, height == 300.0);
    if (low)
      EXPECT_EQ(r.PicRaft2->left + *r.PicRaft2->width, r.SelectionShapeRaft->left);
    else
      EXPECT_EQ(r.PicRaft2->width, r.PicRaft->width);
  }
}

TEST(AdvancedLayout, ThumbnailsThatFit) {
  struct Row {
    double sw;
    int visible, largeChange;
  };
  // Strip = SW - 341, room = strip - 36.
  for (const Row& row : {Row{341 + 36 + 30 * 72, 30, 2160},        // exactly 30 pitches
                         Row{341 + 36 + 30 * 72 + 500, 30, 2160},  // more room: still 30
                         Row{341 + 36 + 72, 1, 72},
                         Row{341 + 36 + 71, 0, 1},  // less than one pitch: a valid page step
                         Row{200, 0, 1}}) {
    const LayoutResult r = LayoutScreen(AdvancedInput(row.sw, 600));
    EXPECT_EQ(r.ThumbsVisible, row.visible) << row.sw;
    EXPECT_EQ(r.SliderScrollLargeChange, row.largeChange) << row.sw;
  }
}

TEST(AdvancedLayout, ViewsUseTheHeightAboveTheBand) {
  // Hs = 460; room 300: S = 390, y = 460 - 370.5 = 89.5 -> 90, which is not above T = 85.
  LayoutResult r = LayoutScreen(AdvancedInput(641, 600));
  EXPECT_EQ(r.Pic, R(-25, 90, 390, 390));
  EXPECT_EQ(r.rotPic, R(340, 85, 224, 168));
  // The editor area A = 375 is measured above the band.
  LayoutInput tall = AdvancedInput(800, 600);
  tall.state.RotatedPicWidth = 300;
  tall.state.RotatedPicHeight = 900;
  EXPECT_EQ(LayoutScreen(tall).TriangleViewPicture, QSize(125, 375));
  // Editor hidden, landscape: an Hs square centred at (W - Hs) / 2.
  LayoutInput hidden = AdvancedInput(900, 600);
  hidden.state.EditorHidden = true;
  EXPECT_EQ(LayoutScreen(hidden).Pic, R(220, 85, 460, 460));
}

TEST(AdvancedLayout, TiltButtonFollowsTheModel) {
  LayoutInput in = AdvancedInput(800, 600);
  in.state.ModelTilted = true;
  EXPECT_EQ(LayoutScreen(in).OrientBut, 0);
  in.state.ModelTilted = false;
  EXPECT_EQ(LayoutScreen(in).OrientBut, 1);
}

TEST(AdvancedLayout, DiagnosticPanelPicturesAndSmallWindow) {
  LayoutInput in = AdvancedInput(980, 600);
  in.state.DumpInfoRaftVisible = true;
  in.sizes.DumpInfoRaft = QSizeF(500, 300);
  in.sizes.CropPicWidth = 100;
  const LayoutResult r = LayoutScreen(in);
  EXPECT_EQ(r.DumpInfoRaft, P(480, 0));
  EXPECT_EQ(r.CropPic, P(500, 320));
  EXPECT_EQ(r.cellPic, P(620, 320));
  EXPECT_TRUE(r.SmallWindow);  // W = 480
  EXPECT_EQ(r.PicRaft->width, 139.0);
}

}  // namespace
}  // namespace trinkora
