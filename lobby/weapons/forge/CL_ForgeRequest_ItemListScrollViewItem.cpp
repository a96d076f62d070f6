/*
 * Fills one furnace level's row when the list gives it data: the level goes to the header, the
 * cards to the row's own grid. A row copied from the template may still refer to the template's
 * header and grid, so both are tested for standing under this row before use. A missing grid is
 * built in code, then given the shared card pool and the cards, in that order.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListItem_ForgeLevel.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItemPoolManager.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewLayout.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemListScrollViewItem);

namespace {
using Row = CL_ForgeRequest_ItemListScrollViewItemData;
}

// A grid elsewhere in the scene counts as none: filling it would put this row's cards into another
// row.
CL_ForgeRequest_ItemListSubScrollViewLayout* CL_ForgeRequest_ItemListScrollViewItem::OwnInnerLayout() {
  CL_ForgeRequest_ItemListSubScrollViewLayout* inner = SubScrollViewLayout.Get();
  if (inner && inner->transform()->IsChildOf(transform())) return inner;
  // The grid stands under the header, over the rest of the row, anchored at its top left.
  engine::GameObject* viewport = engine::GameObject::CreateUI("CardsViewport", transform());
  auto* vrt = viewport->GetComponent<engine::RectTransform>();
  vrt->anchorMin({0, 0});
  vrt->anchorMax({1, 1});
  // With a centred pivot, 60 less height and a shift of 30 down lower the top edge by 60 and keep
  // the bottom. A row of two card lines is 484 high, which leaves 424, or 2 x 212.
  vrt->sizeDelta({0, -Row::kHeaderHeight});
  vrt->anchoredPosition({0, -Row::kHeaderHeight / 2.0f});
  engine::GameObject* content = engine::GameObject::CreateUI("Cards", viewport->transform());
  auto* crt = content->GetComponent<engine::RectTransform>();
  crt->anchorMin({0, 1});
  crt->anchorMax({0, 1});
  crt->pivot({0, 1});
  crt->sizeDelta({Row::kWidth, Row::kCardLineHeight});
  crt->anchoredPosition({0, 0});
  inner = content->AddComponent<CL_ForgeRequest_ItemListSubScrollViewLayout>();
  inner->Viewport = engine::Ref<engine::RectTransform>(vrt);
  inner->UseItemPoolManager = true;
  // The pool's template serves every grid and belongs to none.
  inner->DoNotAddPrefabToPool = true;
  if (auto* pool = SubScrollViewItemPoolManager.Get()) inner->Prefab = pool->Prefab;
  SubScrollViewLayout = engine::Ref<CL_ForgeRequest_ItemListSubScrollViewLayout>(inner);
  return inner;
}

void CL_ForgeRequest_ItemListScrollViewItem::OnSetData(const std::shared_ptr<CL_ForgeRequest_ItemListScrollViewItemData>& model,
                                                       int32_t) {
  // The header is found again by name when the reference is empty or leads outside this row.
  if (!ForgeLevel || !ForgeLevel->transform()->IsChildOf(transform()))
    if (engine::Transform* header = transform()->Find("Header")) {
      auto* level = header->gameObject()->GetComponent<CL_ForgeRequest_ItemListItem_ForgeLevel>();
      if (!level) level = header->gameObject()->AddComponent<CL_ForgeRequest_ItemListItem_ForgeLevel>();
      ForgeLevel = engine::Ref<CL_ForgeRequest_ItemListItem_ForgeLevel>(level);
    }
  if (CL_ForgeRequest_ItemListItem_ForgeLevel* header = ForgeLevel.Get(); header && model) header->SetLevel(model->ForgeLevel);
  CL_ForgeRequest_ItemListSubScrollViewLayout* inner = OwnInnerLayout();
  // The pool is set before the data, so the grid already has it when the cards arrive.
  inner->ItemPoolManager = engine::Ref<CUI_ScollViewItemPoolManagerBase>(SubScrollViewItemPoolManager.Get());
  // Without a model the grid gets an empty list, which drops the former level's cards.
  inner->SetData(model ? model->SubItemDataList : std::vector<std::shared_ptr<CL_ForgeRequest_ItemListSubScrollViewItemData>>{});
}
