#pragma once
// The card of one product on a sale page: its name, price or sold-out text, stock counter, buy
// button, sold-out look, paid-token bonus, the sale's end date and one slot per content item,
// each of which can mark an item the player already owns. A size table can fit the card to its
// number of contents.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/store/ProductData.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "net/GameEvent.h"

class CAccessoryPreview;
class CItemView;
class CLocalization_UIText;
class IProductPurchaseHandler;
class IUI_Button;

// One content item of a card: the item's view, its count, the owned mark and, for an accessory,
// the button that previews a unit wearing it.
class BundleItemView : public engine::Cloneable<BundleItemView, engine::MonoBehaviour> {
 public:
  engine::Ref<CItemView> _itemView;
  engine::Ref<IUI_Button> _previewButton;
  engine::Ref<engine::Text> _gotMessage;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BundleItemView, _itemView), CLIENT_FIELD(BundleItemView, _previewButton),
                             CLIENT_FIELD(BundleItemView, _gotMessage)};
  }

  void Set(const std::string& itemId);
  void SetText(const std::string& text);
  // Owned: the owned text shows and the item is dimmed to half its own brightness (each image and
  // text keeps its colour's hue, so a count reads on its tile either way).
  void SetItemExist(bool owned);
  void SetAccessoryPreview(engine::Ref<CAccessoryPreview> preview) { _accessoryPreview = std::move(preview); }
  void SetAccessoryPreviewActive(bool enable);
  // The button shows only for an id the accessory catalogue knows, while previews are allowed.
  void SetAccessoryPreviewData(const std::string& accessoryId, const std::string& previewUnitId);
  // A level-1 stand-in that no inventory holds wears the accessory in the preview: the first unit
  // a look made for its own units names, else the given unit.
  void ShowAccessoryPreview(const std::string& accessoryId, const std::string& unitId);
  const std::string& ItemId() const { return _itemId; }
  bool Owned() const { return _owned; }
  const std::string& PreviewUnitId() const { return _previewUnitId; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string _itemId;
  std::string _previewUnitId;
  std::string _accessoryId;
  engine::Ref<CAccessoryPreview> _accessoryPreview;
  bool _enable = false;
  bool _owned = false;
  int32_t previewSubscription_ = 0;
  // The view's graphics and the colours they were made with, taken before the first dimming.
  std::vector<std::pair<engine::Ref<engine::Graphic>, engine::Color>> _madeColours;
};

class BundleProductItem : public engine::Cloneable<BundleProductItem, engine::MonoBehaviour> {
 public:
  struct LayoutTemplate {
    int32_t ItemCount = 0;
    float Width = 0, Height = 0;
    engine::Vector3 Scale;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(LayoutTemplate, ItemCount), CLIENT_FIELD(LayoutTemplate, Width),
                               CLIENT_FIELD(LayoutTemplate, Height), CLIENT_FIELD(LayoutTemplate, Scale)};
    }
  };

  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Text> _productCount;
  engine::Ref<engine::Text> _price;
  engine::Ref<IUI_Button> _buyButton;
  engine::Ref<engine::GameObject> _disabledButton;
  engine::Ref<engine::GameObject> _soldOutMarker;
  std::vector<engine::Ref<BundleItemView>> _itemViews;
  bool _enableDynamicLayout = false;
  engine::Ref<engine::RectTransform> _layoutRect;
  std::vector<LayoutTemplate> _layoutMapping;
  bool _enableAccessoryPreview = false;
  std::string _previewUnitId;
  bool _showPriceAfterSoldOut = false;
  std::string _remainingCountFormatLocalizationId;
  engine::Ref<engine::GameObject> PaidTokenGameObject;
  engine::Ref<engine::Text> PaidTokenAmount;
  engine::Ref<CLocalization_UIText> ExpireDateBacker;
  // The currency's picture beside an in-game price (coins, trade coins, magic bars); hidden for a
  // price in money, which carries its own sign, and while the price is not shown.
  engine::Ref<CUI_UGUINamedAtlasSpriteAssigner> _priceIcon;
  static std::string PriceIconSpriteName(ProductData::ECurrency currency);

  static constexpr auto Fields() {
    using C = BundleProductItem;
    return record::FieldList{CLIENT_FIELD(C, _name),          CLIENT_FIELD(C, _productCount),
                             CLIENT_FIELD(C, _price),         CLIENT_FIELD(C, _buyButton),
                             CLIENT_FIELD(C, _disabledButton), CLIENT_FIELD(C, _soldOutMarker),
                             CLIENT_FIELD(C, _itemViews),     CLIENT_FIELD(C, _enableDynamicLayout),
                             CLIENT_FIELD(C, _layoutRect),    CLIENT_FIELD(C, _layoutMapping),
                             CLIENT_FIELD(C, _enableAccessoryPreview), CLIENT_FIELD(C, _previewUnitId),
                             CLIENT_FIELD(C, _showPriceAfterSoldOut), CLIENT_FIELD(C, _remainingCountFormatLocalizationId),
                             CLIENT_FIELD(C, PaidTokenGameObject), CLIENT_FIELD(C, PaidTokenAmount),
                             CLIENT_FIELD(C, ExpireDateBacker), CLIENT_FIELD(C, _priceIcon)};
  }

  // A preview unit id that is given and not empty replaces the card's own.
  void SetData(std::shared_ptr<const ProductData> productData, std::shared_ptr<const BundleSale> sale,
               std::weak_ptr<IProductPurchaseHandler> controller, engine::Ref<CAccessoryPreview> accessoryPreview = {},
               const std::string& previewUnitId = {});
  // A card past its page's product count: hidden, and it forgets its product so that nothing
  // left from an earlier showing can be bought.
  void Clear();
  // The size template for n contents: the first whose count is at least n, else the last.
  static LayoutTemplate PickLayout(const std::vector<LayoutTemplate>& mapping, int32_t n);

  const std::shared_ptr<const ProductData>& Product() const { return _productData; }
  bool Available() const { return _available; }
  void Buy();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<const ProductData> _productData;
  std::weak_ptr<IProductPurchaseHandler> _controller;
  engine::Ref<CAccessoryPreview> _accessoryPreview;
  std::shared_ptr<const BundleSale> _sale;
  std::vector<std::string> _itemExistedCheckList;
  bool _available = false;
  int32_t buySubscription_ = 0;
};
