/*
 * Works on Transform hierarchies: resets local values, sets layers, builds name paths and destroys
 * large trees in batches. The coroutine hands the root's children, last first, to the recursive
 * DestoryAsync, which spends a budget of objects and returns the rest. When the budget runs out,
 * the elapsed time decides whether oFull grows and another batch follows at once, or oFull shrinks
 * and the coroutine waits a frame.
 */
#include "core/math/CTransformExtension.h"

#include <algorithm>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/loop/Time.h"

int32_t CTransformExtension::oFull = 300;

void CTransformExtension::Reset(engine::Transform* transform) {
  if (!transform) return;
  transform->localPosition(engine::Vector3::zero());
  transform->localRotation(engine::Quaternion::identity());
  transform->localScale(engine::Vector3::one());
}

void CTransformExtension::SetLayer(engine::Transform* transform, int32_t layer) {
  if (!transform) return;
  transform->gameObject()->layer(layer);
  for (int i = 0; i < transform->childCount(); ++i) SetLayer(transform->GetChild(i), layer);
}

void GameObjectExtension::SetLayerRecursively(engine::GameObject* gameObject, int32_t layer) {
  if (gameObject) CTransformExtension::SetLayer(gameObject->transform(), layer);
}

std::string CTransformExtension::GetPath(const engine::Transform* transform) {
  std::vector<const engine::Transform*> chain;
  for (const engine::Transform* t = transform; t; t = t->parent()) chain.push_back(t);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += "/";
    path += (*it)->gameObject()->name();
  }
  return path;
}

int32_t CTransformExtension::DestoryAsync(engine::Transform* transform, int32_t count) {
  // Destruction is deferred to the end of the frame, so a repeated pass meets the objects it
  // already asked for; spending budget on them again would let a frame never finish its work.
  if (!transform || transform->gameObject()->IsPendingDestroy()) return count;
  for (int i = 0; i < transform->childCount(); ++i) {
    count = DestoryAsync(transform->GetChild(i), count);
    // Leaving here keeps the parent for a later pass: with a budget of 2 and two children, both
    // children go and the parent stays.
    if (count < 1) return 0;
  }
  engine::Object::Destroy(transform->gameObject());
  return count - 1;
}

engine::IEnumerator CTransformExtension::DestoryAsync(engine::GameObject* gameObject) {
  engine::Ref<engine::GameObject> target(gameObject);
  if (!target) co_return;
  target->SetActive(false);
  int32_t budget = oFull;
  int32_t n = target->transform()->childCount();
  double start = engine::Time::realtimeSinceStartupAsDouble();
  const int32_t fps = engine::Application::targetFrameRate();
  // Whole milliseconds: 60 fps gives 800 / 60 = 13, about four fifths of the frame, and a rate of
  // -1 gives -800, which any batch exceeds.
  const int64_t frameBudgetMs = fps == 0 ? 0 : 800 / fps;

  for (;;) {
    while (n > 0) {
      --n;
      budget = DestoryAsync(target->transform()->GetChild(n), budget);
      if (budget == 0) break;
    }
    if (budget > 0) {
      engine::Debug::Log("Destory Pre Frame: " + std::to_string(oFull));
      engine::Object::Destroy(target.Get());
      co_return;
    }
    const auto elapsedMs = static_cast<int64_t>((engine::Time::realtimeSinceStartupAsDouble() - start) * 1000.0);
    if (elapsedMs <= frameBudgetMs) {
      oFull += 10;
    } else {
      // Never below one step: a batch of nothing would never finish the hierarchy.
      oFull = std::max(oFull - 10, 10);
      co_yield nullptr;
      // Destroyed from outside while waiting: nothing is left to do.
      if (!target) co_return;
      // Only a wait restarts the clock, so batches run within one frame add up against the same
      // limit.
      start = engine::Time::realtimeSinceStartupAsDouble();
    }
    budget = oFull;
    // Counting starts over because the last child reached may be only partly requested; objects
    // already pending cost nothing.
    n = target->transform()->childCount();
  }
}
