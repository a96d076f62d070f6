#include "lobby/store/CL_StorePage_StorePackItem.h"

#include "engine/object/RectTransform.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"

CLIENT_REGISTER_COMPONENT(CL_StorePage_StorePackItem);
CLIENT_REGISTER_COMPONENT(CL_StorePage_StorePackScrollView);

void CL_StorePage_StorePackItem::OnSetData(const std::shared_ptr<CL_StorePage_StorePackItemData>& model, int32_t) {
  _data = model;
  // A pack takes the whole width of the band it lies in, whatever the screen's width, so no bare
  // part of the band stands beside it.
  if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()))
    if (auto* band = dynamic_cast<engine::RectTransform*>(rt->parent()); band && band->rect().width > 0.0f)
      rt->sizeDelta({band->rect().width, rt->sizeDelta().y});
  if (!model || !model->productData) return;
  if (CL_StorePage_PackItem* pack = _packItem.Get()) pack->SetData(*model->productData, model->bundleSale, model->ProductPurchaseHandler, model->AccessoryPreview);
  if (engine::GameObject* g = GoToStoreBtnGroup.Get()) g->SetActive(false);
  if (engine::GameObject* g = PurchaseBtnGroup.Get()) g->SetActive(true);
}

void CL_StorePage_StorePackScrollView::SetList(const std::vector<std::shared_ptr<CL_StorePage_StorePackItemData>>& models) {
  SetData(models);
  if (engine::GameObject* g = EmptyContent.Get()) g->SetActive(models.empty());
}
