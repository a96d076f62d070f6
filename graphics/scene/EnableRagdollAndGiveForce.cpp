/*
 * Draws two buttons through a GUI handler that exists between OnEnable and OnDisable, and their
 * clicks run Kill and Unkill. Both walk the same animator list and skip references that no longer
 * resolve.
 */
#include "graphics/scene/EnableRagdollAndGiveForce.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/GUI.h"

CLIENT_REGISTER_COMPONENT(EnableRagdollAndGiveForce);

void EnableRagdollAndGiveForce::OnEnable() {
  // A non-zero handle means the handler is already registered; OnDisable zeroes it so that the
  // next enable can add one again.
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void EnableRagdollAndGiveForce::OnDisable() {
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void EnableRagdollAndGiveForce::OnGUI() {
  if (engine::GUI::Button(engine::Rect(100, 100, 100, 200), kKillLabel)) Kill();
  if (engine::GUI::Button(engine::Rect(300, 100, 100, 200), kUnkillLabel)) Unkill();
}

void EnableRagdollAndGiveForce::Kill() {
  for (auto& a : targetCharAnimators)
    if (engine::Animator* animator = a.Get()) animator->enabled(false);
  engine::Transform* point = forceExplodePoint.Get();
  // Without a point the animators stay off and no force is applied.
  if (!point) return;
  const engine::Vector3 at = point->position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, radius))
    if (engine::Rigidbody* body = c->GetComponent<engine::Rigidbody>())
      body->AddExplosionForce(forceIntensity, at, radius, uplifeModify, forceMode);
}

void EnableRagdollAndGiveForce::Unkill() {
  for (auto& a : targetCharAnimators)
    if (engine::Animator* animator = a.Get()) animator->enabled(true);
}
