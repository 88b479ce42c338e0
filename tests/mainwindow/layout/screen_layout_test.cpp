// The layout applied to real widgets: the widgets end where the pure function says, at more
// than one size, and the calls it asks for are made in order.

#include "mainwindow/layout/screen_layout.h"
#include "mainwindow/layout/strip_scroll_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <functional>
#include <memory>

#include "fake_timer.h"
#include "scroll_bar_input.h"
#include "mainwindow/layout/window_resizer.h"

namespace trinkora {
namespace {

// A 16x16 grey picture; every IconPair in Window uses it for both faces, so only a pair's state,
// not its look, matters to these tests.
QPixmap Icon() {
  QPixmap picture(16, 16);
  picture.fill(Qt::gray);
  return picture;
}

// Creates a named child of parent at its designed size; ExpectPlaced prints the object name when a
// placement check fails.
QWidget* Panel(QWidget* parent, const char* name, QSize size) {
  auto* widget = new QWidget(parent);
  widget->setObjectName(QLatin1String(name));
  widget->resize(size);
  return widget;
}

// A client area with the panels at their designed sizes.
struct Window {
  Window() {
    client.resize(800, 600);
    w.client = &client;
    w.Pic = Panel(&client, "Pic", {100, 100});
    w.rotPic = Panel(&client, "rotPic", {100, 100});
    w.DisplayPic = Panel(&client, "DisplayPic", {100, 100});
    // DisplayPic, DirRaft, DumpInfoRaft and OrnPic2 start hidden, so a test that needs one of them
    // shows it first.
    w.DisplayPic->hide();
    w.SelectionControlRaft = Panel(&client, "SelectionControlRaft", {241, 77});
    w.SelectionShapeRaft = Panel(&client, "SelectionShapeRaft", {69, 400});
    w.ModelControlraft = Panel(&client, "ModelControlraft", {173, 40});
    w.DirRaft = Panel(&client, "DirRaft", {120, 60});
    w.DirRaft->hide();
    w.DumpInfoRaft = Panel(&client, "DumpInfoRaft", {500, 400});
    w.DumpInfoRaft->hide();
    w.OrnPic = Panel(&client, "OrnPic", {120, 100});
    w.OrnPic2 = Panel(&client, "OrnPic2", {120, 100});
    w.OrnPic2->hide();
    w.OText = new QLabel(QStringLiteral("Picture title"), &client);
    w.OButRaft = Panel(&client, "OButRaft", {341, 133});
    w.PicRaft = Panel(&client, "PicRaft", {400, 137});
    w.PicRaft2 = Panel(&client, "PicRaft2", {400, 21});
    // The three advanced-mode bands start hidden; the advanced-mode test expects the layout to
    // show them once ShowAdvancedControls is set.
    for (QWidget* band : {w.OButRaft, w.PicRaft, w.PicRaft2}) band->hide();
    // PicBlock0, PicBlock1, the scroll bar and PicSlider are children of PicRaft, so their
    // positions are relative to the band; PicBlock1 at (441, 24) in the advanced test is a
    // position inside PicRaft.
    w.PicBlock0 = Panel(w.PicRaft, "PicBlock0", {18, 80});
    w.PicBlock1 = Panel(w.PicRaft, "PicBlock1", {18, 80});
    w.SliderScroll = new StripScrollBar(w.PicRaft);
    w.SliderScroll->setGeometry(22, 110, 100, 17);
    // PicSlider is 18 + 3 * 72 = 234 wide, the 234 in the advanced test's expected scroll maximum
    // -(234 - 360) = 126.
    w.PicSlider = Panel(w.PicRaft, "PicSlider", {18 + 3 * 72, 104});
    w.Thumb0 = Panel(w.PicSlider, "Thumb0", {64, 64});
    // ShowPicIcon and OrientBut sit on ModelControlraft, and ZoomIcon and RotateSet on
    // SelectionControlRaft; tests call SetState on them to pick the layout's branches.
    w.ShowPicIcon = new IconPair(Icon(), Icon(), w.ModelControlraft);
    w.OrientBut = new IconPair(Icon(), Icon(), w.ModelControlraft);
    w.ZoomIcon = new IconPair(Icon(), Icon(), w.SelectionControlRaft);
    w.RotateSet = new IconPair(Icon(), Icon(), w.SelectionControlRaft);
    // The action is checkable so the layout can check it; menuHandlerRuns counts toggled signals,
    // and the advanced test expects it to stay 0 while the check mark changes.
    menuAction.setCheckable(true);
    w.mnuFancyModel = &menuAction;
    QObject::connect(&menuAction, &QAction::toggled, [this] { ++menuHandlerRuns; });
  }

  // redraw true is the full layout; false is the partial one that the zoom callback and the
  // slice-turn cases run.
  LayoutResult Run(bool redraw) { return layout->LayoutScreen(redraw); }

  // Call Build before Run, because layout stays null until then. State and SetSmallWindow are
  // always bound to this Window's state, replacing anything the caller set, so tests steer the
  // layout by editing state and read SmallWindow back from it.
  void Build(ScreenLayoutCalls calls) {
    calls.State = [this] { return state; };
    calls.SetSmallWindow = [this](bool small) { state.SmallWindow = small; };
    layout = std::make_unique<ScreenLayout>(w, std::move(calls));
  }

  QWidget client;
  LayoutWidgets w;
  QAction menuAction{nullptr};
  int menuHandlerRuns = 0;
  // The rotated picture starts at 400 by 300; the zoom test changes its width from inside a
  // callback.
  LayoutState state{.RotatedPicWidth = 400, .RotatedPicHeight = 300};
  // Declared last, so it is destroyed first, before client and the widgets it points at.
  std::unique_ptr<ScreenLayout> layout;
};

// A place without a size leaves the widget's size, so its present size completes the place.
void ExpectPlaced(QWidget* widget, const std::optional<Place>& place) {
  // ASSERT_TRUE here ends only this helper, not the calling test.
  ASSERT_TRUE(place) << widget->objectName().toStdString();
  EXPECT_EQ(widget->geometry(), PixelRect(*place, widget->size()))
      << widget->objectName().toStdString();
}

TEST(ScreenLayout, WidgetsEndWhereTheFunctionSaysAtTwoSizes) {
  // Each size gets a fresh Window, so nothing from the 800 by 600 pass carries into the 480 by 360
  // one.
  for (QSize size : {QSize(800, 600), QSize(480, 360)}) {
    Window win;
    win.Build({});
    win.client.resize(size);
    // The input is read before Run moves any widget, and the pure LayoutScreen is applied to it;
    // the applied geometry is then checked against the returned places and, for Pic, against the
    // pure result.
    const LayoutInput expectedInput = ReadLayoutInput(win.w, win.state, true);
    const LayoutResult expected = LayoutScreen(expectedInput);
    const LayoutResult r = win.Run(true);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.Pic, expected.Pic);
    for (auto [widget, place] : {std::pair{win.w.Pic, r.Pic},
                                 {win.w.rotPic, r.rotPic},
                                 {win.w.DisplayPic, r.DisplayPic},
                                 {win.w.SelectionControlRaft, r.SelectionControlRaft},
                                 {win.w.SelectionShapeRaft, r.SelectionShapeRaft},
                                 {win.w.ModelControlraft, r.ModelControlraft},
                                 {win.w.OrnPic, r.OrnPic},
                                 {win.w.DumpInfoRaft, r.DumpInfoRaft}}) {
      ExpectPlaced(widget, place);
    }
    // The fallback size is empty, so the expected title rectangle takes its size from the place
    // alone.
    EXPECT_EQ(win.w.OText->geometry(), PixelRect(*r.OText, QSize()));
    // SmallWindow is expected on at 480 wide and off at 800; the layout reports it through
    // SetSmallWindow into win.state.
    EXPECT_EQ(win.state.SmallWindow, size.width() <= 480);
  }
}

TEST(ScreenLayout, HalfPixelsGoToTheEvenNeighbour) {
  Window win;
  win.Build({});
  win.Run(true);
  EXPECT_EQ(win.w.Pic->geometry(), QRect(-25, 131, 494, 494));
  EXPECT_EQ(win.w.ModelControlraft->pos(), QPoint(128, 8));  // 127.5
  EXPECT_EQ(win.w.rotPic->geometry(), QRect(420, 85, 303, 227));
  // The halves round to the even neighbour: 127.5 becomes 128 and 150.5 becomes 150.
  win.client.resize(901, 600);
  win.w.ShowPicIcon->SetState(1);  // editor hidden: the view's left is 150.5
  win.Run(true);
  EXPECT_EQ(win.w.Pic->geometry(), QRect(150, 85, 600, 600));
  // With ShowPicIcon in state 1, the rotated picture and the selection raft are hidden.
  EXPECT_TRUE(win.w.rotPic->isHidden());
  EXPECT_TRUE(win.w.SelectionControlRaft->isHidden());
}

TEST(ScreenLayout, ZoomSwitchRunsBeforeTheLayoutWithItsNestedPartialLayout) {
  Window win;
  std::vector<std::string> calls;
  // The callback imitates the zoom handler. It clears the zoom, hides DisplayPic, changes the
  // rotated width and runs a nested partial layout, all while the outer layout is still running.
  win.Build({.ZoomIcon_Click1 =
                 [&] {
                   calls.push_back("zoom");
                   win.w.ZoomIcon->SetState(0);
                   win.w.DisplayPic->hide();
                   win.state.RotatedPicWidth = 300;  // the turn changed the picture
                   win.Run(false);
                 },
             .ShowTriangleViewPicture =
                 [&](QSize size) {
                   calls.push_back("picture " + std::to_string(size.width()) + "x" +
                                   std::to_string(size.height()));
                 },
             .DrawCRTPicture_Click = [&] { calls.push_back("crt"); },
             .FinishResize =
                 [&](ResizeTimerAction a) { calls.push_back("timer " + std::to_string(int(a))); }});
  win.w.ShowPicIcon->SetState(1);
  win.w.ZoomIcon->SetState(1);
  win.w.DisplayPic->show();
  // The expected order is "zoom" first, then the nested run's picture and timer action 0, then the
  // outer run's picture and timer action 2. DrawCRTPicture stays false because the callback
  // switched the zoom off.
  const LayoutResult r = win.Run(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"zoom", "picture 303x303", "timer 0",
                                             "picture 303x303", "timer 2"}));
  EXPECT_FALSE(r.DrawCRTPicture);
  EXPECT_EQ(win.w.Pic->geometry(), QRect(100, 85, 600, 600));
}

TEST(ScreenLayout, BusyEditorKeepsTheZoomedViewAndIsAskedOnce) {
  Window win;
  int zooms = 0, crt = 0;
  // These callbacks leave the zoom on and DisplayPic shown, so the layout keeps the zoomed view
  // and each callback runs exactly once.
  win.Build({.ZoomIcon_Click1 = [&] { ++zooms; }, .DrawCRTPicture_Click = [&] { ++crt; }});
  win.w.ShowPicIcon->SetState(1);
  win.w.ZoomIcon->SetState(1);
  win.w.DisplayPic->show();
  win.Run(true);
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(crt, 1);
  EXPECT_EQ(win.w.DisplayPic->geometry(), QRect(420, 85, 303, 303));
}

TEST(ScreenLayout, AdvancedModeShowsTheBandAndChecksTheMenuQuietly) {
  Window win;
  std::optional<LayoutResult> strip;
  // ThumbStrip receives the whole result; the test keeps a copy to check ThumbsVisible and
  // SliderScrollMax.
  win.Build({.ThumbStrip = [&](const LayoutResult& r) { strip = r; }});
  win.state.ShowAdvancedControls = true;
  win.state.ModelTilted = true;
  win.Run(true);
  EXPECT_FALSE(win.w.OButRaft->isHidden());
  EXPECT_FALSE(win.w.PicRaft->isHidden());
  // The band starts right of OButRaft's 341 pixels and is 800 - 341 = 459 wide, filling the rest
  // of the client.
  EXPECT_EQ(win.w.PicRaft->geometry(), QRect(341, 467, 459, 137));
  EXPECT_EQ(win.w.PicRaft2->geometry(), QRect(341, 468, 459, 21));
  EXPECT_EQ(win.w.PicBlock1->pos(), QPoint(441, 24));
  EXPECT_EQ(win.w.SliderScroll->geometry(), QRect(22, 110, 415, 17));
  // Three thumbnails where five fit: the range runs 18 .. -(234 - 360) = 126, not reversed.
  auto* bar = static_cast<StripScrollBar*>(win.w.SliderScroll);
  EXPECT_EQ(bar->StripMinimum(), 18);
  EXPECT_EQ(bar->StripMaximum(), 126);
  EXPECT_EQ(bar->pageStep(), 360);
  EXPECT_FALSE(bar->Reversed());
  EXPECT_TRUE(win.w.OrnPic->isHidden());
  // The check mark changes while menuHandlerRuns stays 0, so the connected toggled handler never
  // ran.
  EXPECT_TRUE(win.menuAction.isChecked());
  EXPECT_EQ(win.menuHandlerRuns, 0);
  EXPECT_TRUE(win.w.OrientBut->Shows(0));
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->ThumbsVisible, 5);
  // SliderScrollMax is -(234 - 360) = 126, the same value the bar reports as StripMaximum.
  EXPECT_EQ(strip->SliderScrollMax, -(234 - 360));

  // Turning the mode off hides the band and OrientBut and clears the check mark, again without
  // running the handler.
  win.state.ShowAdvancedControls = false;
  win.Run(true);
  EXPECT_TRUE(win.w.PicRaft->isHidden());
  EXPECT_TRUE(win.w.OrientBut->isHidden());
  EXPECT_FALSE(win.menuAction.isChecked());
  EXPECT_EQ(win.menuHandlerRuns, 0);
}

// The strip's bar with seven thumbnails where five fit: its value is the strip panel's left,
// 18 at the bar's left end and -152 at its right end. Every way of moving the bar to the right
// (arrow, groove, wheel, handle) lowers it, so later thumbnails come into view, and every way
// to the left raises it again.
TEST(StripScrollBar, EveryWayOfMovingTheBarRightShowsLaterThumbnails) {
  using namespace testing;
  StripScrollBar bar;
  bar.resize(415, 17);
  bar.setSingleStep(72);
  // A descending strip range, from 18 down to -152, with a 360-pixel page.
  bar.SetStripRange(18, -152, 360);
  bar.SetStripValue(18);
  EXPECT_EQ(bar.StripValue(), 18);
  // At 18 the handle touches the groove's left end and at -152 its right end, so the descending
  // values run left to right across the bar.
  EXPECT_EQ(ScrollBarPart(&bar, QStyle::SC_ScrollBarSlider).left(),
            ScrollBarPart(&bar, QStyle::SC_ScrollBarGroove).left());
  bar.SetStripValue(-152);
  EXPECT_EQ(ScrollBarPart(&bar, QStyle::SC_ScrollBarSlider).right(),
            ScrollBarPart(&bar, QStyle::SC_ScrollBarGroove).right());

  struct Way {
    const char* name;
    std::function<void()> move;
    bool right;
  } ways[] = {
      {"right arrow", [&] { ClickBarPart(&bar, QStyle::SC_ScrollBarAddLine); }, true},
      {"left arrow", [&] { ClickBarPart(&bar, QStyle::SC_ScrollBarSubLine); }, false},
      {"groove right of the handle",
       [&] { ClickBarPart(&bar, QStyle::SC_ScrollBarAddPage); }, true},
      {"groove left of the handle",
       [&] { ClickBarPart(&bar, QStyle::SC_ScrollBarSubPage); }, false},
      {"wheel down", [&] { WheelOverBar(&bar, true); }, true},
      {"wheel up", [&] { WheelOverBar(&bar, false); }, false},
      {"handle dragged right", [&] { DragHandle(&bar, 40); }, true},
      {"handle dragged left", [&] { DragHandle(&bar, -40); }, false},
  };
  for (const Way& way : ways) {
    // -67 is the midpoint of the range: (18 + -152) / 2 = -67.
    bar.SetStripValue(-67);  // the handle in the middle, room to move either way
    way.move();
    if (way.right)
      EXPECT_LT(bar.StripValue(), -67) << way.name;
    else
      EXPECT_GT(bar.StripValue(), -67) << way.name;
    // No way of moving may push the value past either end of the strip range.
    EXPECT_GE(bar.StripValue(), -152) << way.name;
    EXPECT_LE(bar.StripValue(), 18) << way.name;
  }
}

// A new range keeps the strip's value where it still lies within it and reports a change only
// when the value itself moves; a strip that fits has an ascending range as it is.
TEST(StripScrollBar, ANewRangeKeepsTheValueOrClampsIt) {
  StripScrollBar bar;
  QList<int> reported;
  // Records StripValue at each valueChanged, so the list shows how many changes were reported and
  // with which values.
  QObject::connect(&bar, &QScrollBar::valueChanged, [&] { reported << bar.StripValue(); });
  bar.SetStripRange(18, -152, 360);
  bar.SetStripValue(-100);
  reported.clear();
  // -100 still lies between 18 and -224, so the value stays put and no change is reported.
  bar.SetStripRange(18, -224, 360);  // an eighth thumbnail
  EXPECT_EQ(bar.StripValue(), -100);
  EXPECT_TRUE(reported.isEmpty());
  // -100 is past the new end at -80, so the value is clamped to -80 and reported once.
  bar.SetStripRange(18, -80, 360);  // two deleted
  EXPECT_EQ(bar.StripValue(), -80);
  EXPECT_EQ(reported, QList<int>{-80});
  // -80 lies below the new ascending range 18 .. 126, so the value is clamped up to 18.
  bar.SetStripRange(18, 126, 360);  // three left: the range ascends
  EXPECT_FALSE(bar.Reversed());
  EXPECT_EQ(bar.minimum(), 18);
  EXPECT_EQ(bar.maximum(), 126);
  EXPECT_EQ(bar.StripValue(), 18);
  EXPECT_EQ(reported, (QList<int>{-80, 18}));
  // A page of 0 becomes a page step of 1.
  bar.SetStripRange(18, 18, 0);  // no room for a thumbnail
  EXPECT_EQ(bar.pageStep(), 1);
}

TEST(ScreenLayout, DirectionPickerClosesOnLayout) {
  Window win;
  win.Build({});
  win.w.DirRaft->show();
  win.w.RotateSet->SetState(1);
  // Even a partial layout hides DirRaft and turns RotateSet back to face 0.
  win.Run(false);
  EXPECT_TRUE(win.w.DirRaft->isHidden());
  EXPECT_TRUE(win.w.RotateSet->Shows(0));
}

TEST(ScreenLayout, PictureTitleFollowsItsCaption) {
  Window win;
  win.Build({});
  win.Run(true);
  win.w.OText->setText(QStringLiteral("A much longer picture title\non two lines"));
  // After the text changes, only the title is repositioned, without running a new layout.
  win.layout->PositionPictureTitle();
  const QRect title = win.w.OText->geometry();
  // The title's top is rotPic's top 85 plus its height 227 plus a 4-pixel gap.
  EXPECT_EQ(title.top(), 85 + 227 + 4);
  EXPECT_GT(title.height(), QFontMetrics(win.w.OText->font()).height());
  // The title is centred under rotPic to within one pixel.
  EXPECT_LE(std::abs(title.center().x() - win.w.rotPic->geometry().center().x()), 1);
}

TEST(ScreenLayout, ResizeThenPartialLayoutStillResetsTheDeviceAtTheNewSize) {
  Window win;
  testing::FakeTimer finishResize, settle;
  QSize resetTo;
  std::unique_ptr<WindowResizer> resizer;
  resizer = std::make_unique<WindowResizer>(
      finishResize, settle,
      WindowResizerCalls{.LayoutScreen = [&] { win.Run(true); },
                         .ResetDevice = [&] { resetTo = win.w.Pic->size(); }});
  // The layout's timer requests go straight to the resizer's Apply, linking the two objects as in
  // the resizer tests.
  win.Build({.FinishResize = [&](ResizeTimerAction a) { resizer->Apply(a); }});
  // At 641 wide the full layout gives Pic 390 by 390.
  win.client.resize(641, 600);
  resizer->Form_Resize(false);
  win.Run(false);  // a slice turn within the 300 ms
  // ResetDevice records Pic's size at the tick; 390 by 390 shows that the partial layout in
  // between neither cancelled the pending reset nor changed the size.
  ASSERT_TRUE(finishResize.Tick());
  EXPECT_EQ(resetTo, QSize(390, 390));
}

TEST(ScreenLayout, PrintingSheetLeavesTheWidgetsAlone) {
  Window win;
  int timerCalls = 0;
  win.Build({.FinishResize = [&](ResizeTimerAction) { ++timerCalls; }});
  // While PrintingSheet is set, Run at 400 by 300 moves nothing, leaves SmallWindow false and
  // requests no timer action.
  win.state.PrintingSheet = true;
  const QRect before = win.w.Pic->geometry();
  win.client.resize(400, 300);
  win.Run(true);
  EXPECT_EQ(win.w.Pic->geometry(), before);
  EXPECT_FALSE(win.state.SmallWindow);
  EXPECT_EQ(timerCalls, 0);
}

}  // namespace
}  // namespace trinkora
