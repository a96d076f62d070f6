/*
 * Fills a list with item entries and rewinds its scroll view. The base list supplies the entries,
 * each is given its data, and the layout is redone before the content moves back to its origin.
 * The scroll view is found or made on demand, so filling the list does not depend on Awake having
 * run.
 */
#include "ui/widgets/CL_ItemInventoryPage_ItemList.h"

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage_ItemList);

void CL_ItemInventoryPage_ItemList::Awake() { scrollRect(); }

engine::ScrollRect* CL_ItemInventoryPage_ItemList::scrollRect() {
  if (engine::ScrollRect* s = ScrollRect.Get()) return s;
  engine::ScrollRect* s = gameObject()->GetComponent<engine::ScrollRect>();
  if (!s) {
    s = gameObject()->AddComponent<engine::ScrollRect>();
    // Scrolling runs across the row direction: vertical rows scroll sideways, horizontal rows up
    // and down. A ScrollRect already on the object keeps its own settings.
    s->horizontal(RowDirection == EDirection::Vertical);
    s->vertical(RowDirection == EDirection::Horizontal);
    const CL_ItemInventoryPage_ItemListItem* first = items.empty() ? nullptr : items.front().Get();
    if (first && first->transform()->parent())
      s->content(dynamic_cast<engine::RectTransform*>(first->transform()->parent()));
  }
  ScrollRect = engine::Ref<engine::ScrollRect>(s);
  return s;
}

void CL_ItemInventoryPage_ItemList::SetItems(const std::vector<std::shared_ptr<CItemData>>& itemDatas,
                                             const std::vector<int32_t>& counts, Callback pressed, Callback hold,
                                             Callback holdEnd) {
  std::vector<CL_ItemInventoryPage_ItemListItem*> shown = SetItemListCount(static_cast<int32_t>(itemDatas.size()));
  // Relies on SetItemListCount returning at most one entry per item, since itemDatas is indexed by
  // entry; counts may be shorter.
  for (size_t i = 0; i < shown.size(); ++i)
    shown[i]->SetUp(itemDatas[i], i < counts.size() ? counts[i] : 0, pressed, hold, holdEnd);
  ResetPosition(false);
  if (engine::ScrollRect* s = scrollRect())
    if (engine::RectTransform* content = s->content()) content->anchoredPosition({0.0f, 0.0f});
}
