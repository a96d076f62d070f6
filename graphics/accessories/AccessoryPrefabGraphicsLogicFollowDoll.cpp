/*
 * Moves a figure after its rest place, which is this component's own node, on an arc around the
 * socket that holds the accessory view. Start records where the figure stands; LateUpdate then
 * takes one Follow step a frame from that record and writes it back. The record is in world space,
 * so a figure parented under the moving node still lags behind it.
 */
#include "graphics/accessories/AccessoryPrefabGraphicsLogicFollowDoll.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "graphics/accessories/AccessoryView.h"

CLIENT_REGISTER_COMPONENT(AccessoryPrefabGraphicsLogicFollowDoll);

engine::Vector3 AccessoryPrefabGraphicsLogicFollowDoll::Follow(engine::Vector3 from, engine::Vector3 to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float lengthFrom = std::hypot(from.x, from.z);
  const float lengthTo = std::hypot(to.x, to.z);
  const float length = lengthFrom + (lengthTo - lengthFrom) * t;
  // Without a direction to start from, the figure takes the rest direction.
  if (lengthFrom <= 0.0f || lengthTo <= 0.0f) {
    const engine::Vector3 dir = lengthTo > 0.0f ? engine::Vector3(to.x / lengthTo, 0, to.z / lengthTo) : engine::Vector3();
    return {dir.x * length, 0.0f, dir.z * length};
  }
  const float a = std::atan2(from.z, from.x);
  // Two atan2 angles can differ by almost a full turn: from 170 to -170 degrees gives -340, which
  // the loops bring to +20.
  float delta = std::atan2(to.z, to.x) - a;
  // The shorter way round.
  while (delta > std::numbers::pi_v<float>) delta -= 2.0f * std::numbers::pi_v<float>;
  while (delta < -std::numbers::pi_v<float>) delta += 2.0f * std::numbers::pi_v<float>;
  const float angle = a + delta * t;
  return {std::cos(angle) * length, 0.0f, std::sin(angle) * length};
}

void AccessoryPrefabGraphicsLogicFollowDoll::Start() {
  if (engine::Transform* figure = graphicsGOTransform.Get()) lastPostionWS = figure->position();
}

void AccessoryPrefabGraphicsLogicFollowDoll::LateUpdate() {
  AccessoryView* view = accessoryView.Get();
  engine::Transform* viewNode = view ? view->transform() : nullptr;
  engine::Transform* socket = viewNode ? viewNode->parent() : nullptr;
  engine::Transform* figure = graphicsGOTransform.Get();
  // The record stays as it is, so following resumes from the old place once a socket is there.
  if (!socket || !figure) return;
  const engine::Vector3 p = socket->position();
  const engine::Vector3 l = lastPostionWS;
  const engine::Vector3 q = transform()->position();
  const engine::Vector3 step = Follow({l.x - p.x, 0.0f, l.z - p.z}, {q.x - p.x, 0.0f, q.z - p.z}, engine::Time::deltaTime() * followSpeed);
  // Half of the height gap closes each frame, whatever the frame's length. The sine is added to
  // that running average, so the swing can approach twice the amplitude.
  const float y = (l.y + q.y) / 2.0f + verticalSinMoveLoopAmplitude * std::sin(engine::Time::unscaledTime() * verticalSinMoveLoopFrequency);
  lastPostionWS = {p.x + step.x, y, p.z + step.z};
  figure->position(lastPostionWS);
  figure->rotation(transform()->rotation());
}
