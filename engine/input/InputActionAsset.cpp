/*
 * Owns the action maps, finds actions across them, and converts binding overrides to JSON and
 * back. Loading first checks the whole text into a list of entries, and only then clears old
 * overrides and applies the new ones by action path and binding id. Saving and loading must agree
 * on the "bindings" array and its three keys.
 */
#include "engine/input/InputActionAsset.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"

namespace engine {

InputActionMap& InputActionAsset::AddActionMap(std::string name) {
  // Each map is held through its own pointer, so the returned reference stays valid when later
  // maps make the vector grow.
  maps_.emplace_back(new InputActionMap(this, std::move(name)));
  return *maps_.back();
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name) const {
  for (const auto& m : maps_) {
    if (m->name() == name) return m.get();
  }
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrPath) const {
  // The split is at the first slash, so "Play/Move/Fast" looks for the action "Move/Fast" in map
  // Play. An unknown map gives null without searching the others.
  if (size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    InputActionMap* map = FindActionMap(nameOrPath.substr(0, slash));
    return map ? map->FindAction(nameOrPath.substr(slash + 1)) : nullptr;
  }
  for (const auto& m : maps_) {
    if (InputAction* a = m->FindAction(nameOrPath)) return a;
  }
  return nullptr;
}

void InputActionAsset::Enable() {
  for (auto& m : maps_) m->Enable();
}
void InputActionAsset::Disable() {
  for (auto& m : maps_) m->Disable();
}

std::string InputActionAsset::SaveBindingOverridesAsJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& m : maps_) {
    for (const auto& a : m->actions()) {
      for (const auto& b : a->bindings()) {
        // This tests whether an override is set, not whether it has text, so an empty one, which
        // switches its binding off, is saved too.
        if (!b.overridePath) continue;
        list.push_back({{"action", m->name() + "/" + a->name()}, {"id", b.id}, {"path", *b.overridePath}});
      }
    }
  }
  return nlohmann::json{{"bindings", std::move(list)}}.dump();
}

bool InputActionAsset::LoadBindingOverridesFromJson(std::string_view json, bool removeExisting) {
  // Overrides of a whole asset are a few kilobytes; anything far larger is not ours.
  constexpr size_t kMaxText = 1 << 20;
  if (json.size() > kMaxText) {
    Debug::LogError("Binding overrides text too long (" + std::to_string(json.size()) + " bytes), ignored");
    return false;
  }
  // Blank text is accepted as a set of no overrides, so it clears the existing ones when asked to
  // and counts as success.
  if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    if (removeExisting) RemoveAllBindingOverrides();
    return true;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the check
  // below tests for.
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  struct Entry {
    std::string action, id, path;
  };
  // Entries are gathered before any is applied, so a bad tenth entry cannot leave the first nine
  // in force.
  std::vector<Entry> entries;
  bool wellFormed = !doc.is_discarded() && doc.is_object() && doc.contains("bindings") && doc["bindings"].is_array();
  if (wellFormed) {
    for (const auto& e : doc["bindings"]) {
      if (!e.is_object() || !e.contains("action") || !e["action"].is_string() || !e.contains("id") ||
          !e["id"].is_string() || !e.contains("path") || !e["path"].is_string()) {
        wellFormed = false;
        break;
      }
      entries.push_back({e["action"].get<std::string>(), e["id"].get<std::string>(), e["path"].get<std::string>()});
    }
  }
  if (!wellFormed) {
    Debug::LogError("Binding overrides text is malformed, ignored");
    return false;
  }
  if (removeExisting) RemoveAllBindingOverrides();
  for (const auto& e : entries) {
    InputAction* action = FindAction(e.action);
    if (!action) {
      Debug::LogWarning("Binding override for unknown action '" + e.action + "' ignored");
      continue;
    }
    const auto& bindings = action->bindings();
    // If bindings share an id, the first one takes the override; if entries name the same binding,
    // the last entry stands.
    auto it = std::find_if(bindings.begin(), bindings.end(), [&](const InputBinding& b) { return b.id == e.id; });
    if (it == bindings.end()) {
      Debug::LogWarning("Binding override for unknown binding '" + e.id + "' of '" + e.action + "' ignored");
      continue;
    }
    action->ApplyBindingOverride(static_cast<int32_t>(it - bindings.begin()), e.path);
  }
  return true;
}

void InputActionAsset::RemoveAllBindingOverrides() {
  for (auto& m : maps_) {
    for (auto& a : m->actions()) a->RemoveAllBindingOverrides();
  }
}

}  // namespace engine
