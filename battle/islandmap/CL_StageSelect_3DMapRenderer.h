#pragma once
// The 3D island map: islands floating over a textured floor, seen through a map camera of its own.
// It owns the camera rig, the floor, the islands and connectors it spawns, the limits of the
// camera root, the focus move towards an island and the conversions between grid, map, floor,
// screen and UI space. Islands and connectors are spawned from two templates; the map of a
// chapter is built by a controller (IL_StageSelect_3DMapController), other users spawn their own.
// The stage select's chapter maps and the dungeon mode's room map both draw with it, so it stands
// in the battle's rooms, below the lobby.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "ui/widgets/IUI_Button.h"

class IL_StageSelect_3DMap_IslandRoot;
class CL_StageSelect_3DMap_Connector;

// The style of the map's floor, a text asset read by field name.
struct CL_StageSelect_3DMapRendererSettingSO {
  struct CPair {
    float x = 0.0f;
    float y = 0.0f;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CPair, x), CLIENT_FIELD(CPair, y)}; }
  };
  std::string texture;
  CPair tiling{1.0f, 1.0f};
  CPair offset{0.0f, 0.0f};
  CPair animSpeed{0.0f, 0.0f};
  static constexpr auto Fields() {
    using S = CL_StageSelect_3DMapRendererSettingSO;
    return record::FieldList{CLIENT_FIELD(S, texture), CLIENT_FIELD(S, tiling), CLIENT_FIELD(S, offset),
                             CLIENT_FIELD(S, animSpeed)};
  }
  // The setting in a JSON text; none when the text does not read as an object.
  static std::optional<CL_StageSelect_3DMapRendererSettingSO> FromText(const std::string& text);
};

class CL_StageSelect_3DMapRenderer : public engine::MonoBehaviour, public IUI_AnimatedElement {
 public:
  struct CMapConfig {
    float GridSize = 2.0f;
    float BoundExtend = 0.0f;
    // The transform whose depth the name plates and pointers take; set by the code that builds
    // the map, never read from data.
    engine::Ref<engine::Transform> UIHost;
    std::string MapSettingSOId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CMapConfig, GridSize), CLIENT_FIELD(CMapConfig, BoundExtend),
                               CLIENT_FIELD(CMapConfig, MapSettingSOId)};
    }
  };
  struct CIslandData {
    std::string IslandId;
    float PosX = 0.0f;
    float PosY = 0.0f;
    float Rot = 0.0f;
    std::string PrefabId;
    float PrefabSize = 1.0f;
    std::string UnitPrefabId;
    float UnitPrefabSize = 1.0f;
    float PointerHeight = 1.0f;
    static constexpr auto Fields() {
      using D = CIslandData;
      return record::FieldList{CLIENT_FIELD(D, IslandId),     CLIENT_FIELD(D, PosX),
                               CLIENT_FIELD(D, PosY),         CLIENT_FIELD(D, Rot),
                               CLIENT_FIELD(D, PrefabId),     CLIENT_FIELD(D, PrefabSize),
                               CLIENT_FIELD(D, UnitPrefabId), CLIENT_FIELD(D, UnitPrefabSize),
                               CLIENT_FIELD(D, PointerHeight)};
    }
  };
  struct CSingleConnectorPoint {
    float X = 0.0f;
    float Y = 0.0f;
  };
  struct CConnectorData {
    std::string ConnectorId;
    std::vector<CSingleConnectorPoint> Points;
  };
  // An axis-aligned box of the camera root's limits (no height).
  struct Bounds {
    engine::Vector3 min;
    engine::Vector3 max;
    engine::Vector3 ClosestPoint(engine::Vector3 p) const;
  };

  static constexpr float kHideDelay = 0.4f;
  static constexpr float kFocusSeconds = 1.0f;
  static constexpr float kZoomDepth = 13.0f;

  // The scene's graphics while the map shows (its fog, far plane and grade), in place of the
  // scene's own, with the scene's fade-out off; the scene's own come back when the map hides.
  std::shared_ptr<QvPerSceneSettingScriptableObject> setting;
  engine::Ref<engine::Renderer> MapRenderer;
  engine::Ref<engine::Transform> camParent;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> mapPlane;
  engine::Ref<engine::Transform> CameraRoot;
  engine::Ref<IUI_Button> MapCollisionDetector;
  engine::Ref<IL_StageSelect_3DMap_IslandRoot> IslandRootPrefab;
  engine::Ref<CL_StageSelect_3DMap_Connector> ConnectorPrefab;
  static constexpr auto Fields() {
    using R = CL_StageSelect_3DMapRenderer;
    return record::FieldList{CLIENT_FIELD(R, setting),          CLIENT_FIELD(R, MapRenderer),      CLIENT_FIELD(R, camParent),
                             CLIENT_FIELD(R, cam),              CLIENT_FIELD(R, mapPlane),
                             CLIENT_FIELD(R, CameraRoot),       CLIENT_FIELD(R, MapCollisionDetector),
                             CLIENT_FIELD(R, IslandRootPrefab), CLIENT_FIELD(R, ConnectorPrefab)};
  }

  std::function<void()> OnMapDown;
  std::function<void()> OnMapUp;
  engine::Vector3 currentLightPos;

  void SetConfig(CMapConfig config);
  const CMapConfig& Config() const { return _Config; }

  // Creates one island from its data; run it to its end.
  engine::IEnumerator SpawnIsland(CIslandData islandData);
  IL_StageSelect_3DMap_IslandRoot* GetIsland(const std::string& islandId) const;
  // The connector of that id, or a new hidden one (an empty id gets "Connector_<n>").
  CL_StageSelect_3DMap_Connector* SpawnConnector(CConnectorData connectorData);
  CL_StageSelect_3DMap_Connector* GetConnector(const std::string& connectorId) const;
  const std::unordered_map<std::string, engine::Ref<IL_StageSelect_3DMap_IslandRoot>>& Islands() const {
    return _Islands;
  }
  void CleanUp();

  Bounds GetMapBound();
  void ResetMapBound() { _mapBound.reset(); }
  engine::Vector3 CameraRootPosition() const;
  void CameraRootPosition(engine::Vector3 value);
  engine::Vector3 CameraPosition() const;

  void FocusIsland(IL_StageSelect_3DMap_IslandRoot* island, bool zoom);
  void UnFocusIsland();

  engine::Vector3 ToFloorPosition(float screenX, float screenY) const;
  // The shown island whose tap area the map camera sees at the screen point, the nearest one
  // where areas overlap; null where the point shows only the floor.
  IL_StageSelect_3DMap_IslandRoot* IslandAtScreenPoint(engine::Vector2 screen) const;
  engine::Vector3 UIPosToMapPos(engine::Vector3 uiWorldPos) const;
  engine::Vector3 MapPosToUIPos(engine::Vector3 mapPos) const;
  // Whether a UI camera places the name plates (else the lobby's canvas lies over the screen in
  // pixels, and the plates are placed by the map camera's screen points).
  static bool HasUICamera();
  // The map point on the screen (z: its distance in front of the map camera); none without a
  // camera.
  std::optional<engine::Vector3> MapPosToScreenPoint(engine::Vector3 mapPos) const;
  engine::Vector3 GridPosToEngineSpace(float x, float y) const;
  static engine::Quaternion GridRotToEngineSpace(float rot);

  bool IsShow() const override;
  void Show(bool show, bool anim) override;

  // The floor's style: a setting's texture and scroll, or the floor's own with none.
  void SetMapRendererMaterial(const CL_StageSelect_3DMapRendererSettingSO* setting);
  void UpdatePointLightPosPerFrame(bool forceFullComplete);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // The scene's values the map replaced while it is enabled.
  bool originalShouldFadeOut = true;
  std::shared_ptr<QvPerSceneSettingScriptableObject> originalSetting;
  CMapConfig _Config;
  std::unordered_map<std::string, engine::Ref<IL_StageSelect_3DMap_IslandRoot>> _Islands;
  std::unordered_set<std::string> _SpawningIsland;
  int32_t _connectorId = 0;
  std::unordered_map<std::string, engine::Ref<CL_StageSelect_3DMap_Connector>> _Connectors;
  std::optional<Bounds> _mapBound;
  std::shared_ptr<engine::Tween> focusingAction;
  std::shared_ptr<engine::Tween> cameraDepthTween;
  std::shared_ptr<engine::Tween> onOffSequence;
  std::optional<std::string> originalMapTexture;
  // Grows with every configuration, so a setting that arrives for an older one is dropped.
  int32_t configSerial_ = 0;
  int32_t downHandle_ = 0;
  // The island a press on the map went down on: its release goes to it, not to the map.
  engine::Ref<IL_StageSelect_3DMap_IslandRoot> pressedIsland_;
  int32_t upHandle_ = 0;
};
