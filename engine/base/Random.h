#pragma once
// The engine's shared random generator (xorshift128), seedable so that tests are reproducible.
// The battle's own seeded generator is a separate object.
#include <cstdint>

namespace engine {

class Random {
 public:
  struct State {
    uint32_t s0, s1, s2, s3;
  };

  static void InitState(int32_t seed);
  static State state();
  static void state(State s);

  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty. With the
  // bounds reversed the result lies in (maxExclusive, minInclusive].
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float value();

 private:
  static uint32_t NextU32();
};

}  // namespace engine
