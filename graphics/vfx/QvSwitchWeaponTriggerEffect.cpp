/*
 * Runs a weapon's reveal as a coroutine started on enable. The coroutine raises a threshold
 * property on the weapon's material frame by frame, then instantiates the particle template and
 * points its shape at the weapon's renderer. The renderer and the template may both be unset, and
 * the steps that need them are then skipped. OnDisable destroys the spawned particle system's
 * object and drops the reference.
 */
#include "graphics/vfx/QvSwitchWeaponTriggerEffect.h"

#include <string>

#include "assets/CAssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"

CLIENT_REGISTER_COMPONENT(QvSwitchWeaponTriggerEffect);

namespace {
int32_t WeaponRevealThresholdId() {
  // Looked up on first use and kept for the rest of the run.
  static const int32_t id = engine::Material::PropertyToID("_WorldSpaceThresholdDistance");
  return id;
}
}  // namespace

void QvSwitchWeaponTriggerEffect::OnEnable() {
  engine::Debug::Log("burst particle once");
  StartCoroutine(Reveal());
}

void QvSwitchWeaponTriggerEffect::OnDisable() {
  if (engine::ParticleSystem* particles = spawnedParticle.Get()) engine::Object::Destroy(particles->gameObject());
  spawnedParticle = engine::Ref<engine::ParticleSystem>();
}

engine::IEnumerator QvSwitchWeaponTriggerEffect::Reveal() {
  float t = 0.0f;
  engine::MeshRenderer* renderer = WeaponRenderer.Get();
  std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
  if (material) material->SetFloat(WeaponRevealThresholdId(), 0.0f);
  // t is the share of the reveal that is done. With the default 0.3 s and frames of 0.02 s it
  // grows by about 0.067 a frame; at t = 0.5 the distance is 0.5 * 0.6 = 0.3.
  while (t <= 1.0f) {
    if (material) material->SetFloat(WeaponRevealThresholdId(), t * targetFinishThresholdDistance);
    engine::Debug::Log(std::to_string(t));
    // A reveal of no length is over at once.
    t = thresholdShowWeaponDuration > 0.0f ? t + engine::Time::deltaTime() / thresholdShowWeaponDuration : 2.0f;
    co_yield nullptr;
  }
  // The last step usually jumps past 1 without a write at exactly 1, so the finish value is set
  // here in full.
  if (material) material->SetFloat(WeaponRevealThresholdId(), targetFinishThresholdDistance);
  if (particleGOToSpawn.empty()) co_return;
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(particleGOToSpawn.id);
  engine::GameObject* copy = tpl ? tpl->Instantiate() : nullptr;
  if (!copy) co_return;
  engine::ParticleSystem* particles = copy->GetComponentInChildren<engine::ParticleSystem>(true);
  spawnedParticle = engine::Ref<engine::ParticleSystem>(particles);
  if (particles) {
    particles->shape.shapeType = engine::ParticleSystem::ShapeType::MeshRenderer;
    particles->shape.renderer = engine::Ref<engine::Renderer>(WeaponRenderer.Get());
  }
}
