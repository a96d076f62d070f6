#pragma once
// The exchange shop, the shop hub's sub-page "Exchange": one tab per shop (friend points, the
// wanted boss's coins, the running event shop), the tab's exchange items from the catalogue, the
// date its shop ends and its currency in the resources bar. An exchange asks the count in the cost
// box, buys it through the catalogue's item purchase and rebuilds the list.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CL_FriendPoint_RewardItem.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"

class CL_FriendPointPage : public CLobbyPageBase {
 public:
  static constexpr const char* ITEM_FRIEND_POINT = "_Item_FriendPoint";
  static constexpr const char* ITEM_WANTED_BOSS_COIN = "_Item_WantedBossCoin";
  using RewardItemData = CL_FriendPoint_RewardItemData;
  using ProductList = std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>>;

  CL_FriendPointPage() { URL = "FriendPoint"; }

  engine::Ref<CL_FriendPoint_ScrollView> _itemListView;
  engine::Ref<engine::GameObject> EmptyGO;
  std::vector<std::string> _itemCategoryList;
  engine::Ref<CUI_Tab> _tab;
  engine::Ref<CUI_Transition> _transition;
  // The part of the page that shows and hides; the page object itself stays active.
  engine::Ref<engine::GameObject> Frame;
  std::string URL;

  static constexpr auto Fields() {
    using C = CL_FriendPointPage;
    return record::FieldList{CLIENT_FIELD(C, _itemListView), CLIENT_FIELD(C, EmptyGO),    CLIENT_FIELD(C, _itemCategoryList),
                             CLIENT_FIELD(C, _tab),          CLIENT_FIELD(C, _transition), CLIENT_FIELD(C, Frame)};
  }

  // The page whose set-up has run; null before and after it.
  static CL_FriendPointPage* Instance() { return _instance.Get(); }

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;

  engine::IEnumerator RefreshProducts();
  engine::IEnumerator RefreshProductsAndShow();
  // The product category of the first running game event of that type; none without one.
  static std::optional<std::string> GetShopProductCategory(const std::string& eventType);
  static std::optional<std::string> GetEventShopProductCategory() { return GetShopProductCategory("EventShop"); }
  void ResetList();
  std::vector<std::shared_ptr<RewardItemData>> SetupItemData(const std::string& tabType);
  // The exchange items of one category in catalogue order; a product without a price or contents
  // is left out.
  static std::vector<std::shared_ptr<RewardItemData>> SetRewardItemData(std::vector<std::shared_ptr<RewardItemData>> list,
                                                                        const ProductList& products,
                                                                        const std::string& productCategory);
  static int32_t GetItemOwned(const std::string& itemId);

  // The exchange and the refusal, shared by every entry.
  static void Exchange(std::shared_ptr<RewardItemData> item, std::shared_ptr<CItemData> itemData);
  static void Refuse(std::shared_ptr<RewardItemData> item, std::shared_ptr<CItemData> itemData);

  const std::optional<std::vector<std::shared_ptr<RewardItemData>>>& CurrentList() const { return _rewardItemDatas; }
  // The resources shown for the selected tab.
  const std::optional<std::string>& CurrentCurrency() const { return currency_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void ShowCurrency(const std::optional<std::string>& currency);
  std::string TabType(int32_t index) const;

  bool animated_ = false;
  bool bound_ = false;
  std::optional<std::vector<std::shared_ptr<RewardItemData>>> _rewardItemDatas;
  std::optional<std::string> currency_;
  int tabSubscription_ = 0;
  static engine::Ref<CL_FriendPointPage> _instance;
};
