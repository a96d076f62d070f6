#pragma once
// Switches three state objects (normal, pressed, disabled) of a UI toolkit button: the pressed one
// while held and interactable, the normal one at rest, the disabled one whenever the pressed one
// is not shown.
#include <optional>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"

class CUI_UGUIButtonState : public engine::MonoBehaviour,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
 public:
  engine::Ref<engine::Button> Button;
  engine::Ref<engine::GameObject> NormalState, PressedState, DisableState;
  bool down = false;
  std::optional<bool> interactable;

  // Editor-time reset: the toolkit button on the same object.
  void Reset() { Button = GetComponent<engine::Button>(); }
  void Apply();

  void OnPointerDown(engine::PointerEventData&) override {
    down = true;
    Apply();
  }
  void OnPointerUp(engine::PointerEventData&) override {
    down = false;
    Apply();
  }

 protected:
  void LateUpdate() override;

 private:
  bool Interactable() const { return Button && Button->interactable(); }
};
