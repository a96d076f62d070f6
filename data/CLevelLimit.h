#pragma once
// Unit level limits written as texts: empty (no limit), a whole number n (at least n), or a range
// "a ~ b" of two numbers in either order.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/RecordFields.h"

class CSON;

class CLevelLimit {
 public:
  std::string Level;
  std::string SkillLevel;
  std::string Passive1Level;
  std::string Passive2Level;
  std::string DefenseLevel;
  std::string BreakLevel;

  // Only the unit level decides whether a limit is written at all.
  bool Defined() const { return !Level.empty(); }
  bool Available(int32_t level, int32_t skillLevel, int32_t passive1Level, int32_t passive2Level, int32_t defenseLevel,
                 int32_t breakLevel) const;
  // The levels of a battle unit's status object ("Level" ... each 1 when missing, "BreakLevel" 0).
  bool Available(const CSON& unitStatus) const;
  static bool CheckLevel(std::string_view condition, int32_t level);

  static constexpr auto Fields() {
    using L = CLevelLimit;
    return record::FieldList{CLIENT_FIELD(L, Level), CLIENT_FIELD(L, SkillLevel),
                      CLIENT_FIELD(L, Passive1Level), CLIENT_FIELD(L, Passive2Level),
                      CLIENT_FIELD(L, DefenseLevel), CLIENT_FIELD(L, BreakLevel)};
  }
};
