#pragma once
// The UI toolkit's button: a click raises onClick while the button is interactable, enabled and on
// an active object. Clicks come from the pointer-event system (or a test) through Click.
#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class Button : public MonoBehaviour {
 public:
  bool interactable() const { return interactable_; }
  void interactable(bool value) { interactable_ = value; }

  // Delivers one click; false when the button does not take clicks now.
  bool Click() {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
  }

  Event<> onClick;

 private:
  bool interactable_ = true;
};

}  // namespace engine
