/*
 * Holds eight levels as plain integers, hands them out through the IUnitLevel getters, and makes
 * the set usable as a key in unordered containers. Equality and the hash read the same eight
 * fields, and the std::hash specialization forwards to GetHashCode.
 */
#pragma once
// A unit's level set. Two sets are equal when all eight levels are.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "data/CB_Database_UnitData.h"

class CUnitLevel : public CB_Database_UnitData::IUnitLevel {
 public:
  // Break and extra star count from 0 by default, the other levels from 1.
  int32_t m_UnitLevel = 1;
  int32_t m_SkillLevel = 1;
  int32_t m_Passive1Level = 1;
  int32_t m_Passive2Level = 1;
  int32_t LevelBreak = 0;
  int32_t m_ExtraStarLevel = 0;
  int32_t m_FavorabilityLevel = 1;
  int32_t m_DefenseLevel = 1;

  CUnitLevel() = default;
  // All eight arguments are int32_t, so the compiler accepts swapped ones; their order is that of
  // the fields.
  CUnitLevel(int32_t unit, int32_t skill, int32_t passive1, int32_t passive2, int32_t breakLevel, int32_t extraStar,
             int32_t favorability, int32_t defense)
      : m_UnitLevel(unit), m_SkillLevel(skill), m_Passive1Level(passive1), m_Passive2Level(passive2),
        LevelBreak(breakLevel), m_ExtraStarLevel(extraStar), m_FavorabilityLevel(favorability), m_DefenseLevel(defense) {}

  int32_t UnitLevel() const override { return m_UnitLevel; }
  int32_t SkillLevel() const override { return m_SkillLevel; }
  int32_t Passive1Level() const override { return m_Passive1Level; }
  int32_t Passive2Level() const override { return m_Passive2Level; }
  int32_t BreakLevel() const override { return LevelBreak; }
  int32_t ExtraStarLevel() const override { return m_ExtraStarLevel; }
  int32_t FavorabilityLevel() const override { return m_FavorabilityLevel; }
  int32_t DefenseLevel() const override { return m_DefenseLevel; }

  friend bool operator==(const CUnitLevel& a, const CUnitLevel& b) {
    return a.m_UnitLevel == b.m_UnitLevel && a.m_SkillLevel == b.m_SkillLevel && a.m_Passive1Level == b.m_Passive1Level &&
           a.m_Passive2Level == b.m_Passive2Level && a.LevelBreak == b.LevelBreak &&
           a.m_ExtraStarLevel == b.m_ExtraStarLevel && a.m_FavorabilityLevel == b.m_FavorabilityLevel &&
           a.m_DefenseLevel == b.m_DefenseLevel;
  }
  // Must cover no field that equality ignores, or equal sets could hash differently. Each step
  // multiplies by 31, so the order of the levels matters; size_t overflow simply wraps. Where
  // std::hash returns the integer itself, unit level 1 makes the first step 17 * 31 + 1 = 528.
  size_t GetHashCode() const {
    size_t h = 17;
    for (int32_t v : {m_UnitLevel, m_SkillLevel, m_Passive1Level, m_Passive2Level, LevelBreak, m_ExtraStarLevel,
                      m_FavorabilityLevel, m_DefenseLevel})
      h = h * 31 + std::hash<int32_t>{}(v);
    return h;
  }
};

// The fields are public and mutable: changing one while the object is a key in a container breaks
// its lookup.
template <>
struct std::hash<CUnitLevel> {
  size_t operator()(const CUnitLevel& l) const { return l.GetHashCode(); }
};
