/*
 * Turns one cell's model into its tint, tap target, double tag and badge. Each is set both on and
 * off, so a cell reused for another slot keeps none of its former state.
 */
#include "lobby/units/CL_UnitExp_ItemSelectPanel_ScrollViewItem.h"

#include <string>

#include "lobby/units/CL_UnitExp_ItemSelectPanel_ScrollView.h"

CLIENT_REGISTER_COMPONENT(CL_UnitExp_ItemSelectPanel_ScrollViewItem);
CLIENT_REGISTER_COMPONENT(CL_UnitExp_ItemSelectPanel_ScrollView);

void CL_UnitExp_ItemSelectPanel_ScrollViewItem::OnSetData(const std::shared_ptr<ItemSelectPanelItemData>& model, int32_t slotId) {
  // A null model counts as nothing free and nothing chosen: grey, no taps, no tag, no badge.
  const auto& data = model ? model->inventoryItemData : nullptr;
  // With 5 held and all 5 chosen, count is 0 and selectedCount 5: the cell is grey but its badge
  // still shows 5.
  const bool anyFree = data && data->count > 0;
  if (CL_ItemInventoryPage_InventoryItem* item = InventoryItem.Get()) {
    item->OnSetDataExternal(data, slotId);
    if (CItemView* view = item->ItemView.Get())
      view->SetImageColor(anyFree ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1));
  }
  if (engine::Graphic* hit = HitBox.Get()) hit->raycastTarget(anyFree);
  if (engine::GameObject* tag = DoubleTag.Get()) tag->SetActive(model && model->isDouble);
  const int32_t selected = model ? model->selectedCount : 0;
  if (engine::GameObject* badge = SelectedBase.Get()) badge->SetActive(selected > 0);
  if (engine::Text* count = SelectedCount.Get()) count->text(std::to_string(selected));
  if (QvTutorialCUIUGUIButtonRef* ref = tutorialButtonRef.Get()) ref->ID = "CharExpLevelUp_SelectTargetExpItemButton" + std::to_string(slotId);
}
