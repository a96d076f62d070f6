#pragma once
// The components of one type on every object of the loaded scenes and the surviving objects,
// inactive ones too, in the order GameObject::FindObjectsOfType gives them. The list is gathered
// again only after the hierarchy has changed (objects or components added, moved or removed,
// scenes loaded or unloaded), so a system that looks for its components every frame walks the
// objects only when there is something new to find. Callers skip what is not active and enabled,
// as they do with a walk of the active objects. Only engine sources include this header.
#include <cstdint>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/ObjectRegistry.h"

namespace engine::detail {

template <class T>
const std::vector<T*>& KeptObjectsOfType() {
  static uint64_t gathered = ~uint64_t{0};
  static std::vector<T*> all;
  if (gathered != HierarchyVersion()) {
    all = GameObject::FindObjectsOfType<T>(true);
    gathered = HierarchyVersion();
  }
  return all;
}

}  // namespace engine::detail
