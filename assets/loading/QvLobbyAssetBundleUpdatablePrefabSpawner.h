#pragma once
// Lobby content that the content network can change without a new client: when the component is made,
// it loads a template by a fixed id and instantiates it at the root of its own scene. A template
// made for the game server the player last chose wins over the common one.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class ObjectTemplate;
}

class QvLobbyAssetBundleUpdatablePrefabSpawner : public engine::MonoBehaviour {
 public:
  static constexpr const char* kCommonId = "LobbyAssetBundleUpdatablePrefab";
  // The server's own template: this prefix and the server id.
  static constexpr const char* kServerIdPrefix = "LobbyAssetBundleUpdatablePrefab_";

  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Awake() override;

 private:
  // Loads the template through the per-scene cache and instantiates it; a missing server template
  // falls back to the common one.
  void LoadTemplate(const std::string& id, bool fallBackToCommon);
  void Spawn(const std::shared_ptr<engine::ObjectTemplate>& tpl);
};
