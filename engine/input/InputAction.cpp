/*
 * Turns the state of bound controls into an action's phase, value and per-frame marks. Bindings
 * enter through Push, which decodes composite names and drops the cache of resolved controls;
 * Resolve refills that cache on demand, and Evaluate walks the bindings, lets the strongest win
 * and stores the outcome. Parts belong to the composite head directly before them, so binding
 * order carries meaning. The marks are compared with InputSystem::updateCount(), and a quiet
 * evaluation leaves them untouched.
 */
#include "engine/input/InputAction.h"

#include <algorithm>

#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RebindingOperation.h"

namespace engine {

InputAction::InputAction(InputActionMap* map, std::string name, InputActionType type)
    : map_(map), name_(std::move(name)), type_(type) {}

InputAction::~InputAction() {
  // Enable handed InputSystem a raw pointer to this action, so it has to be withdrawn before the
  // object goes away.
  if (enabled()) InputSystem::RemoveEnabled(this);
  InputSystem::ForgetRebindsOf(this);
}

InputBinding& InputAction::Push(InputBinding binding) {
  // The size is read before the push, so the number is the binding's own index: the third binding
  // of Jump in map Play becomes "Play/Jump#2".
  if (binding.id.empty()) binding.id = map_->name() + "/" + name_ + "#" + std::to_string(bindings_.size());
  if (binding.isComposite) binding.compositeKind = InputBinding::KindOf(binding.name);
  if (binding.isPartOfComposite) binding.compositePart = InputBinding::PartOf(binding.name);
  bindings_.push_back(std::move(binding));
  // resolved_ runs parallel to bindings_ and is now one entry short, so Resolve must rebuild it
  // before it is indexed again.
  resolvedValid_ = false;
  return bindings_.back();
}

InputAction& InputAction::AddBinding(std::string path, std::string groups, std::string id) {
  InputBinding b;
  b.id = std::move(id);
  b.path = std::move(path);
  b.groups = std::move(groups);
  Push(std::move(b));
  return *this;
}

InputAction::CompositeSyntax InputAction::AddCompositeBinding(std::string composite, std::string groups, std::string id) {
  InputBinding b;
  b.id = std::move(id);
  b.name = std::move(composite);
  b.groups = std::move(groups);
  b.isComposite = true;
  Push(std::move(b));
  return CompositeSyntax(this);
}

InputAction::CompositeSyntax& InputAction::CompositeSyntax::With(std::string part, std::string path, std::string groups, std::string id) {
  InputBinding b;
  b.id = std::move(id);
  b.name = std::move(part);
  b.path = std::move(path);
  b.groups = std::move(groups);
  b.isPartOfComposite = true;
  action_->Push(std::move(b));
  return *this;
}

void InputAction::ApplyBindingOverride(int32_t bindingIndex, std::string path) {
  if (bindingIndex < 0 || static_cast<size_t>(bindingIndex) >= bindings_.size()) return;
  bindings_[bindingIndex].overridePath = std::move(path);
  resolvedValid_ = false;
  // Evaluating quietly lets value and phase follow the new path at once, without marking a press
  // or release that the user did not make.
  if (enabled()) Evaluate(true);
}

void InputAction::RemoveBindingOverride(int32_t bindingIndex) {
  if (bindingIndex < 0 || static_cast<size_t>(bindingIndex) >= bindings_.size()) return;
  bindings_[bindingIndex].overridePath.reset();
  resolvedValid_ = false;
  if (enabled()) Evaluate(true);
}

void InputAction::RemoveAllBindingOverrides() {
  for (auto& b : bindings_) b.overridePath.reset();
  resolvedValid_ = false;
  if (enabled()) Evaluate(true);
}

std::shared_ptr<RebindingOperation> InputAction::PerformInteractiveRebinding(int32_t bindingIndex) {
  std::shared_ptr<RebindingOperation> op(new RebindingOperation(this, bindingIndex));
  InputSystem::AddRebind(op);
  return op;
}

void InputAction::Enable() {
  // Returning early keeps an enabled action from being registered twice and from losing its
  // current state.
  if (enabled()) return;
  phase_ = InputActionPhase::Waiting;
  pressed_ = false;
  value_ = {};
  actuation_ = 0.0f;
  InputSystem::AddEnabled(this);
  // Whatever is held when the action comes on is its starting state, not a new press.
  Evaluate(true);
}

// A control still held here gives no release mark, since releasedFrame_ is not written; the
// per-frame queries also answer false while the action is disabled.
void InputAction::Disable() {
  if (!enabled()) return;
  InputSystem::RemoveEnabled(this);
  phase_ = InputActionPhase::Disabled;
  pressed_ = false;
  value_ = {};
  actuation_ = 0.0f;
  activeControl_ = nullptr;
}

bool InputAction::IsInProgress() const { return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed; }
bool InputAction::IsPressed() const { return enabled() && pressed_; }
bool InputAction::WasPressedThisFrame() const { return enabled() && pressedFrame_ == InputSystem::updateCount(); }
bool InputAction::WasReleasedThisFrame() const { return enabled() && releasedFrame_ == InputSystem::updateCount(); }
bool InputAction::WasPerformedThisFrame() const { return enabled() && performedFrame_ == InputSystem::updateCount(); }

// Only x is read, not the length: a stick at (0.6, 0.8) gives 0.6.
template <>
float InputAction::ReadValue<float>() const {
  return value_.x;
}
template <>
Vector2 InputAction::ReadValue<Vector2>() const {
  return value_;
}

// The first call after a change looks up all bindings together; composite heads have no control
// and stay null. The device's enabled state is tested on every call, outside the cache, so
// switching a device off or on needs no new lookup.
InputControl* InputAction::Resolve(size_t index) {
  if (!resolvedValid_) {
    resolved_.assign(bindings_.size(), nullptr);
    for (size_t i = 0; i < bindings_.size(); ++i) {
      if (!bindings_[i].isComposite) resolved_[i] = InputSystem::FindControl(bindings_[i].effectivePath());
    }
    resolvedValid_ = true;
  }
  InputControl* c = resolved_[index];
  return c && c->device().enabled() ? c : nullptr;
}

// The comparisons with bestMagnitude are strict, so of two equally strong bindings the earlier one
// wins, and with everything at rest the value is zero and the active control null.
void InputAction::Evaluate(bool quiet) {
  Vector2 best;
  float bestMagnitude = 0.0f;
  InputControl* bestControl = nullptr;
  size_t i = 0;
  while (i < bindings_.size()) {
    const InputBinding& b = bindings_[i];
    if (b.isComposite) {
      float up = 0, down = 0, left = 0, right = 0, negative = 0, positive = 0, strongest = 0;
      InputControl* strongestControl = nullptr;
      size_t j = i + 1;
      // Several bindings of one part do not add up; the strongest counts, so two held "up" keys
      // still give 1.
      for (; j < bindings_.size() && bindings_[j].isPartOfComposite; ++j) {
        InputControl* c = Resolve(j);
        float m = c ? c->magnitude() : 0.0f;
        switch (bindings_[j].compositePart) {
          case InputBinding::CompositePart::Up: up = std::max(up, m); break;
          case InputBinding::CompositePart::Down: down = std::max(down, m); break;
          case InputBinding::CompositePart::Left: left = std::max(left, m); break;
          case InputBinding::CompositePart::Right: right = std::max(right, m); break;
          case InputBinding::CompositePart::Negative: negative = std::max(negative, m); break;
          case InputBinding::CompositePart::Positive: positive = std::max(positive, m); break;
          case InputBinding::CompositePart::None: break;
        }
        if (m > strongest) {
          strongest = m;
          strongestControl = c;
        }
      }
      Vector2 v;
      switch (b.compositeKind) {
        case InputBinding::CompositeKind::Vector2D: {
          v = {right - left, up - down};
          float len = v.magnitude();
          // Up and right fully held give (1, 1), of length about 1.414, which is scaled to about
          // (0.707, 0.707). Shorter vectors keep their length, so partial stick travel is
          // preserved.
          if (len > 1.0f) v = {v.x / len, v.y / len};
          break;
        }
        case InputBinding::CompositeKind::Axis1D:
          // Opposite parts held equally cancel to 0, and the composite then cannot win over any
          // other binding.
          v = {positive - negative, 0.0f};
          break;
        default:
          v = {strongest, 0.0f};
      }
      float m = v.magnitude();
      if (m > bestMagnitude) {
        bestMagnitude = m;
        best = v;
        bestControl = strongestControl;
      }
      // Continues behind the last part, because the parts would otherwise be evaluated again as
      // bindings of their own.
      i = j;
      continue;
    }
    if (InputControl* c = Resolve(i)) {
      float m = c->magnitude();
      if (m > bestMagnitude) {
        bestMagnitude = m;
        best = c->ReadVector2();
        bestControl = c;
      }
    }
    ++i;
  }

  const int64_t frame = InputSystem::updateCount();
  const bool nowPressed = bestMagnitude >= InputControl::kPressPoint;
  // Must be computed before value_ and pressed_ are overwritten at the end, since changes and
  // edges are measured against the previous evaluation.
  const bool changed = !(best == value_);
  if (!quiet) {
    if (nowPressed && !pressed_) pressedFrame_ = frame;
    if (!nowPressed && pressed_) releasedFrame_ = frame;
  }
  switch (type_) {
    // A button performs only on the step from released to pressed, so holding it marks no further
    // frames. Actuation below the press point shows as Started.
    case InputActionType::Button:
      if (nowPressed) {
        if (!pressed_ && !quiet) performedFrame_ = frame;
        phase_ = InputActionPhase::Performed;
      } else {
        phase_ = bestMagnitude > 0.0f ? InputActionPhase::Started : InputActionPhase::Waiting;
      }
      break;
    case InputActionType::Value:
      if (bestMagnitude > 0.0f) {
        if ((changed || phase_ == InputActionPhase::Waiting) && !quiet) performedFrame_ = frame;
        phase_ = InputActionPhase::Performed;
      } else {
        phase_ = InputActionPhase::Waiting;
      }
      break;
    // Unlike Value, a return to zero also counts as performed: going from 0.5 to 0 marks the frame
    // here, while a Value action just falls back to Waiting.
    case InputActionType::PassThrough:
      if (changed && !quiet) performedFrame_ = frame;
      phase_ = bestMagnitude > 0.0f ? InputActionPhase::Performed : InputActionPhase::Waiting;
      break;
  }
  pressed_ = nowPressed;
  value_ = best;
  actuation_ = bestMagnitude;
  activeControl_ = bestControl;
}

}  // namespace engine
