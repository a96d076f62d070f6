/*
 * Releases a unit's registered items into the running list of drops, and puts a saved box back,
 * telling listeners how many items had dropped.
 */
#include "battle/core/CB_Manager_DropBox.h"

#include <algorithm>

std::optional<std::vector<CB_Manager_DropBox::DropsItem>> CB_Manager_DropBox::Drops(int32_t unitObjId) {
  auto it = std::find_if(unitDrops.begin(), unitDrops.end(), [&](const UnitDrops& d) { return d.unitObjId == unitObjId; });
  if (it == unitDrops.end()) return std::nullopt;
  // Moved out first, because the erase destroys the entry.
  std::vector<DropsItem> items = std::move(it->items);
  unitDrops.erase(it);
  Dropped.insert(Dropped.end(), items.begin(), items.end());
  return items;
}

void CB_Manager_DropBox::ResumeState(State state) {
  unitDrops = std::move(state.unitDrops);
  Dropped = std::move(state.Dropped);
  OnDroppedCountRestored.Invoke(static_cast<int32_t>(Dropped.size()));
}
