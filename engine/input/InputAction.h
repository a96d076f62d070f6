#pragma once
// An action: its bindings, its phase and value as the enabled bindings drive them, overrides and
// interactive rebinding.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"

namespace engine {

class InputActionMap;
class RebindingOperation;

enum class InputActionType : int32_t { Value = 0, Button = 1, PassThrough = 2 };
enum class InputActionPhase : int32_t { Disabled = 0, Waiting = 1, Started = 2, Performed = 3, Canceled = 4 };

class InputAction {
 public:
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  InputActionType type() const { return type_; }
  InputActionMap* actionMap() const { return map_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }

  // Building the default bindings. A binding without an id gets "<map>/<action>#<index>", which
  // stays stable as long as the default bindings do.
  InputAction& AddBinding(std::string path, std::string groups = {}, std::string id = {});
  class CompositeSyntax {
   public:
    CompositeSyntax& With(std::string part, std::string path, std::string groups = {}, std::string id = {});

   private:
    friend class InputAction;
    explicit CompositeSyntax(InputAction* action) : action_(action) {}
    InputAction* action_;
  };
  // Composites: "1DAxis" (parts "negative", "positive") reads a float, "2DVector" (parts "up",
  // "down", "left", "right") a vector whose length is at most 1.
  CompositeSyntax AddCompositeBinding(std::string composite, std::string groups = {}, std::string id = {});

  // Overrides; an index outside the bindings is ignored.
  void ApplyBindingOverride(int32_t bindingIndex, std::string path);
  void RemoveBindingOverride(int32_t bindingIndex);
  void RemoveAllBindingOverrides();

  // Interactive rebinding of one binding: the next button-like control that the user actuates
  // becomes the binding's override.
  std::shared_ptr<RebindingOperation> PerformInteractiveRebinding(int32_t bindingIndex);

  bool enabled() const { return phase_ != InputActionPhase::Disabled; }
  void Enable();
  void Disable();
  InputActionPhase phase() const { return phase_; }
  bool IsInProgress() const;
  bool IsPressed() const;
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;
  bool WasPerformedThisFrame() const;
  template <typename T>
  T ReadValue() const;
  // The control that drives the action now, or null.
  InputControl* activeControl() const { return activeControl_; }

 private:
  friend class InputActionMap;
  friend class InputSystem;
  InputAction(InputActionMap* map, std::string name, InputActionType type);
  InputBinding& Push(InputBinding binding);
  void Evaluate(bool quiet);
  InputControl* Resolve(size_t index);

  std::vector<InputControl*> resolved_;
  bool resolvedValid_ = false;
  InputActionMap* map_;
  std::string name_;
  InputActionType type_;
  std::vector<InputBinding> bindings_;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  Vector2 value_;
  float actuation_ = 0.0f;
  bool pressed_ = false;
  InputControl* activeControl_ = nullptr;
  int64_t pressedFrame_ = -1;
  int64_t releasedFrame_ = -1;
  int64_t performedFrame_ = -1;
};

template <>
float InputAction::ReadValue<float>() const;
template <>
Vector2 InputAction::ReadValue<Vector2>() const;

}  // namespace engine
