/*
 * Carries one store pack from the page to its row: a model bundles the pack's product, its sale
 * and the objects a purchase needs, and the scroll view is typed on that model and on the row that
 * shows it. SetList takes the models for the list, and a row receives its own through OnSetData
 * and holds it in _data.
 */
#pragma once
// One entry of the store page's store-pack list: the pack's card, bought in place.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/store/CL_StorePage_PackItem.h"
#include "lobby/store/ProductData.h"
#include "net/GameEvent.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CAccessoryPreview;
class IProductPurchaseHandler;

struct CL_StorePage_StorePackItemData : BaseItemModel {
  std::shared_ptr<ProductData> productData;
  std::shared_ptr<BundleSale> bundleSale;
  // A raw pointer, unlike its neighbours: the model does not keep the handler alive, and it stays
  // null until someone sets it.
  IProductPurchaseHandler* ProductPurchaseHandler = nullptr;
  engine::Ref<CAccessoryPreview> AccessoryPreview;
};

class CL_StorePage_StorePackItem
    : public engine::Cloneable<CL_StorePage_StorePackItem, BaseScrollViewItem<CL_StorePage_StorePackItemData>> {
 public:
  engine::Ref<CL_StorePage_PackItem> _packItem;
  engine::Ref<engine::GameObject> GoToStoreBtnGroup, PurchaseBtnGroup;
  static constexpr auto Fields() {
    using C = CL_StorePage_StorePackItem;
    return record::FieldList{CLIENT_FIELD(C, _packItem), CLIENT_FIELD(C, GoToStoreBtnGroup), CLIENT_FIELD(C, PurchaseBtnGroup)};
  }

 protected:
  void OnSetData(const std::shared_ptr<CL_StorePage_StorePackItemData>& model, int32_t slotId) override;

 private:
  // Shares ownership of the bound model, so its product and sale records stay valid while the row
  // refers to them.
  std::shared_ptr<CL_StorePage_StorePackItemData> _data;
};

class CL_StorePage_StorePackScrollView
    : public engine::Cloneable<CL_StorePage_StorePackScrollView,
                               CUI_ScrollViewLayout<CL_StorePage_StorePackItem, CL_StorePage_StorePackItemData>> {
 public:
  engine::Ref<engine::GameObject> EmptyContent;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StorePage_StorePackScrollView, EmptyContent)}; }
  void SetList(const std::vector<std::shared_ptr<CL_StorePage_StorePackItemData>>& models);
};
