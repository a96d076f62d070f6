/*
 * Scripted components pass their coroutine and enabled-state requests to the World's scheduler and
 * object registry, while the destructor cuts both ties.
 */
#include "engine/object/MonoBehaviour.h"

#include <algorithm>

#include "engine/object/World.h"

namespace engine {

MonoBehaviour::MonoBehaviour() = default;

// Only the Behaviour part is copied; the other members take their header defaults, so the copy
// holds no registry slot.
MonoBehaviour::MonoBehaviour(const MonoBehaviour& other) : Behaviour(other) {}

MonoBehaviour::~MonoBehaviour() {
  // Handles may keep a state alive after its component, so it must not point back here.
  for (auto& s : coroutines_) {
    s->owner = nullptr;
    s->done = true;
    s->stack.clear();
  }
  if (slot_ != static_cast<size_t>(-1)) detail::World::Get().objects().Unregister(this);
}

Coroutine MonoBehaviour::StartCoroutine(IEnumerator routine) {
  return detail::World::Get().tasks().Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(const Coroutine& handle) {
  auto& state = handle.state();
  if (!state || state->owner != this) return;
  detail::World::Get().tasks().Stop(state);
}

void MonoBehaviour::StopCoroutine(const IEnumerator& routine) {
  if (!routine) return;
  // Iterating a copy keeps the loop valid even if Stop changes coroutines_.
  auto list = coroutines_;
  for (auto& s : list)
    if (s->root == routine) detail::World::Get().tasks().Stop(s);
}

void MonoBehaviour::StopAllCoroutines() { detail::World::Get().tasks().StopAll(this); }

void MonoBehaviour::EnabledChanged(bool nowEnabled) { detail::World::Get().objects().SetEnabled(this, nowEnabled); }

}  // namespace engine
