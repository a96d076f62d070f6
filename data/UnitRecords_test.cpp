// Unit records at a level: bonuses, clamps, filtered skills, the shared cache and accessories.
#include <gtest/gtest.h>

#include "data/CB_UnitData.h"
#include "data/CUnitReader.h"
#include "data/SampleTestSupport.h"

namespace {

using tabletest::Yaml;
using U = CB_Database_UnitData;

class UnitRecordsTest : public tabletest::SampleFixture {
 protected:
  CDatabase::CDatabase_Unit& Units() { return CDatabase::Unit(); }
  static CUnitLevel Level(int32_t unit, int32_t skill = 1, int32_t breakLevel = 0, int32_t extraStar = 0, int32_t defense = 1) {
    return CUnitLevel(unit, skill, 1, 1, breakLevel, extraStar, 1, defense);
  }
  // The ids of skill entries ("Id") or of buff descriptions ("BuffId").
  static std::vector<std::string> Ids(const CSON& array, const char* key = "Id") {
    std::vector<std::string> ids;
    for (const auto& e : array.Elements()) ids.push_back(e->Object()->GetString(key, ""));
    return ids;
  }
};

TEST_F(UnitRecordsTest, RarityBreakAndStarBonuses) {
  struct Case {
    float value, expected;
  } cases[] = {
      {U::GetRarityBonus(0, 5), 1.30f},   {U::GetRarityBonus(100, 5), 1.05f}, {U::GetRarityBonus(150, 5), 1.05f},
      {U::GetRarityBonus(50, 5), 1.175f}, {U::GetRarityBonus(100, 4), 0.97f}, {U::GetRarityBonus(50, 2), 1.0f},
      {U::GetRarityBonus(50, 6), 1.0f},   {U::GetBreakLevelBonus(10), 1.1f},  {U::GetBreakLevelBonus(11), 0.0f},
      {U::GetExtraStarBonus(4), 1.18f},   {U::GetExtraStarBonus(-1), 0.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-6);
}

TEST_F(UnitRecordsTest, StatsAtLevelBreakRarityAndStar) {
  // The worked value: hp 1000 at the level, rarity 4 at level 100, break 10, extra star 4.
  auto row = std::make_shared<U>();
  row->m_id = "_Unit_Test";
  row->m_rarity = 4;
  row->m_hpMax = engine::MakeSharedHandle<CLinearIntLevelCurve>();
  row->m_hpMax->Levels = {1, 100};
  row->m_hpMax->Values = {1000, 1000};
  CUnitLevel top = Level(100, 1, 10, 4);
  auto r = U::GetUnitDataByLevel(row, &top, nullptr, false, false, false);
  EXPECT_EQ(r->m_hpMax, 1259);
  EXPECT_EQ(r->m_faintResistance, 17000);
  EXPECT_EQ(r->dbData, row);

  // Out-of-range levels are clamped: break 12 as 10, extra star -1 as 0, defence 0 as 1 and 9 as 5.
  CUnitLevel wild(100, 1, 1, 1, 12, -1, 7, 0);
  r = U::GetUnitDataByLevel(row, &wild, nullptr, false, false, false);
  EXPECT_EQ(r->m_level, CUnitLevel(100, 1, 1, 1, 10, 0, 1, 1));
  EXPECT_EQ(r->m_hpMax, static_cast<int32_t>(1.1f * 0.97f * 1000.0f));
  CUnitLevel highDefense(1, 1, 1, 1, 0, 0, 1, 9);
  EXPECT_EQ(U::GetUnitDataByLevel(row, &highDefense, nullptr, false, false, false)->m_level.DefenseLevel(), 5);

  // The sample game: an enemy without a faint-resistance curve, and a player unit's first levels.
  auto slime = U::GetUnitDataByLevel(Units().GetData("_Enemy_Slime"), nullptr, nullptr, false, false, false);
  EXPECT_EQ(slime->m_faintResistance, 17000);
  EXPECT_EQ(slime->m_hpMax, 600);  // rarity 2: no bonus
  EXPECT_EQ(slime->m_level, CUnitLevel());
  auto bram = Units().GetData("_Unit_Bram");
  CUnitLevel bramMid = Level(50);
  auto b = U::GetUnitDataByLevel(bram, &bramMid, nullptr, false, false, false);
  EXPECT_EQ(b->m_hpMax, 4586);          // floor(1.07 x 4286): rarity 4 halfway to level 100
  EXPECT_EQ(b->m_fireResistance, 5);    // resistances are not scaled
  EXPECT_EQ(b->m_faintResistance, 199);
  // At the last listed level the curves give their last value.
  CUnitLevel bramTop = Level(100, 1, 10, 4);
  EXPECT_EQ(U::GetUnitDataByLevel(bram, &bramTop, nullptr, false, false, false)->m_hpMax, 9669);  // floor(1.1 x 0.97 x 1.18 x 7680)
  EXPECT_EQ(b->m_baseDelay, 9);
  EXPECT_FLOAT_EQ(b->m_moveDistance, 2.0f);
  EXPECT_EQ(b->m_prefabId, "_prefab_Unit_Bram");
  EXPECT_EQ(b->m_class, (std::vector<std::string>{"Shield", "Player"}));
}

TEST_F(UnitRecordsTest, SkillsFollowTheLevelLimitsAndNonBattleKeysGo) {
  // The dwarf's shield keeps its ultimate behind skill level 3.
  auto joss = Units().GetData("_Unit_Joss");
  CUnitLevel low = Level(10, 2), high = Level(10, 3);
  auto r = U::GetUnitDataByLevel(joss, &low, nullptr, true, false, true);
  EXPECT_EQ(Ids(*r->m_param->GetArray("Skill"), "ActionId"), std::vector<std::string>{"_Action_Bash"});
  // Its voice lines come with it as a buff of their own.
  EXPECT_EQ(Ids(*r->m_param->GetArray("Buff"), "BuffId"), (std::vector<std::string>{"_Buff_Passive02", "_Buff_Voice"}));
  for (const char* key : {"DefWeapons", "SelfWeaponBlueprint", "FavorabilityDesc"}) EXPECT_FALSE(r->m_param->ContainsKey(key)) << key;
  EXPECT_TRUE(joss->m_param()->ContainsKey("SelfWeaponBlueprint"));
  EXPECT_EQ(joss->m_param()->GetArray("Skill")->Count(), 2);

  r = U::GetUnitDataByLevel(joss, &high, nullptr, true, false, false);
  EXPECT_EQ(Ids(*r->m_param->GetArray("Skill"), "ActionId"), (std::vector<std::string>{"_Action_BashPlus", "_Action_Bash"}));
  EXPECT_TRUE(r->m_param->ContainsKey("DefWeapons"));
  // Without skills and buffs the copied lists are left unfiltered.
  r = U::GetUnitDataByLevel(joss, &low, nullptr, false, false, false);
  EXPECT_EQ(r->m_param->GetArray("Skill")->Count(), 2);

  // A defence-level limit only passes when defence skills are asked for.
  auto row = std::make_shared<U>();
  row->m_id = "_Unit_Guard";
  row->m_param(Yaml("{Skill: [{Id: guard, Level: 1, DefenseLevel: 2}]}"));
  CUnitLevel guard(1, 1, 1, 1, 0, 0, 1, 3);
  EXPECT_EQ(U::GetUnitDataByLevel(row, &guard, nullptr, true, true, false)->m_param->GetArray("Skill")->Count(), 1);
  EXPECT_EQ(U::GetUnitDataByLevel(row, &guard, nullptr, true, false, false)->m_param->GetArray("Skill")->Count(), 0);
}

TEST_F(UnitRecordsTest, TheCacheSharesRecordsByEveryInput) {
  CUnitLevel l10 = Level(10), l11 = Level(11);
  auto full = Units().GetUnitDataWithLevel("_Unit_Aria", &l10);
  ASSERT_TRUE(full);
  EXPECT_EQ(Units().GetUnitDataWithLevel("_Unit_Aria", &l10), full);
  EXPECT_NE(Units().GetUnitDataWithLevel("_Unit_Aria", &l11), full);
  EXPECT_NE(Units().GetUnitDataWithLevel("_Unit_Aria", &l10, true), full);
  EXPECT_NE(Units().GetUnitDataWithLevel("_Unit_Aria", &l10, false, false, true), full);  // ignore cache

  // A full record serves a partial request; a full request after a partial one builds anew.
  EXPECT_EQ(Units().GetPartialUnitDataWithLevel("_Unit_Aria", &l10), full);
  auto partial = Units().GetPartialUnitDataWithLevel("_Unit_Bram", &l10);
  EXPECT_NE(Units().GetUnitDataWithLevel("_Unit_Bram", &l10), partial);

  std::vector<std::string> ab{"a", "b"}, ba{"b", "a"};
  auto withAb = Units().GetUnitDataWithLevelAndAccessories("_Unit_Aria", &ab, &l10, false);
  EXPECT_NE(withAb, full);
  EXPECT_NE(Units().GetUnitDataWithLevelAndAccessories("_Unit_Aria", &ba, &l10, false), withAb);
  EXPECT_EQ(Units().GetUnitDataWithLevelAndAccessories("_Unit_Aria", nullptr, &l10, false), full);

  EXPECT_EQ(Units().GetUnitDataWithLevel("_Unit_Nobody", &l10), nullptr);

  // Past 200 records the least recently used one goes.
  for (int32_t i = 1; i <= CDatabase::CDatabase_Unit::UnitDataCacheSize; ++i) {
    CUnitLevel l = Level(100 + i);
    Units().GetUnitDataWithLevel("_Enemy_Slime", &l);
  }
  EXPECT_NE(Units().GetUnitDataWithLevel("_Unit_Aria", &l10), full);
  auto fresh = Units().GetUnitDataWithLevel("_Unit_Aria", &l10);
  EXPECT_EQ(Units().GetUnitDataWithLevel("_Unit_Aria", &l10), fresh);
  CDatabase::CDatabase_Unit::ResetUnitDataCache();
  EXPECT_NE(Units().GetUnitDataWithLevel("_Unit_Aria", &l10), fresh);
}

TEST_F(UnitRecordsTest, AccessoriesAreAppliedOnceToTheSharedRecord) {
  auto put = [](const char* id, const char* type, const char* asset, const char* param) {
    auto a = std::make_shared<AccessoryData>();
    a->Id = id;
    a->Type = type;
    a->Asset = asset;
    a->Part = "Head";
    a->Param = Yaml(param);
    CGlobalManager::AccessoryDataCache()->Put(a);
  };
  put("_Acc_Hat", "Accessory3D", "_prefab_Hat", "{OverrideUnitData: {UI: {ShowFront: false}}}");
  put("_Acc_Skin", "Skin3D", "_prefab_Aria_Summer", "{}");
  put("_Acc_Face", "Skin2D", "_ua_Aria_Summer", "{}");
  CUnitLevel l = Level(20);
  auto unit = std::make_shared<CPlayerInfo::CUnitInventory::UnitConcrete>();
  unit->UnitId = "_Unit_Aria";
  unit->AccessoryIds = {"_Acc_Hat", "_Acc_Missing", "_Acc_Skin", "_Acc_Face"};

  engine::LogCapture log;
  auto r = Units().GetUnitDataWithLevelAndInvUnit("_Unit_Aria", unit.get(), &l, false);
  ASSERT_TRUE(r);
  EXPECT_TRUE(log.Contains("Accessory with id _Acc_Missing not found, ignoring"));
  EXPECT_EQ(r->m_prefabId, "_prefab_Aria_Summer");
  EXPECT_EQ(r->m_unitAssetId, "_ua_Aria_Summer");
  EXPECT_EQ(r->m_param->GetString("SkinId", ""), "_Acc_Skin");
  EXPECT_EQ(r->m_param->GetString("Skin2DId", ""), "_Acc_Face");
  EXPECT_EQ(Ids(*r->m_param->GetArray("Accessories")), std::vector<std::string>{"_Acc_Hat"});
  CUnitReader::CUnitUISetting ui;
  CUnitReader::ReadUnitUISetting(*r, ui);
  EXPECT_FALSE(ui.ShowFront);
  EXPECT_TRUE(ui.ShowHpBar);

  // The same key hands out the same record, without a second hat.
  EXPECT_EQ(Units().GetUnitDataWithLevelAndInvUnit("_Unit_Aria", unit.get(), &l, false), r);
  EXPECT_EQ(r->m_param->GetArray("Accessories")->Count(), 1);
  // The plain record of the row is untouched.
  EXPECT_EQ(Units().GetUnitDataWithLevel("_Unit_Aria", &l)->m_prefabId, "_prefab_Unit_Aria");
}

TEST_F(UnitRecordsTest, DropListsAndHudSettings) {
  auto drops = tabletest::YamlArray(
      "[{Item: a}, {Hidden: true, AllItem: [{Item: b}]}, {OneItem: [{Item: c}, {Hidden: true, Item: d}]}, {Item: e, Hidden: false}]");
  std::unordered_set<std::string> shown, all;
  CUnitReader::GetDrops(*drops, shown, false);
  CUnitReader::GetDrops(*drops, all, true);
  EXPECT_EQ(shown, (std::unordered_set<std::string>{"a", "c", "e"}));
  EXPECT_EQ(all, (std::unordered_set<std::string>{"a", "b", "c", "d", "e"}));

  std::unordered_set<std::string> slimeDrops;
  CUnitReader::GetDrops(*Units().GetData("_Enemy_Slime")->m_param()->GetArray("Drops"), slimeDrops, false);
  EXPECT_EQ(slimeDrops, (std::unordered_set<std::string>{"_Item_Iron", "_Item_Herb", "_Item_Crystal"}));

  CUnitReader::CUnitUISetting ui;
  CUnitReader::ReadUnitUISetting(*Yaml("{UI: {HudRadius: 1.5, ShowUnitCircle: false, Transparent: true}}"), ui);
  EXPECT_FLOAT_EQ(ui.HudRadius, 1.5f);
  EXPECT_TRUE(ui.Transparent);
  ui.Reset();
  EXPECT_FLOAT_EQ(ui.HudRadius, -1.0f);
  EXPECT_FALSE(ui.Transparent);
  EXPECT_FALSE(ui.ShowUnitCircle);  // kept by Reset
}

TEST_F(UnitRecordsTest, FavorabilityRewardsVoicesAndStories) {
  LoadSample();
  auto aria = Units().GetData("_Unit_Aria");
  auto items = aria->GetItemsWhenFavorabilityLevelUp(0, 10);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].ItemId, "_Item_Bar_MagicFree");
  EXPECT_EQ(items[0].Quantity, 10);
  EXPECT_EQ(items[1].ItemId, "_Item_Blueprint_Aria");  // the entry without a reward key is passed over
  EXPECT_EQ(items[1].Quantity, 1);
  EXPECT_EQ(items[2].Quantity, 20);
  EXPECT_TRUE(aria->GetItemsWhenFavorabilityLevelUp(3, 3).empty());
  // A unit without its own blueprint gets nothing for the blueprint level.
  auto slimeItems = Units().GetData("_Enemy_Slime")->GetItemsWhenFavorabilityLevelUp(2, 3);
  EXPECT_TRUE(slimeItems.empty());

  struct Case {
    int32_t from, to;
    const char* voice;  // nullptr: none
  } cases[] = {{4, 8, "Favorability 3"}, {2, 4, nullptr}, {1, 2, "Favorability 1"}, {3, 6, nullptr}, {8, 9, nullptr}};
  for (const auto& c : cases) {
    auto v = aria->GetFavorabilityLevelUpVoice(c.from, c.to);
    if (!c.voice) {
      EXPECT_FALSE(v) << c.from << "-" << c.to;
      continue;
    }
    ASSERT_TRUE(v) << c.from << "-" << c.to;
    EXPECT_EQ(v->SoundBoardId, c.voice);
  }
  EXPECT_EQ(aria->GetFavorabilityLevelUpVoice(1, 2)->Line, "Glad to fight beside you.");

  // Aria's profile stories need levels 3 and 7.
  EXPECT_TRUE(aria->IsUnlockedProfileStory(2, 3));
  EXPECT_FALSE(aria->IsUnlockedProfileStory(3, 6));
  EXPECT_TRUE(aria->IsUnlockedProfileStory(6, 7));
}

}  // namespace
