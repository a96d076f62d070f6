/*
 * Fills one grid entry from its model and decides which button answers the player: the entry's own
 * when the model brings a callback, the item view's when it brings none. Awake and each data
 * change pass through Subscribe, and OnDestroy undoes the wiring.
 */
#include "lobby/pages/CL_ItemInventoryPage_InventoryItem.h"

#include "core/math/CMath.h"
#include "ui/widgets/ItemEntryPress.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage_InventoryItem);

void CL_ItemInventoryPage_InventoryItem::Awake() { Subscribe(); }

void CL_ItemInventoryPage_InventoryItem::Start() {
  // The scale the view starts with is the one the feedback returns to.
  if (CItemView* view = ItemView.Get()) itemViewInitialScale = view->transform()->localScale().x;
}

void CL_ItemInventoryPage_InventoryItem::Subscribe() {
  // A button set by the template is kept; otherwise the one on this object serves.
  if (!button) button = engine::Ref<IUI_Button>(gameObject()->GetComponent<CUI_UGUIButton>());
  wiring_.Subscribe(*this, button.Get(), [this] { return ItemView.Get(); });
}

void CL_ItemInventoryPage_InventoryItem::OnDestroy() {
  wiring_.Unsubscribe();
}

void CL_ItemInventoryPage_InventoryItem::OnSetData(const std::shared_ptr<InventoryItemData>& model, int32_t) {
  // Repeated here so that the wiring does not depend on Awake having run before the data arrives.
  Subscribe();
  CItemView* view = ItemView.Get();
  _itemData = model ? model->itemData : nullptr;
  if (!_itemData) {
    onPressedCallback = nullptr;
    onHoldCallback = nullptr;
    if (IUI_Button* b = button.Get()) b->SetEnable(false);
    if (view) view->gameObject()->SetActive(false);
    return;
  }
  onPressedCallback = model->onPressedCallback;
  onHoldCallback = model->onHoldCallback;
  onHoldEndCallback = model->onHoldEndCallback;
  // One callback of the three is enough to switch the view's own button and tooltip off.
  const bool answers = onPressedCallback || onHoldCallback || onHoldEndCallback;
  if (IUI_Button* b = button.Get()) b->SetEnable(answers);
  if (!view) return;
  view->gameObject()->SetActive(true);
  view->Set(_itemData);
  view->SetText(CMath::toCommaString(model->count));
  view->ShowTooltipOnHold(!answers);
  if (IUI_Button* own = view->Button.Get()) own->SetEnable(!answers);
}
