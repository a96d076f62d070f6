#pragma once
// The one gateway between game code and the engine's action-based input system: queries by action
// name, switching of action maps (register, mask, pause), interactive rebinding, overrides and
// resets of bindings, and the player's saved rebinds.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cache/CLRUCache.h"
#include "core/base/CLog.h"
#include "core/base/CSingleton.h"
#include "engine/ui/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/input/PlayerInput.h"
#include "engine/base/Ref.h"

// A component on the global manager's persistent object; the current instance is the most recently
// awakened or enabled live one.
class CInputManager : public CSingleton<CInputManager> {
 public:
  // (operation, action, binding index); the operation and action are null when nothing could be
  // rebound.
  using RebindEvent = std::function<void(engine::RebindingOperation*, engine::InputAction*, int32_t)>;

  CInputManager();
  ~CInputManager() override;

  // Set up with the scene object (before it is activated); owns the actions asset.
  engine::Ref<engine::PlayerInput> DefaultPlayerInput;

  bool IsActionInProgress(std::string_view actionName);
  bool IsActionPressedThisFrame(std::string_view actionName);
  bool IsActionReleasedThisFrame(std::string_view actionName);
  bool IsActionPerformedThisFrame(std::string_view actionName);
  // float or engine::Vector2.
  template <typename T>
  T ReadActionValue(std::string_view actionName);

  engine::InputAction* GetAction(std::string_view name);

  void RegisterActionMap(const std::string& actionMapName);
  void UnregisterActionMap(const std::string& actionMapName);
  void MaskActionMap(const std::vector<std::string>& actionMapNames);
  void UnmaskActionMap(const std::vector<std::string>& actionMapNames);
  void PauseAllActions();
  void ResumeAllActions();

  void PerformInteractiveRebind(std::string_view actionName, int32_t compositeIndex, RebindEvent onStart,
                                RebindEvent onComplete, RebindEvent onCancel);
  void OverrideActionBinding(std::string_view actionName, const engine::InputControl* control, int32_t compositeIndex);
  // A negative composite index resets every part.
  void ResetToDefault(std::string_view actionName, int32_t compositeIndex);
  void SaveRebinds();

  bool IsRebinding() const { return _rebindOperation != nullptr; }

 protected:
  void Awake() override;
  // Loads the stored rebinds.
  void OnEnable() override;
  // Watches the UI focus: the keyboard is off while a text input field is selected.
  void Update() override;
  void OnDestroy() override;

 private:
  bool ResolveActionAndBinding(std::string_view actionName, engine::InputAction*& action, int32_t& bindingIndex);
  void RefreshActionMapBindingStatus();
  void EndRebind(engine::RebindingOperation& operation, bool previousAllActionDisabled);
  template <typename Query>
  bool QueryAction(std::string_view actionName, Query query);

  std::shared_ptr<engine::InputActionAsset> _asset;
  std::unordered_map<std::string, bool> _registeredActionMaps;
  std::unordered_map<std::string, engine::InputActionMap*> _allActionMaps;
  bool _allActionDisabled = false;
  CLogger _logger{"CInputManager", CLog::LogLevel::Debug};
  // Action lookups by name; made without a capacity, so it never drops an entry.
  CLRUCache<std::string, engine::InputAction*> _actionCache;
  std::unordered_set<std::string> _actionMapMask;
  std::shared_ptr<engine::RebindingOperation> _rebindOperation;
  engine::Ref<engine::GameObject> _lastSelectedObject;
  engine::Ref<engine::InputField> _selectedInputField;
  bool _isInputFieldSelected = false;
};

template <>
float CInputManager::ReadActionValue<float>(std::string_view actionName);
template <>
engine::Vector2 CInputManager::ReadActionValue<engine::Vector2>(std::string_view actionName);
