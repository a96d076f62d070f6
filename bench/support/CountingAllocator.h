#pragma once
// Every allocation of a benchmark program that links CountingAllocator.cpp is counted, so a
// benchmark can show how many a step makes.
#include <cstdint>

namespace benchsupport {
int64_t Allocations();
}  // namespace benchsupport
