/*
 * Turns clicks on a class button into calls of the list's callback with this item and its class.
 * BindButton prepares the button once, and OnEnable hooks its click once, however often the object
 * is enabled.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList_FilterItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_MultistateButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemList_FilterItem);

CUI_MultistateButton* CL_ForgeRequest_ItemList_FilterItem::BindButton() {
  if (!Button) {
    auto* button = TemplateViews::On<CUI_MultistateButton>(transform(), ".");
    if (button->States.empty()) {
      // The order matters: "Off" becomes state 0 and "On" state 1, the state Active tests for.
      for (const char* state : {"Off", "On"})
        if (engine::Transform* t = transform()->Find(state)) button->States.emplace_back(t);
      button->ActiveIndex(0);
    }
    Button = engine::Ref<CUI_MultistateButton>(button);
  }
  return Button.Get();
}

// Before the button is bound this answers false, as Active does no binding itself.
bool CL_ForgeRequest_ItemList_FilterItem::Active() const {
  const CUI_MultistateButton* button = Button.Get();
  return button && button->ActiveIndex() == 1;
}

void CL_ForgeRequest_ItemList_FilterItem::OnEnable() {
  if (forwarded_) return;
  CUI_MultistateButton* button = BindButton();
  if (!button) return;
  forwarded_ = true;
  engine::Ref<CL_ForgeRequest_ItemList_FilterItem> self(this);
  button->OnClick.Add([self](CUI_MultistateButton*) {
    CL_ForgeRequest_ItemList_FilterItem* item = self.Get();
    // The callback is read at the click, so SetList may come after OnEnable.
    if (item && item->_callback) item->_callback(item, item->Filter);
  });
}
