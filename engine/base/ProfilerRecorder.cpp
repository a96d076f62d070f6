/*
 * Reads memory figures afresh on every request: resident size from the kernel, the other totals
 * from glibc's allocator. A recorder picks its source by name and keeps the last sample.
 */
#include "engine/base/ProfilerRecorder.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace engine {
namespace {
int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The second number of statm is the resident size in pages, hence the multiplication by the
    // page size; a failed open or read yields 0.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<int64_t>(resident) * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}
}  // namespace

ProfilerRecorder ProfilerRecorder::StartNew(ProfilerCategory category, std::string name, int32_t) {
  ProfilerRecorder r;
  r.category_ = category;
  r.name_ = std::move(name);
  r.valid_ = true;
  return r;
}

int64_t ProfilerRecorder::LastValue() {
  if (name_ == "System Used Memory") last_ = ResidentBytes();
  else if (name_ == "Total Reserved Memory") last_ = Profiler::GetTotalReservedMemoryLong();
  else if (name_ == "Total Used Memory") last_ = Profiler::GetTotalAllocatedMemoryLong();
  else last_ = 0;
  return last_;
}

int64_t Profiler::GetTotalReservedMemoryLong() {
  const struct mallinfo2 info = mallinfo2();
  // Blocks mapped on their own (hblkhd) are not part of arena, so they are added here and to the
  // allocated total, and cancel out in the unused figure.
  return static_cast<int64_t>(info.arena + info.hblkhd);
}

int64_t Profiler::GetTotalAllocatedMemoryLong() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

int64_t Profiler::GetTotalUnusedReservedMemoryLong() {
  return GetTotalReservedMemoryLong() - GetTotalAllocatedMemoryLong();
}

}  // namespace engine
