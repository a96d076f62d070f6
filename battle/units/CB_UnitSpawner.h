#pragma once
// Loads what a unit's model needs and spawns it: one spawner per model, made from the spawn
// options, loaded by a step task (many spawners may load side by side) and spawned once loaded.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/core/CB_UnitData.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

class CB_UnitSpawner : public std::enable_shared_from_this<CB_UnitSpawner> {
 public:
  enum class EAnimationMode : int32_t { DEFAULT = 0, CHARACTER = 1, NONE = 2 };
  // The clock the model's animator runs on; unscaled time keeps it moving under a paused time scale.
  enum class EAnimatorUpdateMode : int32_t { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

  struct SpawnParam {
    std::shared_ptr<CB_UnitData> UnitData;
    bool SpawnWeapon = true;
    bool SpawnAccessory = true;
    std::optional<EAnimatorUpdateMode> AnimatorUpdateMode;
    std::string UseSpringBoneSet;
    EAnimationMode AnimationMode = EAnimationMode::DEFAULT;
    std::optional<bool> ShouldReduceCharFaceAreaEdgeOutlineArtifact;
    std::optional<bool> ShouldFixCharOutlineByVertexTextureRead;
    std::optional<bool> ShouldForceHighestQualityLOD;
  };

  static std::shared_ptr<CB_UnitSpawner> GetUnitSpawner(SpawnParam param);

  // Loads the model's template (the unit's prefab id) through the per-scene cache.
  engine::IEnumerator LoadAllAsset();
  bool IsLoadAllOver() const { return loadAllOver_; }
  bool IsLoadSucceed() const { return template_ != nullptr; }
  // The spawned model, with its view reference; null when nothing was loaded.
  engine::GameObject* Spawn();
  const SpawnParam& Param() const { return param_; }

 private:
  explicit CB_UnitSpawner(SpawnParam param) : param_(std::move(param)) {}
  SpawnParam param_;
  std::shared_ptr<engine::ObjectTemplate> template_;
  bool loadAllOver_ = false;
};

CLIENT_ENUM(CB_UnitSpawner::EAnimationMode, DEFAULT, CHARACTER, NONE);
CLIENT_ENUM(CB_UnitSpawner::EAnimatorUpdateMode, Normal, AnimatePhysics, UnscaledTime);
