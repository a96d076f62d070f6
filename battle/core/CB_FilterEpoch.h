#pragma once
// A count that moves whenever anything a unit filter reads may have changed: a unit's kept status
// answers dropped or replaced, a unit's record replaced, a world's list of units changed or a world
// made. A filter's answer kept under one value of the count holds for as long as the count stands
// still, for the filters read nothing else.
#include <atomic>
#include <cstdint>

namespace CB_FilterEpoch {
inline std::atomic<uint64_t> count{1};
inline uint64_t Now() { return count.load(std::memory_order_relaxed); }
inline void Move() { count.fetch_add(1, std::memory_order_relaxed); }
}  // namespace CB_FilterEpoch
