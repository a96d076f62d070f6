/*
 * Creates an effect object with its own animator, plays one state and destroys the object after
 * kLifetimeSeconds.
 */
#include "lobby/units/UnitHappinessFX.h"

#include "engine/object/GameObject.h"

UnitHappinessFX* UnitHappinessFX::Spawn(engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(kState);
  if (parent) go->transform()->SetParent(parent, false);
  auto* fx = go->AddComponent<UnitHappinessFX>();
  auto* anim = go->AddComponent<engine::Animator>();
  anim->AddState(kState, kLifetimeSeconds);
  // Start plays through this reference, so it must be set before Start runs.
  fx->animator = engine::Ref<engine::Animator>(anim);
  return fx;
}

void UnitHappinessFX::Start() {
  if (engine::Animator* anim = animator.Get()) anim->Play(kState);
  engine::Object::Destroy(gameObject(), kLifetimeSeconds);
}
