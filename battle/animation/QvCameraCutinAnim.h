#pragma once
// The camera cut-in cinematic of an ultimate skill: a step that plays a cinematic template whose
// root binds the acting unit's model and weapon into the template's timeline, hides every other
// character, switches the scene into cinematic rendering, blows wind through the unit's spring
// bones and bends a bow string each frame, and restores everything when the timeline's finish
// marker goes off. Whatever ends the cinematic (its end, its object's removal) puts back what it
// changed. A character tag keeps a model visible and animating off screen; the bow string
// controller bends a bow's string to the drawing hand.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence_Effect.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "graphics/vfx/QvMaterialLook.h"

class CB_UnitViewRef;
class Qv_CharGraphicsController;
class Qv_WeaponGraphicsController;
class SpringBone;
class SpringManager;
namespace engine {
class Animator;
class PlayableDirector;
}  // namespace engine

class QvBowWeaponStringLineController : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::LineRenderer> originalLineRenderer;
  QvMaterialLook normalMat, zOffsetMat;
  void UpdatePullWorldPos(engine::Vector3 world);
  void ReSetStringPos();
  void EnableZOffsetFix(bool on);
  static constexpr auto Fields() {
    using S = QvBowWeaponStringLineController;
    return record::FieldList{CLIENT_FIELD(S, originalLineRenderer), CLIENT_FIELD(S, normalMat), CLIENT_FIELD(S, zOffsetMat)};
  }
};

class QvCameraCutinAnimCharacterTag : public engine::MonoBehaviour {
 public:
  bool neverDisableRenderer = true;
  engine::Ref<engine::Animator> animator;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCameraCutinAnimCharacterTag, neverDisableRenderer),
                      CLIENT_FIELD(QvCameraCutinAnimCharacterTag, animator)};
  }

 protected:
  void Update() override;
};

class QvCameraCutinAnimContentPrefabRoot : public engine::MonoBehaviour {
 public:
  using RunHandler = std::function<void(const CB_DriverPtr&)>;

  bool shouldShowUltCastChar = true;
  bool shouldShowVictim = false;
  bool shouldEnableBowStringZOffset = true;
  bool shouldRenderCasterWeapon = true;
  bool shouldAllowRenderEnviRelatedShader = true;
  bool shouldAllowRenderEnviSceneVisualRoot = true;
  bool useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight = false;
  float customEnviClipObstacleInfrontOfTargetPos_ClipYHeight = 0.2f;
  bool shouldSpringBoneUpdate = true;
  engine::Vector3 windDirection{-1.0f, 3.0f, 1.0f};
  float windIntensity = 0.003f;
  float windFrequency = 30.0f;
  float outlineZOffset = 0.0f;
  bool shouldPlaySharedSFX = true;
  bool shouldAllowCinematicEarlyExit = false;
  float allowCinematicEarlyExitAfterTimePassed = 10.0f;
  engine::Ref<engine::GameObject> isFinishIndicator, isPullBowStringIndicator, isEarlyExitIndicator;
  engine::AssetRef<engine::AudioClip> sharedSFX;
  engine::QualitySettings::SkinWeights originalSkinWeights = engine::QualitySettings::SkinWeights::FourBones;

  // Subscribers run at the start of Run, before the timeline is bound; returns an id for removal.
  int32_t AddOnRun(RunHandler handler);
  void RemoveOnRun(int32_t id);

  // The cinematic's step task.
  engine::IEnumerator Run(const CB_DriverPtr& driver);
  void DoEnviCulling(engine::Vector3 world);
  static void OnOffSingleChar(const std::vector<engine::Ref<engine::Renderer>>& renderers, bool on);
  // How many times the frame body ran in the last run.
  int32_t FrameBodyRuns() const { return frameBodyRuns_; }
  // The wind's strength in 0..1 at a timeline time.
  static float WindFactor(float frequency, float seconds);

  static constexpr auto Fields() {
    using R = QvCameraCutinAnimContentPrefabRoot;
    return record::FieldList{CLIENT_FIELD(R, shouldShowUltCastChar),
                      CLIENT_FIELD(R, shouldShowVictim),
                      CLIENT_FIELD(R, shouldEnableBowStringZOffset),
                      CLIENT_FIELD(R, shouldRenderCasterWeapon),
                      CLIENT_FIELD(R, shouldAllowRenderEnviRelatedShader),
                      CLIENT_FIELD(R, shouldAllowRenderEnviSceneVisualRoot),
                      CLIENT_FIELD(R, useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight),
                      CLIENT_FIELD(R, customEnviClipObstacleInfrontOfTargetPos_ClipYHeight),
                      CLIENT_FIELD(R, shouldSpringBoneUpdate),
                      CLIENT_FIELD(R, windDirection),
                      CLIENT_FIELD(R, windIntensity),
                      CLIENT_FIELD(R, windFrequency),
                      CLIENT_FIELD(R, outlineZOffset),
                      CLIENT_FIELD(R, shouldPlaySharedSFX),
                      CLIENT_FIELD(R, shouldAllowCinematicEarlyExit),
                      CLIENT_FIELD(R, allowCinematicEarlyExitAfterTimePassed),
                      CLIENT_FIELD(R, isFinishIndicator),
                      CLIENT_FIELD(R, isPullBowStringIndicator),
                      CLIENT_FIELD(R, isEarlyExitIndicator),
                      CLIENT_FIELD(R, sharedSFX)};
  }

 protected:
  void OnDestroy() override;

 private:
  static engine::IEnumerator RunImpl(engine::Ref<QvCameraCutinAnimContentPrefabRoot> self, CB_DriverPtr driver);
  void SetUp(const CB_DriverPtr& driver);
  void FrameBody(const CB_DriverPtr& driver);
  void Finish();

  std::vector<std::pair<int32_t, RunHandler>> onRun_;
  int32_t nextHandler_ = 0;
  int32_t frameBodyRuns_ = 0;
  // What a run changed, kept so that any end of it can put it back.
  struct RunState {
    bool active = false;
    engine::Ref<CB_UnitViewRef> caster;
    engine::Ref<engine::Transform> casterAnimator;
    engine::Vector3 casterAnimatorScale = engine::Vector3::one();
    engine::Ref<engine::PlayableDirector> director;
    engine::Ref<engine::GameObject> weaponObject;
    bool weaponActive = false;
    std::vector<engine::Ref<engine::Renderer>> casterRenderers, shownRenderers, otherRenderers;
    std::vector<engine::Ref<Qv_CharGraphicsController>> casterChars, shownChars;
    std::vector<engine::Ref<Qv_WeaponGraphicsController>> casterWeapons, shownWeapons;
    engine::Ref<QvBowWeaponStringLineController> bow;
    engine::Ref<engine::Transform> drawingHand;
    engine::Ref<SpringManager> spring;
    std::vector<engine::Ref<SpringBone>> bones;
    engine::Ref<engine::GameObject> sequenceManager;
    bool forcedMsaa = false;
    float duration = 0.0f;
    float loopStart = 0.0f;
    int32_t frames = 0;
    bool earlyExit = false;
  };
  RunState state_;
};

class QvCameraCutinAnimSeqStarter : public CB_AnimationSequence_EffectBase {
 public:
  engine::AssetRef<engine::ObjectTemplate> contentPrefab;
  bool isLoopMode = false;
  engine::Ref<engine::GameObject> preloadSpawnedGO;
  // A preview loop ends after this much game time, as any wait does.
  static constexpr float kLoopModeBound = 10.0f;

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override;
  void CleanUpEverythingSpawnedInPreloadPhase() override;

  static constexpr auto Fields() {
    using S = QvCameraCutinAnimSeqStarter;
    return record::FieldList{CLIENT_FIELD(S, m_seqence), CLIENT_FIELD(S, contentPrefab), CLIENT_FIELD(S, isLoopMode)};
  }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<QvCameraCutinAnimSeqStarter> self, CB_DriverPtr driver);
};
