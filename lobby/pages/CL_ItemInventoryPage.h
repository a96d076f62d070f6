#pragma once
// The item inventory: the player's items of one category at a time under six tabs, in a scrolling
// grid over a blurred lobby. The tab lives in the page's parameters, so going back to the page
// restores it. Pressing an item opens the item detail popup; holding it shows its tooltip.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/CItemData.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "lobby/pages/CL_ItemInventoryPage_ScrollView.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include "ui/widgets/CUI_Tab.h"
#include "player/CPlayerInfo_CInventory.h"

class CL_ItemInventoryPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "ItemInventory";
  static constexpr const char* kNeverListed = "_Item_Bar_MagicAny";
  static constexpr const char* kSetupedKey = "CL_ItemInventoryPage_Setuped";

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
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Fills the grid with the owned items of the types.
  void SetItemList(const std::vector<std::string>& types);
  // The grid's press: the item's detail popup, with where it drops.
  void selectItem(CL_ItemInventoryPage_InventoryItem* item);
  // The grid's hold and its end: the item view's tooltip with the item's name and description.
  void holdItem(CL_ItemInventoryPage_InventoryItem* item);
  void holdItemEnd(CL_ItemInventoryPage_InventoryItem* item);

  // The page's show and hide: one state "Play" whose clip runs from shown (0) to hidden (1).
  engine::Ref<engine::Animator> Animator;
  CUI_AnimatorController* Anim();
  engine::Ref<CL_ItemInventoryPage_ScrollView> itemList;
  engine::Ref<CUI_Tab> Tab;
  engine::Ref<engine::GameObject> NoItem;
  const std::vector<Entry>& Entries() const { return entries_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator BlurLater();
  void StartBlur();
  void BindViews();
  void BindGrid();
  void BindTabs();

  std::vector<std::shared_ptr<CItemData>> allItem;
  std::vector<Entry> entries_;
  engine::Coroutine BlurCor;
  int tabSubscription_ = 0;
  std::optional<CUI_AnimatorController> _anim;
};
