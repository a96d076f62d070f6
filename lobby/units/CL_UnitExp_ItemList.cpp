/*
 * Fills one cell per chosen entry and reports a press on a cell as that cell's index. SetItems
 * hands each cell a copy of itemsOnPressedCallback, so the callback has to be set before SetItems
 * for the cells to get it.
 */
#include "lobby/units/CL_UnitExp_ItemList.h"

#include <utility>

CLIENT_REGISTER_COMPONENT(CL_UnitExp_ItemListItem);
CLIENT_REGISTER_COMPONENT(CL_UnitExp_ItemList);

void CL_UnitExp_ItemListItem::Wire() {
  CItemView* view = ItemView.Get();
  IUI_Button* button = view ? view->Button.Get() : nullptr;
  // SetItem calls this each time; without the early return a refilled cell would subscribe again
  // and one press would call back twice.
  if (!button || wired_.Get() == button) return;
  if (IUI_Button* old = wired_.Get()) old->OnPressed.Remove(pressHandle_);
  engine::Ref<CL_UnitExp_ItemListItem> self(this);
  pressHandle_ = button->OnPressed.Add([self](IUI_Button*) {
    CL_UnitExp_ItemListItem* item = self.Get();
    // The index is read at the press, so a refilled cell reports its current place.
    if (item && item->onPressedCallback) item->onPressedCallback(item->indexInList);
  });
  wired_ = engine::Ref<IUI_Button>(button);
}

void CL_UnitExp_ItemListItem::OnDestroy() {
  if (IUI_Button* button = wired_.Get()) button->OnPressed.Remove(pressHandle_);
  CUI_ItemListItem::OnDestroy();
}

void CL_UnitExp_ItemListItem::SetItem(const std::string& itemId, int32_t quantity, int32_t index,
                                      std::function<void(int32_t)> callback) {
  indexInList = index;
  onPressedCallback = std::move(callback);
  Wire();
  if (CItemView* view = ItemView.Get()) {
    view->ShowTooltipOnHold(false);
    view->Set(itemId);
    view->SetText(std::to_string(quantity));
  }
}

void CL_UnitExp_ItemList::SetItems(const std::vector<ItemUsage>& entries) {
  const auto cells = SetItemListCount(static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < cells.size() && i < entries.size(); ++i)
    cells[i]->SetItem(entries[i].ItemId, entries[i].Quantity, static_cast<int32_t>(i), itemsOnPressedCallback);
  ResetPosition(false);
}
