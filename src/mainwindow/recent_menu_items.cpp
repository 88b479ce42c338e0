/*
 * Keeps the recent items' captions and visibility in step with the list. Follow refreshes them at
 * once and again each time the menu is about to show.
 */
#include "mainwindow/recent_menu_items.h"

#include <QAction>
#include <QMenu>

namespace trinkora {

void RecentMenuItems::Refresh(const RecentOrnaments& recent) {
  for (int i = 0; i < RecentOrnaments::kMenuItems; ++i) {
    QAction* item = items_[static_cast<std::size_t>(i)];
    // Items not yet taken stay null and are skipped.
    if (!item) continue;
    const QString caption = recent.MenuCaption(i);
    // An empty caption means no entry at that index, so the item is hidden.
    if (caption.isEmpty()) {
      item->setVisible(false);
    } else {
      // "&" would mark a shortcut letter and vanish from the caption.
      item->setText(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
      item->setVisible(true);
    }
  }
}

void RecentMenuItems::Follow(QMenu& menu, const RecentOrnaments& recent) {
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [this, &recent] { Refresh(recent); });
  Refresh(recent);
}

}  // namespace trinkora
