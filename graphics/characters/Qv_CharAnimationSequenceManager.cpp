/*
 * Keeps a character's round shadow plane level beneath the model and lets the current character
 * graphics manager switch its disc on and off through an event. Start subscribes, LateUpdate
 * places the plane anew each frame, and OnDestroy ends the subscription. Without a manager at
 * Start the plane is still placed, but nothing switches it.
 */
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

CLIENT_REGISTER_COMPONENT(Qv_CharAnimationSequenceManager);
CLIENT_REGISTER_COMPONENT(Qv_CharCircularAlphaPlaneShadow);

void Qv_CharCircularAlphaPlaneShadow::Start() {
  Qv_CharGraphicsManager* manager = Qv_CharGraphicsManager::Current();
  if (!manager) return;
  engine::Ref<Qv_CharCircularAlphaPlaneShadow> self(this);
  subscription_ = manager->onSetCircularAlphaPlaneShadow.Add([self](bool on) {
    if (Qv_CharCircularAlphaPlaneShadow* shadow = self.Get())
      if (engine::MeshRenderer* disc = shadow->meshRenderer.Get()) disc->enabled(on);
  });
  manager_ = engine::Ref<engine::MonoBehaviour>(manager);
}

void Qv_CharCircularAlphaPlaneShadow::OnDestroy() {
  if (auto* manager = dynamic_cast<Qv_CharGraphicsManager*>(manager_.Get())) manager->onSetCircularAlphaPlaneShadow.Remove(subscription_);
  subscription_ = 0;
}

void Qv_CharCircularAlphaPlaneShadow::LateUpdate() {
  engine::Transform* self = transform();
  engine::Transform* parent = self->parent();
  const float originY = parent ? parent->position().y : 0.0f;
  // For a parent at height 1.5 the plane lies at 0, for one at -0.4 it lies at -0.4;
  // considerLocalYOnly would keep 1.5.
  const float h = considerLocalYOnly ? originY : std::min(0.0f, originY);
  const engine::Vector3 centre = shadowXZCenter ? shadowXZCenter->position() : self->position();
  self->position({centre.x, h, centre.z});
  self->rotation(engine::Quaternion::identity());
}
