#include "engine/input/RebindingOperation.h"

#include "engine/input/InputAction.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Rebinds are offered the controls that are actuated; a Vector2 control offers its sub-controls'
// parent only, so scrolling offers "<Mouse>/scroll".
bool Accepts(const std::string& expected, const InputControl& control) {
  if (control.noisy()) return false;
  if (expected == "Button") return control.kind() == InputControl::Kind::Button;
  if (expected == "Axis") return control.kind() != InputControl::Kind::Vector2;
  return true;
}

}  // namespace

RebindingOperation::~RebindingOperation() { InputSystem::RemoveRebind(this); }

RebindingOperation& RebindingOperation::WithExpectedControlType(std::string type) {
  expected_ = std::move(type);
  return *this;
}
RebindingOperation& RebindingOperation::OnComplete(Callback callback) {
  onComplete_ = std::move(callback);
  return *this;
}
RebindingOperation& RebindingOperation::OnCancel(Callback callback) {
  onCancel_ = std::move(callback);
  return *this;
}

RebindingOperation& RebindingOperation::Start() {
  if (!disposed_ && !completed_ && !canceled_) started_ = true;
  return *this;
}

void RebindingOperation::Cancel() {
  if (disposed_ || completed_ || canceled_) return;
  canceled_ = true;
  // The handler may drop the last reference to this operation.
  auto self = shared_from_this();
  if (onCancel_) onCancel_(*this);
}

void RebindingOperation::Dispose() {
  // The callbacks stay: Dispose is commonly called from inside one of them.
  disposed_ = true;
  Detach();
}

void RebindingOperation::Detach() { InputSystem::RemoveRebind(this); }

bool RebindingOperation::Offer(InputControl& control) {
  if (!started_ || disposed_ || completed_ || canceled_ || !action_) return false;
  if (!Accepts(expected_, control) || !control.IsPressed()) return false;
  action_->ApplyBindingOverride(bindingIndex_, control.path());
  selected_ = &control;
  completed_ = true;
  auto self = shared_from_this();
  Detach();
  if (onComplete_) onComplete_(*this);
  return true;
}

}  // namespace engine
