#pragma once
// An actions asset: its action maps and control schemes, and the binding overrides of all its
// actions saved and loaded as one JSON text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionMap.h"

namespace engine {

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

}  // namespace engine
