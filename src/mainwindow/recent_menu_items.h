#pragma once
// The File menu's recent items, in step with the recent list (document/recent_ornaments.h)
// whenever the menu shows.

#include "document/recent_ornaments.h"

#include <array>

class QAction;
class QMenu;

namespace trinkora {

// The File menu's recent items mnuRec(0) to mnuRec(4), by these names. The window makes them,
// as every item of its command table, running its RecentOrnament command with the item's
// index; this keeps their captions and visibility in step with the list.
inline constexpr std::array<const char*, RecentOrnaments::kMenuItems> kRecentItemNames = {
    "mnuRec0", "mnuRec1", "mnuRec2", "mnuRec3", "mnuRec4"};

class RecentMenuItems {
 public:
  using Items = std::array<QAction*, RecentOrnaments::kMenuItems>;
  // The items the window made, item i showing entry i.
  void Take(const Items& items) { items_ = items; }
  // Shows the list: item i shows entry i, items beyond the list are hidden.
  void Refresh(const RecentOrnaments& recent);
  // Shows recent now and each time menu (the one holding the items) opens, for as long as
  // both are there.
  void Follow(QMenu& menu, const RecentOrnaments& recent);

  QAction* mnuRec(int i) const { return items_.at(static_cast<std::size_t>(i)); }

 private:
  Items items_{};
};

}  // namespace trinkora
