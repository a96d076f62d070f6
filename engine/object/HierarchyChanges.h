#pragma once
// A count that grows with every change a walk of the objects would see: objects made, moved,
// reordered or destroyed, components added or removed, scenes made or unloaded. Code that looks
// for components by such a walk on many frames may keep what it found while the count stays the
// same (what it keeps is then still there, in the same order); activity and enabled states are
// not counted, so what it keeps is read for them afresh.
#include <cstdint>

namespace engine {

uint64_t HierarchyChangeCount();

}  // namespace engine
