/*
 * Keeps at most one action map current by disabling the old map before another is looked up and
 * enabled.
 */
#include "engine/input/PlayerInput.h"

namespace engine {

void PlayerInput::actions(std::shared_ptr<InputActionAsset> asset) {
  if (currentActionMap_) currentActionMap_->Disable();
  // Cleared before actions_ is replaced, since the old asset may be destroyed with its maps.
  currentActionMap_ = nullptr;
  actions_ = std::move(asset);
  if (actions_ && !defaultActionMap_.empty()) SwitchCurrentActionMap(defaultActionMap_);
}

void PlayerInput::SwitchCurrentActionMap(std::string_view mapName) {
  if (currentActionMap_) currentActionMap_->Disable();
  currentActionMap_ = actions_ ? actions_->FindActionMap(mapName) : nullptr;
  if (currentActionMap_) currentActionMap_->Enable();
}

}  // namespace engine
