#include "lobby/pages/CL_ItemInventoryPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::shared_ptr<CItemData> Row(const char* id, const char* type) {
  auto r = std::make_shared<CItemData>();
  r->m_id = id;
  r->m_type = type;
  return r;
}

std::vector<std::string> Ids(const std::vector<CL_ItemInventoryPage::Entry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.itemData->m_id + "x" + std::to_string(e.count));
  return out;
}

TEST(ItemInventoryTabs, ListsOwnedItemsOfTheTabsTypesInTableOrder) {
  CPlayerInfo::CInventory inventory;
  auto hold = [&](const char* id, int32_t quantity) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = std::string("inv-") + id;
    item.ItemId = id;
    item.Quantity = quantity;
    inventory.CacheItem(item, CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  };
  hold("_Item_Ore", 3);
  hold("_Item_Empty", 0);
  hold("_Item_Bar_MagicAny", 9);
  hold("_Item_Gem", 1200);
  hold("_Item_Odd", 1);
  const std::vector<std::shared_ptr<CItemData>> table = {Row("_Item_Gem", "Valuable"), Row("_Item_Ore", "Raw"),
                                                          Row("_Item_Empty", "Raw"), Row("_Item_Bar_MagicAny", "Valuable"),
                                                          Row("_Item_Odd", "Strange"), Row("_Item_Unowned", "Raw"), nullptr};
  struct Case {
    std::vector<std::string> types;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {{"Raw"}, {"_Item_Orex3"}},
      {{"Valuable"}, {"_Item_Gemx1200"}},
      {{"Raw", "Valuable"}, {"_Item_Gemx1200", "_Item_Orex3"}},  // an item of two tabs' types shows in both
      {{"Strange"}, {"_Item_Oddx1"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ids(CL_ItemInventoryPage::ItemsOfTypes(table, c.types, inventory)), c.listed);
}

}  // namespace
