#pragma once
// Whether this run holds the benchmarks to their speed goals. The test command runs every
// benchmark once, briefly, beside its tests on a busy machine, to see that each still builds and
// that its checks of what it measured (the rows built, the replies read, a battle resumed) pass;
// there a time says nothing of the code, and CLIENT_BENCH_SPEED_GOALS=off sets the goals aside.
// scripts/bench, which measures, holds them.
#include <cstdlib>
#include <string_view>

namespace benchgoals {

inline bool SpeedGoalsHeld() {
  const char* v = std::getenv("CLIENT_BENCH_SPEED_GOALS");
  return !v || std::string_view(v) != "off";
}

}  // namespace benchgoals
