#pragma once
// Adapting a shared effect object to the place it is shown: the overrider beside an effect step
// hands its colour and material requests to the receiver at the shown object's root, and the
// reshaper inside an effect object makes its particle systems emit from the acting unit's body or
// weapon mesh once the running sequence reaches it.
#include <cstdint>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence_Effect.h"
#include "engine/particles/ParticleSystem.h"
#include "graphics/vfx/QvEffectMaterialColorOverrideReceiver.h"

class CB_AnimationSequence_MaterialColorOverrider : public engine::MonoBehaviour {
 public:
  std::vector<QvEffectMaterialColorOverrideReceiver::ParticleSystemOverrideRequest> allOverrideRequests;
  engine::Ref<CB_AnimationSequence_Effect> seqEffect;
  void SeqEffect_OnRun(CB_AnimationSequence* sequence, engine::GameObject* shown);
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_MaterialColorOverrider;
    return record::FieldList{CLIENT_FIELD(S, allOverrideRequests), CLIENT_FIELD(S, seqEffect)};
  }

 protected:
  void OnEnable() override;
};

class Qv_SetAnimSeqUnitRendererToParticleSystem : public engine::MonoBehaviour {
 public:
  enum class SpawnTargetMesh : int32_t { Body = 0, Weapon = 1 };
  bool disableParticleSystemIfError = false;
  std::vector<engine::Ref<engine::ParticleSystem>> targetParticleSystemsNeedRendererForEmissionShape;
  SpawnTargetMesh spawnTargetMesh = SpawnTargetMesh::Body;
  engine::ParticleSystem::MeshShapeType quality = engine::ParticleSystem::MeshShapeType::Vertex;

  void Qv_SetAnimSeqUnitRendererToParticleSystem_OnAnimSeqReady(CB_AnimationSequence* sequence);
  // The first renderer of the acting unit's weapon, or null (logged).
  static engine::Renderer* GetWeaponMesh(CB_AnimationSequence* sequence);
  void disableAllParticleIfNeeded();
  void disableParticleSystemNow();

  static constexpr auto Fields() {
    using S = Qv_SetAnimSeqUnitRendererToParticleSystem;
    return record::FieldList{CLIENT_FIELD(S, disableParticleSystemIfError),
                      CLIENT_FIELD(S, targetParticleSystemsNeedRendererForEmissionShape),
                      CLIENT_FIELD(S, spawnTargetMesh), CLIENT_FIELD(S, quality)};
  }

 protected:
  void OnEnable() override;
};

CLIENT_ENUM(Qv_SetAnimSeqUnitRendererToParticleSystem::SpawnTargetMesh, Body, Weapon);
CLIENT_ENUM(engine::ParticleSystem::MeshShapeType, Vertex, Edge, Triangle);
