/*
 * Keeps the addresses of task frames that have started and not completed, so that those left
 * suspended can be destroyed together.
 */
#include "engine/loop/Task.h"

#include <unordered_set>
#include <vector>

namespace engine::detail {

namespace {
std::unordered_set<void*>& Frames() {
  static std::unordered_set<void*> frames;
  return frames;
}
}  // namespace

void RegisterTaskFrame(std::coroutine_handle<> h) { Frames().insert(h.address()); }

void UnregisterTaskFrame(std::coroutine_handle<> h) { Frames().erase(h.address()); }

void DestroyAbandonedTaskFrames() {
  std::vector<void*> frames(Frames().begin(), Frames().end());
  // The set is copied and emptied first, because destroying a frame runs the destructors of its
  // locals, and these may change the set.
  Frames().clear();
  for (void* f : frames) std::coroutine_handle<>::from_address(f).destroy();
}

}  // namespace engine::detail
