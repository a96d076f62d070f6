#pragma once
// The button of scene objects with a collider, driven by the engine's mouse events on the object
// (the engine calls the OnMouse… operations): the same events, states and hold rule as the UI
// button, without frame locks, filters or forwarding.
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/MouseEvents.h"
#include "ui/widgets/IUI_Button.h"

class CUI_Button : public engine::Cloneable<CUI_Button, IUI_Button>, public engine::IMouseHandler {
 public:
  enum class EButtonState : int32_t { NORMAL = 0, PRESSED = 1 };

  EButtonState ButtonState() const { return _buttonState; }
  void ButtonState(EButtonState state);
  void SetEnable(bool value) override;
  bool IsEnabled() const override { return enable; }

  void OnMouseDown() override;
  void OnMouseUp() override;
  void OnMouseExit() override;
  // Every frame while the pointer is over the collider.
  void OnMouseOver() override;
  // Released over the object it went down on.
  void OnMouseUpAsButton() override;

  engine::Ref<engine::GameObject> NormalState;
  engine::Ref<engine::GameObject> PressedState;
  float HoldTime = 0.4f;
  bool enable = true;
  bool exited = false;
  bool holdEnd = true;
  float downTime = 0.0f;

  static constexpr auto Fields() {
    using B = CUI_Button;
    return record::FieldList{CLIENT_FIELD(B, NormalState), CLIENT_FIELD(B, PressedState), CLIENT_FIELD(B, HoldTime),
                             CLIENT_FIELD(B, enable)};
  }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  EButtonState _buttonState = EButtonState::NORMAL;
};
