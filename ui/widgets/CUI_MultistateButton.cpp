/*
 * Awake, page code and clicks all go through ActiveIndex(int32_t), which stores the index and
 * switches the state objects to match; OnClick fires after the switch.
 */
#include "ui/widgets/CUI_MultistateButton.h"

#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CUI_MultistateButton);

void CUI_MultistateButton::Awake() {
  // A state a page set before the button came alive wins over the default.
  if (!_init) ActiveIndex(DefaultIndex);
}

void CUI_MultistateButton::ActiveIndex(int32_t index) {
  _init = true;
  _activeIndex = index;
  for (size_t i = 0; i < States.size(); ++i)
    if (engine::Component* c = States[i].Get(); c && c->gameObject())
      c->gameObject()->SetActive(static_cast<int32_t>(i) == index);
}

void CUI_MultistateButton::OnPointerClick(engine::PointerEventData&) {
  if (Disabled) return;
  const int32_t count = static_cast<int32_t>(States.size());
  // With three states, 0 goes to 1, 1 to 2 and 2 back to 0.
  ActiveIndex(_activeIndex < count - 1 ? _activeIndex + 1 : 0);
  OnClick.Invoke(this);
}
