/*
 * Fills a list with the materials a raise costs. SetItems asks the base list for a row per
 * material and hands each row its item id and quantity; the row then looks up the held amount
 * itself.
 */
#include "lobby/units/CL_UnitUpgrade_ItemList.h"

#include "lobby/units/CL_UnitRaisingViews.h"

CLIENT_REGISTER_COMPONENT(CL_UnitUpgrade_ItemListItem);
CLIENT_REGISTER_COMPONENT(CL_UnitUpgrade_ItemList);

void CL_UnitUpgrade_ItemListItem::SetItem(const std::string& itemid, int32_t count) {
  const int32_t held = CL_UnitRaisingViews::Held(itemid);
  if (CItemView* view = ItemView.Get()) {
    view->ShowTooltipOnHold(true);
    view->ShowTooltipWithAmount(true);
    view->Set(itemid);
    view->SetText(std::to_string(held));
    // Holding 30 of 50 shows a red 30, while holding exactly 50 shows white.
    view->SetTextColor(held >= count ? kEnough : kShort);
  }
  if (engine::Text* t = cost.Get()) t->text(std::to_string(count));
}

void CL_UnitUpgrade_ItemList::SetItems(const std::vector<CPlayerInfo::CGeneralItem>& materials) {
  const auto rows = SetItemListCount(static_cast<int32_t>(materials.size()));
  for (size_t i = 0; i < rows.size() && i < materials.size(); ++i) rows[i]->SetItem(materials[i].ItemId, materials[i].Quantity);
  ResetPosition(false);
}
