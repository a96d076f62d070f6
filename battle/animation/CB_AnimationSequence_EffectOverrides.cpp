/*
 * Two components subscribe in OnEnable, one to an effect step and one to a sequence receiver, and
 * do their real work later, inside the callback. The first passes its configured requests to the
 * colour receiver on the shown object. The second goes from the running sequence through its
 * driver to the acting unit's view, picks the body or weapon renderer and writes it into the
 * emission shape of the listed particle systems. When no usable mesh turns up it logs and, if so
 * configured, switches their emission off.
 */
#include "battle/animation/CB_AnimationSequence_EffectOverrides.h"

#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"

// ---- colour and material override ----

void CB_AnimationSequence_MaterialColorOverrider::OnEnable() {
  // A step set in the fields wins; only an empty reference falls back to the step on the same
  // object.
  if (!seqEffect)
    if (auto* e = GetComponent<CB_AnimationSequence_Effect>()) seqEffect = engine::Ref<CB_AnimationSequence_Effect>(e);
  if (!seqEffect) return;
  // The step may run after this component is gone, so the callback holds a Ref and tests it before
  // each call.
  engine::Ref<CB_AnimationSequence_MaterialColorOverrider> self(this);
  seqEffect->AddOnRun([self](CB_AnimationSequence* sequence, engine::GameObject* shown) {
    if (self) self->SeqEffect_OnRun(sequence, shown);
  });
}

void CB_AnimationSequence_MaterialColorOverrider::SeqEffect_OnRun(CB_AnimationSequence*, engine::GameObject* shown) {
  if (!shown) return;
  if (auto* receiver = shown->GetComponent<QvEffectMaterialColorOverrideReceiver>()) {
    receiver->OverrideNow(allOverrideRequests);
    return;
  }
  // Only the root of the shown object is searched, so a receiver further down also ends here, and
  // the effect keeps its own look.
  engine::Debug::Log("QvEffectMaterialColorOverrideReceiver not found, by : " +
                     (seqEffect && seqEffect->gameObject() ? seqEffect->gameObject()->name() : std::string()));
}

// ---- unit mesh as emission shape ----

void Qv_SetAnimSeqUnitRendererToParticleSystem::OnEnable() {
  auto* receiver = GetComponent<CB_AnimationSequenceReceiver>();
  if (!receiver) return;
  engine::Ref<Qv_SetAnimSeqUnitRendererToParticleSystem> self(this);
  receiver->AddOnAnimSeqReady([self](CB_AnimationSequence* sequence) {
    if (self) self->Qv_SetAnimSeqUnitRendererToParticleSystem_OnAnimSeqReady(sequence);
  });
}

engine::Renderer* Qv_SetAnimSeqUnitRendererToParticleSystem::GetWeaponMesh(CB_AnimationSequence* sequence) {
  CB_DriverPtr driver = sequence ? sequence->_actionAniamtion : nullptr;
  CB_UnitViewRef* reference = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
  // Without a view reference the helper stays null, which leads to the weapon error below.
  CB_AnimationHelper* helper = reference ? reference->animationHelper.Get() : nullptr;
  if (!helper && reference) helper = reference->gameObject()->GetComponent<CB_AnimationHelper>();
  engine::GameObject* weapon = nullptr;
  // The order is a priority: the first part with an attachment wins, so Weapon_R counts only when
  // Mesh_Root and Weapon_L give nothing.
  if (helper)
    for (auto part : {CB_HierarchyHelper::Part::Mesh_Root, CB_HierarchyHelper::Part::Weapon_L,
                      CB_HierarchyHelper::Part::Weapon_R})
      if ((weapon = helper->GetAttachment(part))) break;
  if (!weapon) {
    engine::Debug::LogError("try to attach particle on weapon, but no weapon found");
    return nullptr;
  }
  // Passing true includes inactive children. A weapon without a renderer gives null here without a
  // log; the caller then warns.
  return weapon->GetComponentInChildren<engine::Renderer>(true);
}

void Qv_SetAnimSeqUnitRendererToParticleSystem::Qv_SetAnimSeqUnitRendererToParticleSystem_OnAnimSeqReady(
    CB_AnimationSequence* sequence) {
  engine::Renderer* renderer = nullptr;
  if (spawnTargetMesh == SpawnTargetMesh::Body) {
    CB_DriverPtr driver = sequence ? sequence->_actionAniamtion : nullptr;
    CB_UnitViewRef* reference = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
    renderer = reference ? reference->rendererComponent.Get() : nullptr;
  } else {
    renderer = GetWeaponMesh(sequence);
  }
  if (!renderer) {
    engine::Debug::LogWarning("Qv_SetAnimSeqUnitRendererToParticleSystem receieve null renderer target");
    disableAllParticleIfNeeded();
    return;
  }
  // This test comes before the mesh tests because a particle renderer is present but has no mesh
  // to emit from. Emission stops here whatever disableParticleSystemIfError says.
  if (dynamic_cast<engine::ParticleSystemRenderer*>(renderer)) {
    disableParticleSystemNow();
    return;
  }
  using Shape = engine::ParticleSystem::ShapeType;
  // Default doubles as "no mesh found". A skinned renderer holds its mesh itself, while a
  // MeshRenderer needs a filter with a mesh beside it.
  Shape type = Shape::Default;
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer)) {
    if (skinned->sharedMesh) type = Shape::SkinnedMeshRenderer;
  } else if (dynamic_cast<engine::MeshRenderer*>(renderer)) {
    auto* filter = renderer->gameObject()->GetComponent<engine::MeshFilter>();
    if (filter && filter->sharedMesh()) type = Shape::MeshRenderer;
  }
  // Other renderer kinds have no mesh to emit from: they take the error path as a missing mesh does.
  if (type == Shape::Default) {
    engine::Debug::LogWarning(
        "Qv_SetAnimSeqUnitRendererToParticleSystem receieve valid renderer, but Meshfilter / Meshfilter.sharedMesh is "
        "Null, abort PS - " +
        gameObject()->name());
    disableAllParticleIfNeeded();
    return;
  }
  for (auto& ps : targetParticleSystemsNeedRendererForEmissionShape) {
    if (!ps) continue;
    ps->shape.shapeType = type;
    ps->shape.renderer = engine::Ref<engine::Renderer>(renderer);
    ps->shape.meshShapeType = quality;
  }
}

void Qv_SetAnimSeqUnitRendererToParticleSystem::disableAllParticleIfNeeded() {
  // The log is written in both cases; the flag decides only whether emission really stops.
  engine::Debug::Log("Disable all particle now, because error exist " + gameObject()->name());
  if (disableParticleSystemIfError) disableParticleSystemNow();
}

void Qv_SetAnimSeqUnitRendererToParticleSystem::disableParticleSystemNow() {
  // Only the emission flag changes; shape and objects stay as they were.
  for (auto& ps : targetParticleSystemsNeedRendererForEmissionShape)
    if (ps) ps->emissionEnabled = false;
}

CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_MaterialColorOverrider);
CLIENT_REGISTER_COMPONENT(Qv_SetAnimSeqUnitRendererToParticleSystem);
