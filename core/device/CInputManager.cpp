/*
 * Answers input queries by action name and decides which action maps are live. Awake indexes the
 * asset's maps, and OnEnable then lays the stored rebinds over the default bindings. A map's state
 * follows from three things: its registration, the mask and a global pause, which
 * RefreshActionMapBindingStatus combines. An interactive rebind borrows that same pause flag while
 * it runs and puts the earlier value back when it ends. Rebinds change only the asset until
 * SaveRebinds stores them.
 */
#include "core/device/CInputManager.h"

#include "core/device/CPlayerPrefs.h"

namespace {

// The player's rebinds live in one device-scoped entry of the key-value store.
constexpr const char* kRebindsCategory = "InputManager";
// Changing the category or the key leaves rebinds already saved on a device unread.
constexpr const char* kRebindsKey = "Rebinds";

// The empty optional as default keeps a missing entry apart from an empty text; OnEnable takes
// both as no rebinds.
std::optional<std::string> ReadStoredRebinds() {
  return CPlayerPrefs::GetDevicePrefs(kRebindsCategory, kRebindsKey, std::optional<std::string>());
}

void WriteStoredRebinds(const std::string& text) {
  CPlayerPrefs::SetDevicePrefs(kRebindsCategory, kRebindsKey, text);
  // Rebinds are the player's own settings: write them through at once.
  CPlayerPrefs::WriteToDisk();
}

// The binding that a composite index addresses, seen from the resolved binding.
int32_t TargetBinding(const engine::InputAction& action, int32_t bindingIndex, int32_t compositeIndex) {
  // Both kinds of match lead to the same part. With a composite at 0 and its parts at 1 to 4,
  // offset 2 gives 0 + 1 + 2 = 3 from the composite and 1 + 2 = 3 from its first part. A plain
  // binding ignores the offset.
  const auto& binding = action.bindings()[bindingIndex];
  if (binding.isComposite) return bindingIndex + 1 + compositeIndex;
  if (binding.isPartOfComposite) return bindingIndex + compositeIndex;
  return bindingIndex;
}

bool IsPartAt(const engine::InputAction& action, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < action.bindings().size() && action.bindings()[index].isPartOfComposite;
}

}  // namespace

CInputManager::CInputManager() = default;

CInputManager::~CInputManager() {
  // The operation's callbacks capture this object, so one still held here is disposed before the
  // members go. OnDestroy clears the field, which leaves nothing to do after it.
  if (_rebindOperation) _rebindOperation->Dispose();
}

void CInputManager::Awake() {
  CSingleton::Awake();
  _logger.Debug("Init InputManager");
  _asset = DefaultPlayerInput ? DefaultPlayerInput->actions() : nullptr;
  if (!_asset) return;
  for (const auto& map : _asset->actionMaps()) {
    // Each map gets an entry in both tables, unregistered at first. The second table holds raw
    // pointers into the asset's maps, so they are valid only as long as those maps are.
    _registeredActionMaps[map->name()] = false;
    _allActionMaps[map->name()] = map.get();
  }
  // The player input's current map counts as registered from the start; otherwise the first
  // refresh would disable it.
  if (auto* current = DefaultPlayerInput ? DefaultPlayerInput->currentActionMap() : nullptr; current && !current->name().empty()) {
    _registeredActionMaps[current->name()] = true;
  }
}

void CInputManager::OnEnable() {
  CSingleton::OnEnable();
  _logger.Debug("Loading input rebinds");
  std::optional<std::string> text = ReadStoredRebinds();
  if (!text || text->empty()) {
    _logger.Debug("No rebinds found");
    return;
  }
  _logger.Debug("Applying rebinds");
  if (_asset && !_asset->LoadBindingOverridesFromJson(*text, true)) {
    _logger.Error("Stored input rebinds could not be read; the default bindings stay");
  }
}

void CInputManager::OnDestroy() {
  if (_rebindOperation) {
    // Disposing calls nothing back into this object.
    _rebindOperation->Dispose();
    _rebindOperation.reset();
  }
  CSingleton::OnDestroy();
}

// Switches the keyboard device off while an input field is selected, so that typing an "s" cannot
// also fire an action bound to that key, and on again once the selection moves elsewhere.
void CInputManager::Update() {
  engine::EventSystem* events = engine::EventSystem::current();
  engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  // A selected input field that was destroyed leaves no selection behind it, which would read as
  // "unchanged" and keep the keyboard off for good.
  const bool fieldGone = _isInputFieldSelected && !_selectedInputField;
  // The device calls below run only on a change of selection, not on each frame.
  if (selected == _lastSelectedObject.Get() && !fieldGone) return;
  _lastSelectedObject = selected;
  _logger.Debug("Selected object changed to " + (selected ? selected->name() : std::string()));
  _selectedInputField = selected ? selected->GetComponent<engine::InputField>() : nullptr;
  _isInputFieldSelected = static_cast<bool>(_selectedInputField);
  if (_isInputFieldSelected) {
    engine::InputSystem::DisableDevice(engine::InputSystem::keyboard());
  } else {
    engine::InputSystem::EnableDevice(engine::InputSystem::keyboard());
  }
}

// Only hits are cached: a name that is not found is searched for again on each call. The cached
// pointers belong to the asset.
engine::InputAction* CInputManager::GetAction(std::string_view name) {
  std::string key(name);
  engine::InputAction* action = nullptr;
  if (_actionCache.TryGetValue(key, action)) return action;
  action = _asset ? _asset->FindAction(name) : nullptr;
  if (action) _actionCache.Add(key, action);
  return action;
}

// Shared path of the four state queries: an unknown name logs an error and reads as false, so
// callers need no null check.
template <typename Query>
bool CInputManager::QueryAction(std::string_view actionName, Query query) {
  engine::InputAction* action = GetAction(actionName);
  if (!action) {
    _logger.Error("Action " + std::string(actionName) + " not found");
    return false;
  }
  return query(*action);
}

bool CInputManager::IsActionInProgress(std::string_view n) {
  return QueryAction(n, [](engine::InputAction& a) { return a.IsInProgress(); });
}
bool CInputManager::IsActionPressedThisFrame(std::string_view n) {
  return QueryAction(n, [](engine::InputAction& a) { return a.WasPressedThisFrame(); });
}
bool CInputManager::IsActionReleasedThisFrame(std::string_view n) {
  return QueryAction(n, [](engine::InputAction& a) { return a.WasReleasedThisFrame(); });
}
bool CInputManager::IsActionPerformedThisFrame(std::string_view n) {
  return QueryAction(n, [](engine::InputAction& a) { return a.WasPerformedThisFrame(); });
}

// A missing action reads as zero, as a control at rest does; only the log tells the two apart.
template <>
float CInputManager::ReadActionValue<float>(std::string_view actionName) {
  if (engine::InputAction* action = GetAction(actionName)) return action->ReadValue<float>();
  _logger.Error("Reading value of an action " + std::string(actionName) + " that does not exist!");
  return 0.0f;
}

template <>
engine::Vector2 CInputManager::ReadActionValue<engine::Vector2>(std::string_view actionName) {
  if (engine::InputAction* action = GetAction(actionName)) return action->ReadValue<engine::Vector2>();
  _logger.Error("Reading value of an action " + std::string(actionName) + " that does not exist!");
  return {};
}

// A map is enabled only when it is registered, not masked and no pause is on. Registration and
// mask are left untouched here, so a registered map that was masked comes back on unmasking
// without being registered again.
void CInputManager::RefreshActionMapBindingStatus() {
  if (_allActionDisabled) {
    for (const auto& [name, registered] : _registeredActionMaps) {
      if (registered) _allActionMaps[name]->Disable();
    }
    return;
  }
  for (const auto& [name, map] : _allActionMaps) {
    if (!_registeredActionMaps[name] || _actionMapMask.contains(name)) {
      map->Disable();
    } else {
      map->Enable();
    }
  }
}

void CInputManager::RegisterActionMap(const std::string& actionMapName) {
  _logger.Debug("Registering action map " + actionMapName);
  if (_allActionMaps.contains(actionMapName)) {
    _registeredActionMaps[actionMapName] = true;
  } else {
    _logger.Error("Action map " + actionMapName + " not found");
  }
  // During a pause this enables nothing: the registration is only noted, and the map comes on with
  // the refresh in ResumeAllActions.
  RefreshActionMapBindingStatus();
}

void CInputManager::UnregisterActionMap(const std::string& actionMapName) {
  _logger.Debug("Unregistering action map " + actionMapName);
  auto it = _allActionMaps.find(actionMapName);
  if (it == _allActionMaps.end()) {
    _logger.Error("Action map " + actionMapName + " not found");
    return;
  }
  _registeredActionMaps[actionMapName] = false;
  // Disabling this one map is enough, since dropping a registration cannot change the state of
  // another map.
  it->second->Disable();
}

void CInputManager::MaskActionMap(const std::vector<std::string>& actionMapNames) {
  for (const auto& name : actionMapNames) _actionMapMask.insert(name);
  RefreshActionMapBindingStatus();
}

void CInputManager::UnmaskActionMap(const std::vector<std::string>& actionMapNames) {
  // Masks are not counted: one unmask lifts a map's mask however many times it was set.
  for (const auto& name : actionMapNames) _actionMapMask.erase(name);
  RefreshActionMapBindingStatus();
}

// The pause is a single flag, not a count, so one ResumeAllActions ends any number of pauses.
void CInputManager::PauseAllActions() {
  _allActionDisabled = true;
  RefreshActionMapBindingStatus();
}

void CInputManager::ResumeAllActions() {
  _allActionDisabled = false;
  RefreshActionMapBindingStatus();
}

// Gives the first binding tagged with the current control scheme: for "Move", 0 under keyboard and
// mouse and 1 under touch. When only the binding is missing, the result is false with action set
// and bindingIndex at -1, so callers must go by the return value.
bool CInputManager::ResolveActionAndBinding(std::string_view actionName, engine::InputAction*& action, int32_t& bindingIndex) {
  bindingIndex = -1;
  action = GetAction(actionName);
  if (!action) return false;
  const std::string scheme = DefaultPlayerInput ? DefaultPlayerInput->currentControlScheme() : std::string();
  const auto& bindings = action->bindings();
  for (size_t i = 0; i < bindings.size(); ++i) {
    if (bindings[i].HasGroup(scheme)) {
      bindingIndex = static_cast<int32_t>(i);
      return true;
    }
  }
  _logger.Error("Cannot find binding in " + scheme + " on '" + action->name() + "'");
  return false;
}

void CInputManager::PerformInteractiveRebind(std::string_view actionName, int32_t compositeIndex, RebindEvent onStart,
                                             RebindEvent onComplete, RebindEvent onCancel) {
  // This comes before the flag is read below: the cancelled rebind restores the pause flag through
  // EndRebind. Read earlier, the flag would still be the true set by that rebind, and the new one
  // would leave all actions off at its end.
  if (_rebindOperation) _rebindOperation->Cancel();
  const bool previousAllActionDisabled = _allActionDisabled;

  engine::InputAction* action = nullptr;
  int32_t bindingIndex = -1;
  bool resolved = ResolveActionAndBinding(actionName, action, bindingIndex);
  const int32_t target = resolved ? TargetBinding(*action, bindingIndex, compositeIndex) : -1;
  // A composite index past the composite's parts names no binding: nothing can be rebound.
  if (!resolved || target < 0 || static_cast<size_t>(target) >= action->bindings().size()) {
    _logger.Error("Cannot find binding on '" + std::string(actionName) + "'");
    // Nothing has been paused yet, so there is nothing to restore. The callback gets null pointers
    // and -1 here and must not dereference them.
    if (onCancel) onCancel(nullptr, nullptr, -1);
    return;
  }

  // Actions are off during the rebind, so the key pressed as the new binding does not also trigger
  // what it is bound to now.
  _allActionDisabled = true;
  RefreshActionMapBindingStatus();

  auto operation = action->PerformInteractiveRebinding(target);
  operation
      ->OnCancel([this, onCancel, action, target, previousAllActionDisabled](engine::RebindingOperation& op) {
        // The caller's callback runs before EndRebind, while the operation is not yet disposed.
        // The same order holds on completion.
        if (onCancel) onCancel(&op, action, target);
        EndRebind(op, previousAllActionDisabled);
      })
      .OnComplete([this, onComplete, action, target, previousAllActionDisabled](engine::RebindingOperation& op) {
        if (onComplete) onComplete(&op, action, target);
        EndRebind(op, previousAllActionDisabled);
      });
  _rebindOperation = operation;
  // The caller hears of the rebind before it starts listening, so onStart precedes the other two
  // callbacks.
  if (onStart) onStart(operation.get(), action, target);
  operation->Start();
}

void CInputManager::EndRebind(engine::RebindingOperation& operation, bool previousAllActionDisabled) {
  // Dispose comes first because the reset below may drop the last reference to the operation;
  // nothing after it may touch that object.
  operation.Dispose();
  if (_rebindOperation.get() == &operation) _rebindOperation.reset();
  _allActionDisabled = previousAllActionDisabled;
  RefreshActionMapBindingStatus();
}

void CInputManager::OverrideActionBinding(std::string_view actionName, const engine::InputControl* control, int32_t compositeIndex) {
  engine::InputAction* action = nullptr;
  int32_t i = -1;
  if (!control || !ResolveActionAndBinding(actionName, action, i)) return;
  const auto& binding = action->bindings()[i];
  const int32_t target = TargetBinding(*action, i, compositeIndex);
  if (!binding.isComposite && !binding.isPartOfComposite) {
    // A plain binding ignores compositeIndex. For a composite, the target must be a part, so an
    // offset that lands on anything else changes nothing.
    action->ApplyBindingOverride(i, control->path());
  } else if (IsPartAt(*action, target)) {
    action->ApplyBindingOverride(target, control->path());
  }
}

void CInputManager::ResetToDefault(std::string_view actionName, int32_t compositeIndex) {
  engine::InputAction* action = nullptr;
  int32_t i = -1;
  if (!ResolveActionAndBinding(actionName, action, i)) return;
  const auto& binding = action->bindings()[i];
  if (!binding.isComposite && !binding.isPartOfComposite) {
    action->RemoveBindingOverride(i);
    return;
  }
  // Offsets count from the first part: the binding after a matched composite, or the matched part
  // itself.
  const int32_t start = binding.isComposite ? i + 1 : i;
  if (compositeIndex < 0) {
    // A negative index resets the parts from start up to the first binding that is not a part.
    // With parts at 1 to 4, -1 clears all four, while 2 clears only binding 3.
    for (int32_t k = start; IsPartAt(*action, k); ++k) action->RemoveBindingOverride(k);
  } else if (IsPartAt(*action, start + compositeIndex)) {
    action->RemoveBindingOverride(start + compositeIndex);
  }
}

// Stores all current overrides as one text, replacing the earlier entry. Rebinds and resets not
// followed by this call are gone at the next start.
void CInputManager::SaveRebinds() {
  _logger.Debug("Saving Rebinds");
  if (_asset) WriteStoredRebinds(_asset->SaveBindingOverridesAsJson());
}
