/*
 * Carries a product and a press callback from the page to a row, through a scroll view layout
 * whose rows can be cloned. The model adds no display state of its own; the row works that out
 * when it is bound, keeps it as flags for the read-only accessors, and shows or hides its marks
 * through a controller rather than by switching them off. The locked cover is the exception, a
 * button set active or inactive.
 */
#pragma once
// The trade list of an event shop: one row per product of the server catalogue, with its name,
// description, what it gives, its price, and its lock and completion marks. What a press does is
// the owning page's callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_RectTrsActiveController.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

struct CL_StageSelect_EventShopListItemModel : BaseItemModel {
  // Shared as const: a row reads the product but cannot change it.
  std::shared_ptr<const CPurchaseManager::ProductInfo> ProductInfo;
  // Receives the pressed row's own model, from which the page can tell the product; when empty, a
  // press does nothing.
  std::function<void(const std::shared_ptr<CL_StageSelect_EventShopListItemModel>&)> OnClick;
};

class CL_StageSelect_EventShopListItem
    : public engine::Cloneable<CL_StageSelect_EventShopListItem, BaseScrollViewItem<CL_StageSelect_EventShopListItemModel>> {
 public:
  // The owned unit's break level at which a unit product counts as complete.
  static constexpr int32_t kCompleteBreakLevel = 10;

  engine::Ref<CUnitThumbView> UnitThumb;
  engine::Ref<CItemView> ItemView;
  // The text and button references are checked before use, so a row may lack, say, its
  // description.
  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::Text> DescriptionText;
  engine::Ref<IUI_Button> Button;
  // A row may carry several price icons and texts; each gets the same sprite or quantity.
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> PriceIcon;
  std::vector<engine::Ref<engine::Text>> PriceText;
  engine::Ref<IUI_Button> LockedBtn;
  engine::Ref<engine::RectTransform> LockedIcon;
  engine::Ref<engine::RectTransform> CompleteIcon;

  // A new setting belongs in this list and in the copy constructor below, which names its members
  // one by one.
  static constexpr auto Fields() {
    using C = CL_StageSelect_EventShopListItem;
    return record::FieldList{CLIENT_FIELD(C, UnitThumb),  CLIENT_FIELD(C, ItemView),   CLIENT_FIELD(C, TitleText),
                             CLIENT_FIELD(C, DescriptionText), CLIENT_FIELD(C, Button), CLIENT_FIELD(C, PriceIcon),
                             CLIENT_FIELD(C, PriceText),  CLIENT_FIELD(C, LockedBtn),  CLIENT_FIELD(C, LockedIcon),
                             CLIENT_FIELD(C, CompleteIcon)};
  }

  // Spelled out because declaring a copy constructor suppresses the implicit default one.
  CL_StageSelect_EventShopListItem() = default;
  // A copy (a pooled row) takes the settings, none of the original's load or subscriptions.
  CL_StageSelect_EventShopListItem(const CL_StageSelect_EventShopListItem& other)
      : Cloneable(other),
        UnitThumb(other.UnitThumb),
        ItemView(other.ItemView),
        TitleText(other.TitleText),
        DescriptionText(other.DescriptionText),
        Button(other.Button),
        PriceIcon(other.PriceIcon),
        PriceText(other.PriceText),
        LockedBtn(other.LockedBtn),
        LockedIcon(other.LockedIcon),
        CompleteIcon(other.CompleteIcon) {}

  // These report what the last bind decided; before the first one all are false.
  bool IsUnitThumbShown() const { return unitShown_; }
  bool IsItemViewShown() const { return itemShown_; }
  bool IsLockedIconShown() const { return lockedIconShown_; }
  bool IsCompleteIconShown() const { return completeShown_; }
  bool IsLockedCoverShown() const { return lockedCoverShown_; }
  const std::shared_ptr<CL_StageSelect_EventShopListItemModel>& Model() const { return _data; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnSetData(const std::shared_ptr<CL_StageSelect_EventShopListItemModel>& model, int32_t slotId) override;

 private:
  void EnsureController();
  void Show(engine::RectTransform* element, bool show) { TrsActiveController.ShowTrs(element, show); }
  static engine::RectTransform* RectOf(engine::Component* c);

  CUI_RectTrsActiveController TrsActiveController;
  // Not copied, so a cloned row saves its own elements.
  bool controllerReady_ = false;
  // Kept by the row so that the next bind or OnDestroy can unload it.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> priceSpLoader;
  std::shared_ptr<CL_StageSelect_EventShopListItemModel> _data;
  // Each button with the handle its OnPressed gave, needed to remove the handler again.
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
  bool unitShown_ = false, itemShown_ = false, lockedIconShown_ = false, completeShown_ = false,
       lockedCoverShown_ = false;
};

class CL_StageSelect_EventShopList
    : public engine::Cloneable<CL_StageSelect_EventShopList,
                               CUI_ScrollViewLayout<CL_StageSelect_EventShopListItem, CL_StageSelect_EventShopListItemModel>> {};
