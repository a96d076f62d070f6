/*
 * Fills a row of the reward box from its model, showing the item and its count.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_List.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPassPage_ListItem);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPassPage_List);

void CL_StageSelect_EventPassPage_ListItem::OnSetData(const std::shared_ptr<CL_StageSelect_EventPassPage_ListItemModel>& model,
                                                      int32_t) {
  // Stored before the check, so a row given a null model drops its old one, though its view is not
  // redrawn.
  _data = model;
  CItemView* view = ItemView.Get();
  if (!model || !view) return;
  view->Set(model->ItemId);
  // A quantity of 0 shows no count.
  view->SetText(model->Quantity == 0 ? std::string() : std::to_string(model->Quantity));
}
