// The two-state icon: the picture that shows is the state; clicks report the index shown.

#include "mainwindow/layout/icon_pair.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace trinkora {
namespace {

QPixmap Filled(QColor color, QSize size = QSize(16, 16)) {
  QPixmap picture(size);
  picture.fill(color);
  return picture;
}

// Reads the middle pixel of the grabbed widget, so the check is on what is painted and not only on
// State(); for the 20 x 16 pair that is pixel (10, 8).
QColor CentreColour(IconPair& pair) {
  return pair.grab().toImage().pixelColor(pair.width() / 2, pair.height() / 2);
}

// Press and release at one point, sent straight to the widget without an event loop; the global
// position is mapped from the local one.
void Click(QWidget& widget, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QApplication::sendEvent(&widget, &release);
}

TEST(IconPair, ShowsThePictureOfItsState) {
  IconPair pair(Filled(Qt::red), Filled(Qt::blue, QSize(20, 12)));
  EXPECT_EQ(pair.size(), QSize(20, 16));  // both pictures in one place
  EXPECT_EQ(pair.State(), 0);
  EXPECT_EQ(CentreColour(pair), QColor(Qt::red));
  pair.SetState(1);
  EXPECT_EQ(pair.State(), 1);
  EXPECT_EQ(CentreColour(pair), QColor(Qt::blue));
  pair.SetState(2);  // no third picture
  EXPECT_EQ(pair.State(), 1);
}

TEST(IconPair, ShowsReadsAsTheVisibleIndex) {
  QWidget parent;
  auto* pair = new IconPair(Filled(Qt::red), Filled(Qt::blue), &parent);
  EXPECT_TRUE(pair->Shows(0));
  EXPECT_FALSE(pair->Shows(1));
  pair->SetState(1);
  EXPECT_TRUE(pair->Shows(1));
  pair->hide();  // both pictures hidden
  EXPECT_FALSE(pair->Shows(0));
  EXPECT_FALSE(pair->Shows(1));
}

TEST(IconPair, ClickReportsTheShownIndexAndLeavesTheStateToTheHandler) {
  IconPair pair(Filled(Qt::red), Filled(Qt::blue));
  std::vector<int> clicks;
  // The handler toggles, so the first click reports 0 and sets state 1, and the second reports 1
  // and sets it back: clicks {0, 1}, final state 0.
  QObject::connect(&pair, &IconPair::Clicked, [&](int index) {
    clicks.push_back(index);
    pair.SetState(1 - index);  // a handler that toggles
  });
  Click(pair, QPoint(4, 4));
  Click(pair, QPoint(4, 4));
  EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
  EXPECT_EQ(pair.State(), 0);
  // A release outside the icon is no click.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Both pictures here are 16 x 16, so (40, 40) lies outside the icon and the count stays at two.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 40), QPointF(40, 40), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&pair, &press);
  QApplication::sendEvent(&pair, &release);
  EXPECT_EQ(clicks.size(), 2u);
}

// Eight pairs share one group: Select lights the chosen pair and puts out the one lit before, and
// Current tracks which is lit.
TEST(IconPairGroup, OnePairLit) {
  QWidget parent;
  std::vector<IconPair*> pairs;
  for (int i = 0; i < 8; ++i)
    pairs.push_back(new IconPair(Filled(Qt::gray), Filled(Qt::green), &parent));
  IconPairGroup group(pairs);
  group.Reset();
  // Selecting 5 after 0 moves the light, which the states of pairs 0 and 5 check below.
  ASSERT_TRUE(group.Select(0));
  ASSERT_TRUE(group.Select(5));
  EXPECT_EQ(group.Current(), 5);
  EXPECT_EQ(pairs[0]->State(), 0);
  EXPECT_EQ(pairs[5]->State(), 1);
  // The current one again keeps its light.
  ASSERT_TRUE(group.Select(5));
  EXPECT_EQ(pairs[5]->State(), 1);
  // A shape with no pair changes nothing.
  EXPECT_FALSE(group.Select(8));
  EXPECT_FALSE(group.Select(-1));
  EXPECT_EQ(group.Current(), 5);
  EXPECT_EQ(pairs[5]->State(), 1);
  // States are only 0 or 1 here, so their sum counts the lit pairs; exactly one must stay lit
  // after the rejected selects.
  int lit = 0;
  for (IconPair* pair : pairs) lit += pair->State();
  EXPECT_EQ(lit, 1);
}

}  // namespace
}  // namespace trinkora
