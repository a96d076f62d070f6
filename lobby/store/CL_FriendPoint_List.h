#pragma once
// The exchange shop's fixed list: entries grown from one template view as the list needs them,
// each showing one exchange item with its price (or the sold-out text), and a confirm dialog in
// which the player picks how many units to exchange with a slider. An entry the list's predicate
// disables wears the disabled look and raises the disabled press instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/widgets/CUI_SliderControl.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CItemView;

// One exchange item of the fixed list, derived from its catalogue product as the shop's own are.
struct FriendPointItem {
  std::string ItemId;
  int32_t QuantityPerItem = 0;
  int32_t Price = 0;
  int32_t RemainingCount = -1;  // -1: no stock limit
  int32_t TotalCount = -1;
  std::shared_ptr<const CPurchaseManager::ProductInfo> ProductInfo;

  // Throws std::invalid_argument("productInfo") without a product.
  explicit FriendPointItem(std::shared_ptr<const CPurchaseManager::ProductInfo> productInfo);
  void RefreshData();
};

class CL_FriendPoint_Item : public engine::Cloneable<CL_FriendPoint_Item, engine::MonoBehaviour> {
 public:
  using Pressed = engine::Event<std::shared_ptr<FriendPointItem>, std::shared_ptr<CItemData>>;

  engine::Ref<CItemView> _itemView;
  engine::Ref<engine::Text> _nameText, _priceText;
  engine::Ref<IUI_Button> _buyButton;
  engine::Ref<engine::GameObject> _disabledButton;
  Pressed OnClicked, OnClickedDisabled;

  static constexpr auto Fields() {
    using C = CL_FriendPoint_Item;
    return record::FieldList{CLIENT_FIELD(C, _itemView), CLIENT_FIELD(C, _nameText), CLIENT_FIELD(C, _priceText),
                             CLIENT_FIELD(C, _buyButton), CLIENT_FIELD(C, _disabledButton)};
  }

  void SetData(std::shared_ptr<FriendPointItem> item);
  void DisableButton(bool disable);
  std::shared_ptr<FriendPointItem> Item() const { return _friendPointItem; }
  bool IsDisabled() const { return _disabled; }
  void Press();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<FriendPointItem> _friendPointItem;
  std::shared_ptr<CItemData> _itemData;
  bool _disabled = false;
  int pressSubscription_ = 0;
  bool subscribed_ = false;
};

class CL_FriendPoint_List : public engine::Cloneable<CL_FriendPoint_List, engine::MonoBehaviour> {
 public:
  using Handler = std::function<void(std::shared_ptr<FriendPointItem>, std::shared_ptr<CItemData>)>;
  using Predicate = std::function<bool(const FriendPointItem&)>;

  // Entry 0 is the template the others are copied from.
  std::vector<engine::Ref<CL_FriendPoint_Item>> _friendPointItems;
  engine::Ref<engine::Mask> _mask2D;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<engine::Text> RefreshTime;
  CL_FriendPoint_Item::Pressed OnSelected, OnSelectedDisabled;

  static constexpr auto Fields() {
    using C = CL_FriendPoint_List;
    return record::FieldList{CLIENT_FIELD(C, _friendPointItems), CLIENT_FIELD(C, _mask2D), CLIENT_FIELD(C, _canvasGroup),
                             CLIENT_FIELD(C, RefreshTime)};
  }

  void SetList(std::vector<std::shared_ptr<FriendPointItem>> items, Handler onSelected, Predicate shouldDisable,
               Handler onSelectedDisabled);
  void RefreshList();
  CL_FriendPoint_Item* GetItem(size_t index);
  void SetResetDate(CTime::LocalDateTime date);
  void Show(bool show);

 protected:
  void Awake() override;

 private:
  void Forward(CL_FriendPoint_Item* view);

  std::string _localizedResetDateString;
  std::vector<std::shared_ptr<FriendPointItem>> _itemList;
  Predicate _shouldDisableFunc;
  int selectedSubscription_ = 0, disabledSubscription_ = 0;
  bool subscribed_ = false;
  bool awoken_ = false;
  bool templateForwarded_ = false;
};

class CL_FriendPoint_ConfirmDialog : public engine::Cloneable<CL_FriendPoint_ConfirmDialog, engine::MonoBehaviour> {
 public:
  static constexpr int32_t kNoLimit = 2147483647;

  engine::Ref<CUI_Transition> _transition;
  engine::Ref<CUI_SliderControl> _sliderControl;
  engine::Ref<engine::Text> _remainingCount, _priceTotal, _pointOwned, _itemName;
  engine::Ref<IUI_Button> _cancelBtn, _confirmBtn, _black;
  engine::Ref<CItemView> _itemView;

  static constexpr auto Fields() {
    using C = CL_FriendPoint_ConfirmDialog;
    return record::FieldList{CLIENT_FIELD(C, _transition), CLIENT_FIELD(C, _sliderControl), CLIENT_FIELD(C, _remainingCount),
                             CLIENT_FIELD(C, _priceTotal), CLIENT_FIELD(C, _pointOwned),    CLIENT_FIELD(C, _itemName),
                             CLIENT_FIELD(C, _cancelBtn),  CLIENT_FIELD(C, _confirmBtn),    CLIENT_FIELD(C, _black),
                             CLIENT_FIELD(C, _itemView)};
  }

  // The remaining text: "left/total", each "-" without a limit.
  static std::string RemainingText(const FriendPointItem& item);
  // The slider's largest value: what the points pay, capped by the stock left (no other cap).
  static int32_t LargestCount(const FriendPointItem& item, int32_t owned);

  void SetData(std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData> itemData, int32_t owned,
               std::function<void(int32_t)> onConfirmed);
  void Show(bool show, bool anim);

 protected:
  // The buttons and the slider are bound when the dialog starts, or at its first SetData.
  void Start() override;
  void OnDestroy() override;

 private:
  void Bind();

  std::shared_ptr<FriendPointItem> _friendPointItem;
  std::shared_ptr<CItemData> _itemData;
  std::function<void(int32_t)> _onConfirmed;
  int32_t _pointOwnedCount = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> pressSubscriptions_;
  int sliderSubscription_ = 0;
  bool bound_ = false;
};
