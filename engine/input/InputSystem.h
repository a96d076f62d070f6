#pragma once
// The engine's action-based input system.
//
// Devices (keyboard, mouse, touchscreen) hold controls addressed by paths such as
// "<Keyboard>/space" or "<Mouse>/scroll/y". Input is fed as events (by tests, or by the client from
// its own input source) and takes effect in InputSystem::Update, which the frame loop calls once at
// the start of each frame: every event is applied in order and the enabled actions re-evaluate
// after each one, so a press and a release inside one frame both show in that frame.
//
// Actions live in action maps inside an actions asset. An action's bindings name control paths,
// belong to control schemes through their groups ("Keyboard&Mouse;Touch"), and can be composites
// (a head binding followed by its part bindings). A binding's override path replaces its path
// until it is removed; all overrides of an asset are saved and loaded as one JSON text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {


class InputDevice;
class InputAction;
class InputActionMap;
class InputActionAsset;
class RebindingOperation;

// One control of a device. A control of kind Vector2 has the sub-controls "x" and "y"
// ("<Mouse>/scroll/y"); a sub-control reads its parent's component.
class InputControl {
 public:
  enum class Kind : int32_t { Button = 0, Axis = 1, Vector2 = 2 };

  const std::string& name() const { return name_; }
  // The full path, "<Keyboard>/space".
  const std::string& path() const { return path_; }
  InputDevice& device() const { return *device_; }
  Kind kind() const { return kind_; }
  // Noisy controls (pointer position and delta) change without the user meaning anything by it;
  // interactive rebinding ignores them.
  bool noisy() const { return noisy_; }

  float ReadFloat() const;
  Vector2 ReadVector2() const;
  float magnitude() const;
  // Actuated at or beyond the press point (0.5).
  bool IsPressed() const;

  static constexpr float kPressPoint = 0.5f;

 private:
  friend class InputDevice;
  friend class InputSystem;
  InputControl(InputDevice* device, std::string name, Kind kind, bool noisy, InputControl* parent, int component);
  Vector2 RawValue() const;

  InputDevice* device_;
  std::string name_;
  std::string path_;
  Kind kind_;
  bool noisy_;
  InputControl* parent_;  // for a sub-control
  int component_;         // 0 = x, 1 = y of the parent
  Vector2 value_;
};

class InputDevice {
 public:
  virtual ~InputDevice();
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // The layout name used in paths: "Keyboard", "Mouse", "Touchscreen".
  const std::string& name() const { return name_; }
  bool enabled() const { return enabled_; }
  // A control by its name below the device ("space", "scroll/y"), compared without case.
  InputControl* TryGetControl(std::string_view controlName) const;
  const std::vector<std::unique_ptr<InputControl>>& allControls() const { return controls_; }

 protected:
  explicit InputDevice(std::string name);
  InputControl& AddControl(std::string name, InputControl::Kind kind, bool noisy = false);
  // Queues a state change of one of this device's controls.
  void Queue(InputControl& control, Vector2 value);

 private:
  friend class InputSystem;
  std::string name_;
  bool enabled_ = true;
  std::vector<std::unique_ptr<InputControl>> controls_;
};

class Keyboard final : public InputDevice {
 public:
  Keyboard();
  // Key names as in paths: "a".."z", "0".."9", "space", "enter", "escape", "tab", "backspace",
  // "leftShift", "upArrow", "f1".."f12", … An unknown name is logged and ignored.
  void Press(std::string_view key);
  void Release(std::string_view key);
  // Press and release, both in the next update.
  void Tap(std::string_view key);
  bool IsKeyPressed(std::string_view key) const;
};

class Mouse final : public InputDevice {
 public:
  Mouse();
  // Buttons: "leftButton", "rightButton", "middleButton".
  void Press(std::string_view button);
  void Release(std::string_view button);
  // Moves the pointer; the delta control reads the move for the frame in which it happens.
  void MoveTo(Vector2 position);
  // Scrolls for one frame.
  void Scroll(Vector2 delta);
  Vector2 position() const;

 private:
  friend class InputSystem;
  Vector2 position_;  // the last queued position
};

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int32_t fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Touchscreen final : public InputDevice {
 public:
  Touchscreen();
  void BeginTouch(int32_t fingerId, Vector2 position);
  void MoveTouch(int32_t fingerId, Vector2 position);
  void EndTouch(int32_t fingerId);
  // The current touches in the order they began; an ended touch stays for the frame it ended in.
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  friend class InputSystem;
  void ApplyTouch(int32_t fingerId, Vector2 position, TouchPhase phase);
  void BeginFrame();
  std::vector<Touch> touches_;
};

enum class InputActionType : int32_t { Value = 0, Button = 1, PassThrough = 2 };
enum class InputActionPhase : int32_t { Disabled = 0, Waiting = 1, Started = 2, Performed = 3, Canceled = 4 };

struct InputBinding {
  std::string id;
  // The part name of a composite part ("up", "negative"), or the composite kind of a head.
  std::string name;
  std::string path;
  // Replaces the path while set; an empty override switches the binding off.
  std::optional<std::string> overridePath;
  // Control schemes, separated by ';'.
  std::string groups;
  bool isComposite = false;
  bool isPartOfComposite = false;

  const std::string& effectivePath() const { return overridePath ? *overridePath : path; }
  bool HasGroup(std::string_view group) const;
};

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

class InputActionMap {
 public:
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const { return name_; }
  InputActionAsset* asset() const { return asset_; }
  InputAction& AddAction(std::string name, InputActionType type = InputActionType::Button);
  // Exact name; null when absent.
  InputAction* FindAction(std::string_view name) const;
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

  // Enabled when any of its actions is.
  bool enabled() const;
  void Enable();
  void Disable();

 private:
  friend class InputActionAsset;
  InputActionMap(InputActionAsset* asset, std::string name) : asset_(asset), name_(std::move(name)) {}
  InputActionAsset* asset_;
  std::string name_;
  std::vector<std::unique_ptr<InputAction>> actions_;
};

class InputActionAsset {
 public:
  explicit InputActionAsset(std::string name = {}) : name_(std::move(name)) {}
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;

  const std::string& name() const { return name_; }
  InputActionMap& AddActionMap(std::string name);
  void AddControlScheme(std::string name) { controlSchemes_.push_back(std::move(name)); }
  const std::vector<std::string>& controlSchemes() const { return controlSchemes_; }
  const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }

  // Exact names; null when absent.
  InputActionMap* FindActionMap(std::string_view name) const;
  // "Map/Action", or an action name searched through the maps in order.
  InputAction* FindAction(std::string_view nameOrPath) const;

  void Enable();
  void Disable();

  // Every binding override of the asset as JSON text:
  // {"bindings":[{"action":"Map/Action","id":"…","path":"<Keyboard>/q"}]}.
  std::string SaveBindingOverridesAsJson() const;
  // Applies the overrides of such a text. Malformed text changes nothing and returns false;
  // entries naming an unknown action or binding are skipped. Every problem is logged.
  bool LoadBindingOverridesFromJson(std::string_view json, bool removeExisting = true);
  void RemoveAllBindingOverrides();

 private:
  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<std::string> controlSchemes_;
};

class RebindingOperation : public std::enable_shared_from_this<RebindingOperation> {
 public:
  using Callback = std::function<void(RebindingOperation&)>;
  ~RebindingOperation();

  InputAction* action() const { return action_; }
  int32_t bindingIndex() const { return bindingIndex_; }
  // "Button" (the default) accepts buttons only, "Axis" also axes, "" any control that is not noisy.
  RebindingOperation& WithExpectedControlType(std::string type);
  RebindingOperation& OnComplete(Callback callback);
  RebindingOperation& OnCancel(Callback callback);
  RebindingOperation& Start();
  void Cancel();
  // Stops listening without calling anything.
  void Dispose();

  bool started() const { return started_; }
  bool completed() const { return completed_; }
  bool canceled() const { return canceled_; }
  InputControl* selectedControl() const { return selected_; }

 private:
  friend class InputAction;
  friend class InputSystem;
  RebindingOperation(InputAction* action, int32_t bindingIndex) : action_(action), bindingIndex_(bindingIndex) {}
  bool Offer(InputControl& control);
  void Detach();

  InputAction* action_;
  int32_t bindingIndex_;
  std::string expected_ = "Button";
  Callback onComplete_;
  Callback onCancel_;
  bool started_ = false;
  bool completed_ = false;
  bool canceled_ = false;
  bool disposed_ = false;
  InputControl* selected_ = nullptr;
};

class InputSystem {
 public:
  static Keyboard& keyboard();
  static Mouse& mouse();
  static Touchscreen& touchscreen();
  // A control by full path ("<Mouse>/leftButton"), compared without case; null when none.
  static InputControl* FindControl(std::string_view path);

  // A disabled device drops its events and reads as released.
  static void EnableDevice(InputDevice& device);
  static void DisableDevice(InputDevice& device);

  // Starts a new frame: applies the queued events in order.
  static void Update();
  // Frames started by Update so far.
  static int64_t updateCount();

  // Releases every control, drops queued events and running rebinds (tests).
  static void ResetForTests();

 private:
  friend class InputDevice;
  friend class Touchscreen;
  friend class InputAction;
  friend class RebindingOperation;
  static void QueueControl(InputControl& control, Vector2 value);
  static void QueueTouch(int32_t fingerId, Vector2 position, TouchPhase phase);
  static void Apply(InputControl& control, Vector2 value);
  static void EvaluateActions();
  static void AddEnabled(InputAction* action);
  static void RemoveEnabled(InputAction* action);
  static void AddRebind(const std::shared_ptr<RebindingOperation>& op);
  static void RemoveRebind(RebindingOperation* op);
};

}  // namespace engine
