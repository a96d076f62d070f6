#pragma once
// One entry of the store page's accumulation list: a reward redeemed once the player has gathered
// enough of a counting item (magic bars or paid tokens). It shows the reward's items, the required
// amount, a progress bar with its count, the state (still required, redeemable, redeemed) and the
// time left of an offer with a deadline; its button asks the page to redeem.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/store/ProductData.h"
#include "engine/loop/Coroutine.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

struct CL_StorePage_AccumulationItemData : BaseItemModel {
  std::shared_ptr<const AccumulationData> productData;
  std::function<void(std::shared_ptr<const AccumulationData>)> callback;
};

class CL_StorePage_AccumulationItem
    : public engine::Cloneable<CL_StorePage_AccumulationItem, BaseScrollViewItem<CL_StorePage_AccumulationItemData>> {
 public:
  using AccumulationItemData = CL_StorePage_AccumulationItemData;
  enum class AccumulationMode : int32_t { MagicBar = 0, PaidToken = 1 };
  enum class EState : int32_t { Required = 0, Redeem = 1, Redeemed = 2 };

  // The mode a parameter text names ("MagicBar", "PaidToken" or their numbers), or none.
  static std::optional<AccumulationMode> ModeOf(const std::string& text);
  static EState StateOf(int32_t current, int32_t required, bool redeemed);
  // The bar's fill width; a reward that requires nothing (0 or less) shows a full bar.
  static float FillWidth(int32_t current, int32_t required, float maxWidth);
  static std::string ProgressText(int32_t current, int32_t required);

  AccumulationMode currentMode = AccumulationMode::MagicBar;
  engine::Ref<IUI_Button> PurchaseButton;
  engine::Ref<engine::Text> TitleValue, RemainingTime, Progress, RemainingAmount, TitleText, RequireText;
  engine::Ref<engine::Transform> parentTransform;
  std::vector<engine::Ref<CItemView>> itemViews;
  engine::Ref<engine::RectTransform> ProgressMask;
  float ProgressMaskMaxWidth = 355.0f;
  engine::Ref<engine::GameObject> AccumulationRequired, AccumulationRedeem, AccumulationRedeemed;
  engine::Ref<engine::GameObject> BaseUnaffordable, BaseAffordable, MagicBarIcon, PaidTokenIcon;
  // The counted item's icon: the paid token's or the magic bar's, by the mode.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> itemIcon;
  engine::Ref<engine::Transform> ColorTintToAlter;

  static constexpr auto Fields() {
    using C = CL_StorePage_AccumulationItem;
    return record::FieldList{CLIENT_FIELD(C, PurchaseButton),      CLIENT_FIELD(C, TitleValue),
                             CLIENT_FIELD(C, RemainingTime),       CLIENT_FIELD(C, Progress),
                             CLIENT_FIELD(C, RemainingAmount),     CLIENT_FIELD(C, TitleText),
                             CLIENT_FIELD(C, RequireText),         CLIENT_FIELD(C, parentTransform),
                             CLIENT_FIELD(C, itemViews),           CLIENT_FIELD(C, ProgressMask),
                             CLIENT_FIELD(C, ProgressMaskMaxWidth), CLIENT_FIELD(C, AccumulationRequired),
                             CLIENT_FIELD(C, AccumulationRedeem),  CLIENT_FIELD(C, AccumulationRedeemed),
                             CLIENT_FIELD(C, BaseUnaffordable),    CLIENT_FIELD(C, BaseAffordable),
                             CLIENT_FIELD(C, MagicBarIcon),        CLIENT_FIELD(C, PaidTokenIcon),
                             CLIENT_FIELD(C, itemIcon),            CLIENT_FIELD(C, ColorTintToAlter)};
  }

  void SetMode(AccumulationMode mode);
  void SetItemView(const std::vector<AccumulationData::Products>& products);
  void SetProgress(int32_t current, int32_t required);
  void SetState(int32_t current, int32_t required, bool redeemed);
  bool ColorAltered() const { return colorAltered; }
  // The sprite the counted item's icon was last asked for.
  const std::string& ItemIconSprite() const { return itemIconSprite_; }
  // Whether the title's and the missing amount's rectangles are laid out again each frame.
  bool RebuildRect() const { return rebuildRect; }
  const std::shared_ptr<const AccumulationData>& Data() const { return data; }

 protected:
  void OnSetData(const std::shared_ptr<AccumulationItemData>& model, int32_t slotId) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<const AccumulationData> data;
  std::function<void(std::shared_ptr<const AccumulationData>)> callback;
  bool colorAltered = false;
  // Set once a binding changed the texts' widths; stays set, as the layout keeps following them.
  bool rebuildRect = false;
  std::string itemIconSprite_;
  // The item atlas holds the icon: each icon load takes a reference to it, given back at the end.
  engine::Coroutine iconLoad_;
  int32_t iconAtlasRefs_ = 0;
  bool iconPending_ = false;
  void LoadItemIcon();
  int pressSubscription_ = 0;
};

class CL_StorePage_AccumulationScrollView
    : public engine::Cloneable<CL_StorePage_AccumulationScrollView,
                               CUI_ScrollViewLayout<CL_StorePage_AccumulationItem, CL_StorePage_AccumulationItemData>> {
 public:
  engine::Ref<engine::GameObject> EmptyContent;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StorePage_AccumulationScrollView, EmptyContent)}; }
  void SetList(const std::vector<std::shared_ptr<CL_StorePage_AccumulationItemData>>& models);
};
