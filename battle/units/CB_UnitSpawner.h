#pragma once
// Builds dressed unit models outside the battle's own views (the lobby's 3D views, the victory
// pose): one spawner per unit and options, which loads everything the model needs side by side
// (the model or a generated model that replaces it, weapons, accessories, the spring-bone set the
// caller names) and then spawns the model as often as asked, with its scale, weapons, accessories,
// spring bones, layer, animator update mode and renderer settings applied.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/CB_UnitData.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/CSpringBoneSetting.h"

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
    bool EnableMeshSize = true;
    EAnimationMode AnimationMode = EAnimationMode::DEFAULT;
    bool SpawnWeapon = false;
    bool SpawnAccessory = true;
    std::optional<int32_t> LayerMask;
    std::optional<EAnimatorUpdateMode> AnimatorUpdateMode;
    std::string UseSpringBoneSet;
    std::optional<bool> UpdateWeaponWhenOffscreen;
    std::optional<float> IgnoreLightProbePercentage;
    std::optional<bool> ShouldReduceCharFaceAreaEdgeOutlineArtifact;
    std::optional<bool> ShouldFixCharOutlineByVertexTextureRead;
    std::optional<float> IgnoreVertexLightPercentage;
    std::optional<engine::SkinnedMeshRenderer::SkinQuality> SkinnedMeshRenderQuality;
    std::optional<float> WeaponIgnoreVertexLightPercentage;
    std::optional<float> WeaponIgnoreLightProbePercentage;
    std::optional<bool> ShouldForceHighestQualityLOD;
  };

  // How long LoadAllAsset waits for its loads (unscaled seconds).
  static constexpr float kMaxLoadSeconds = 60.0f;

  static std::shared_ptr<CB_UnitSpawner> GetUnitSpawner(SpawnParam param);

  // Starts every load and waits until all have ended; each run starts from scratch.
  engine::IEnumerator LoadAllAsset();
  // Drops the loads in flight: whatever they bring later is not kept.
  void StopLoadAsset();
  bool IsLoadAllOver() const { return loadAllOver_; }
  bool IsLoadSucceed() const { return template_ != nullptr || generated_ != nullptr; }
  // A new model from what was loaded (its root), or null without a model template.
  engine::GameObject* Spawn();
  const SpawnParam& Param() const { return param_; }
  // The spring-bone set loaded for the model, or none.
  const std::shared_ptr<CSpringBoneSetting>& SpringBoneSetting() const { return _springBoneSetting; }

  // The layer of a layer mask: the smallest n with 2^n >= mask (a single bit's index); 0 for a
  // mask of 0 or less.
  static int32_t LayerFromMask(int32_t mask);

  // A unit's own clips by override key, as the CHARACTER mode loads them from its "AnimationClip"
  // list, in the order their loads ended.
  using ClipOverrides = std::vector<std::pair<std::string, std::shared_ptr<const engine::AnimationClip>>>;
  const ClipOverrides& ReplaceAnimClip() const { return _replaceAnimClip; }
  // Puts a spawned model's own clips in place of its controller's placeholders; the unit views
  // install it, since the model's animation component is theirs.
  static std::function<void(engine::GameObject& model, const ClipOverrides& clips)>& ApplyAnimationClips();
  // Starts a spawned model's animation component afresh from its controller (installed with it).
  static std::function<void(engine::GameObject& model)>& ResetAnimator();
  // Puts an accessory on a spawned model's part through the model's animation component, which
  // keeps it with the model's attachments; false when the model has none (the spawner then puts
  // it on the part itself). Installed by the unit views.
  using AccessoryAttach = std::function<bool(engine::GameObject& model, const std::string& part,
                                             const std::shared_ptr<engine::ObjectTemplate>& accessory,
                                             const std::string& unitId, const std::optional<std::string>& skinId)>;
  static AccessoryAttach& AttachAccessory();

 private:
  using TemplatePtr = std::shared_ptr<engine::ObjectTemplate>;
  using Load = CPerSceneCacheQueueHelper<engine::ObjectTemplate>;

  explicit CB_UnitSpawner(SpawnParam param) : param_(std::move(param)) {}
  // Starts one template load whose result goes to store while this run is current.
  void StartLoad(const std::string& id, std::function<void(TemplatePtr)> store);

  SpawnParam param_;
  TemplatePtr template_;
  TemplatePtr generated_;
  // By weapon key and by part name, in the order the loads ended.
  std::vector<std::pair<std::string, TemplatePtr>> _weapon;
  std::vector<std::pair<std::string, TemplatePtr>> _accessories;
  std::optional<std::string> _skinId;
  std::shared_ptr<CSpringBoneSetting> _springBoneSetting;
  ClipOverrides _replaceAnimClip;
  std::vector<Load> loadingQueue;
  std::vector<CPerSceneCacheQueueHelper<CSpringBoneSetting>> springLoads_;
  std::vector<CPerSceneCacheQueueHelper<engine::AnimationClip>> clipLoads_;
  // A run's number: results of an older or stopped run are dropped.
  int32_t run_ = 0;
  bool loadAllOver_ = false;
};

CLIENT_ENUM(CB_UnitSpawner::EAnimationMode, DEFAULT, CHARACTER, NONE);
CLIENT_ENUM(CB_UnitSpawner::EAnimatorUpdateMode, Normal, AnimatePhysics, UnscaledTime);
