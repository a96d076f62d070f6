#pragma once
// One entry of a product list of the store page. It holds two views and shows the one that suits
// the product: the ordinary view for currency, items and characters, the plan view for packs and
// monthly or lifetime plans. A view shows the product's texts, stock, price and badges; the entry
// greys out a sold-out product and shows the time left of a running monthly plan. A press of the
// buy button of a product that can still be bought goes to the page.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "core/crypto/CTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/store/ProductData.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_Button.h"

class CL_StorePage_ProductItem;
class CUnitThumbView;

struct CL_StorePage_ProductItemData : BaseItemModel {
  std::shared_ptr<const ProductData> productData;
  std::function<void(std::shared_ptr<const ProductData>)> callback;
};

// What the entry's two views share; each template view fills the objects that its kind uses.
// The buy button lives in a layer of its own that the view puts in a layer of the page above the
// list (the list clips its rows) and keeps on itself each late frame.
class CL_StorePage_ProductItemView : public engine::Cloneable<CL_StorePage_ProductItemView, engine::MonoBehaviour> {
 public:
  engine::Ref<IUI_Button> PurchaseButton;
  engine::Ref<engine::GameObject> Tag, Doubled, ProductData_item, ProductData_char, ProductData_pack, ProductData_plan;
  engine::Ref<engine::Text> ItemCount, ItemName, Desc, CharName;
  engine::Ref<engine::GameObject> StockBase, SoldOutSet;
  engine::Ref<engine::Text> Stock;
  engine::Ref<engine::GameObject> PaidTokenGameObject;
  engine::Ref<engine::Text> PaidTokenAmount;
  engine::Ref<engine::GameObject> PricePayment, PriceItem, PriceDiscount, PriceItem_Coin, PriceItem_ZCoin, PriceItem_MagicBar;
  engine::Ref<engine::Text> PricePaymentAmount, PriceItemAmount, DiscountedAmount, Discount;
  engine::Ref<engine::Transform> ColorTintToAlter;
  // The product's pictures: the ordinary view's icon; the plan view's pack picture, or a plan's
  // item picture over its card.
  engine::Ref<engine::Image> Icon, IconPack, IconPlanItem, IconPlanCard;
  // A unit's block: the frame of its rarity (bronze below 4, silver 4, gold 5) and its thumbnail,
  // made on the holder with the holder's icon at first use.
  engine::Ref<engine::GameObject> FrameBronze, FrameSilver, FrameGold, UnitThumbHolder;
  engine::Ref<engine::Image> UnitThumbIcon;
  engine::Ref<CUnitThumbView> UnitThumbView;
  engine::Ref<engine::RectTransform> PurchaseButtonLayer, TargetPurchaseButtonLayer;
  // Set by the entry: greys the view and shows the plan timer, given the tint root, the buy
  // button's layer and that layer's target.
  std::function<void(engine::Transform*, engine::Transform*, engine::Transform*)> SetTimer;
  // Once an item price was shown, the price's rectangle is laid out again every frame (its
  // currency mark sits beside a text of changing width).
  bool rebuildRect = false;

  static constexpr auto Fields() {
    using C = CL_StorePage_ProductItemView;
    return record::FieldList{
        CLIENT_FIELD(C, PurchaseButton),     CLIENT_FIELD(C, Tag),              CLIENT_FIELD(C, Doubled),
        CLIENT_FIELD(C, ProductData_item),   CLIENT_FIELD(C, ProductData_char), CLIENT_FIELD(C, ProductData_pack),
        CLIENT_FIELD(C, ProductData_plan),   CLIENT_FIELD(C, ItemCount),        CLIENT_FIELD(C, ItemName),
        CLIENT_FIELD(C, Desc),               CLIENT_FIELD(C, CharName),         CLIENT_FIELD(C, StockBase),
        CLIENT_FIELD(C, SoldOutSet),         CLIENT_FIELD(C, Stock),            CLIENT_FIELD(C, PaidTokenGameObject),
        CLIENT_FIELD(C, PaidTokenAmount),    CLIENT_FIELD(C, PricePayment),     CLIENT_FIELD(C, PriceItem),
        CLIENT_FIELD(C, PriceDiscount),      CLIENT_FIELD(C, PriceItem_Coin),   CLIENT_FIELD(C, PriceItem_ZCoin),
        CLIENT_FIELD(C, PriceItem_MagicBar), CLIENT_FIELD(C, PricePaymentAmount), CLIENT_FIELD(C, PriceItemAmount),
        CLIENT_FIELD(C, DiscountedAmount),   CLIENT_FIELD(C, Discount),         CLIENT_FIELD(C, ColorTintToAlter),
        CLIENT_FIELD(C, Icon),               CLIENT_FIELD(C, IconPack),         CLIENT_FIELD(C, IconPlanItem),
        CLIENT_FIELD(C, IconPlanCard),       CLIENT_FIELD(C, FrameBronze),      CLIENT_FIELD(C, FrameSilver),
        CLIENT_FIELD(C, FrameGold),          CLIENT_FIELD(C, UnitThumbHolder),  CLIENT_FIELD(C, UnitThumbIcon),
        CLIENT_FIELD(C, PurchaseButtonLayer), CLIENT_FIELD(C, TargetPurchaseButtonLayer)};
  }

  // The ordinary view's icon: transparent until the sprite comes, then in the colour of the count.
  void SetSprite(const std::string& spriteId);
  void SetSpritePack(const std::string& spriteId);
  // A plan's item picture and its card ("_StoreItem_Plan_Life" or "_StoreItem_Plan_Month").
  void SetSpritePlan(const std::string& spriteId, const std::string& cardSpriteId);
  // The unit named by the product's first item, at its base level in the small frame; its square
  // thumbnail fades in to the colour of the count text. A product naming no unit shows an empty
  // thumbnail and no frame (logged).
  void SetUnit(const ProductData& product);

  // Puts the buy button's layer in its target layer, on this view at scale 1 (nothing without a
  // target).
  void MoveButtonLayerToTarget();

  std::shared_ptr<const ProductData> data;
  std::function<void(std::shared_ptr<const ProductData>)> callback;

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  // The button's layer lives outside the view: it is shown and hidden with the view.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReleaseLoaders();
  // Loads one picture of the plan view into that image, which takes the colour of the buy
  // button's first image; a missing sprite leaves it transparent.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> LoadPlanSprite(const std::string& spriteId, engine::Ref<engine::Image> image);

  int pressSubscription_ = 0;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> spLoader, spLoader2;
};

// The view for currency, items and characters.
class CL_StorePage_ProductItemTypeOrdinary
    : public engine::Cloneable<CL_StorePage_ProductItemTypeOrdinary, CL_StorePage_ProductItemView> {};
// The view for packs and monthly or lifetime plans.
class CL_StorePage_ProductItemTypePlan : public engine::Cloneable<CL_StorePage_ProductItemTypePlan, CL_StorePage_ProductItemView> {};

// Keeps a layer that was moved out of its owner on the owner's place on the screen and at its
// scale; only while the layer sits directly in its target layer.
void StoreLayerFollow(engine::RectTransform* layer, engine::Transform* target, const engine::RectTransform& owner);

class CL_StorePage_ProductItem
    : public engine::Cloneable<CL_StorePage_ProductItem, BaseScrollViewItem<CL_StorePage_ProductItemData>> {
 public:
  using ProductItemData = CL_StorePage_ProductItemData;
  enum class EViewKind : int32_t { None = 0, Ordinary = 1, Plan = 2 };

  // What the entry shows for a product at the server time now.
  struct Shown {
    EViewKind kind = EViewKind::None;
    bool tag = false, doubled = false;
    bool stockShown = false;
    std::string stock;
    std::string itemCount;  // empty: hidden
    std::string name, desc;
    ProductData::ECurrency currency = ProductData::ECurrency::PAYMENT;
    std::string price;
    bool discountShown = false;
    bool paidTokenShown = false;
    std::string paidToken;
    bool soldOut = false;
    bool greyed = false;
    bool timerShown = false, timerTextShown = false;
    std::string timerText;
  };
  static EViewKind KindOf(const std::string& category);
  static Shown Describe(const ProductData& data, CTime::LocalDateTime serverNow);
  // The time-left text of a running plan: days when a whole day or more is left, else hours
  // (whole hours while the plan can be bought, with their fraction when it cannot).
  static std::string PlanTimerText(CTime::LocalDateTime expiry, CTime::LocalDateTime serverNow, bool soldOut);
  // Multiplies the colours of every text, image and outline under root (inactive ones too).
  static void Tint(engine::Transform* root, float factor);

  CL_StorePage_ProductItem() = default;
  engine::Ref<CL_StorePage_ProductItemView> productItemTypeOrdinary, productItemTypePlan;
  engine::Ref<engine::GameObject> Timer;
  engine::Ref<engine::Text> TimerText;
  // The layers that carry the timer and its text above the list, and the page's layers they go in.
  engine::Ref<engine::RectTransform> TimerLayer, TimerTextLayer, TargetTimerLayer, TargetTimerTextLayer;

  static constexpr auto Fields() {
    using C = CL_StorePage_ProductItem;
    return record::FieldList{CLIENT_FIELD(C, productItemTypeOrdinary), CLIENT_FIELD(C, productItemTypePlan),
                             CLIENT_FIELD(C, Timer),      CLIENT_FIELD(C, TimerText),
                             CLIENT_FIELD(C, TimerLayer), CLIENT_FIELD(C, TimerTextLayer),
                             CLIENT_FIELD(C, TargetTimerLayer), CLIENT_FIELD(C, TargetTimerTextLayer)};
  }
  // Greys the shown view out while its product is sold out (restores it when not) and shows the
  // timer of a sold-out product or running plan; the buy button's images are greyed with the view
  // while their layer sits in its target.
  void SetTimer(engine::Transform* tintRoot, engine::Transform* buttonLayer, engine::Transform* targetLayer);

  const std::shared_ptr<const ProductData>& Data() const { return _data; }
  bool ColorAltered() const { return colorAltered; }
  const Shown& LastShown() const { return shown_; }

 protected:
  void OnSetData(const std::shared_ptr<ProductItemData>& model, int32_t slotId) override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Fill(CL_StorePage_ProductItemView& view, const Shown& shown);
  std::shared_ptr<const ProductData> _data;
  bool colorAltered = false;
  Shown shown_;
};

class CL_StorePage_ProductScrollView
    : public engine::Cloneable<CL_StorePage_ProductScrollView, CUI_ScrollViewLayout<CL_StorePage_ProductItem, CL_StorePage_ProductItemData>> {
 public:
  engine::Ref<engine::GameObject> EmptyContent;
  // Objects of the list's content that stay after its rows (a footer, a last spacer), whatever
  // the rows the list has made since.
  std::vector<engine::Ref<engine::Transform>> stayAsLastSiblings;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_StorePage_ProductScrollView, EmptyContent),
                             CLIENT_FIELD(CL_StorePage_ProductScrollView, stayAsLastSiblings)};
  }
  void SetList(const std::vector<std::shared_ptr<CL_StorePage_ProductItemData>>& models);

 protected:
  void LateUpdate() override;
};
