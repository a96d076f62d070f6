#pragma once
// The player-input component: owns an actions asset, the current action map and the current
// control scheme of the local player.
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/input/InputSystem.h"

namespace engine {

class PlayerInput : public Cloneable<PlayerInput, Behaviour> {
 public:
  const std::shared_ptr<InputActionAsset>& actions() const { return actions_; }
  void actions(std::shared_ptr<InputActionAsset> asset);

  // The map that is switched on with the component; null when none.
  InputActionMap* currentActionMap() const { return currentActionMap_; }
  // Makes the named map current, switching the previous one off and the new one on; an unknown
  // name leaves no current map.
  void SwitchCurrentActionMap(std::string_view mapName);

  // "Keyboard&Mouse", "Touch", …; bindings belong to schemes through their groups.
  const std::string& currentControlScheme() const { return currentControlScheme_; }
  void SwitchCurrentControlScheme(std::string scheme) { currentControlScheme_ = std::move(scheme); }

  // The map made current when the asset is set.
  const std::string& defaultActionMap() const { return defaultActionMap_; }
  void defaultActionMap(std::string name) { defaultActionMap_ = std::move(name); }

 private:
  std::shared_ptr<InputActionAsset> actions_;
  InputActionMap* currentActionMap_ = nullptr;
  std::string currentControlScheme_;
  std::string defaultActionMap_;
};

}  // namespace engine
