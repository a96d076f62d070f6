// Level buffs over the sample game's unit table: the level set a unit is rebuilt at, its hit
// points afterwards, and that the buffs leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "battle/buffs/status/CB_Buff_Level.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CDatabase.h"
#include "data/SampleTestSupport.h"
#include "engine/object/GameObject.h"

namespace {

using unittest::Params;

// Gives each test the sample tables and a battle manager, so units come from the design data at a
// chosen level instead of from hand-made records.
class LevelBuffTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    // The tables have to be loaded before a test looks up its first unit record.
    LoadSample();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  }

  // Returns a unit carrying the record for the given levels with its hit points at the maximum, so
  // a test that needs a wounded unit lowers them itself.
  CB_UnitObject::UnitPtr SpawnAt(const CUnitLevel& level) {
    auto record = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", &level);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return a unit.
    EXPECT_TRUE(record);
    auto unit = manager->TrueWorldData()->SpawnUnit(record, nullptr, CGridVector(), CRotation(), EB_Team::Player1, -1, "");
    unit->ReplaceUnitData(record);
    unit->m_hp = unit->GetStatusInt("HpMax");
    return unit;
  }

  // Reads the maximum straight from the design data, which keeps the expected values independent
  // of the buff and of the unit's statuses.
  static int32_t HpMaxAt(const CUnitLevel& level) {
    return CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", &level)->m_hpMax;
  }

  CB_Manager* manager = nullptr;
};

struct HpCase {
  const char* name;
  const char* params;
  // The hit points after the rebuild: full, half of the new maximum rounded up, or unchanged.
  enum { Full, Half, Same } expect;
};

class LevelChangeHp : public LevelBuffTest, public ::testing::WithParamInterface<HpCase> {};

TEST_P(LevelChangeHp, RebuildsAtTheRaisedLevelAndAppliesTheHitPointRule) {
  const HpCase& c = GetParam();
  auto unit = SpawnAt(CUnitLevel(30));
  // Integer division drops the half of an odd maximum: 101 would give 50. That is why the fraction
  // below is worked out from this value and not taken as 0.5.
  const int32_t before = unit->GetStatusInt("HpMax") / 2;
  unit->m_hp = before;
  unit->AttachBuff(unit, "LevelChange", Params(c.params));
  EXPECT_EQ(unit->unitData->m_level.m_UnitLevel, 35) << c.name;
  EXPECT_EQ(unit->GetStatusInt("Level"), 35) << c.name;
  const int32_t hpMax = HpMaxAt(CUnitLevel(35));
  // If both levels had the same maximum, keeping the fraction and leaving the hit points alone
  // could give the same number and the rows would prove little.
  ASSERT_GT(hpMax, HpMaxAt(CUnitLevel(30)));
  EXPECT_EQ(unit->GetStatusInt("HpMax"), hpMax) << c.name;
  const float half = static_cast<float>(before) / static_cast<float>(HpMaxAt(CUnitLevel(30)));
  // Half repeats the float arithmetic and the rounding up of Rebuild, so the two agree to the last
  // hit point.
  const int32_t expected = c.expect == HpCase::Full   ? hpMax
                           : c.expect == HpCase::Half ? static_cast<int32_t>(std::ceil(half * static_cast<float>(hpMax)))
                                                      : before;
  EXPECT_EQ(unit->m_hp, expected) << c.name;
  // The buff detaches inside its own attach, so none is left once AttachBuff returns.
  EXPECT_EQ(CB_Buff::GetBuffCount(*unit, "LevelChange"), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Level, LevelChangeHp, ::testing::Values(
    HpCase{"DefaultHealsFull", R"({"UnitLevel":5})", HpCase::Full},
    HpCase{"KeepsTheFraction", R"({"UnitLevel":5,"HealFullHp":false,"KeepHpPercent":true})", HpCase::Half},
    HpCase{"LeavesTheHitPoints", R"({"UnitLevel":5,"HealFullHp":false})", HpCase::Same}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelBuffTest, OnlyThePresentAmountsChangeTheLevels) {
  auto unit = SpawnAt(CUnitLevel(12, 3, 2, 1, 1, 0, 1, 1));
  // Copied from the spawned unit, so the five levels without a key must come through the rebuild
  // unchanged.
  CUnitLevel expected = unit->unitData->m_level;
  expected.m_SkillLevel += 1;
  expected.LevelBreak += 2;
  expected.m_ExtraStarLevel += 1;
  unit->AttachBuff(unit, "LevelChange", Params(R"({"SkillLevel":1,"BreakLevel":2,"ExtraStarLevel":1})"));
  EXPECT_EQ(unit->unitData->m_level, expected);
  EXPECT_EQ(unit->GetStatusInt("BreakLevel"), expected.LevelBreak);
}

TEST_F(LevelBuffTest, SetLevelWithoutKeysRebuildsAtTheStartingLevels) {
  // All eight levels lie above their starting values, so one left over from the old set would be
  // noticed.
  auto unit = SpawnAt(CUnitLevel(40, 3, 3, 3, 5, 2, 4, 3));
  unit->AttachBuff(unit, "SetLevel", Params(R"({})"));
  EXPECT_EQ(unit->unitData->m_level, CUnitLevel(1, 1, 1, 1, 0, 0, 1, 1));
  // No hit-point key is given, so the default heal fills the unit to the level 1 maximum.
  EXPECT_EQ(unit->m_hp, HpMaxAt(CUnitLevel(1)));
  // SetLevel reads the unit level from "Level", while LevelChange uses "UnitLevel". The levels not
  // named here go back to their starting values.
  unit->AttachBuff(unit, "SetLevel", Params(R"({"Level":20,"BreakLevel":1})"));
  EXPECT_EQ(unit->unitData->m_level, CUnitLevel(20, 1, 1, 1, 1, 0, 1, 1));
  EXPECT_EQ(CB_Buff::GetBuffCount(*unit, "SetLevel"), 0);
}

TEST_F(LevelBuffTest, APreviewCopyNeverCarriesALevelChange) {
  // Created by name without a unit, as the answer for these modes depends on the class and the
  // mode alone.
  auto buff = CB_Buff::Create("LevelChange");
  EXPECT_FALSE(buff->IsCloneOnUnit(EUnitCloneMode::MOCK));
  EXPECT_TRUE(buff->IsCloneOnUnit(EUnitCloneMode::NORMAL));
  EXPECT_TRUE(CB_Buff::Create("SetLevel")->IsCloneOnUnit(EUnitCloneMode::MOCK));
}

}  // namespace
