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
#include "net/GameEvent.h"

class CItemView;
class CLocalization_UIText;
class IProductPurchaseHandler;
class IUI_Button;

// One content item of a card: the item's view, its count and the owned mark.
class BundleItemView : public engine::Cloneable<BundleItemView, engine::MonoBehaviour> {
 public:
  engine::Ref<CItemView> _itemView;
  engine::Ref<engine::Text> _gotMessage;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BundleItemView, _itemView), CLIENT_FIELD(BundleItemView, _gotMessage)};
  }

  void Set(const std::string& itemId);
  void SetText(const std::string& text);
  // Owned: the owned text shows and the item is dimmed to half brightness.
  void SetItemExist(bool owned);
  const std::string& ItemId() const { return _itemId; }
  bool Owned() const { return _owned; }

 private:
  std::string _itemId;
  bool _owned = false;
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
  bool _showPriceAfterSoldOut = false;
  std::string _remainingCountFormatLocalizationId;
  engine::Ref<engine::GameObject> PaidTokenGameObject;
  engine::Ref<engine::Text> PaidTokenAmount;
  engine::Ref<CLocalization_UIText> ExpireDateBacker;

  static constexpr auto Fields() {
    using C = BundleProductItem;
    return record::FieldList{CLIENT_FIELD(C, _name),          CLIENT_FIELD(C, _productCount),
                             CLIENT_FIELD(C, _price),         CLIENT_FIELD(C, _buyButton),
                             CLIENT_FIELD(C, _disabledButton), CLIENT_FIELD(C, _soldOutMarker),
                             CLIENT_FIELD(C, _itemViews),     CLIENT_FIELD(C, _enableDynamicLayout),
                             CLIENT_FIELD(C, _layoutRect),    CLIENT_FIELD(C, _layoutMapping),
                             CLIENT_FIELD(C, _showPriceAfterSoldOut), CLIENT_FIELD(C, _remainingCountFormatLocalizationId),
                             CLIENT_FIELD(C, PaidTokenGameObject), CLIENT_FIELD(C, PaidTokenAmount),
                             CLIENT_FIELD(C, ExpireDateBacker)};
  }

  void SetData(std::shared_ptr<const ProductData> productData, std::shared_ptr<const BundleSale> sale,
               std::weak_ptr<IProductPurchaseHandler> controller);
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
  std::shared_ptr<const BundleSale> _sale;
  std::vector<std::string> _itemExistedCheckList;
  bool _available = false;
  int32_t buySubscription_ = 0;
};
