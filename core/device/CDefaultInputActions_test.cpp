/*
 * Checks the built asset by name: the listed actions exist, have a keyboard and mouse binding, and
 * point at controls the input system can find.
 */
#include "core/device/CDefaultInputActions.h"

#include <gtest/gtest.h>

TEST(CDefaultInputActions, EveryQueriedActionHasAKeyboardBindingAndResolves) {
  auto asset = CDefaultInputActions::Create();
  // This list is kept by hand, so a new action is covered only once its name is added here.
  const char* actions[] = {"CameraPan", "CameraRotate", "CameraZoom", "MouseScroll", "HistoryScroll", "FastForward",
                           "Auto", "HideUI", "History", "Skip", "HistoryPageUp", "HistoryPageDown", "NextDialog",
                           "SpeedUp", "SlowDown", "AutoMode", "EndTurn", "Cancel", "Menu", "ResetCamera",
                           "ShowUnitDetail", "Back", "ToggleChat", "Discard", "Move"};
  for (const char* name : actions) {
    engine::InputAction* action = asset->FindAction(name);
    // A fatal assertion, because the lines below dereference the action.
    ASSERT_NE(action, nullptr) << name;
    bool keyboardMouse = false;
    for (const auto& b : action->bindings()) {
      if (b.HasGroup(CDefaultInputActions::KeyboardMouse)) keyboardMouse = true;
      // A composite such as "2DVector" names no control itself; its parts are checked instead.
      if (!b.isComposite) {
        EXPECT_NE(engine::InputSystem::FindControl(b.path), nullptr) << name << " " << b.path;
      }
    }
    EXPECT_TRUE(keyboardMouse) << name;
  }
  for (const char* map : {"UI", "LobbyUI", "BattleControl", "Story"}) EXPECT_NE(asset->FindActionMap(map), nullptr);
  EXPECT_NE(asset->FindActionMap(CDefaultInputActions::DefaultActionMap), nullptr);
}
