#pragma once

#include <atomic>
#include <cstddef>

namespace engine {

// Counts the live objects of a class. A member of this type is made, copied and destroyed with
// each object that holds it, so a caller that would search every scene for such an object can
// skip the search while none exists.
template <class Tag>
class LiveCount {
 public:
  LiveCount() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
  LiveCount(const LiveCount&) noexcept : LiveCount() {}
  LiveCount& operator=(const LiveCount&) noexcept { return *this; }
  ~LiveCount() { count_.fetch_sub(1, std::memory_order_relaxed); }

  static size_t Count() noexcept { return count_.load(std::memory_order_relaxed); }

 private:
  static inline std::atomic<size_t> count_{0};
};

}  // namespace engine
