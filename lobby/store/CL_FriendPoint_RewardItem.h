#pragma once
// One entry of the exchange shop's list: what one exchange gives, its price in the shop's
// currency with the currency's icon, and the exchanges left. An entry the player cannot exchange
// (nothing left, or not enough currency) wears the disabled look, and its press goes to the
// refusal instead of the exchange.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "core/crypto/CTime.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_Button.h"

class CItemView;
namespace engine {
class CanvasGroup;
class Mask;
}  // namespace engine

// One exchange item, derived from its catalogue product.
struct CL_FriendPoint_RewardItemData : BaseItemModel {
  using Action = std::function<void(std::shared_ptr<CL_FriendPoint_RewardItemData>, std::shared_ptr<CItemData>)>;

  std::string ItemId;
  int32_t QuantityPerItem = 0;
  int32_t Price = 0;
  std::string PriceItemId;
  int32_t RemainingCount = -1;  // -1: no stock limit
  int32_t TotalCount = -1;
  std::shared_ptr<const CPurchaseManager::ProductInfo> ProductInfo;
  // Shared by every item of a list, so an entry holds each once.
  std::shared_ptr<Action> OnClicked;
  std::shared_ptr<Action> OnClickedDisabled;

  // Throws std::invalid_argument("productInfo") without a product.
  explicit CL_FriendPoint_RewardItemData(std::shared_ptr<const CPurchaseManager::ProductInfo> productInfo);
  // Recomputes every field from the product and the player's inventory.
  void RefreshData();

  // The most units one exchange may take: what the held currency pays (0 for a free price), capped
  // by the stock left, or by the catalogue's cap without a stock limit.
  int32_t LargestExchangeCount(int64_t owned) const;
  // Whether the entry is shown disabled: nothing left, or less currency held than one costs.
  bool Disabled(int64_t owned) const { return owned < Price || RemainingCount == 0; }
};

class CL_FriendPoint_RewardItem
    : public engine::Cloneable<CL_FriendPoint_RewardItem, BaseScrollViewItem<CL_FriendPoint_RewardItemData>> {
 public:
  using RewardItemData = CL_FriendPoint_RewardItemData;

  // The texts an entry shows for an item.
  struct Shown {
    std::string price;
    std::string count;
    std::string quantity;
  };
  static Shown Describe(const RewardItemData& data);

  engine::Ref<CItemView> _itemView;
  engine::Ref<engine::Text> _nameText, _countText, _priceText;
  engine::Ref<engine::Image> _priceItemIcon;
  engine::Ref<IUI_Button> _buyButton;
  engine::Ref<engine::GameObject> _disabledButton;

  static constexpr auto Fields() {
    using C = CL_FriendPoint_RewardItem;
    return record::FieldList{CLIENT_FIELD(C, _itemView),  CLIENT_FIELD(C, _nameText),      CLIENT_FIELD(C, _countText),
                             CLIENT_FIELD(C, _priceText), CLIENT_FIELD(C, _priceItemIcon), CLIENT_FIELD(C, _buyButton),
                             CLIENT_FIELD(C, _disabledButton)};
  }

  std::shared_ptr<RewardItemData> Data() const { return _friendPointItem; }
  bool IsDisabled() const { return _disabled; }
  // What a press of the buy button does now.
  void Press();

 protected:
  void OnSetData(const std::shared_ptr<RewardItemData>& model, int32_t slotId) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ReleaseLoader();

  std::shared_ptr<RewardItemData::Action> OnClicked, OnClickedDisabled;
  std::shared_ptr<RewardItemData> _friendPointItem;
  std::shared_ptr<CItemData> _itemData;
  bool _disabled = false;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader;
  int pressSubscription_ = 0;
  bool subscribed_ = false;
};

class CL_FriendPoint_ScrollView
    : public engine::Cloneable<CL_FriendPoint_ScrollView,
                               CUI_ScrollViewLayout<CL_FriendPoint_RewardItem, CL_FriendPoint_RewardItemData>> {
 public:
  engine::Ref<engine::Text> RefreshTime;
  engine::Ref<engine::GameObject> ListRoot;  // holds the mask and the canvas group

  static constexpr auto Fields() {
    using C = CL_FriendPoint_ScrollView;
    return record::FieldList{CLIENT_FIELD(C, RefreshTime), CLIENT_FIELD(C, ListRoot)};
  }

  // The end date of the tab's shop; none hides it.
  void SetResetDate(std::optional<CTime::LocalDateTime> date);
  void Show(bool show);
};
