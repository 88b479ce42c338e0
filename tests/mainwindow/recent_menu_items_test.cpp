// The File menu's recent items, in step with the recent list.

#include "document/recent_ornaments.h"
#include "mainwindow/recent_menu_items.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace trinkora {
namespace {

TEST(RecentOrnaments, MenuItemsShowTheFirstFiveEntriesAndHideTheRest) {
  QMenu menu;
  RecentMenuItems items;
  RecentMenuItems::Items made{};
  for (QAction*& item : made) item = menu.addAction(QString());
  items.Take(made);
  RecentOrnaments recent;
  items.Follow(menu, recent);
  recent.Add("C:\\y\\B.orn");
  recent.Add("C:\\x\\A.orn");
  menu.aboutToShow();  // as the menu opens
  EXPECT_EQ(items.mnuRec(0)->text(), "... A.orn");
  EXPECT_EQ(items.mnuRec(1)->text(), "... B.orn");
  EXPECT_TRUE(items.mnuRec(0)->isVisible());
  for (int i = 2; i < 5; ++i) EXPECT_FALSE(items.mnuRec(i)->isVisible());
  recent.Add("/d/Fish & Chips.orn");
  menu.aboutToShow();  // as the menu opens
  EXPECT_EQ(items.mnuRec(0)->text(), "... Fish && Chips.orn");
  EXPECT_EQ(items.mnuRec(2), made[2]);
}

}  // namespace
}  // namespace trinkora
