#include "ui/widgets/CUI_Dropdown.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

CLIENT_REGISTER_COMPONENT(CUI_Dropdown);

void CUI_Dropdown::Awake() {
  engine::Dropdown::Awake();
  if (!templateOptions_.empty()) options(templateOptions_);
  if (engine::Text* caption = templateCaption_.Get()) captionText(caption);
  if (templateValue_ != 0) SetValueWithoutNotify(templateValue_);
}

void CUI_Dropdown::Show() {
  _isOpen = true;
  OnShow.Invoke(this);
  engine::Dropdown::Show();
  engine::Transform* listTransform = transform()->Find(kListName);
  if (!listTransform) return;
  engine::Ref<CUI_Dropdown> self(this);
  for (engine::DropdownItem* item : listTransform->gameObject()->GetComponentsInChildren<engine::DropdownItem>()) {
    item->gameObject()->AddComponent<DropdownItemCancelHandler>()->Dropdown = this;
    if (engine::Toggle* toggle = item->toggle()) {
      // The list closes itself after a choice; this tells the owner. A tap on the entry that is
      // already chosen switches its toggle twice: the owner hears of one close.
      toggle->onValueChanged.Add([self](bool) {
        CUI_Dropdown* d = self.Get();
        if (!d || !d->_isOpen) return;
        d->_isOpen = false;
        d->OnHide.Invoke(d);
      });
    }
  }
}

void CUI_Dropdown::Hide() {
  _isOpen = false;
  OnHide.Invoke(this);
  engine::Dropdown::Hide();
}

void CUI_Dropdown::OnPointerClick(engine::PointerEventData&) {
  if (_isOpen)
    Hide();
  else
    Show();
}

void CUI_Dropdown::OnSubmit(engine::BaseEventData&) { Show(); }

void CUI_Dropdown::OnCancel(engine::BaseEventData&) { Hide(); }
