/*
 * Draws from one state shared by the whole process, seeded from the clock on first use unless
 * InitState or state(s) replaces it. Each draw advances it, so repeating a sequence takes the same
 * seed and the same order of calls.
 */
#include "engine/base/Random.h"

#include <chrono>

namespace engine {
namespace {

Random::State Seeded(int32_t seed) {
  Random::State s{};
  s.s0 = static_cast<uint32_t>(seed);
  // The + 1 keeps the state from being all zero, where xorshift would stay: seed 0 gives s1 = 1.
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Random::State& G() {
  static Random::State s = Seeded(static_cast<int32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff));
  return s;
}

}  // namespace

void Random::InitState(int32_t seed) { G() = Seeded(seed); }
Random::State Random::state() { return G(); }
void Random::state(State s) { G() = s; }

uint32_t Random::NextU32() {
  State& s = G();
  uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  // Returns without a draw, and keeps the span below from being 0 in the remainder.
  if (minInclusive == maxExclusive) return minInclusive;
  if (minInclusive < maxExclusive) {
    // Subtracted in 64 bits, as the distance between two int32_t bounds can overflow 32. Range(-2,
    // 3) has span 5 and gives -2 to 2; reversed, Range(3, -2) counts down from 3 to -1.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + NextU32() % span);
  }
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(minInclusive) - maxExclusive);
  return static_cast<int32_t>(static_cast<int64_t>(minInclusive) - NextU32() % span);
}

float Random::value() {
  // 23 random bits over 2^23 - 1 gives both ends of [0, 1].
  return static_cast<float>(NextU32() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
  float t = value();
  return minInclusive * (1.0f - t) + maxInclusive * t;
}

}  // namespace engine
