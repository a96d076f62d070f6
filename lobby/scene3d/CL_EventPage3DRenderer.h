#pragma once
// An event's map of islands on a grid: each island's model with its enemy, an arrow from the
// island that opens an island to it, the player's unit on its start island, and a light focus
// that follows the camera's line of sight. The map comes from the page's data and is built anew
// at every enable; a map that does not hold together is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/base/RecordFields.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "lobby/scene3d/CL_EventPageSingleIsland.h"

class CL_EventPage3DRenderer : public engine::MonoBehaviour {
 public:
  using IslandPosID = CL_EventPageSingleIsland::GridCell;

  struct SingleIsland {
    bool isUnlocked = false;
    IslandPosID islandPosID;
    std::optional<IslandPosID> unlockedBy;
    std::string islandVisualPrefabID;
    std::string enemyVisualPrefabID;
    bool IsValid() const { return !islandVisualPrefabID.empty(); }
  };

  struct EventAllData {
    std::string EventID;
    std::vector<SingleIsland> allIslands;
    std::string playerUnitVisualPrefabID;
    IslandPosID playerInitPosID;
    bool IsValid() const;
  };

  // One grid cell is 5 × 0.85 = 4.25 world units.
  static engine::Vector3 WorldPosition(IslandPosID id);
  // The sample map the event content ships with.
  static EventAllData DemonstrationMap();

  // The map's own scene graphics, swapped in while the map shows, and what it replaced.
  std::shared_ptr<QvPerSceneSettingScriptableObject> setting;
  // The map ground, whose material takes the light focus.
  engine::Ref<engine::Renderer> MapRenderer;
  engine::Ref<engine::Transform> camParent;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> mapPlane;
  engine::Ref<engine::GameObject> ArrowTemplateGO;
  std::shared_ptr<QvPerSceneSettingScriptableObject> originalSetting;
  bool originalShouldFadeOut = false;
  // The map built at enable in place of the demonstration map, when set.
  std::optional<EventAllData> pageData;
  std::vector<engine::Ref<engine::GameObject>> spawnedList;
  std::vector<engine::Ref<CL_EventPageSingleIsland>> islandList;
  bool isZooming = false;
  engine::Vector3 currentLightPos;

  static constexpr auto Fields() {
    using R = CL_EventPage3DRenderer;
    return record::FieldList{CLIENT_FIELD(R, setting),  CLIENT_FIELD(R, MapRenderer), CLIENT_FIELD(R, camParent),
                             CLIENT_FIELD(R, cam),      CLIENT_FIELD(R, mapPlane),    CLIENT_FIELD(R, ArrowTemplateGO)};
  }

  void Init(const EventAllData& allData);
  void CleanUpAllSpawnedGOs();
  // The map ground's focus input: the light focus with w 0.
  engine::Vector4 FocusWorldPosition() const { return {currentLightPos.x, currentLightPos.y, currentLightPos.z, 0.0f}; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  engine::IEnumerator LoadIsland(SingleIsland island);
  engine::IEnumerator LoadPlayer(std::string prefabId, IslandPosID at);
  // Loads a model template through the per-scene cache and instantiates it; null when it never arrives.
  engine::IEnumerator LoadModel(std::string id, std::shared_ptr<engine::GameObject*> out);
  void SetLayerRecursive(engine::GameObject* go) const;
  // Bumped by every build, so models of an earlier build that arrive late are dropped.
  int32_t build_ = 0;
};
