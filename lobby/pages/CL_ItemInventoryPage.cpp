#include "lobby/pages/CL_ItemInventoryPage.h"

#include <algorithm>

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage);

engine::IEnumerator CL_ItemInventoryPage::PreSetUp() { co_return; }

std::vector<std::vector<std::string>> CL_ItemInventoryPage::TabItemTypes() {
  std::vector<std::string> other;
  if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
    if (auto node = setting->GameConstant->GetObject("ItemInventory"))
      if (auto list = node->GetArray("OtherTypes"))
        for (int32_t i = 0; i < list->Count(); ++i)
          if (auto e = list->Item(i))
            if (auto text = e->String()) other.push_back(*text);
  return {{"Raw"}, {"LevelUp"}, {"Blueprint"}, {"Valuable"}, {"Event"}, other};
}

std::vector<CL_ItemInventoryPage::Entry> CL_ItemInventoryPage::ItemsOfTypes(
    const std::vector<std::shared_ptr<CItemData>>& allItem, const std::vector<std::string>& types,
    const CPlayerInfo::CInventory& inventory) {
  std::vector<Entry> out;
  for (const auto& row : allItem) {
    if (!row || row->m_id == kNeverListed) continue;
    if (std::find(types.begin(), types.end(), row->m_type) == types.end()) continue;
    auto held = inventory.GetAItemByItemId(row->m_id, CPlayerInfo::CInventory::EItemType::item,
                                           CPlayerInfo::CInventory::EInventoryType::REGULAR);
    if (held && held->Quantity > 0) out.push_back({row, held->Quantity});
  }
  return out;
}
