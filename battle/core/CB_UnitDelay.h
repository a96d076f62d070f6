#pragma once
// A unit's place on the battle's time line: a delay in fine steps, and an offset that breaks ties
// between equal delays (lower goes first). Offsets live in three bands: the plain band below
// 10000 that the queue sort hands out, the tail band 10000..19999 behind it and the head band
// -20000..-10001 ahead of it.
#include <compare>
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"

class CB_UnitDelay {
 public:
  static constexpr int32_t SUB_DELAY = 1800;

  struct State {
    int32_t m_fineDelay = 0;
    int32_t m_offset = 0;

    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, m_fineDelay).Number(1), CLIENT_FIELD(State, m_offset).Number(2)};
    }
  };

  int32_t m_fineDelay = 0;
  int32_t m_offset = 0;

  // Whole delay units, truncated toward zero.
  int32_t m_delay() const { return m_fineDelay / SUB_DELAY; }
  void m_delay(int32_t value) { m_fineDelay = value * SUB_DELAY; }

  void AtlerDelayToTail(int32_t delay) {
    m_fineDelay += delay * SUB_DELAY;
    m_offset = ((m_offset + TAIL) % TAIL) + TAIL;
  }
  void AtlerDelayToHead(int32_t delay) {
    m_fineDelay += delay * SUB_DELAY;
    m_offset = ((m_offset + TAIL) % TAIL) - 2 * TAIL;
  }

  int32_t CompareTo(const CB_UnitDelay& other) const {
    if (m_fineDelay != other.m_fineDelay) return m_fineDelay < other.m_fineDelay ? -1 : 1;
    if (m_offset != other.m_offset) return m_offset < other.m_offset ? -1 : 1;
    return 0;
  }
  bool Equals(const CB_UnitDelay& other) const { return *this == other; }
  bool operator==(const CB_UnitDelay&) const = default;

  State GetCurrentState() const { return State{m_fineDelay, m_offset}; }
  void ResumeState(const State& state) {
    m_fineDelay = state.m_fineDelay;
    m_offset = state.m_offset;
  }

 private:
  static constexpr int32_t TAIL = 10000;
};
