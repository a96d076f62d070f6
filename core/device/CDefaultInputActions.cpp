/*
 * Builds the whole actions asset in code: the control schemes first, then four action maps whose
 * bindings are each tagged with a scheme. CInputManager finds actions by these name strings and
 * picks the binding to change by its scheme tag, so a renamed action or a missing tag breaks
 * lookups or rebinding. The same key may serve several maps, as escape does in "UI" and
 * "BattleControl".
 */
#include "core/device/CDefaultInputActions.h"

#include <string>

using engine::InputActionType;

std::shared_ptr<engine::InputActionAsset> CDefaultInputActions::Create() {
  const char* km = KeyboardMouse;
  auto asset = std::make_shared<engine::InputActionAsset>("ClientInputActions");
  asset->AddControlScheme(km);
  asset->AddControlScheme(Touch);

  auto& ui = asset->AddActionMap("UI");
  ui.AddAction("Back").AddBinding("<Keyboard>/escape", km);
  ui.AddAction("ToggleChat").AddBinding("<Keyboard>/enter", km);

  auto& lobby = asset->AddActionMap("LobbyUI");
  lobby.AddAction("MouseScroll", InputActionType::Value).AddBinding("<Mouse>/scroll/y", km);

  auto& battle = asset->AddActionMap("BattleControl");
  // The order of the parts matters: rebinding addresses them by offset from the first, so 0 is up,
  // 1 down, 2 left and 3 right.
  battle.AddAction("CameraPan", InputActionType::Value)
      .AddCompositeBinding("2DVector")
      .With("up", "<Keyboard>/w", km)
      .With("down", "<Keyboard>/s", km)
      .With("left", "<Keyboard>/a", km)
      .With("right", "<Keyboard>/d", km);
  battle.AddAction("CameraRotate", InputActionType::Value)
      .AddCompositeBinding("1DAxis")
      .With("negative", "<Keyboard>/q", km)
      .With("positive", "<Keyboard>/e", km);
  battle.AddAction("CameraZoom", InputActionType::Value).AddBinding("<Mouse>/scroll/y", km);
  // Both bindings carry one scheme, and the search for a rebind target stops at the first match,
  // so a rebind replaces the right button and leaves backspace alone.
  battle.AddAction("Cancel").AddBinding("<Mouse>/rightButton", km).AddBinding("<Keyboard>/backspace", km);
  battle.AddAction("Menu").AddBinding("<Keyboard>/escape", km);
  battle.AddAction("ResetCamera").AddBinding("<Keyboard>/r", km);
  battle.AddAction("ShowUnitDetail").AddBinding("<Keyboard>/i", km);
  battle.AddAction("AutoMode").AddBinding("<Keyboard>/o", km);
  battle.AddAction("EndTurn").AddBinding("<Keyboard>/space", km);
  battle.AddAction("SpeedUp").AddBinding("<Keyboard>/equals", km);
  battle.AddAction("SlowDown").AddBinding("<Keyboard>/minus", km);
  battle.AddAction("Discard").AddBinding("<Keyboard>/delete", km);
  // One binding per scheme: the scheme in use decides which of the two a rebind changes.
  battle.AddAction("Move").AddBinding("<Mouse>/leftButton", km).AddBinding("<Touchscreen>/press", Touch);
  // The skill card and the hand's cards by number, the last card of the hand being "Card1".
  battle.AddAction("Ultimate").AddBinding("<Keyboard>/u", km);
  // Name and key come from the same number: 3 gives "Card3" on "<Keyboard>/3". Stopping at 9 keeps
  // each path to a single digit key.
  for (int card = 1; card <= 9; ++card)
    battle.AddAction("Card" + std::to_string(card)).AddBinding("<Keyboard>/" + std::to_string(card), km);

  auto& story = asset->AddActionMap("Story");
  story.AddAction("NextDialog")
      .AddBinding("<Keyboard>/space", km)
      .AddBinding("<Keyboard>/enter", km)
      .AddBinding("<Mouse>/leftButton", km)
      .AddBinding("<Touchscreen>/press", Touch);
  story.AddAction("FastForward").AddBinding("<Keyboard>/leftCtrl", km);
  story.AddAction("Auto").AddBinding("<Keyboard>/a", km);
  story.AddAction("HideUI").AddBinding("<Keyboard>/h", km);
  story.AddAction("History").AddBinding("<Keyboard>/l", km);
  story.AddAction("Skip").AddBinding("<Keyboard>/s", km);
  story.AddAction("HistoryPageUp").AddBinding("<Keyboard>/pageUp", km);
  story.AddAction("HistoryPageDown").AddBinding("<Keyboard>/pageDown", km);
  story.AddAction("HistoryScroll", InputActionType::Value).AddBinding("<Mouse>/scroll/y", km);
  story.AddAction("SpeedUp").AddBinding("<Keyboard>/equals", km);
  story.AddAction("SlowDown").AddBinding("<Keyboard>/minus", km);
  return asset;
}
