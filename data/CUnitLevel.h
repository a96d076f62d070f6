#pragma once
// The levels a unit was raised to. The data is authored within the ranges unit 1-200, skill and
// passives 1-5, break 0-10, extra star 0-4, defence 0-5; nothing clamps them here (the unit table
// clamps what it computes stats from).
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"
#include "engine/base/RecordFields.h"

class CUnitLevel : public CB_Database_UnitData::IUnitLevel, public ICSONReadiable {
 public:
  int32_t m_UnitLevel = 1;
  int32_t m_SkillLevel = 1;
  int32_t m_Passive1Level = 1;
  int32_t m_Passive2Level = 1;
  int32_t LevelBreak = 0;
  int32_t m_ExtraStarLevel = 0;
  int32_t m_FavorabilityLevel = 1;
  int32_t m_DefenseLevel = 1;

  CUnitLevel() = default;
  // The starting levels at that unit level.
  explicit CUnitLevel(int32_t unitLevel) : m_UnitLevel(unitLevel) {}
  CUnitLevel(int32_t unit, int32_t skill, int32_t passive1, int32_t passive2, int32_t breakLevel, int32_t extraStar,
             int32_t favorability, int32_t defense)
      : m_UnitLevel(unit), m_SkillLevel(skill), m_Passive1Level(passive1), m_Passive2Level(passive2),
        LevelBreak(breakLevel), m_ExtraStarLevel(extraStar), m_FavorabilityLevel(favorability), m_DefenseLevel(defense) {}
  CUnitLevel(const CUnitLevel&) = default;
  CUnitLevel& operator=(const CUnitLevel&) = default;

  int32_t UnitLevel() const override { return m_UnitLevel; }
  int32_t SkillLevel() const override { return m_SkillLevel; }
  int32_t Passive1Level() const override { return m_Passive1Level; }
  int32_t Passive2Level() const override { return m_Passive2Level; }
  int32_t BreakLevel() const override { return LevelBreak; }
  int32_t ExtraStarLevel() const override { return m_ExtraStarLevel; }
  int32_t FavorabilityLevel() const override { return m_FavorabilityLevel; }
  int32_t DefenseLevel() const override { return m_DefenseLevel; }
  void UnitLevel(int32_t v) { m_UnitLevel = v; }
  void SkillLevel(int32_t v) { m_SkillLevel = v; }
  void Passive1Level(int32_t v) { m_Passive1Level = v; }
  void Passive2Level(int32_t v) { m_Passive2Level = v; }
  void BreakLevel(int32_t v) { LevelBreak = v; }
  void ExtraStarLevel(int32_t v) { m_ExtraStarLevel = v; }
  void FavorabilityLevel(int32_t v) { m_FavorabilityLevel = v; }
  void DefenseLevel(int32_t v) { m_DefenseLevel = v; }

  // The eight keys, each at its starting value when missing or not a whole number.
  void FromCSON(CSON& cson) override;
  // The eight keys as integers, into the given object.
  void ToCSON(CSON& cson) override;
  CUnitLevel Clone() const { return *this; }

  friend bool operator==(const CUnitLevel& a, const CUnitLevel& b) {
    return a.m_UnitLevel == b.m_UnitLevel && a.m_SkillLevel == b.m_SkillLevel && a.m_Passive1Level == b.m_Passive1Level &&
           a.m_Passive2Level == b.m_Passive2Level && a.LevelBreak == b.LevelBreak &&
           a.m_ExtraStarLevel == b.m_ExtraStarLevel && a.m_FavorabilityLevel == b.m_FavorabilityLevel &&
           a.m_DefenseLevel == b.m_DefenseLevel;
  }
  bool Equals(const CUnitLevel& other) const { return *this == other; }
  // h = unit level, then h = (h x 397) ^ level for the other seven in order, wrapping in 32 bits.
  int32_t GetHashCode() const {
    uint32_t h = static_cast<uint32_t>(m_UnitLevel);
    for (int32_t v : {m_SkillLevel, m_Passive1Level, m_Passive2Level, LevelBreak, m_ExtraStarLevel, m_FavorabilityLevel,
                      m_DefenseLevel})
      h = (h * 397u) ^ static_cast<uint32_t>(v);
    return static_cast<int32_t>(h);
  }

  static constexpr auto Fields() {
    using L = CUnitLevel;
    return record::FieldList{CLIENT_FIELD(L, m_UnitLevel).Key("Level").Number(1),
                      CLIENT_FIELD(L, m_SkillLevel).Key("SkillLevel").Number(2),
                      CLIENT_FIELD(L, m_Passive1Level).Key("Passive1Level").Number(3),
                      CLIENT_FIELD(L, m_Passive2Level).Key("Passive2Level").Number(4),
                      CLIENT_FIELD(L, LevelBreak).Key("BreakLevel").Number(5),
                      CLIENT_FIELD(L, m_ExtraStarLevel).Key("ExtraStarLevel").Number(6),
                      CLIENT_FIELD(L, m_FavorabilityLevel).Key("FavorabilityLevel").Number(7),
                      CLIENT_FIELD(L, m_DefenseLevel).Key("DefenseLevel").Number(8)};
  }
};

template <>
struct std::hash<CUnitLevel> {
  size_t operator()(const CUnitLevel& l) const { return static_cast<size_t>(static_cast<uint32_t>(l.GetHashCode())); }
};
