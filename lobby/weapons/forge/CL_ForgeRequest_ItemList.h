#pragma once
// The forge's recipe list ("Lobby/Forge/ForgeRequest/ForgeItemList"): the recipes the player may
// see under three tabs (furnace, blueprint, specialised), in groups by furnace level, as cards;
// a card above the furnace level reads as not yet available, a show-locked recipe whose blueprint
// the player lacks shows its locked face. Pressing a card shows its detail with the three forge
// types; forging checks the dust, the materials and the coins, asks the server, schedules the
// finish notification of each new request and goes back to the request page.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "data/CRecipeData.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewItemData.h"
#include "lobby/weapons/forge/ForgePanelClip.h"
#include "player/CPlayerInfo_CForge.h"

class CL_ForgeRequest_ConfirmDialog;
class CL_ForgeRequest_ItemList_FilterItem;
class CL_ForgeRequest_ItemListScrollViewLayout;
class CL_ForgeRequest_ItemListSubScrollViewItemPoolManager;
class CL_ForgeRequest_ItemListItem;

class CL_ForgeRequest_ItemList : public CLobbyPageBase {
 public:
  using EForgeType = CPlayerInfo::CForge::EForgeType;
  static constexpr int32_t kTabs = 3;
  // The page's show and hide clip.
  engine::Ref<engine::Animator> animator;
  // The list is drawn at this scale over the page, so its levels fill the page's width.
  static constexpr float kListScale = 2.2f;
  // How many frames a recipe named by the address waits for its card before it gives up.
  static constexpr int32_t kSelectWaitFrames = 120;

  // The tab a recipe row is listed under, none when the player may not see it (the blueprint
  // held, a history of the recipe and a running request of it decide).
  struct Holdings {
    bool blueprint = false, history = false, forging = false;
  };
  static std::optional<int32_t> TabOf(const CRecipeData& recipe, const Holdings& held);
  // The locked face: a show-locked recipe whose blueprint is not held, never forged, not forging.
  static bool ShouldBeLocked(const CRecipeData& recipe, bool blueprintHeld, bool productForged, bool forging);
  // A "ForgeSetting" value of the game constants.
  static std::string ForgeSettingText(const std::string& key, const std::string& fallback);
  static int32_t ForgeSettingInt(const std::string& key, int32_t fallback);
  // The dust item and count premium or top forging asks for count weapons of that rarity.
  static std::pair<std::string, int32_t> DustCost(EForgeType type, int32_t rarity, int32_t count);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Rebuilds the three lists and the cards of the current tab, with the recipes whose weapon has
  // one of the unit classes switched on (any of the filter's classes when none is on).
  void SetItemList();
  // The unit-class buttons, in list order.
  std::vector<engine::Ref<CL_ForgeRequest_ItemList_FilterItem>> Filter;
  // The classes tried, in order: the switched-on ones, else every button's.
  std::vector<std::string> SelectedClasses() const;
  void SetTab(int32_t tab);
  int32_t CurrentTab() const { return currentTab_; }
  // Selects the recipe for the detail panel; the card it was chosen on (when known) lights up.
  void SelectItem(const std::shared_ptr<CRecipeData>& recipe, CL_ForgeRequest_ItemListItem* card = nullptr);
  // The confirm dialog's choice: dust first for premium and top, then the forge request.
  void ForgeCallback(EForgeType type, int32_t count = 1);
  CL_ForgeRequest_ConfirmDialog* ConfirmDialog() const;
  void ForgeWeapon(const std::shared_ptr<CRecipeData>& recipe, int32_t count, EForgeType type);

  // The recipes of each tab, in table order; the cards of the current one, by level.
  const std::vector<std::shared_ptr<CRecipeData>>& TabRecipes(int32_t tab) const { return tabs_[std::clamp(tab, 0, kTabs - 1)]; }
  const std::vector<std::shared_ptr<CRecipeData>>& CardRecipes() const { return cardRecipes_; }
  const std::shared_ptr<CRecipeData>& Selected() const { return selected_; }
  // The list view, its pool of cards, and the furnace levels last given to it.
  engine::Ref<CL_ForgeRequest_ItemListScrollViewLayout> ScrollViewLayout;
  engine::Ref<CL_ForgeRequest_ItemListSubScrollViewItemPoolManager> CardPool;
  const std::vector<std::shared_ptr<CL_ForgeRequest_ItemListScrollViewItemData>>& CurrentScrollViewData() const {
    return _currentScrollViewData;
  }

 private:
  void BindViews();
  void UpdateScrollView();
  void ShowDetail(bool show, bool animated);
  ForgePanelClip clip_;
  static engine::IEnumerator ForgeWeaponCor(engine::Ref<CL_ForgeRequest_ItemList> self, std::shared_ptr<CRecipeData> recipe,
                                            int32_t count, EForgeType type);

  std::vector<std::shared_ptr<CRecipeData>> tabs_[kTabs];
  std::vector<std::shared_ptr<CRecipeData>> cardRecipes_;
  std::shared_ptr<CRecipeData> selected_;
  engine::Ref<CL_ForgeRequest_ItemListItem> _currentSelectedItem;
  // The selected card's weapon glows in this colour at this scale.
  static void Highlight(CL_ForgeRequest_ItemListItem* card, bool on);
  std::vector<std::shared_ptr<CL_ForgeRequest_ItemListScrollViewItemData>> _currentScrollViewData;
  static engine::IEnumerator SelectWhenShown(engine::Ref<CL_ForgeRequest_ItemList> self, std::shared_ptr<CRecipeData> recipe,
                                             std::pair<int32_t, int32_t> at);
  std::vector<std::pair<engine::Ref<engine::GameObject>, int>> subscriptions_;
  int32_t currentTab_ = 0;
  bool bound_ = false;
};
