/*
 * Plays a particle burst over a weapon's mesh when the weapon is switched in. A request finds the
 * renderer if it is unset, clears the previous burst, places a copy of the template under the
 * weapon, points its shape at the renderer and mesh, and plays it last. spawnedParticle links
 * placing to removal: the next switch and OnDisable both go through it.
 */
#include "graphics/characters/Qv_WeaponGraphicsController.h"

#include "graphics/scene/Qv_RendererExtension.h"

#include "assets/CAssetLoader.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(Qv_WeaponGraphicsController);

void Qv_WeaponGraphicsController::Reset() {
  if (engine::GameObject* go = gameObject(); go && !rendererComponent)
    rendererComponent = engine::Ref<engine::Renderer>(go->GetComponentInChildren<engine::Renderer>(true));
  Qv_AbstractDynamicRendererGraphicsController::Reset();
}

void Qv_WeaponGraphicsController::PlaySwitchWeaponVfxOnce() {
  if (!rendererComponent) Reset();
  spawnParticle();
}

void Qv_WeaponGraphicsController::spawnParticle() {
  engine::GameObject* go = gameObject();
  if (!go) return;
  if (spawnWeaponParticle.empty()) {
    engine::Debug::LogWarning(go->name() + " do not have spawnWeaponParticle");
    return;
  }
  // This comes after the check for an empty id and before the mesh check: without a template id
  // the earlier burst stays, while without a mesh renderer it is still removed.
  StopAllSwitchWeaponVfxNow();
  engine::Renderer* renderer = rendererComponent.Get();
  // A null renderer fails both casts as well, so the check below covers it.
  const bool meshRenderer = dynamic_cast<engine::MeshRenderer*>(renderer) != nullptr;
  const bool skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer) != nullptr;
  if (!meshRenderer && !skinned) {
    // A burst needs a mesh to come from; say so once rather than on every switch.
    if (!warnedRenderer_) engine::Debug::LogWarning(go->name() + " has no mesh renderer to emit the switch effect from");
    warnedRenderer_ = true;
    return;
  }
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(spawnWeaponParticle.id);
  engine::GameObject* copy = tpl ? tpl->Instantiate(transform()) : nullptr;
  if (!copy) {
    engine::Debug::LogWarning(go->name() + ": the switch effect " + spawnWeaponParticle.id + " is not there");
    return;
  }
  copy->transform()->localPosition(engine::Vector3());
  engine::ParticleSystem* particles = copy->GetComponentInChildren<engine::ParticleSystem>(true);
  // Stored before the null check. A copy without particles leaves the reference empty, so it must
  // be destroyed here: StopAllSwitchWeaponVfxNow could not find it later.
  spawnedParticle = engine::Ref<engine::ParticleSystem>(particles);
  if (!particles) {
    engine::Debug::LogWarning(spawnWeaponParticle.id + " holds no particle system");
    engine::Object::Destroy(copy);
    return;
  }
  particles->shape.shapeType =
      skinned ? engine::ParticleSystem::ShapeType::SkinnedMeshRenderer : engine::ParticleSystem::ShapeType::MeshRenderer;
  particles->shape.renderer = engine::Ref<engine::Renderer>(renderer);
  // The burst comes off the weapon's own surface.
  particles->shape.mesh = Qv_RendererExtension::ExtractSharedMesh(renderer);
  particles->Play();
}

void Qv_WeaponGraphicsController::StopAllSwitchWeaponVfxNow() {
  engine::ParticleSystem* particles = spawnedParticle.Get();
  // Cleared before ownership is known, so a copied weapon forgets the original's burst even though
  // it leaves it in place.
  spawnedParticle = engine::Ref<engine::ParticleSystem>();
  if (!particles) return;
  // The placed copy's root sits right under this weapon. A copy of the weapon (a preview of the
  // unit) still names the original's burst: that one is not this weapon's to remove.
  engine::Transform* t = particles->transform();
  while (t->parent() && t->parent() != transform()) t = t->parent();
  // The climb ends either right below this weapon or at the top of a foreign hierarchy, so the
  // parent is tested again before destroying.
  if (t->parent() == transform()) engine::Object::Destroy(t->gameObject());
}

void Qv_WeaponGraphicsController::OnDisable() {
  Qv_AbstractDynamicRendererGraphicsController::OnDisable();
  StopAllSwitchWeaponVfxNow();
}
