#pragma once
// The client's actions asset: the action maps, actions and default bindings that the input
// manager is set up with on the global manager's object.
#include <memory>

#include "engine/input/InputSystem.h"

class CDefaultInputActions {
 public:
  static constexpr const char* KeyboardMouse = "Keyboard&Mouse";
  static constexpr const char* Touch = "Touch";
  // Maps "UI" (always on: Back, ToggleChat), "LobbyUI", "BattleControl" and "Story".
  static std::shared_ptr<engine::InputActionAsset> Create();
  // The map the player input makes current at start.
  static constexpr const char* DefaultActionMap = "UI";
};
