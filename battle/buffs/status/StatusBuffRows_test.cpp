// The sample game's rows of the status buffs, read through the buff table: each makes the buff it
// names, and the texts they show come from the sample texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/buffs/status/CB_Buff_Erosion.h"
#include "battle/buffs/status/CB_Buff_Time.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CDatabase.h"
#include "data/CUnitLevel.h"
#include "data/SampleTestSupport.h"
#include "engine/object/GameObject.h"

namespace {

class StatusBuffRowsTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  }
  CB_UnitObject::UnitPtr Spawn(EB_Team team) {
    return manager->TrueWorldData()->SpawnUnit(unittest::Record(1000), nullptr, CGridVector(), CRotation(), team, -1, "");
  }
  // Attaches the row's buff by the type it names, with a copy of its parameters.
  static CB_UnitObject::BuffDataPtr AttachRow(const CB_UnitObject::UnitPtr& owner, const CB_UnitObject::UnitPtr& caster,
                                              const std::string& rowId) {
    auto row = CDatabase::Buff().GetData(rowId);
    EXPECT_TRUE(row && row->m_buffData) << rowId;
    if (!row || !row->m_buffData) return nullptr;
    auto params = row->m_buffData->Clone();
    return owner->AttachBuff(caster, params->GetString("Type", ""), params);
  }

  CB_Manager* manager = nullptr;
};

TEST_F(StatusBuffRowsTest, EachRowMakesTheBuffItNames) {
  for (const char* id : {"_Buff_ElectricDot", "_Buff_ErosionDot", "_Buff_Taunt", "_Buff_Haste", "_Buff_Slow",
                         "_Buff_Stealth", "_Buff_DelayDeductResistance", "_Buff_FireDot", "_Buff_WaterDot",
                         "_Buff_ToxicDot", "_Buff_Faint"}) {
    auto row = CDatabase::Buff().GetData(id);
    ASSERT_TRUE(row && row->m_buffData) << id;
    const std::string type = row->m_buffData->GetString("Type", "");
    auto buff = CB_Buff::Create(type);
    ASSERT_TRUE(buff) << id;
    EXPECT_EQ(buff->GetBuffClassName(), type) << id;
  }
}

// The stat rows the units' properties and the cards bring change the status they name by their
// percentage, read from the row as the buff table gives it: each row moves its status off the
// unit's own value, to just what the stat buff makes of the same keys.
TEST_F(StatusBuffRowsTest, EachStatRowChangesTheStatusItNamesByItsPercentage) {
  const struct {
    const char* row;
    const char* stat;
    int32_t percent;
  } cases[] = {
      {"_Buff_Passive01", "Int", 5},       {"_Buff_Passive02", "Def", 10},      {"_Buff_Passive03", "Res", 15},
      {"_Buff_Passive04", "HpMax", 20},    {"_Buff_PropertyFocus", "Str", 5},   {"_Buff_BreakBonus1", "HpMax", 5},
      {"_Buff_BreakBonus2", "HpMax", 10},  {"_Buff_DefenseStance", "Def", 5},   {"_Buff_StrUp", "Str", 15},
      {"_Buff_IntDown", "Int", -15},       {"_Buff_ArtifactDef", "Def", 10},
  };
  const CUnitLevel level(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto record = CDatabase::Unit().GetUnitDataWithLevel("_Enemy_Golem", &level);
    ASSERT_TRUE(record);
    auto unit = manager->TrueWorldData()->SpawnUnit(record, nullptr, CGridVector(), CRotation(), EB_Team::Enemy, -1, "");
    auto twin = manager->TrueWorldData()->SpawnUnit(CDatabase::Unit().GetUnitDataWithLevel("_Enemy_Golem", &level), nullptr,
                                                    CGridVector(), CRotation(), EB_Team::Enemy, -1, "");
    const int32_t before = unit->GetStatusInt(c.stat);
    ASSERT_GT(before, 0);
    AttachRow(unit, unit, c.row);
    auto flat = CSON::FromJSON(std::string(R"({"StatType":")") + c.stat + R"(","Percent":)" + std::to_string(c.percent) + "}");
    twin->AttachBuff(twin, "StatChangePercent", flat);
    EXPECT_NE(unit->GetStatusInt(c.stat), before) << "the row left " << c.stat << " as it was";
    EXPECT_EQ(unit->GetStatusInt(c.stat), twin->GetStatusInt(c.stat));
  }
}

TEST_F(StatusBuffRowsTest, APushBackRowBringsTheMarkerOfItsRowWithItsTexts) {
  auto owner = Spawn(EB_Team::Player1);
  auto enemy = Spawn(EB_Team::Enemy);
  owner->m_delay.m_delay(3);
  AttachRow(owner, enemy, "_Buff_Slow");
  EXPECT_EQ(owner->m_delay.m_delay(), 5);
  auto markers = CB_Buff::GetBuffOnUnit(*owner, "DelayDeductResistance");
  ASSERT_EQ(markers.size(), 1u);
  auto& marker = unittest::BuffOf<CB_Buff_DelayDeductResistance>(markers[0]);
  EXPECT_EQ(marker.GetNameText(), "Steadfast");
  EXPECT_EQ(marker.GetDescText(), "Enemies can delay this unit by 4 more.");
  for (int i = 0; i < 2; ++i) AttachRow(owner, enemy, "_Buff_Slow");
  EXPECT_EQ(owner->m_delay.m_delay(), 9);
  EXPECT_EQ(marker.GetDescText(), "Enemies can no longer delay this unit.");
}

TEST_F(StatusBuffRowsTest, ThreeErosionRowsCompleteOneErosion) {
  auto owner = Spawn(EB_Team::Enemy);
  auto first = AttachRow(owner, owner, "_Buff_ErosionDot");
  auto& erosion = unittest::BuffOf<CB_Buff_Erosion>(first);
  EXPECT_EQ(erosion.GetNameText(), "Pre-erosion");
  AttachRow(owner, owner, "_Buff_ErosionDot");
  AttachRow(owner, owner, "_Buff_ErosionDot");
  EXPECT_EQ(erosion.Stack(), 100);
  EXPECT_EQ(erosion.GetNameText(), "Erosion");
  EXPECT_FLOAT_EQ(owner->GetStatusFloat("DelayRecoverRate"), 0.5f);
}

}  // namespace
