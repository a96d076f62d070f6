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
//
// This header brings the whole family: controls and devices, bindings, actions, maps, assets and
// rebinding operations each have a header of their own beside it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/RebindingOperation.h"
#include "engine/input/Touchscreen.h"

namespace engine {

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
  // A destroyed action leaves the rebinds that target it without an action.
  static void ForgetRebindsOf(InputAction* action);
};

}  // namespace engine
