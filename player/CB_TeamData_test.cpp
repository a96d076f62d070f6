// Team records: a new unit's ten cards, the stored form (a saved record's cards replace the new
// ones), the presets by the sample units' rarities and classes, and the battle settings asset.
#include <gtest/gtest.h>

#include "core/math/CB_Setting.h"
#include "player/CB_TeamData.h"
#include "data/ProtoRecordCodec.h"
#include "data/SampleTestSupport.h"
#include "engine/base/Debug.h"

namespace {

// Checks the defaults of a new unit, then encodes a team, decodes it into an empty one and
// compares the two. The stored unit departs from the defaults in every field, so a field lost on
// the way would show up as its default.
TEST(TeamRecords, NewRecordsAndTheStoredForm) {
  CB_TeamUnitData fresh;
  ASSERT_EQ(fresh.m_card.size(), 10u);
  for (const auto& card : fresh.m_card) {
    EXPECT_TRUE(card.ActionId.empty());
    EXPECT_EQ(card.Quality, EWeaponQuality::NORMAL);
  }
  EXPECT_EQ(fresh.m_OwnerShip, CPlayerInfo::EOwnership::SELF);
  EXPECT_EQ(fresh.m_UnitLevel, CUnitLevel());

  CB_TeamData team;
  team.m_teamName = EB_Team::Player1;
  CB_TeamUnitData unit;
  unit.m_unitId = "_Unit_Aria";
  unit.m_UnitLevel = CUnitLevel(40, 2, 1, 1, 3, 1, 5, 2);
  unit.FormationPos = CGridVector(2.0f, -1.5f);
  unit.m_stamina = -2;
  unit.m_OwnerShip = CPlayerInfo::EOwnership::FRIEND;
  unit.m_Owner = "player-7";
  unit.IsOwnerGuildMember = true;
  // Four cards, not ten, tell replacing from the other outcomes: appending to a new record's cards
  // would give 14, and overwriting in place would leave ten.
  unit.m_card = {{"_Action_Slash", EWeaponQuality::GREAT}, {"_Action_Bash", EWeaponQuality::POOR},
                 {"_Action_Shot", EWeaponQuality::NORMAL}, {"", EWeaponQuality::NONE}};
  unit.m_accessories = {"acc_a"};
  team.m_unit = {unit, CB_TeamUnitData()};

  CB_TeamData back;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(team), back));
  EXPECT_EQ(back.m_teamName, EB_Team::Player1);
  ASSERT_EQ(back.m_unit.size(), 2u);
  const CB_TeamUnitData& u = back.m_unit[0];
  ASSERT_EQ(u.m_card.size(), 4u) << "the stored cards replace the ten a new record holds";
  EXPECT_EQ(u.m_card[0].ActionId, "_Action_Slash");
  EXPECT_EQ(u.m_card[0].Quality, EWeaponQuality::GREAT);
  EXPECT_EQ(u.m_card[3].Quality, EWeaponQuality::NONE);
  EXPECT_EQ(u.m_unitId, "_Unit_Aria");
  EXPECT_EQ(u.m_UnitLevel, unit.m_UnitLevel);
  EXPECT_TRUE(u.FormationPos.Equals(CGridVector(2.0f, -1.5f)));
  EXPECT_EQ(u.m_stamina, -2);
  EXPECT_EQ(u.m_OwnerShip, CPlayerInfo::EOwnership::FRIEND);
  EXPECT_EQ(u.m_Owner, "player-7");
  EXPECT_TRUE(u.IsOwnerGuildMember);
  EXPECT_EQ(u.m_accessories, std::vector<std::string>{"acc_a"});
  EXPECT_EQ(back.m_unit[1].m_card.size(), 10u);

  // The position is stored y first: member 1 of the position's message is y.
  CB_TeamUnitData placed;
  // The length 9 is passed because the bytes contain zeros; built from the literal alone, the
  // string would end at the first of them.
  ASSERT_TRUE(protorecord::DecodeMessage(std::string("\x1a\x07\x0a\x05\x0d\x00\x00\x80\x3f", 9), placed));
  EXPECT_TRUE(placed.FormationPos.Equals(CGridVector(0.0f, 1.0f))) << placed.FormationPos.ToString();
  EXPECT_EQ(placed.m_card.size(), 10u) << "no stored cards: the new record's stay";
}

class TeamPresetTest : public tabletest::SampleFixture {
 protected:
  // The presets look their unit up in the unit table, so the sample game must be loaded before a
  // test body runs.
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
  }
  static CB_TeamUnitData Unit(const std::string& id) {
    CB_TeamUnitData u;
    u.m_unitId = id;
    // Starting from 1 tells a preset that leaves the extra stars alone (the slime stays at 1) from
    // one that sets them to 0 (Level50 on rarity 5: 5 - 5).
    u.m_UnitLevel.ExtraStarLevel(1);
    return u;
  }
};

TEST_F(TeamPresetTest, LevelPresetsByRarity) {
  struct Case {
    const char* unit;  // rarity in the sample game
    void (CB_TeamUnitData::*preset)();
    int32_t level, skills, extraStar;
  } cases[] = {
      {"_Unit_Aria", &CB_TeamUnitData::MaxLevel, 100, 5, 2},   // rarity 5: 7 - 5
      {"_Unit_Eryk", &CB_TeamUnitData::MaxLevel, 100, 5, 4},   // rarity 3
      {"_Enemy_Slime", &CB_TeamUnitData::MaxLevel, 100, 5, 1},  // rarity 2: unchanged
      {"_Unit_Aria", &CB_TeamUnitData::Level50, 50, 3, 0},
      {"_Unit_Bram", &CB_TeamUnitData::Level70, 70, 4, 2},     // rarity 4: 6 - 4
  };
  for (const auto& c : cases) {
    CB_TeamUnitData u = Unit(c.unit);
    (u.*c.preset)();
    EXPECT_EQ(u.m_UnitLevel.UnitLevel(), c.level) << c.unit;
    EXPECT_EQ(u.m_UnitLevel.SkillLevel(), c.skills) << c.unit;
    EXPECT_EQ(u.m_UnitLevel.Passive1Level(), c.skills) << c.unit;
    EXPECT_EQ(u.m_UnitLevel.Passive2Level(), c.skills) << c.unit;
    EXPECT_EQ(u.m_UnitLevel.ExtraStarLevel(), c.extraStar) << c.unit;
    // The presets do not write the break level, so it keeps the new record's 0, while stamina
    // moves from 0 to 1.
    EXPECT_EQ(u.m_UnitLevel.BreakLevel(), 0) << c.unit;
    EXPECT_EQ(u.m_stamina, 1) << c.unit;
  }

  CB_TeamUnitData sword = Unit("_Unit_Aria");
  sword.AutoFillWeapon();
  ASSERT_EQ(sword.m_card.size(), 10u);
  for (const auto& card : sword.m_card) EXPECT_EQ(card.ActionId, "_Card_sw001v3");
  sword.AllPrefect();
  for (const auto& card : sword.m_card) EXPECT_EQ(card.Quality, EWeaponQuality::PREFECT);
  // A class without a preset weapon leaves the cards as they are.
  CB_TeamUnitData shield = Unit("_Unit_Bram");
  shield.AutoFillWeapon();
  EXPECT_TRUE(shield.m_card[0].ActionId.empty());

  engine::LogCapture log;
  // No row is found, so the unit keeps level 1 and stamina 0 where MaxLevel would have set 100 and
  // 1, and one error line names the unit.
  CB_TeamUnitData missing = Unit("_Unit_Missing");
  missing.MaxLevel();
  EXPECT_EQ(missing.m_UnitLevel.UnitLevel(), 1);
  EXPECT_EQ(missing.m_stamina, 0);
  EXPECT_EQ(log.Count(engine::LogType::Error, "CB_TeamUnitData.m_unitId \"_Unit_Missing\""), 1u);
}

class TeamTableTest : public tabletest::TableFixture {};

// The unit has two classes with a preset weapon. The winner is decided by the order of the weapon
// list in AutoFillWeapon, where Wand comes after Sword, and not by the order of the unit's own
// class list.
TEST_F(TeamTableTest, TheLastMatchingClassWeaponWins) {
  auto both = tabletest::Named<CB_Database_UnitData>("_Unit_Both");
  both->m_class = {"Sword", "Wand"};
  WriteTable<CB_UnitList, CB_Database_UnitData>("_db_unit", {{both}}, &CB_UnitList::unitList);
  CB_TeamUnitData u;
  u.m_unitId = "_Unit_Both";
  u.AutoFillWeapon();
  ASSERT_EQ(u.m_card.size(), 10u);
  for (const auto& card : u.m_card) EXPECT_EQ(card.ActionId, "_Card_wd002v2");
}

TEST_F(TeamTableTest, BattleSettingsFromTheBuiltInAssetOrTheirDefaults) {
  EXPECT_EQ(CB_Setting::MAX_CARD(), 7) << "no asset: a new record's values";
  EXPECT_EQ(CB_Setting::CARD_GAUGE_TO_START(), 300);
  // The settings have been read above, so the registry is reset and the resource root set again
  // before the asset is written; the reads below then find it.
  engine::ResetRegistry::ResetAll();
  engine::Resources::SetRoot(dir.path());
  WriteRaw("_st_battle", {{"_st_battle", "m_MAX_CARD: 8\nm_CARD_GAUGE_TO_START: 250\nm_gameToWorldUnit: 0.25\n"}});
  EXPECT_EQ(CB_Setting::MAX_CARD(), 8);
  EXPECT_EQ(CB_Setting::CARD_GAUGE_TO_START(), 250);
  // The asset does not name the minimum cards or the maximum SP, so both keep a new record's
  // values.
  EXPECT_EQ(CB_Setting::MIN_CARD(), 0);
  EXPECT_EQ(CB_Setting::MAX_SP(), 12);
  EXPECT_FLOAT_EQ(CB_Setting::GAME_TO_WORLD_UNIT(), 0.25f);
  EXPECT_TRUE(CB_Setting::Instance()->m_snapGrid);

  // A grid scale that would divide by zero is refused; the rest of the asset stands.
  engine::ResetRegistry::ResetAll();
  engine::Resources::SetRoot(dir.path());
  // An asset of the same name was loaded above, so the resource cache is emptied too and the
  // rewritten file is read.
  engine::Resources::ClearCache();
  WriteRaw("_st_battle", {{"_st_battle", "m_MAX_CARD: 6\nm_gameToWorldUnit: 0\n"}});
  engine::LogCapture log;
  EXPECT_FLOAT_EQ(CB_Setting::GAME_TO_WORLD_UNIT(), 0.5f);
  EXPECT_EQ(CB_Setting::MAX_CARD(), 6);
  // Two settings were read, yet the refusal is logged once.
  EXPECT_EQ(log.Count(engine::LogType::Error, "m_gameToWorldUnit"), 1u);
}

}  // namespace
