/*
 * Keeps the running tweens in one shared state and advances them once per Update. Tweens added
 * while an update runs wait in a joining list and move to the active list when it ends, together
 * with the removal of dead tweens and sequence children. Kills and queries look at both lists, so
 * a tween made moments ago by a handler is found too.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"

namespace engine {
namespace {

struct State {
  std::vector<std::shared_ptr<Tween>> active;
  std::vector<std::shared_ptr<Tween>> joining;  // made during an update
  bool updating = false;
};
// Built on first use, so it doesn't depend on the order in which static objects are initialized.
State& S() {
  static State s;
  return s;
}

template <class F>
int32_t KillWhere(bool complete, F match) {
  int32_t n = 0;
  // A copy: handlers run by a kill may make or kill tweens.
  auto all = S().active;
  all.insert(all.end(), S().joining.begin(), S().joining.end());
  for (auto& t : all) {
    // Tested at its turn, since the handler of an earlier kill may have ended this tween already.
    if (t->IsActive() && match(*t)) {
      t->Kill(complete);
      ++n;
    }
  }
  return n;
}

}  // namespace

void TweenManager::Add(const std::shared_ptr<Tween>& tween) {
  if (!tween) return;
  (S().updating ? S().joining : S().active).push_back(tween);
}

std::shared_ptr<Sequence> TweenManager::CreateSequence() {
  auto s = std::make_shared<Sequence>();
  Add(s);
  return s;
}

int32_t TweenManager::Kill(const Object* target, bool complete) {
  // A null would match the tweens that have no target.
  if (!target) return 0;
  return KillWhere(complete, [target](const Tween& t) { return t.target() == target; });
}
int32_t TweenManager::Kill(const std::string& id, bool complete) {
  return KillWhere(complete, [&id](const Tween& t) { return t.id() == id; });
}
int32_t TweenManager::KillAll(bool complete) {
  return KillWhere(complete, [](const Tween&) { return true; });
}

bool TweenManager::IsTweening(const Object* target) {
  for (auto* list : {&S().active, &S().joining})
    for (auto& t : *list)
      if (t->IsActive() && t->IsPlaying() && t->target() == target) return true;
  return false;
}

// Paused tweens count here, while IsTweening ignores them.
int32_t TweenManager::TotalActiveTweens() {
  int32_t n = 0;
  for (auto* list : {&S().active, &S().joining})
    for (auto& t : *list)
      if (t->IsActive() && !t->inSequence_) ++n;
  return n;
}

void TweenManager::Update() { Update(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  State& s = S();
  s.updating = true;
  for (size_t i = 0; i < s.active.size(); ++i) {
    Tween* t = s.active[i].get();
    // Its sequence moves it through GotoAt; advancing it here too would move it twice.
    if (t->inSequence_) continue;
    try {
      t->Advance(scaledDelta, unscaledDelta);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("tween handler: ") + e.what());
      // A tween whose handler throws is stopped without completing, and the loop goes on with the
      // next one.
      t->Kill(false);
    } catch (...) {
      Debug::LogException("tween handler: unknown exception");
      t->Kill(false);
    }
  }
  s.updating = false;
  // Dropping a child from the list doesn't destroy it, because its sequence holds a shared pointer
  // to it.
  std::erase_if(s.active, [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->inSequence_; });
  for (auto& t : s.joining)
    if (t->IsActive() && !t->inSequence_) s.active.push_back(t);
  s.joining.clear();
}

void TweenManager::ResetForTests() {
  S().active.clear();
  S().joining.clear();
  S().updating = false;
}

namespace {
const ResetRegistry::Registration kReset_TweenManager{"engine.TweenManager", &TweenManager::ResetForTests};
}  // namespace

}  // namespace engine
