/*
 * Holds the process-wide input state and moves queued events into controls, then into actions.
 * Devices queue events at any time; Update starts a frame and drains them in order, and each
 * applied control change stamps a press edge, is offered to running rebinds, and re-evaluates the
 * enabled actions. Actions and rebinding operations register themselves in lists kept here and
 * must leave them before they die.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/input/IgnoreCase.h"

namespace engine {

namespace {

// One entry type for controls and touches keeps their relative order in a single queue. For a
// touch, value is the position and control stays null; otherwise fingerId and phase are unused.
struct QueuedInputEvent {
  bool touch = false;
  InputControl* control = nullptr;
  Vector2 value;
  int32_t fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
};

struct State {
  Keyboard keyboard;
  Mouse mouse;
  Touchscreen touchscreen;
  std::deque<QueuedInputEvent> queue;
  std::vector<InputAction*> enabled;
  // Weak, so the caller owns an operation and registration does not keep it alive.
  std::vector<std::weak_ptr<RebindingOperation>> rebinds;
  int64_t frame = 0;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

Keyboard& InputSystem::keyboard() { return S().keyboard; }
Mouse& InputSystem::mouse() { return S().mouse; }
Touchscreen& InputSystem::touchscreen() { return S().touchscreen; }

InputControl* InputSystem::FindControl(std::string_view path) {
  if (path.size() < 4 || path.front() != '<') return nullptr;
  size_t close = path.find(">/");
  if (close == std::string_view::npos) return nullptr;
  // For "<Mouse>/scroll/y" close is 6, which gives the device "Mouse" and the control "scroll/y".
  std::string_view device = path.substr(1, close - 1);
  std::string_view control = path.substr(close + 2);
  for (InputDevice* d : {static_cast<InputDevice*>(&S().keyboard), static_cast<InputDevice*>(&S().mouse),
                         static_cast<InputDevice*>(&S().touchscreen)}) {
    if (detail::EqualsIgnoreCase(d->name(), device)) return d->TryGetControl(control);
  }
  return nullptr;
}

void InputSystem::EnableDevice(InputDevice& device) {
  if (device.enabled_) return;
  device.enabled_ = true;
  EvaluateActions();
}

void InputSystem::DisableDevice(InputDevice& device) {
  if (!device.enabled_) return;
  device.enabled_ = false;
  // A disabled device reads as released; held keys do not come back as pressed on re-enable.
  for (auto& c : device.controls_) c->value_ = {};
  if (&device == &S().touchscreen) S().touchscreen.touches_.clear();
  EvaluateActions();
}

void InputSystem::QueueControl(InputControl& control, Vector2 value) {
  QueuedInputEvent e;
  e.control = &control;
  e.value = value;
  S().queue.push_back(e);
}

void InputSystem::QueueTouch(int32_t fingerId, Vector2 position, TouchPhase phase) {
  QueuedInputEvent e;
  e.touch = true;
  e.fingerId = fingerId;
  e.value = position;
  e.phase = phase;
  S().queue.push_back(e);
}

void InputSystem::Update() {
  State& s = S();
  // The counter moves first so that presses applied below are stamped with the new frame.
  ++s.frame;
  s.touchscreen.BeginFrame();
  // Pointer delta and scroll last one frame.
  for (InputControl* c : {s.mouse.deltaControl_, s.mouse.scrollControl_}) {
    if (!(c->value_ == Vector2{})) Apply(*c, {});
  }
  while (!s.queue.empty()) {
    // Copied and popped before it is applied, because a rebind handler run from Apply may queue
    // more input. That input goes to the back and is still drained in this update.
    QueuedInputEvent e = s.queue.front();
    s.queue.pop_front();
    if (e.touch) {
      // The device is checked when the event is drained, not when it was queued.
      if (s.touchscreen.enabled()) s.touchscreen.ApplyTouch(e.fingerId, e.value, e.phase);
    } else if (e.control->device().enabled()) {
      Apply(*e.control, e.value);
    }
  }
}

int64_t InputSystem::updateCount() { return S().frame; }

void InputSystem::Apply(InputControl& control, Vector2 value) {
  const bool wasPressed = control.IsPressed();
  control.value_ = value;
  // Only the change from released to pressed stamps the frame; a repeated press event on a held
  // control leaves the older stamp.
  if (!wasPressed && control.IsPressed()) control.pressedFrame_ = S().frame;
  if (control.IsPressed()) {
    // Snapshot: an operation's handlers may start or drop operations.
    std::vector<std::shared_ptr<RebindingOperation>> ops;
    for (auto& weak : S().rebinds) {
      if (auto op = weak.lock()) ops.push_back(std::move(op));
    }
    // The first operation that takes the control ends the walk, so one press fills one binding.
    for (auto& op : ops) {
      if (op->Offer(control)) break;
    }
  }
  EvaluateActions();
}

void InputSystem::EvaluateActions() {
  // Evaluation calls nothing outside the system, so the list cannot change under the walk.
  for (InputAction* a : S().enabled) a->Evaluate(false);
}

void InputSystem::AddEnabled(InputAction* action) { S().enabled.push_back(action); }
void InputSystem::RemoveEnabled(InputAction* action) { std::erase(S().enabled, action); }

void InputSystem::AddRebind(const std::shared_ptr<RebindingOperation>& op) { S().rebinds.push_back(op); }
void InputSystem::RemoveRebind(RebindingOperation* op) {
  // This also runs from the operation's destructor, where its weak_ptr no longer locks. The
  // !locked test is what removes the entry then, along with other expired ones.
  std::erase_if(S().rebinds, [op](const std::weak_ptr<RebindingOperation>& w) {
    auto locked = w.lock();
    return !locked || locked.get() == op;
  });
}

void InputSystem::ResetForTests() {
  State& s = S();
  s.queue.clear();
  s.rebinds.clear();
  for (InputDevice* d : {static_cast<InputDevice*>(&s.keyboard), static_cast<InputDevice*>(&s.mouse),
                         static_cast<InputDevice*>(&s.touchscreen)}) {
    d->enabled_ = true;
    for (auto& c : d->controls_) {
      c->value_ = {};
      c->pressedFrame_ = -1;
    }
  }
  s.mouse.position_ = {};
  s.touchscreen.touches_.clear();
  // Actions that are still enabled stay registered and see their controls released here. The frame
  // counter is not reset.
  EvaluateActions();
}

void InputSystem::ForgetRebindsOf(InputAction* action) {
  for (auto& weak : S().rebinds) {
    // An operation can outlive its action through the caller's shared_ptr; Offer refuses controls
    // once action_ is null.
    if (auto op = weak.lock(); op && op->action_ == action) op->action_ = nullptr;
  }
}

namespace {
const ResetRegistry::Registration kReset_InputSystem{"engine.InputSystem", &InputSystem::ResetForTests};
}  // namespace

}  // namespace engine
