#pragma once
// The item inventory: the player's items of one category at a time under six tabs. The grid's
// scroll view and views come with the page's screens; the page already decides what each tab
// lists. Until its screens are built it shows its object when navigated and keeps its address.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/CItemData.h"
#include "lobby/shell/CLobbyPlaceholderPage.h"
#include "player/CPlayerInfo_CInventory.h"

class CL_ItemInventoryPage : public CLobbyPlaceholderPage {
 public:
  static constexpr const char* URL = "ItemInventory";
  static constexpr const char* kNeverListed = "_Item_Bar_MagicAny";

  struct Entry {
    std::shared_ptr<CItemData> itemData;
    int32_t count = 0;
  };

  // The item types of each tab; the last tab lists the game constant "ItemInventory"."OtherTypes".
  static std::vector<std::vector<std::string>> TabItemTypes();
  // The owned items of the types, in table order: a regular item entry with a quantity above 0.
  static std::vector<Entry> ItemsOfTypes(const std::vector<std::shared_ptr<CItemData>>& allItem,
                                         const std::vector<std::string>& types,
                                         const CPlayerInfo::CInventory& inventory);

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
};
