#pragma once
// The engine's profiler counters: named memory and render figures of the running process, read
// through a recorder that keeps its last sample, and the allocator's totals read directly.
#include <cstdint>
#include <string>

namespace engine {

enum class ProfilerCategory : int32_t { Memory = 0, Render = 1 };

class ProfilerRecorder {
 public:
  // Known names: "System Used Memory" (resident bytes), "Total Reserved Memory" and "Total Used
  // Memory" (the allocator's). "GC Reserved Memory" and "GC Used Memory" read 0 (there is no
  // collected heap), and so do "Gfx Used Memory", "Draw Calls Count" and "SetPass Calls Count":
  // the software picture has no device memory or draw calls. An unknown name reads 0 as well.
  static ProfilerRecorder StartNew(ProfilerCategory category, std::string name, int32_t capacity = 1);
  // Takes a new sample and returns it.
  int64_t LastValue();
  const std::string& name() const { return name_; }
  bool Valid() const { return valid_; }

 private:
  std::string name_;
  ProfilerCategory category_ = ProfilerCategory::Memory;
  int64_t last_ = 0;
  bool valid_ = false;
};

class Profiler {
 public:
  static int64_t GetTotalReservedMemoryLong();
  static int64_t GetTotalUnusedReservedMemoryLong();
  static int64_t GetTotalAllocatedMemoryLong();
};

}  // namespace engine
