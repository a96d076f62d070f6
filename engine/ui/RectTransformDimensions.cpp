/*
 * Holds one shared list of watches and compares each active owner's rectangle size with the size
 * stored at its previous check, calling the handler when the two differ. Watch appends and Unwatch
 * only marks, while marked entries are erased at the end of CheckAll, so a handler can call either
 * during the walk without shifting the entries still to come.
 */
#include "engine/ui/RectTransformDimensions.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"

namespace engine {
namespace {

struct WatchEntry {
  int id = 0;
  Ref<Component> owner;
  std::optional<Vector2> last;
  std::function<void()> onChange;
  bool removed = false;
};

struct Watches {
  std::vector<WatchEntry> list;
  int nextId = 1;
};

Watches& State() {
  static Watches state;
  return state;
}

const ResetRegistry::Registration kReset_RectTransformDimensions{"engine.RectTransformDimensions", [] { State() = Watches{}; }};

}  // namespace

int RectTransformDimensions::Watch(Component* owner, std::function<void()> onChange) {
  Watches& s = State();
  const int id = s.nextId++;
  s.list.push_back(WatchEntry{id, Ref<Component>(owner), std::nullopt, std::move(onChange), false});
  return id;
}

void RectTransformDimensions::Unwatch(int id) {
  for (auto& w : State().list)
    if (w.id == id) w.removed = true;
}

void RectTransformDimensions::CheckAll() {
  Watches& s = State();
  // By index and up to the length at the start: a handler may watch or unwatch others.
  const size_t count = s.list.size();
  for (size_t i = 0; i < count && i < s.list.size(); ++i) {
    if (s.list[i].removed) continue;
    Component* owner = s.list[i].owner.Get();
    if (!owner) {
      s.list[i].removed = true;
      continue;
    }
    auto* rect = dynamic_cast<RectTransform*>(owner->transform());
    // The stored size is left alone while the object is inactive, so a change made meanwhile still
    // shows as a difference once it is active again.
    if (!rect || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) continue;
    const Vector2 size = rect->rect().size();
    const bool changed = s.list[i].last && !(*s.list[i].last == size);
    s.list[i].last = size;
    if (changed && s.list[i].onChange) {
      // Run from a copy: a handler that calls Watch can make the vector reallocate, which would
      // destroy the function while it is running.
      std::function<void()> handler = s.list[i].onChange;
      handler();
    }
  }
  std::erase_if(s.list, [](const WatchEntry& w) { return w.removed; });
}

}  // namespace engine
