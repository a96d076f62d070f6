#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage_ItemDetail);

CL_ItemInventoryPage_ItemDetail::Choice CL_ItemInventoryPage_ItemDetail::ChooseDropStages(
    const std::vector<DropStage>& dropping) {
  Choice c;
  // Cleared ones first: the later of equal team levels starts.
  int32_t best = -1;
  for (const DropStage& s : dropping) {
    if (!s.exists || !s.open || !s.cleared) continue;
    c.levels.push_back(s);
    c.levelUnlocked.push_back(true);
    const int32_t index = static_cast<int32_t>(c.levels.size()) - 1;
    if (best < 0 || s.teamLevel >= c.levels[best].teamLevel) best = index;
  }
  if (!c.levels.empty()) {
    c.startPage = best;
    return c;
  }
  for (const DropStage& s : dropping)
    if (s.exists && s.open) {
      c.levels.push_back(s);
      c.levelUnlocked.push_back(true);
    }
  if (c.levels.empty() && !dropping.empty()) {
    const DropStage& first = dropping.front();
    c.levels.push_back(first);
    c.levelUnlocked.push_back(first.exists && first.open);
  }
  c.startPage = 0;
  return c;
}

int32_t CL_ItemInventoryPage_ItemDetail::WrapPage(int32_t page, int32_t count) {
  if (count <= 0) return 0;
  if (page < 0) return count - 1;
  if (page >= count) return 0;
  return page;
}

void CL_ItemInventoryPage_ItemDetail::SetStages(const std::vector<DropStage>& dropping) {
  Choice c = ChooseDropStages(dropping);
  levels = std::move(c.levels);
  levelUnlocked = std::move(c.levelUnlocked);
  dropPanelShown_ = !levels.empty();
  setPagingCurrentPage(c.startPage);
}

void CL_ItemInventoryPage_ItemDetail::setPagingCurrentPage(int32_t page) {
  if (levels.empty()) {
    dropPanelShown_ = false;
    return;
  }
  currentStagePage = WrapPage(page, static_cast<int32_t>(levels.size()));
}

bool CL_ItemInventoryPage_ItemDetail::CanGoToStage() const {
  return currentStagePage >= 0 && static_cast<size_t>(currentStagePage) < levelUnlocked.size() &&
         levelUnlocked[currentStagePage];
}
