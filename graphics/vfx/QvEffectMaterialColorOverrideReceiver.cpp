/*
 * Changes the look of the particle systems and renderers listed under ids in a shared effect
 * object. Waking binds the listed paths to components, and OverrideNow then matches requests to
 * entries by id and writes to the bound targets. Binding has to come first, since an entry without
 * targets takes no change.
 */
#include "graphics/vfx/QvEffectMaterialColorOverrideReceiver.h"

#include "core/text/NumberText.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace {
engine::GameObject* At(engine::Transform* root, const std::string& path) {
  if (path.empty() || !root) return nullptr;
  if (path == ".") return root->gameObject();
  engine::Transform* t = root->Find(path);
  return t ? t->gameObject() : nullptr;
}
}  // namespace

// A path that leads to no object leaves its reference as it was, while an object without the
// wanted component sets it to null.
void QvEffectMaterialColorOverrideReceiver::Bind() {
  for (auto& entry : allParticleOverridePackages) {
    if (engine::GameObject* go = At(transform(), entry.materialOverrideTargetPS))
      entry.targetPS = engine::Ref<engine::ParticleSystem>(go->GetComponent<engine::ParticleSystem>());
    if (engine::GameObject* go = At(transform(), entry.materialOverrideTargetRenderer))
      entry.targetRenderer = engine::Ref<engine::Renderer>(go->GetComponent<engine::Renderer>());
  }
}

void QvEffectMaterialColorOverrideReceiver::OverrideNow(const std::vector<ParticleSystemOverrideRequest>& requests) {
  for (const auto& request : requests) {
    for (auto& entry : allParticleOverridePackages) {
      if (entry.overrideID != request.overrideID) continue;
      engine::ParticleSystem* ps = entry.targetPS.Get();
      if (request.shouldOverrideMaterial) {
        // Made once for each matching entry: the entry's particle renderer and plain renderer
        // share it, but two entries of one id get materials of their own. A look without a name
        // makes null, and that is what the renderers are then given.
        auto material = request.overrideMaterial.Make();
        if (ps)
          if (auto* r = ps->gameObject()->GetComponent<engine::ParticleSystemRenderer>()) r->sharedMaterial(material);
        if (engine::Renderer* r = entry.targetRenderer.Get()) r->sharedMaterial(material);
      }
      // An entry with just a plain renderer takes the material and nothing more.
      if (!ps) continue;
      if (request.shouldOverrideColor) ps->startColor(engine::ParticleSystem::MinMaxGradient(request.overrideColor));
      if (request.shouldOverrideColorOverLifeTime) ps->colorOverLifetime = request.overrideColorOverLifeTime;
      if (request.shouldOverrideLifeTimeMultiplier) {
        // Logged before the write below, so the first two lines show the values from before this
        // request.
        engine::Debug::Log("OriginalLife = " + numbertext::Float(ps->startLifetime()));
        engine::Debug::Log("OriginalLifetimeMultiplier = " + numbertext::Float(ps->startLifetimeMultiplier()));
        engine::Debug::Log("afterLifetimeMultiplierr = " + numbertext::Float(request.lifeTimeMultiplier));
        // Multiplies the current value, so calling again on the same object compounds as well: 1.5
        // twice turns 1 into 2.25.
        ps->startLifetimeMultiplier(ps->startLifetimeMultiplier() * request.lifeTimeMultiplier);
      }
    }
  }
}

CLIENT_REGISTER_COMPONENT(QvEffectMaterialColorOverrideReceiver);
