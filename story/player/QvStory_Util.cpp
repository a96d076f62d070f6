/*
 * Waits on tweens, reads tint colours, and converts node positions to and from the local space of
 * a stage root found by walking up the parents, with both StagePosition overloads using the same
 * root so that a position read by one can be written back by the other.
 */
#include "story/player/QvStory_Util.h"

#include <algorithm>

#include "engine/base/ColorUtility.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/loop/YieldInstruction.h"

namespace qvstory {

// The tween is taken by value, so the coroutine keeps its own share of it across every yield.
engine::IEnumerator WaitTween(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
}

namespace {

bool CountsAsWhite(const engine::Color& c) {
  // Squared distance from opaque white. Alpha counts too, so transparent white (1, 1, 1, 0) gives
  // 1 and is not white, while one 8-bit step in a channel gives about 1.5e-5, still far above the
  // limit.
  const float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
  return d < 1e-10f;
}

engine::Color Read(const std::string& text) {
  engine::Color c = engine::Color::white();
  // Set again on failure, so the result does not depend on what the parser left in c.
  if (!engine::ColorUtility::TryParseHtmlString(text, c)) c = engine::Color::white();
  return c;
}

// The story root: the nearest ancestor named as the story object's root, else the top.
const engine::Transform* StageRoot(const engine::Transform* node) {
  const engine::Transform* at = node;
  // The topmost node ends the loop without a name check, since it is the answer either way.
  while (at && at->parent()) {
    if (at->gameObject() && at->gameObject()->name() == "Stage") return at;
    at = at->parent();
  }
  return at;
}

}  // namespace

engine::Color ReadTintColor(const std::string& id) {
  const engine::Color a = Read(id);
  const engine::Color b = Read("#" + id);
  // A failed parse also reads as white, so an id that is no colour with "#" in front falls through
  // to its bare form.
  if (!CountsAsWhite(b)) return b;
  if (!CountsAsWhite(a)) return a;
  return engine::Color::white();
}

engine::Vector3 StagePosition(const engine::Transform* node) {
  if (!node) return {};
  const engine::Transform* root = StageRoot(node);
  // A node that is its own root has no stage above it to measure in, so its local position stands
  // for the stage position.
  if (!root || root == node) return node->localPosition();
  return root->InverseTransformPoint(node->position());
}

void StagePosition(engine::Transform* node, engine::Vector3 stage) {
  if (!node) return;
  const engine::Transform* root = StageRoot(node);
  if (!root || root == node) {
    node->localPosition(stage);
    return;
  }
  node->position(root->TransformPoint(stage));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// t is not clamped: from 0 to 10, a t of 1.5 gives 15. Callers that need the range kept pass t
// through Clamp01 first.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
engine::Color LerpColor(engine::Color a, engine::Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace qvstory
