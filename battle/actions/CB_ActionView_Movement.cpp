/*
 * Slides an object along a straight line in two halves: the Movement coroutine sets the end points
 * and waits on inAction, while Update advances the timer each frame and clears the flag on
 * arrival.
 */
#include "battle/actions/CB_ActionView_Movement.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

engine::IEnumerator CB_ActionView_MovementBasic::Movement(engine::Vector3 from, engine::Vector3 to) {
  if ((to - from).magnitude() == 0.0f) co_return;
  timer = 0.0f;
  pos0 = from;
  pos1 = to;
  if (engine::Transform* t = transform()) t->rotation(engine::Quaternion::LookRotation(to - from));
  inAction = true;
  while (inAction) co_yield nullptr;
  engine::Object::Destroy(this);
}

void CB_ActionView_MovementBasic::Update() {
  if (!inAction) return;
  // A rate of 3 per second fills the timer in a third of a second; the clamp keeps a long frame
  // from overshooting pos1.
  timer = std::clamp(timer + engine::Time::deltaTime() * 3.0f, 0.0f, 1.0f);
  if (engine::Transform* t = transform()) t->position(pos0 + (pos1 - pos0) * timer);
  if (timer >= 1.0f) inAction = false;
}

CLIENT_REGISTER_COMPONENT(CB_ActionView_MovementBasic);
