/*
 * Keeps a count of living overrides, raised by both constructors and lowered by the destructor.
 */
#include "engine/ui/SortingOverride.h"

namespace engine {
namespace {
int32_t g_sortingOverridesAlive = 0;
}  // namespace

SortingOverride::SortingOverride() { ++g_sortingOverridesAlive; }
// Written out so that copies are counted; otherwise destroying a copy would lower a count it never
// raised.
SortingOverride::SortingOverride(const SortingOverride& other) : Cloneable(other), sortingOrder_(other.sortingOrder_) {
  ++g_sortingOverridesAlive;
}
SortingOverride::~SortingOverride() { --g_sortingOverridesAlive; }
int32_t SortingOverride::liveCount() { return g_sortingOverridesAlive; }

}  // namespace engine
