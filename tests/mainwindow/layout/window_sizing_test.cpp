// Standard window sizes, the recording layout and the start-up arrangement.

#include "mainwindow/layout/window_sizing.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>

namespace trinkora {
namespace {

// Builds metrics that count as measured, with the first area as the primary screen and all areas
// as the available screens. For an empty list, QList::value(0) gives a null QRect as the primary.
desktop::ScreenMetrics Screens(QList<QRect> areas) {
  desktop::ScreenMetrics m;
  m.measured = true;
  m.primaryAvailable = areas.value(0);
  m.screensAvailable = areas;
  return m;
}

// Each row follows x = left + (screen width − frame width) / 2 and y = top + (screen height −
// frame height) / 3, rounded. For example, 800x600 on 1280x800 gives (240, 66.7 → 67). At scale
// 1.25 the frame first grows to 1000x750, giving (140, 16.7 → 17). On the screen at (1920, 30),
// 640x480 gives (1920 + 320, 30 + 96.7) = (2240, 127).
TEST(StandardWindowFrame, CentredAcrossAndAThirdDown) {
  struct Row {
    int w, h;
    float scale;
    QRect screen, expected;
  };
  for (const Row& row : {
           Row{800, 600, 1.0f, {0, 0, 1280, 800}, {240, 67, 800, 600}},        // 66.7 -> 67
           Row{480, 360, 1.0f, {0, 0, 1280, 800}, {400, 147, 480, 360}},       // 146.7
           Row{800, 600, 1.25f, {0, 0, 1280, 800}, {140, 17, 1000, 750}},      // grows with fonts
           Row{640, 480, 1.0f, {1920, 30, 1280, 770}, {2240, 127, 640, 480}},  // offset screen
       }) {
    EXPECT_EQ(StandardWindowFrame(row.w, row.h, row.scale, Screens({row.screen})), row.expected)
        << row.w << "x" << row.h;
  }
}

// Only containment is checked, so the 800x600 request on a 640x480 screen passes whether the frame
// is moved or shrunk.
TEST(StandardWindowFrame, LargerThanTheScreenStaysOnIt) {
  const QRect screen(0, 0, 640, 480);
  const QRect frame = StandardWindowFrame(800, 600, 1.0f, Screens({screen}));
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
}

// With unmeasured screens the requested size comes back at the origin.
TEST(StandardWindowFrame, NoMeasuredScreenGivesTheTopLeftCorner) {
  EXPECT_EQ(StandardWindowFrame(800, 600, 1.0f, desktop::ScreenMetrics{}), QRect(0, 0, 800, 600));
}

TEST(StandardWindowFrame, StandardSizesTable) {
  // The last entry's menu name says 640x480 while its size is 800x600; this pins that pairing for
  // the Special item.
  ASSERT_EQ(kStandardWindowSizes.size(), 5u);
  EXPECT_STREQ(kStandardWindowSizes[4].menuName, "mnu640x480Spec");
  EXPECT_STREQ(kStandardWindowSizes[4].caption, "Special");
  EXPECT_EQ(kStandardWindowSizes[4].width, 800);
  EXPECT_EQ(kStandardWindowSizes[4].height, 600);
}

// The size is compared on frameGeometry, so it includes any window frame, and the window must have
// left the maximised state.
TEST(WindowSizing, StandardSizeRestoresAMaximisedWindow) {
  QWidget window;
  window.showMaximized();
  ResizeWindowToStandardSize(&window, 640, 480, 1.0f, Screens({{0, 0, 1280, 800}}));
  EXPECT_FALSE(window.isMaximized());
  EXPECT_EQ(window.frameGeometry().size(), QSize(640, 480));
}

// Both of the first two members are the window. The picture becomes 640x480 at (8, 36) in an
// 800x600 window at the origin and takes the window's former colour. The window turns 0xFF, which
// is red in blue-green-red order.
TEST(WindowSizing, SpecialRecordingLayout) {
  QWidget window;
  window.resize(500, 400);
  SetBackColor(&window, 0x00C000);
  auto* specialPic = new QLabel(&window);
  auto* specialNote = new QLabel(&window);
  specialPic->hide();
  specialNote->hide();
  ApplySpecialRecordingLayout({&window, &window, specialPic, specialNote}, 1.0f,
                              Screens({{0, 0, 1280, 800}}));
  EXPECT_EQ(window.frameGeometry(), QRect(0, 0, 800, 600));
  EXPECT_EQ(specialPic->geometry(), QRect(8, 36, 640, 480));
  EXPECT_FALSE(specialPic->isHidden());
  EXPECT_EQ(BackColor(specialPic), 0x00C000);  // the window's old colour
  EXPECT_EQ(BackColor(&window), 0xFF);         // red around it
  EXPECT_EQ(specialNote->text(),
            QStringLiteral("Special layout for recording a 640x40 portion of the screen"));
  EXPECT_EQ(specialNote->pos(), QPoint(480, 520));
  EXPECT_FALSE(specialNote->isHidden());
}

// Runs with the advanced controls off, then on. Each pass builds a fresh window that owns every
// panel, icon and label, so nothing carries over.
TEST(WindowSizing, FixupScreenStartingStates) {
  for (bool advanced : {false, true}) {
    QWidget window;
    auto panel = [&](QSize size) {
      auto* w = new QWidget(&window);
      w->resize(size);
      return w;
    };
    QWidget* pic = panel({100, 100});
    QWidget* shape = panel({69, 400});
    QWidget* control = panel({241, 77});
    QWidget* model = panel({173, 40});
    QPixmap icon(8, 8);
    icon.fill(Qt::gray);
    std::vector<IconPair*> tri, adjust;
    for (int i = 0; i < 8; ++i) tri.push_back(new IconPair(icon, icon, shape));
    for (int i = 0; i < 3; ++i) adjust.push_back(new IconPair(icon, icon, control));
    // Starting the tri group at item 3 and the adjust group at item 2 lets the test see both
    // selections moved back to item 0.
    tri[3]->SetState(1);
    adjust[2]->SetState(1);
    IconPairGroup triGroup(tri), adjustGroup(adjust);
    auto* zoom = new IconPair(icon, icon, control);
    auto* showPic = new IconPair(icon, icon, model);
    auto* orient = new IconPair(icon, icon, model);
    zoom->SetState(1);
    showPic->SetState(1);
    showPic->hide();
    auto* dirLabel = new QLabel(&window);
    dirLabel->setFrameShape(QFrame::Box);

    FixupScreenWidgets w;
    w.background = &window;
    w.Pic = pic;
    w.SelectionShapeRaft = shape;
    w.SelectionControlRaft = control;
    w.ModelControlraft = model;
    w.TriIcon = &triGroup;
    w.AdjustIcon = &adjustGroup;
    w.ZoomIcon = zoom;
    w.ShowPicIcon = showPic;
    w.OrientBut = orient;
    w.NewDirLab = {dirLabel};
    EXPECT_FALSE(FixupScreen(w, 1.5f, advanced));

    EXPECT_EQ(BackColor(&window), 0x252833);
    // The stored 0x252833 is blue-green-red, so the palette reads red 0x33, green 0x28, blue 0x25.
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0x33, 0x28, 0x25));
    EXPECT_EQ(BackColor(pic), 0x252833);
    EXPECT_EQ(shape->size(), QSize(45, 400));
    EXPECT_EQ(control->size(), QSize(241, 45));
    EXPECT_EQ(model->size(), QSize(173, 45));
    EXPECT_EQ(triGroup.Current(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tri[i]->State(), i == 0 ? 1 : 0) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(adjust[i]->State(), i == 0 ? 1 : 0) << i;
    EXPECT_TRUE(zoom->Shows(0));
    EXPECT_TRUE(showPic->Shows(0));
    // The orientation icon shows state 1 only with the advanced controls on, and never state 0.
    EXPECT_EQ(orient->Shows(1), advanced);
    EXPECT_FALSE(orient->Shows(0));
    EXPECT_EQ(dirLabel->frameShape(), QFrame::NoFrame);
  }
}

}  // namespace
}  // namespace trinkora
