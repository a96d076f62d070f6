#pragma once
// Switches three state objects (normal, pressed, disabled) of a UI toolkit button: the pressed one
// while held and interactable, the normal one at rest, the disabled one whenever the pressed one
// is not shown.
#include <optional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"

class CUI_UGUIButtonState : public engine::Cloneable<CUI_UGUIButtonState, engine::MonoBehaviour>,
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

  static constexpr auto Fields() {
    using C = CUI_UGUIButtonState;
    return record::FieldList{CLIENT_FIELD(C, Button), CLIENT_FIELD(C, NormalState), CLIENT_FIELD(C, PressedState), CLIENT_FIELD(C, DisableState)};
  }

 protected:
  void LateUpdate() override;

 private:
  bool Interactable() const { return Button && Button->interactable(); }
};
