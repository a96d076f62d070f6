#pragma once
// The steps that show visual effects: their base (a run, a preload that draws everything once and
// its clean-up, all registered with the sequence), the effect step that shows one effect object
// for a lifetime and then removes the sequence object, its variants (by chance, by the unit view's
// state, until the buff detaches), and the relay that hands the running sequence to a receiver on
// the shown object.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence_Steps.h"
#include "engine/assets/AssetRef.h"

namespace engine {
class ObjectTemplate;
class Transform;
}  // namespace engine

class CB_AnimationSequence_EffectBase : public CB_AnimationSequence_Step {
 public:
  virtual void PreloadAllAssetsToMemory() = 0;
  virtual void CleanUpEverythingSpawnedInPreloadPhase() = 0;

  // Switches the object and everything below it on, and every renderer below it, so that all of it
  // is drawn once.
  static void ShowEverything(engine::GameObject* root);

 protected:
  void OnEnable() override;
};

class CB_AnimationSequence_Effect : public CB_AnimationSequence_EffectBase {
 public:
  enum class EffectShowMethod : int32_t { EnableGO = 0, InstaniateGO = 1 };
  using RunAction = std::function<void(CB_AnimationSequence*, engine::GameObject*)>;

  EffectShowMethod effectShowMethod = EffectShowMethod::EnableGO;
  // EnableGO: an object inside the sequence object, switched on when the step runs.
  engine::Ref<engine::GameObject> m_effectGameObject;
  // InstaniateGO: the template copied when the step runs.
  engine::AssetRef<engine::ObjectTemplate> m_effectTemplate;
  engine::Ref<engine::Transform> effectGOInstantiateLocalTransformOverride;
  bool shouldUseSequenceObjectAsParent = true;
  float m_LifeTime = 5.0f;
  bool shouldResetThisAseqTransform = false;
  engine::Ref<engine::GameObject> preloadGORoot;

  // Raised once the effect object is shown, in the order of subscription.
  void AddOnRun(RunAction action) { OnRun.push_back(std::move(action)); }

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override;
  void CleanUpEverythingSpawnedInPreloadPhase() override;

  virtual bool ShouldDoExtraWaitCoroutineUntilSpawn() const { return false; }
  virtual engine::IEnumerator DestroySelfMethod(engine::Ref<engine::GameObject> spawned);
  virtual bool EnableConditionTest() { return true; }
  virtual engine::IEnumerator ExtraWaitCoroutineUntilSpawn() { return nullptr; }

  static constexpr auto Fields() {
    using S = CB_AnimationSequence_Effect;
    return record::FieldList{CLIENT_FIELD(S, m_seqence),
                      CLIENT_FIELD(S, effectShowMethod),
                      CLIENT_FIELD(S, m_effectGameObject),
                      CLIENT_FIELD(S, m_effectTemplate),
                      CLIENT_FIELD(S, effectGOInstantiateLocalTransformOverride),
                      CLIENT_FIELD(S, shouldUseSequenceObjectAsParent),
                      CLIENT_FIELD(S, m_LifeTime),
                      CLIENT_FIELD(S, shouldResetThisAseqTransform)};
  }

 protected:
  void OnEnable() override;
  std::vector<RunAction> OnRun;
  // What the last run is on: the driver of the sequence.
  CB_DriverPtr driver_;

 private:
  static engine::IEnumerator RunImpl(engine::Ref<CB_AnimationSequence_Effect> self, CB_DriverPtr driver);
  static engine::IEnumerator LifeTime(engine::Ref<CB_AnimationSequence_Effect> self,
                                      engine::Ref<engine::GameObject> spawned);
};
CLIENT_ENUM(CB_AnimationSequence_Effect::EffectShowMethod, EnableGO, InstaniateGO);

class CB_AnimationSequence_Effect_ChanceEnable : public CB_AnimationSequence_Effect {
 public:
  float enableChance = 0.5f;
  bool EnableConditionTest() override;
  static constexpr auto Fields() {
    return record::Concat(CB_AnimationSequence_Effect::Fields(),
                          record::FieldList{CLIENT_FIELD(CB_AnimationSequence_Effect_ChanceEnable, enableChance)});
  }
};

class CB_AnimationSequence_Effect_ExtraCheckIsUnitViewActive : public CB_AnimationSequence_Effect {
 public:
  enum class SpawnCondition : int32_t { SpawnAnyway = 0, SpawnIfUnitViewActive = 1, SpawnIfUnitViewInactive = 2 };
  SpawnCondition spawnCondition = SpawnCondition::SpawnAnyway;
  bool EnableConditionTest() override;
  static constexpr auto Fields() {
    return record::Concat(CB_AnimationSequence_Effect::Fields(),
                          record::FieldList{CLIENT_FIELD(CB_AnimationSequence_Effect_ExtraCheckIsUnitViewActive, spawnCondition)});
  }
};
CLIENT_ENUM(CB_AnimationSequence_Effect_ExtraCheckIsUnitViewActive::SpawnCondition, SpawnAnyway, SpawnIfUnitViewActive,
            SpawnIfUnitViewInactive);

// Shows its effect once the unit's view object is switched off (bounded like every wait).
class CB_AnimationSequence_Effect_WaitUntilUnitViewInactive : public CB_AnimationSequence_Effect_ExtraCheckIsUnitViewActive {
 public:
  static constexpr float kMaxWait = 10.0f;
  bool ShouldDoExtraWaitCoroutineUntilSpawn() const override { return true; }
  engine::IEnumerator ExtraWaitCoroutineUntilSpawn() override;
};

// For buff effects that live exactly as long as the buff: the object carries an attach sequence and
// a detach sequence; the detach sequence's run removes the whole copy.
class Cb_AnimationSequence_Effect_DestroySelfOnBuffDetach : public CB_AnimationSequence_Effect {
 public:
  bool ShouldValidate = true;
  engine::Ref<CB_AnimationSequence> OnBuffDetachSeq;
  engine::IEnumerator DestroySelfMethod(engine::Ref<engine::GameObject> spawned) override;
  // Finds the pair of sequences (logged when there is no correct pair; the settings then stay).
  void ValidatePair();
  static constexpr auto Fields() {
    return record::Concat(CB_AnimationSequence_Effect::Fields(),
                          record::FieldList{CLIENT_FIELD(Cb_AnimationSequence_Effect_DestroySelfOnBuffDetach, ShouldValidate),
                                     CLIENT_FIELD(Cb_AnimationSequence_Effect_DestroySelfOnBuffDetach, OnBuffDetachSeq)});
  }

 protected:
  void OnEnable() override;
};

// On the root of an effect object: told the running sequence once the effect is shown.
class CB_AnimationSequenceReceiver : public engine::MonoBehaviour {
 public:
  using RunAction = std::function<void(CB_AnimationSequence*)>;
  void AddOnAnimSeqReady(RunAction action) { OnAnimSeqReady.push_back(std::move(action)); }
  void ReceiverSequence(CB_AnimationSequence* sequence);
  static constexpr auto Fields() { return record::FieldList{}; }

 private:
  std::vector<RunAction> OnAnimSeqReady;
};

// Beside an effect step: hands the running sequence to the receiver on the shown object's root.
class CB_AnimationSequence_SendSequenceToSpawnedGO : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationSequence_Effect> animSeqEffect;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_AnimationSequence_SendSequenceToSpawnedGO, animSeqEffect)}; }

 protected:
  void OnEnable() override;
};
