#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

struct Event {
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
  std::deque<Event> queue;
  std::vector<InputAction*> enabled;
  std::vector<std::weak_ptr<RebindingOperation>> rebinds;
  int64_t frame = 0;
};

State& S() {
  static State s;
  return s;
}

// Rebinds are offered the controls that are actuated; a Vector2 control offers its sub-controls'
// parent only, so scrolling offers "<Mouse>/scroll".
bool Accepts(const std::string& expected, const InputControl& control) {
  if (control.noisy()) return false;
  if (expected == "Button") return control.kind() == InputControl::Kind::Button;
  if (expected == "Axis") return control.kind() != InputControl::Kind::Vector2;
  return true;
}

}  // namespace

// ---- controls and devices ----

InputControl::InputControl(InputDevice* device, std::string name, Kind kind, bool noisy, InputControl* parent, int component)
    : device_(device), name_(std::move(name)), kind_(kind), noisy_(noisy), parent_(parent), component_(component) {
  path_ = "<" + device_->name() + ">/" + name_;
}

Vector2 InputControl::RawValue() const {
  if (parent_) return {component_ == 0 ? parent_->value_.x : parent_->value_.y, 0.0f};
  return value_;
}

float InputControl::ReadFloat() const {
  Vector2 v = RawValue();
  return kind_ == Kind::Vector2 ? v.magnitude() : v.x;
}

Vector2 InputControl::ReadVector2() const { return RawValue(); }

float InputControl::magnitude() const {
  Vector2 v = RawValue();
  return kind_ == Kind::Vector2 ? v.magnitude() : std::fabs(v.x);
}

bool InputControl::IsPressed() const { return magnitude() >= kPressPoint; }

InputDevice::InputDevice(std::string name) : name_(std::move(name)) {}
InputDevice::~InputDevice() = default;

InputControl& InputDevice::AddControl(std::string name, InputControl::Kind kind, bool noisy) {
  controls_.emplace_back(new InputControl(this, name, kind, noisy, nullptr, 0));
  InputControl& parent = *controls_.back();
  if (kind == InputControl::Kind::Vector2) {
    controls_.emplace_back(new InputControl(this, name + "/x", InputControl::Kind::Axis, noisy, &parent, 0));
    controls_.emplace_back(new InputControl(this, name + "/y", InputControl::Kind::Axis, noisy, &parent, 1));
  }
  return parent;
}

InputControl* InputDevice::TryGetControl(std::string_view controlName) const {
  for (const auto& c : controls_) {
    if (EqualsIgnoreCase(c->name(), controlName)) return c.get();
  }
  return nullptr;
}

void InputDevice::Queue(InputControl& control, Vector2 value) { InputSystem::QueueControl(control, value); }

Keyboard::Keyboard() : InputDevice("Keyboard") {
  for (char c = 'a'; c <= 'z'; ++c) AddControl(std::string(1, c), InputControl::Kind::Button);
  for (char c = '0'; c <= '9'; ++c) AddControl(std::string(1, c), InputControl::Kind::Button);
  for (int i = 1; i <= 12; ++i) AddControl("f" + std::to_string(i), InputControl::Kind::Button);
  for (const char* key :
       {"space", "enter", "escape", "tab", "backspace", "leftShift", "rightShift", "leftCtrl", "rightCtrl",
        "leftAlt", "rightAlt", "upArrow", "downArrow", "leftArrow", "rightArrow", "pageUp", "pageDown", "home",
        "end", "insert", "delete", "capsLock", "minus", "equals", "comma", "period", "slash", "backslash",
        "semicolon", "quote", "leftBracket", "rightBracket", "backquote"}) {
    AddControl(key, InputControl::Kind::Button);
  }
}

void Keyboard::Press(std::string_view key) {
  if (InputControl* c = TryGetControl(key)) {
    Queue(*c, {1.0f, 0.0f});
  } else {
    Debug::LogWarning("Keyboard has no key " + std::string(key));
  }
}

void Keyboard::Release(std::string_view key) {
  if (InputControl* c = TryGetControl(key)) {
    Queue(*c, {0.0f, 0.0f});
  } else {
    Debug::LogWarning("Keyboard has no key " + std::string(key));
  }
}

void Keyboard::Tap(std::string_view key) {
  Press(key);
  Release(key);
}

bool Keyboard::IsKeyPressed(std::string_view key) const {
  InputControl* c = TryGetControl(key);
  return c && c->IsPressed();
}

Mouse::Mouse() : InputDevice("Mouse") {
  AddControl("position", InputControl::Kind::Vector2, true);
  AddControl("delta", InputControl::Kind::Vector2, true);
  AddControl("scroll", InputControl::Kind::Vector2);
  AddControl("leftButton", InputControl::Kind::Button);
  AddControl("rightButton", InputControl::Kind::Button);
  AddControl("middleButton", InputControl::Kind::Button);
}

void Mouse::Press(std::string_view button) {
  InputControl* c = TryGetControl(button);
  if (c && c->kind() == InputControl::Kind::Button) {
    Queue(*c, {1.0f, 0.0f});
  } else {
    Debug::LogWarning("Mouse has no button " + std::string(button));
  }
}

void Mouse::Release(std::string_view button) {
  InputControl* c = TryGetControl(button);
  if (c && c->kind() == InputControl::Kind::Button) {
    Queue(*c, {0.0f, 0.0f});
  } else {
    Debug::LogWarning("Mouse has no button " + std::string(button));
  }
}

void Mouse::MoveTo(Vector2 position) {
  // The delta is measured from the last queued position, so several moves in one frame chain.
  Vector2 from = position_;
  position_ = position;
  Queue(*TryGetControl("position"), position);
  Queue(*TryGetControl("delta"), position - from);
}

void Mouse::Scroll(Vector2 delta) { Queue(*TryGetControl("scroll"), delta); }

Vector2 Mouse::position() const { return TryGetControl("position")->ReadVector2(); }

Touchscreen::Touchscreen() : InputDevice("Touchscreen") {
  AddControl("position", InputControl::Kind::Vector2, true);
  AddControl("press", InputControl::Kind::Button);
}

void Touchscreen::BeginTouch(int32_t fingerId, Vector2 position) { InputSystem::QueueTouch(fingerId, position, TouchPhase::Began); }
void Touchscreen::MoveTouch(int32_t fingerId, Vector2 position) { InputSystem::QueueTouch(fingerId, position, TouchPhase::Moved); }
void Touchscreen::EndTouch(int32_t fingerId) { InputSystem::QueueTouch(fingerId, {}, TouchPhase::Ended); }

void Touchscreen::BeginFrame() {
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

void Touchscreen::ApplyTouch(int32_t fingerId, Vector2 position, TouchPhase phase) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  if (phase == TouchPhase::Began) {
    if (it != touches_.end()) touches_.erase(it);
    touches_.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
  } else if (it == touches_.end()) {
    return;  // a move or end of a touch that never began
  } else if (phase == TouchPhase::Moved) {
    it->deltaPosition = it->deltaPosition + (position - it->position);
    it->position = position;
    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  } else {
    it->phase = phase;
  }
  // The device's own controls follow the primary touch: the first one still down.
  auto primary = std::find_if(touches_.begin(), touches_.end(), [](const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  });
  if (primary != touches_.end()) InputSystem::Apply(*TryGetControl("position"), primary->position);
  InputSystem::Apply(*TryGetControl("press"), {primary != touches_.end() ? 1.0f : 0.0f, 0.0f});
}

// ---- bindings and actions ----

bool InputBinding::HasGroup(std::string_view group) const {
  std::string_view rest = groups;
  while (!rest.empty()) {
    size_t cut = rest.find(';');
    std::string_view one = rest.substr(0, cut);
    if (one == group) return true;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return false;
}

InputAction::InputAction(InputActionMap* map, std::string name, InputActionType type)
    : map_(map), name_(std::move(name)), type_(type) {}

InputAction::~InputAction() {
  if (enabled()) InputSystem::RemoveEnabled(this);
  for (auto& weak : S().rebinds) {
    if (auto op = weak.lock(); op && op->action_ == this) op->action_ = nullptr;
  }
}

InputBinding& InputAction::Push(InputBinding binding) {
  if (binding.id.empty()) binding.id = map_->name() + "/" + name_ + "#" + std::to_string(bindings_.size());
  bindings_.push_back(std::move(binding));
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
  if (enabled()) return;
  phase_ = InputActionPhase::Waiting;
  pressed_ = false;
  value_ = {};
  actuation_ = 0.0f;
  InputSystem::AddEnabled(this);
  // Whatever is held when the action comes on is its starting state, not a new press.
  Evaluate(true);
}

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
bool InputAction::WasPressedThisFrame() const { return enabled() && pressedFrame_ == S().frame; }
bool InputAction::WasReleasedThisFrame() const { return enabled() && releasedFrame_ == S().frame; }
bool InputAction::WasPerformedThisFrame() const { return enabled() && performedFrame_ == S().frame; }

template <>
float InputAction::ReadValue<float>() const {
  return value_.x;
}
template <>
Vector2 InputAction::ReadValue<Vector2>() const {
  return value_;
}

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
      for (; j < bindings_.size() && bindings_[j].isPartOfComposite; ++j) {
        InputControl* c = Resolve(j);
        float m = c ? c->magnitude() : 0.0f;
        const std::string& part = bindings_[j].name;
        if (EqualsIgnoreCase(part, "up")) up = std::max(up, m);
        else if (EqualsIgnoreCase(part, "down")) down = std::max(down, m);
        else if (EqualsIgnoreCase(part, "left")) left = std::max(left, m);
        else if (EqualsIgnoreCase(part, "right")) right = std::max(right, m);
        else if (EqualsIgnoreCase(part, "negative")) negative = std::max(negative, m);
        else if (EqualsIgnoreCase(part, "positive")) positive = std::max(positive, m);
        if (m > strongest) {
          strongest = m;
          strongestControl = c;
        }
      }
      Vector2 v;
      if (EqualsIgnoreCase(b.name, "2DVector")) {
        v = {right - left, up - down};
        float len = v.magnitude();
        if (len > 1.0f) v = {v.x / len, v.y / len};
      } else if (EqualsIgnoreCase(b.name, "1DAxis")) {
        v = {positive - negative, 0.0f};
      } else {
        v = {strongest, 0.0f};
      }
      float m = v.magnitude();
      if (m > bestMagnitude) {
        bestMagnitude = m;
        best = v;
        bestControl = strongestControl;
      }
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

  const int64_t frame = S().frame;
  const bool nowPressed = bestMagnitude >= InputControl::kPressPoint;
  const bool changed = !(best == value_);
  if (!quiet) {
    if (nowPressed && !pressed_) pressedFrame_ = frame;
    if (!nowPressed && pressed_) releasedFrame_ = frame;
  }
  switch (type_) {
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

// ---- maps and assets ----

InputAction& InputActionMap::AddAction(std::string name, InputActionType type) {
  actions_.emplace_back(new InputAction(this, std::move(name), type));
  return *actions_.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
  for (const auto& a : actions_) {
    if (a->name() == name) return a.get();
  }
  return nullptr;
}

bool InputActionMap::enabled() const {
  return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->enabled(); });
}
void InputActionMap::Enable() {
  for (auto& a : actions_) a->Enable();
}
void InputActionMap::Disable() {
  for (auto& a : actions_) a->Disable();
}

InputActionMap& InputActionAsset::AddActionMap(std::string name) {
  maps_.emplace_back(new InputActionMap(this, std::move(name)));
  return *maps_.back();
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name) const {
  for (const auto& m : maps_) {
    if (m->name() == name) return m.get();
  }
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrPath) const {
  if (size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    InputActionMap* map = FindActionMap(nameOrPath.substr(0, slash));
    return map ? map->FindAction(nameOrPath.substr(slash + 1)) : nullptr;
  }
  for (const auto& m : maps_) {
    if (InputAction* a = m->FindAction(nameOrPath)) return a;
  }
  return nullptr;
}

void InputActionAsset::Enable() {
  for (auto& m : maps_) m->Enable();
}
void InputActionAsset::Disable() {
  for (auto& m : maps_) m->Disable();
}

std::string InputActionAsset::SaveBindingOverridesAsJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& m : maps_) {
    for (const auto& a : m->actions()) {
      for (const auto& b : a->bindings()) {
        if (!b.overridePath) continue;
        list.push_back({{"action", m->name() + "/" + a->name()}, {"id", b.id}, {"path", *b.overridePath}});
      }
    }
  }
  return nlohmann::json{{"bindings", std::move(list)}}.dump();
}

bool InputActionAsset::LoadBindingOverridesFromJson(std::string_view json, bool removeExisting) {
  // Overrides of a whole asset are a few kilobytes; anything far larger is not ours.
  constexpr size_t kMaxText = 1 << 20;
  if (json.size() > kMaxText) {
    Debug::LogError("Binding overrides text too long (" + std::to_string(json.size()) + " bytes), ignored");
    return false;
  }
  if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    if (removeExisting) RemoveAllBindingOverrides();
    return true;
  }
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  struct Entry {
    std::string action, id, path;
  };
  std::vector<Entry> entries;
  bool wellFormed = !doc.is_discarded() && doc.is_object() && doc.contains("bindings") && doc["bindings"].is_array();
  if (wellFormed) {
    for (const auto& e : doc["bindings"]) {
      if (!e.is_object() || !e.contains("action") || !e["action"].is_string() || !e.contains("id") ||
          !e["id"].is_string() || !e.contains("path") || !e["path"].is_string()) {
        wellFormed = false;
        break;
      }
      entries.push_back({e["action"].get<std::string>(), e["id"].get<std::string>(), e["path"].get<std::string>()});
    }
  }
  if (!wellFormed) {
    Debug::LogError("Binding overrides text is malformed, ignored");
    return false;
  }
  if (removeExisting) RemoveAllBindingOverrides();
  for (const auto& e : entries) {
    InputAction* action = FindAction(e.action);
    if (!action) {
      Debug::LogWarning("Binding override for unknown action '" + e.action + "' ignored");
      continue;
    }
    const auto& bindings = action->bindings();
    auto it = std::find_if(bindings.begin(), bindings.end(), [&](const InputBinding& b) { return b.id == e.id; });
    if (it == bindings.end()) {
      Debug::LogWarning("Binding override for unknown binding '" + e.id + "' of '" + e.action + "' ignored");
      continue;
    }
    action->ApplyBindingOverride(static_cast<int32_t>(it - bindings.begin()), e.path);
  }
  return true;
}

void InputActionAsset::RemoveAllBindingOverrides() {
  for (auto& m : maps_) {
    for (auto& a : m->actions()) a->RemoveAllBindingOverrides();
  }
}

// ---- interactive rebinding ----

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

// ---- the system ----

Keyboard& InputSystem::keyboard() { return S().keyboard; }
Mouse& InputSystem::mouse() { return S().mouse; }
Touchscreen& InputSystem::touchscreen() { return S().touchscreen; }

InputControl* InputSystem::FindControl(std::string_view path) {
  if (path.size() < 4 || path.front() != '<') return nullptr;
  size_t close = path.find(">/");
  if (close == std::string_view::npos) return nullptr;
  std::string_view device = path.substr(1, close - 1);
  std::string_view control = path.substr(close + 2);
  for (InputDevice* d : {static_cast<InputDevice*>(&S().keyboard), static_cast<InputDevice*>(&S().mouse),
                         static_cast<InputDevice*>(&S().touchscreen)}) {
    if (EqualsIgnoreCase(d->name(), device)) return d->TryGetControl(control);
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
  Event e;
  e.control = &control;
  e.value = value;
  S().queue.push_back(e);
}

void InputSystem::QueueTouch(int32_t fingerId, Vector2 position, TouchPhase phase) {
  Event e;
  e.touch = true;
  e.fingerId = fingerId;
  e.value = position;
  e.phase = phase;
  S().queue.push_back(e);
}

void InputSystem::Update() {
  State& s = S();
  ++s.frame;
  s.touchscreen.BeginFrame();
  // Pointer delta and scroll last one frame.
  for (const char* name : {"delta", "scroll"}) {
    InputControl* c = s.mouse.TryGetControl(name);
    if (!(c->value_ == Vector2{})) Apply(*c, {});
  }
  while (!s.queue.empty()) {
    Event e = s.queue.front();
    s.queue.pop_front();
    if (e.touch) {
      if (s.touchscreen.enabled()) s.touchscreen.ApplyTouch(e.fingerId, e.value, e.phase);
    } else if (e.control->device().enabled()) {
      Apply(*e.control, e.value);
    }
  }
}

int64_t InputSystem::updateCount() { return S().frame; }

void InputSystem::Apply(InputControl& control, Vector2 value) {
  control.value_ = value;
  if (control.IsPressed()) {
    // Snapshot: an operation's handlers may start or drop operations.
    std::vector<std::shared_ptr<RebindingOperation>> ops;
    for (auto& weak : S().rebinds) {
      if (auto op = weak.lock()) ops.push_back(std::move(op));
    }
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
    for (auto& c : d->controls_) c->value_ = {};
  }
  s.mouse.position_ = {};
  s.touchscreen.touches_.clear();
  EvaluateActions();
}

namespace {
const ResetRegistry::Registration kReset{"engine.InputSystem", &InputSystem::ResetForTests};
}  // namespace

}  // namespace engine
