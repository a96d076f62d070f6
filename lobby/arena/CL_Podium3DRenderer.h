#pragma once
// The podium of the top boards: three places, each holding the unit of one of the first three
// (or nothing). While active it follows its places: a place whose unit changed takes the new unit
// with its level and accessories, or is cleared. Its 3D content lives at the scene root, 40 units
// to the right of the lobby's, drawn with the podium's own scene graphics and fade-out box while
// it shows; the scene gets its own back when it goes. The podium camera eases toward a closer
// pose on screens narrower than 16:9.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

class CL_Podium3DRenderer : public engine::MonoBehaviour {
 public:
  static constexpr size_t kPlaces = 3;
  static constexpr size_t MAX_CHAR_COUNT = kPlaces;
  static constexpr float kMovableRootX = 40.0f;
  // A unit as it stands on the podium: another player's, at its own levels.
  struct CPodiumUnit {
    std::string UnitId;
    int32_t UnitLevel = 1, BreakLevel = 0;
    std::vector<std::string> AccessoryIds;
    bool operator==(const CPodiumUnit&) const = default;
  };

  std::array<std::optional<CPodiumUnit>, kPlaces> units;

  // The places' anchors: each place's model is its anchor's only child.
  std::vector<engine::Ref<engine::Transform>> charTransforms;
  engine::Ref<engine::Camera> camera;
  // The scene graphics and the fade-out box the podium is drawn with while it shows.
  std::shared_ptr<QvPerSceneSettingScriptableObject> sceneSettingScriptableObject;
  engine::Vector3 fadeOutCenter{0.0f, 0.0f, 0.0f};
  engine::Vector2 fadeOutX{100.0f, 100.0f}, fadeOutY{100.0f, 100.0f}, fadeOutZ{100.0f, 100.0f};
  float fadeOutRange = 2.0f;
  engine::Ref<engine::Transform> movableParentTransform;
  engine::Ref<engine::Transform> aspect_4_3_CameraTransformOverride;

  // What each place has placed (or is placing) as a model.
  std::array<std::optional<CPodiumUnit>, kPlaces> unitsCache;
  // The scene's fade-out box when the podium was enabled, put back when it goes.
  engine::Vector3 _fadeOutCenter;
  engine::Vector2 _fadeOutX, _fadeOutY, _fadeOutZ;
  float _fadeOutRange = 2.0f;
  engine::Vector3 originalCameraPosition;
  engine::Quaternion originalCameraRotation;
  engine::Coroutine coro;

  // What each place shows now.
  const std::array<std::optional<CPodiumUnit>, kPlaces>& Shown() const { return shown_; }
  // Empties every place.
  void Clear() { units.fill(std::nullopt); }
  // One pass of the podium's update, to its end.
  engine::IEnumerator PrewarmOnce();

  static constexpr auto Fields() {
    using P = CL_Podium3DRenderer;
    return record::FieldList{CLIENT_FIELD(P, charTransforms),
                             CLIENT_FIELD(P, camera),
                             CLIENT_FIELD(P, sceneSettingScriptableObject),
                             CLIENT_FIELD(P, fadeOutCenter),
                             CLIENT_FIELD(P, fadeOutX),
                             CLIENT_FIELD(P, fadeOutY),
                             CLIENT_FIELD(P, fadeOutZ),
                             CLIENT_FIELD(P, fadeOutRange),
                             CLIENT_FIELD(P, movableParentTransform),
                             CLIENT_FIELD(P, aspect_4_3_CameraTransformOverride)};
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  engine::IEnumerator work();
  engine::IEnumerator RepeatWork();
  engine::IEnumerator UpdateSlot(size_t i);
  void ReEnableMovableRoot();
  // The scene's setting manager; logs once while there is none.
  QvPerSceneSettingManager* SceneManager();

  std::array<std::optional<CPodiumUnit>, kPlaces> shown_;
  bool loggedNoManager_ = false;
};
