// Unit level sets and unit battle records built from the sample game's unit rows through the
// game's own table readers: stats along the curves, texts, classes, the unit asset and the asset
// ids a record needs.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "data/SampleTestSupport.h"
#include "engine/base/Debug.h"

namespace {

// The record starts at level 7, so equality with the defaults shows that FromCSON resets missing
// keys instead of keeping old values.
TEST(UnitLevel, DefaultsTextFormAndHash) {
  CSON empty;
  CUnitLevel read(7);
  read.FromCSON(empty);
  EXPECT_EQ(read, CUnitLevel());
  EXPECT_EQ(read, CUnitLevel(1, 1, 1, 1, 0, 0, 1, 1));
  EXPECT_EQ(CUnitLevel(30).UnitLevel(), 30);
  EXPECT_EQ(CUnitLevel(30).SkillLevel(), 1);

  // Mostly distinct values reveal swapped arguments: the fifth must come back as "BreakLevel" 10
  // and the seventh as "FavorabilityLevel" 30.
  CUnitLevel level(200, 5, 5, 5, 10, 4, 30, 5);
  CSON written;
  level.ToCSON(written);
  EXPECT_EQ(written.GetInt("Level", 0), 200);
  EXPECT_EQ(written.GetInt("BreakLevel", 0), 10);
  EXPECT_EQ(written.GetInt("FavorabilityLevel", 0), 30);
  CUnitLevel back;
  back.FromCSON(written);
  EXPECT_EQ(back, level);
  // A key that is not a whole number reads as missing.
  written.SetString("SkillLevel", "five");
  // back still holds skill level 5 from the read before, so getting 1 means the unreadable text
  // was replaced by the default, not skipped.
  back.FromCSON(written);
  EXPECT_EQ(back.SkillLevel(), 1);
  // Through the record mapping too.
  CSON mapped;
  mapped.SetInt("Level", 40);
  EXPECT_EQ(CSON::ToObject<CUnitLevel>(mapped)->UnitLevel(), 40);

  // The literals pin the hash itself: a change to its formula or to the order of fields fails here
  // even if equal levels still hash alike.
  EXPECT_EQ(CUnitLevel().GetHashCode(), 608116740);
  EXPECT_EQ(level.GetHashCode(), 139047364);
  // If Clone shared state with its source, the new star level would reach both and they would
  // still compare equal.
  CUnitLevel copy = level.Clone();
  copy.ExtraStarLevel(3);
  EXPECT_FALSE(copy.Equals(level));
  EXPECT_NE(std::hash<CUnitLevel>{}(copy), std::hash<CUnitLevel>{}(level));
}

// Works on a bare record without sample data, so each value comes from the field defaults or from
// what the test sets.
TEST(UnitData, NewRecordDefaultsAndDerivedValues) {
  engine::LogCapture log;
  CB_UnitData unit;
  EXPECT_TRUE(unit.m_block && unit.m_spawnBlock && unit.m_targetable && unit.m_tickable && unit.m_queueable && unit.m_isUnit);
  EXPECT_FALSE(unit.m_hole);
  EXPECT_EQ(unit.m_baseDelay, 999);
  // 12 - 999 = -987: the default delay gives a negative speed, which is not clamped.
  EXPECT_EQ(unit.Speed(), -987);
  EXPECT_EQ(unit.m_hpMax, 1);
  EXPECT_FLOAT_EQ(unit.m_radius, 1.0f);
  ASSERT_TRUE(unit.m_param);
  EXPECT_EQ(unit.m_param->Count(), 0);
  // Rarity 1 would give -1 and is raised to 0; rarity 5 gives 5 - 2 = 3.
  unit.m_rarity = 1;
  EXPECT_EQ(unit.DefualtStar(), 0);
  unit.m_rarity = 5;
  EXPECT_EQ(unit.DefualtStar(), 3);
  // No "SpawnRadius" is set, so m_radius serves. Below, only the block radius gets a parameter,
  // which shows that the two keys are read separately.
  EXPECT_FLOAT_EQ(unit.m_spawnRadius().unit, 1.0f);
  unit.m_param->SetGridUnit("SpawnBlockRadius", CGridUnit(2.5f));
  EXPECT_FLOAT_EQ(unit.m_spawnBlockRadius().unit, 2.5f);

  unit.m_id = "_Unit_Nobody";
  // Has to run before m_class is filled, since only a unit without classes logs the error.
  EXPECT_EQ(unit.DefaultClass(), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "Class empty: _Unit_Nobody"), 1u);
  unit.m_class = {"Bow", "Player"};
  EXPECT_EQ(unit.DefaultClass(), "Bow");
  EXPECT_TRUE(unit.ContainClass("Player"));
  EXPECT_FALSE(unit.ContainClass("bow"));
  EXPECT_TRUE(unit.ContainClass(std::vector<std::string>{"Sword", "Bow"}));
  EXPECT_FALSE(unit.ContainClass(std::vector<std::string>{}));
  EXPECT_TRUE(unit.ContainClass(engine::SlimList<CompactString>{"Sword", "Bow"}));
  // One short name in the wrong case and one too long for inline storage, so the comparison is
  // tried on both forms of CompactString.
  EXPECT_FALSE(unit.ContainClass(engine::SlimList<CompactString>{"bow", "A class name past the inline size"}));
  EXPECT_FALSE(unit.ContainClass(engine::SlimList<CompactString>{}));
  // m_unitAssetId is still empty, so the answer is null without asking the database.
  EXPECT_EQ(unit.UnitAsset(), nullptr);

  // Stats the design data gives out of range come back to their defaults, each said once.
  unit.m_radius = std::nanf("");
  unit.m_moveDistance = -2.0f;
  unit.m_hpMax = -5;
  unit.m_magicalDefence = -1;
  unit.m_physicalAttackPower = 40;
  log.Clear();
  unit.KeepStatsInRange();
  EXPECT_FLOAT_EQ(unit.m_radius, 1.0f);
  EXPECT_FLOAT_EQ(unit.m_moveDistance, 1.0f);
  EXPECT_EQ(unit.m_hpMax, 1);
  EXPECT_EQ(unit.m_magicalDefence, 0);
  EXPECT_EQ(unit.m_physicalAttackPower, 40);
  // Four fields were broken (radius, move distance, hit points, magical defence), so four lines;
  // the valid attack power of 40 adds none.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Unit _Unit_Nobody: "), 4u);
  EXPECT_EQ(log.Count(engine::LogType::Error, "m_magicalDefence -1"), 1u);
}

class SampleUnitTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, then the sample is loaded, so each test starts with the
    // tables filled.
    SampleFixture::SetUp();
    LoadSample();
  }
};

TEST_F(SampleUnitTest, StatsFollowTheCurvesAtEveryLevel) {
  // Aria's hit points run from 900 at level 1 to 7200 at level 100 in the design data.
  struct Case {
    // Levels past the ends of the curve take the nearest end: 150 reads like 100, and 0 and -3
    // read like 1.
    int32_t level;
    int32_t curveValue;
  } cases[] = {{1, 900}, {100, 7200}, {150, 7200}, {0, 900}, {-3, 900}};
  for (const auto& c : cases) {
    CUnitLevel level(c.level);
    auto unit = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", &level);
    ASSERT_TRUE(unit) << c.level;
    // The bonus is asked for the level as given, not the clamped one, so level 150 pairs the curve
    // value 7200 with the bonus of 150.
    const float bonus = CB_Database_UnitData::GetRarityBonus(c.level, 5);
    // The product is formed in float and then rounded down; rounding to nearest could give one
    // point more.
    EXPECT_EQ(unit->m_hpMax, static_cast<int32_t>(std::floor(bonus * static_cast<float>(c.curveValue)))) << c.level;
    EXPECT_EQ(unit->m_baseDelay, 9) << c.level;
    EXPECT_FLOAT_EQ(unit->m_moveDistance, 3.0f) << c.level;
    // Only the levels that reach the end of the curve, 100 and 150, give 10; the others give 0.
    EXPECT_EQ(unit->m_fireResistance, c.curveValue == 7200 ? 10 : 0) << c.level;
  }
}

TEST_F(SampleUnitTest, TextsClassesAssetAndAssetIds) {
  auto unit = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr);
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->m_name(), "Aria");
  EXPECT_EQ(unit->m_title(), "The Sword");
  EXPECT_EQ(unit->DefaultClass(), "Sword");
  EXPECT_FLOAT_EQ(unit->m_spawnRadius().unit, 0.8f);
  ASSERT_TRUE(unit->UnitAsset());
  EXPECT_EQ(unit->UnitAsset()->CircleThumbId, "circle_Unit_Aria");

  std::unordered_set<std::string> preview, battle;
  unit->GetAssetIds(EDependencyMode::PREVIEW, preview);
  // Compared as a whole set: a model, weapon or empty id slipping into PREVIEW would fail.
  EXPECT_EQ(preview, (std::unordered_set<std::string>{"circle_Unit_Aria", "quad_Unit_Aria"}));
  unit->GetAssetIds(EDependencyMode::BATTLE, battle);
  // BATTLE also brings weapons, buffs and clips, so only the ids that must be there are tested,
  // and then one that must not.
  for (const char* id : {"large_Unit_Aria", "queue_Unit_Aria", "voice_Unit_Aria", "_prefab_Unit_Aria", "full_Unit_Aria"})
    EXPECT_TRUE(battle.count(id)) << id;
  EXPECT_FALSE(battle.count("quad_Unit_Aria"));
  auto rows = unit->GetSubDatabaseRowIds();
  ASSERT_TRUE(rows);
  EXPECT_FALSE(rows->empty());

  // A new id drops the cached record.
  CB_UnitData copy = *unit;
  // The copy carries Aria's cached record along with the id it was looked up for; the mismatch
  // with the new id forces the lookup.
  copy.m_unitAssetId = "_ua_Unit_Bram";
  ASSERT_TRUE(copy.UnitAsset());
  EXPECT_EQ(copy.UnitAsset()->CircleThumbId, "circle_Unit_Bram");
  copy.m_unitAssetId = "";
  EXPECT_EQ(copy.UnitAsset(), nullptr);

  // A record whose unit the table does not have adds nothing and says so once.
  engine::LogCapture log;
  copy.m_id = "_Unit_Missing";
  std::unordered_set<std::string> none;
  copy.GetAssetIds(EDependencyMode::FULL, none);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(copy.GetSubDatabaseRowIds());
  // One line from GetAssetIds and one from GetSubDatabaseRowIds, each of which looks for the row
  // itself.
  EXPECT_EQ(log.Count(engine::LogType::Error, "dbUnit is null!"), 2u);
}

}  // namespace
