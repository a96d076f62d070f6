#pragma once
// The UI toolkit's button: a click (or a submit while selected) raises onClick while the button is
// interactable, enabled and on an active object.
#include "engine/base/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  // Delivers one click; false when the button does not take clicks now.
  bool Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
  }
  void OnPointerClick(PointerEventData& eventData) override {
    if (eventData.button == PointerEventData::InputButton::Left) Click();
  }
  void OnSubmit(BaseEventData&) override { Click(); }

  Event<> onClick;
};

}  // namespace engine
