// The unit inventory: the values derived from a held unit (stars, level limits, stamina and mood),
// the maps the "_unit" section fills, and the unit save file across a restart.
#include "player/CPlayerInfo_CUnitInventory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "data/CUnitLevel.h"
#include "core/crypto/CTime.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/SampleTestSupport.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_UnitInventory.h"

namespace {

using namespace std::chrono;
using Units = CPlayerInfo::CUnitInventory;
using Unit = Units::Unit;
using EExploreMode = Unit::EExploreMode;
using EHappiness = Unit::EHappiness;

// Gives the tests a loaded player inventory under a server clock set to one fixed instant, and two
// ways to fill it. Held puts a single unit straight into the maps and hands back the concrete
// object, so a test can set its raw members; Merge sends a section's text through the server-side
// writer, which updates the save record as well as the maps. Tests that need design rows call
// LoadSample first, and those that leave it out show what happens without the unit table.
class UnitInventoryTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    // Stamina is worked out in whole seconds from the server's clock, so a chosen instant makes
    // times such as Now() - 600 give exact results.
    now_ = CGameServer::Instant(milliseconds(1767000000000LL));
    SetServerNow(now_);
    units_ = CGlobalManager::PlayerInfo()->UnitInventory().get();
    writer_ = CGlobalManager::GameServer()->UnitInventory();
  }
  void TearDown() override {
    // The device clock is set through a static call and would outlast the fixture object, so it is
    // reset before the base class tears down.
    CGameServer::SetDeviceClock(nullptr);
    SampleFixture::TearDown();
  }
  // A failed ASSERT leaves just this helper, not the test that called it, so after a routine that
  // does not finish the test's own checks still run.
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  void Merge(const std::string& section) { Run(writer_->OnSaveModified(section)); }
  // Now on the save file's base, and seconds from it.
  int64_t Now() const { return Units::UnitConcrete::NowSeconds(); }
  // The inventory id is derived from the unit id, so a second call for the same unit replaces the
  // first one's object instead of adding another. Members not set here keep the saved unit's
  // defaults. The object is fetched back from the map, so changes made through the pointer are
  // seen by later lookups.
  std::shared_ptr<Units::UnitConcrete> Held(const std::string& unitId, int32_t extraStars = 0) {
    Units::SavedUnit s;
    s.InvId = "inv-" + unitId;
    s.UnitId = unitId;
    s.ExtraStarLevel = extraStars;
    units_->CacheUnit(s);
    return std::dynamic_pointer_cast<Units::UnitConcrete>(units_->GetUnitByInvId(s.InvId));
  }

  CGameServer::Instant now_;
  // Borrowed from the player info, which keeps ownership; fetched again in SetUp for each test.
  Units* units_ = nullptr;
  CGameServer::CUnitInventory* writer_ = nullptr;
};

// Both limits come from the star count: Bram's two stars plus three extra make 5 and read 100 from
// MAX_LEVEL, while one extra makes 3 and reads 85.
TEST_F(UnitInventoryTest, StarsAndLevelLimitsFollowTheRarity) {
  LoadSample();
  struct Case {
    const char* unitId;  // rarity
    int32_t extraStars, star, maxLevel;
  } cases[] = {
      {"_Unit_Bram", 3, 5, 100},  // rarity 4: two stars of its own
      {"_Unit_Bram", 1, 3, 85},
      {"_Unit_Aria", 4, 5, 100},  // never above five
      {"_Unit_Eryk", 0, 1, 65},   // rarity 3
  };
  for (const auto& c : cases) {
    auto unit = Held(c.unitId, c.extraStars);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Star(), c.star) << c.unitId << c.extraStars;
    EXPECT_EQ(unit->MaxLevel(), c.maxLevel) << c.unitId << c.extraStars;
  }
  // Experience above the limit reads as the limit's plus one, once the table is there.
  auto unit = Held("_Unit_Eryk");
  // The setter stores the total unchanged; the limit is applied on reading. Eryk has one star and
  // so stops at level 65, far below the 90 stored here.
  unit->TotalExp(CPlayerInfo::GetTotalExplFromLevel(90));
  // One point above the total for level 65 still counts as level 65, as the next check shows.
  EXPECT_EQ(unit->TotalExp(), CPlayerInfo::GetTotalExplFromLevel(65) + 1);
  EXPECT_EQ(unit->GetLevel().m_UnitLevel, 65);
  EXPECT_TRUE(unit->Valid());
  // The temporary pointer goes away but the unit stays in the maps, and the two lookups below
  // depend on that: one filters it out for having no row, the other returns it.
  EXPECT_FALSE(Held("_Unit_Nobody")->Valid());
  EXPECT_EQ(units_->GetUnitByUnitId("_Unit_Nobody", true), nullptr);
  EXPECT_TRUE(units_->GetUnitByUnitId("_Unit_Nobody", false));
}

// The limit depends on the stars in the unit's row. Without LoadSample there is no row, so the
// total for level 90 comes back whole instead of being cut to a limit that is not yet known.
TEST_F(UnitInventoryTest, ExperienceIsNotClampedBeforeTheTableLoads) {
  auto unit = Held("_Unit_Eryk");
  unit->TotalExp(CPlayerInfo::GetTotalExplFromLevel(90));
  EXPECT_EQ(unit->TotalExp(), CPlayerInfo::GetTotalExplFromLevel(90));
  EXPECT_FALSE(unit->Valid());
}

TEST_F(UnitInventoryTest, StaminaRecoversFreezesWhileExploringAndSetsTheMood) {
  auto unit = Held("_Unit_Aria");
  // Out of exploration: a third of a point a second.
  unit->_exploreMode = EExploreMode::Off;
  // 600 seconds at a third of a point give 200, hence 9200.
  unit->_Stamina = 9000;
  unit->_StaminaSetTime = Now() - 600;
  // This end lies much further back than the set time. Counting from it would fill the unit, so
  // 9200 also shows that recovery outside exploration starts at the set time.
  unit->_ExploreTimeEnd = Now() - 100000;
  EXPECT_EQ(unit->Stamina(), 9200);
  // 800 points are missing, and at three seconds a point that takes 2400 seconds.
  EXPECT_EQ(unit->TimeToRecoverFullStamina().count(), 2400);

  // Full: answered as stored, and the set time moves to now.
  unit->_Stamina = 10000;
  unit->_StaminaSetTime = Now() - 5000;
  EXPECT_EQ(unit->Stamina(), 10000);
  // The read itself moved the time. Left 5000 seconds back, it would still stand for some 1666
  // points of recovery.
  EXPECT_EQ(unit->_StaminaSetTime, Now());
  EXPECT_EQ(unit->TimeToRecoverFullStamina().count(), 0);

  // Exploring: frozen until the end, then recovering from it less what the work used.
  unit->_exploreMode = EExploreMode::On;
  // The set time was moved to now by the full read above, so any recovery seen in this part must
  // be counted from the end of the exploration.
  unit->_Stamina = 6000;
  unit->_ExploreStamina = 1000;
  unit->_ExploreTimeEnd = Now() + 60;
  EXPECT_EQ(unit->Stamina(), 6000);
  // 6000 is below the maximum, so it is the mode alone that refuses here.
  EXPECT_FALSE(unit->StaminaAddingAvailable());
  unit->_ExploreTimeEnd = Now() - 300;
  // 6000 less the 1000 used, plus 300 seconds' recovery of 100. The mode is still On: the passed
  // end time is enough to start the recovery.
  EXPECT_EQ(unit->Stamina(), 5100);

  // The pairs sit on both sides of each threshold: 3000 and 1500 belong to the better mood, and
  // SHINING needs the full 10000.
  struct Mood {
    int32_t stamina;
    EHappiness mood;
  } moods[] = {{10000, EHappiness::SHINING}, {9999, EHappiness::HAPPY}, {3000, EHappiness::HAPPY},
               {2999, EHappiness::DULL},     {1500, EHappiness::DULL},  {1499, EHappiness::ANGRY}};
  for (const auto& m : moods) EXPECT_EQ(Unit::StaminaToHappiness(m.stamina), m.mood) << m.stamina;
}

TEST_F(UnitInventoryTest, BreakPiecesHighestLevelAndClones) {
  LoadSample();
  // The break level indexes NextWeaponFragFromBreakLevel from zero, so 5 reads the sixth entry,
  // 45.
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", 5), 45);
  // The table has ten entries; a level past its end answers 100 instead of reading beyond it.
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", 12), 100);
  // A level of -1 asks for the held unit's own break level, so this must run before Aria is
  // cached. Once she is held at break 3, the same call reads 50.
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", -1), 0);  // not held
  auto aria = Held("_Unit_Aria");
  aria->BreakLevel(3);
  EXPECT_EQ(units_->NextCharWeaponFragFromBreakLevel("_Unit_Aria", -1), 50);
  EXPECT_EQ(units_->GetHighestLevelUnit(), aria);

  auto bram = Held("_Unit_Bram");
  // Bram and Cael get the same total, so the order in which they were cached decides.
  bram->TotalExp(CPlayerInfo::GetTotalExplFromLevel(20));
  auto cael = Held("_Unit_Cael");
  cael->TotalExp(CPlayerInfo::GetTotalExplFromLevel(20));
  EXPECT_EQ(units_->GetHighestLevelUnit(), bram);  // ties keep the earlier unit

  // Clamping setters, and a copy that shares nothing.
  aria->SkillLevel(9);
  aria->DefenseLevel(0);
  aria->ExtraStarLevel(2);
  aria->_exploreMode = EExploreMode::On;
  aria->_ExploreStamina = 700;
  aria->_ExploreTimeEnd = Now() + 100;
  aria->WeaponInvIds = {"w1"};
  EXPECT_EQ(aria->SkillLevel(), 5);
  EXPECT_EQ(aria->DefenseLevel(), 1);
  // Clone returns the base type; the cast is needed to reach the raw exploration members.
  auto copy = std::dynamic_pointer_cast<Units::UnitConcrete>(aria->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ExtraStarLevel(), 2);
  EXPECT_EQ(copy->ExploreMode(), EExploreMode::On);
  EXPECT_EQ(copy->_ExploreStamina, 700);
  EXPECT_EQ(copy->_ExploreTimeEnd, aria->_ExploreTimeEnd);
  copy->WeaponInvIds.push_back("w2");
  EXPECT_EQ(aria->WeaponInvIds.size(), 1u);

  // The checks below tie the first argument to the unit level and the fifth to the break level.
  CUnitLevel level(30, 2, 1, 1, 4, 1, 1, 3);
  std::vector<std::string> accessories = {"_Acc_Hat"};
  auto fake = Units::CreateFakeUnitRecord("_Unit_Dara", level, CPlayerInfo::EOwnership::FRIEND, &accessories);
  EXPECT_EQ(fake->Ownership(), CPlayerInfo::EOwnership::FRIEND);
  EXPECT_EQ(fake->GetLevel().m_UnitLevel, 30);
  EXPECT_EQ(fake->BreakLevel(), 4);
  EXPECT_EQ(fake->AccessoryIds, accessories);
  // A fake unit stays out of the maps, so even a lookup that accepts units without a row does not
  // find it.
  EXPECT_EQ(units_->GetUnitByUnitId("_Unit_Dara", false), nullptr);
}

TEST_F(UnitInventoryTest, PotionsGiveExperienceByClassAndCostCoinsTenAtATime) {
  LoadSample();
  CSON& constants = *CGameSetting::Get()->GameConstant;
  auto base = CSON::New();
  base->SetInt("_Item_ExpPotion", 1000);
  base->SetInt("_Item_ExpElixir", 5000);
  // GetExpFromExpPotion keeps its results for the life of the process, so these constants must be
  // in place before the first call for an item and class. Other values for the same pair, set
  // later in the same run, would not be picked up.
  constants.SetObject("ExpPotionExp", base);
  auto sword = CSON::New();
  sword->SetFloat("_Item_ExpPotion", 1.5f);
  auto multiples = CSON::New();
  multiples->SetObject("Sword", sword);
  constants.SetObject("ExpPotionMultiple", multiples);

  struct Case {
    const char* item;
    const char* className;
    int32_t exp;
  };
  // A factor is optional: Bow has no entry and the elixir has none under Sword, so both use the
  // base experience unchanged. An item without base experience gives 0.
  for (const Case& c : {Case{"_Item_ExpPotion", "Sword", 1500}, Case{"_Item_ExpPotion", "Bow", 1000},
                        Case{"_Item_ExpElixir", "Sword", 5000}, Case{"_Item_Unknown", "Sword", 0}})
    EXPECT_EQ(Unit::GetExpFromExpPotion(c.item, c.className), c.exp) << c.item << " " << c.className;

  auto aria = Held("_Unit_Aria");  // a sword unit
  EXPECT_EQ(aria->UnitClass(), "Sword");
  // Two potions at 1000 x 1.5 and one elixir at 5000: 3000 + 5000.
  EXPECT_EQ(aria->ExpFromItem({{"_Item_ExpPotion", 2}, {"_Item_ExpElixir", 1}}), 8000);
  // Ceiling(10 x 10 x 0.2) is 20 a potion, times three.
  EXPECT_EQ(Unit::CoinNeededForSpecificLevel(3, 10), 60);

  // 25 potions on a level-10 unit: 10 at level 10 (20 coins each), then 10 at level 13 (34), then
  // 5 at level 16 (52).
  aria->TotalExp(CPlayerInfo::GetTotalExplFromLevel(10));
  ASSERT_EQ(aria->GetLevel().m_UnitLevel, 10);
  // Ten potions bring 15000 experience, which lifts the unit from 10 to 13, and the next ten to
  // 16. The prices are 33.8 and 51.2 rounded up, and the sum is 800.
  EXPECT_EQ(aria->CoinNeededForLevelUp({{"_Item_ExpPotion", 25}}), 10 * 20 + 10 * 34 + 5 * 52);
  // The weakest potions go first, whatever order they come in.
  EXPECT_EQ(aria->CoinNeededForLevelUp({{"_Item_ExpElixir", 1}, {"_Item_ExpPotion", 9}}), 10 * 20);
  // Quantities of zero or less add nothing, so a negative count cannot lower the price.
  EXPECT_EQ(aria->CoinNeededForLevelUp({{"_Item_ExpPotion", 0}, {"_Item_ExpPotion", -3}}), 0);
  // At the maximum level potions cost nothing.
  aria->TotalExp(CPlayerInfo::GetTotalExplFromLevel(aria->MaxLevel()));
  EXPECT_EQ(aria->CoinNeededForLevelUp({{"_Item_ExpPotion", 25}}), 0);
}

TEST_F(UnitInventoryTest, UpgradeMaterialsComeFromTheUnitsTableOrTheGeneralOne) {
  LoadSample();
  auto tables = CSON::FromJSON(R"({
    "UpgradeMaterial_Skill": [{"Coin":100,"Items":[{"ItemId":"_Item_Herb","Quantity":1}]},
                              {"Coin":200,"Items":[{"ItemByClass":"Book","Quantity":2}]},
                              {"Coin":300}, {"Coin":400}],
    "UpgradeMaterial_ExtraStar": [{"Coin":1000}, {"Coin":2000}],
    "UpgradeMaterial_Break": [{"Coin":5}],
    "UpgradeMaterial_Unit": {"_Unit_Aria": {"Passive1":"AriaPassive", "Star":"Missing", "Skill":""},
                             "_Unit_Bram": {"Skill":"Short"}},
    "UpgradeMaterial_Template": {"AriaPassive": [{"Coin":7,"Items":[{"ItemId":"_Item_Iron","Type":2,"Quantity":3}]}],
                                 "Short": [{"Coin":9}]},
    "UpgradeMaterial_ItemByClass": {"Sword": {"Book":"_Item_SwordBook"}}
  })");
  ASSERT_TRUE(tables);
  CSON& constants = *CGameSetting::Get()->GameConstant;
  // The tables looked up by name go in as objects and the step lists as arrays, matching how each
  // is read.
  for (const char* key : {"UpgradeMaterial_Unit", "UpgradeMaterial_Template", "UpgradeMaterial_ItemByClass"})
    constants.SetObject(key, tables->GetObject(key));
  for (const char* key : {"UpgradeMaterial_Skill", "UpgradeMaterial_ExtraStar", "UpgradeMaterial_Break"})
    constants.SetArray(key, tables->GetArray(key));

  using ESkillType = Unit::ESkillType;
  auto aria = Held("_Unit_Aria");  // a sword unit with its own passive table
  auto bram = Held("_Unit_Bram");  // its own skill table has one step only
  // No cost in these tables is negative, so -1 can stand for no material.
  auto coin = [](const std::shared_ptr<Units::UnitConcrete>& unit, ESkillType type) {
    auto m = unit->GetSkillUpMaterial(type);
    return m ? m->Coin : -1;
  };
  struct Case {
    std::shared_ptr<Units::UnitConcrete> unit;
    ESkillType type;
    int32_t level;
    int32_t coin;  // -1: none
  };
  // Skill, passive and defense levels start at 1 and read step level - 1, so skill 4 costs 400;
  // extra stars start at 0 and read their own number, so star 1 costs 2000. Passives and defense
  // share the general skill table. A named template that is missing gives none, even though the
  // general star table has a step for level 0.
  for (const Case& c : {
           Case{aria, ESkillType::SKILL, 1, 100},      // an empty own table name: the general table
           Case{aria, ESkillType::SKILL, 4, 400},
           Case{aria, ESkillType::SKILL, 5, -1},       // past the general table's end
           Case{aria, ESkillType::PASSIVE_1, 1, 7},    // its own template
           Case{aria, ESkillType::PASSIVE_1, 2, 200},  // its own is too short: the general table
           Case{aria, ESkillType::STAR, 0, -1},        // names a template that does not exist
           Case{bram, ESkillType::STAR, 1, 2000},
           Case{bram, ESkillType::BREAK, 3, 5},        // a break always reads the first step
           Case{bram, ESkillType::SKILL, 1, 9},
           Case{bram, ESkillType::DEFENSE, 2, 200},
       }) {
    // One number goes to every kind and the setters clamp it, so 0 becomes skill 1 but stays star
    // 0. The kind under test is within its range in each case.
    c.unit->SkillLevel(c.level);
    c.unit->Passive1Level(c.level);
    c.unit->DefenseLevel(c.level);
    c.unit->ExtraStarLevel(c.level);
    c.unit->BreakLevel(c.level);
    EXPECT_EQ(coin(c.unit, c.type), c.coin) << c.unit->UnitId << " " << static_cast<int>(c.type) << " " << c.level;
  }

  // Level 2 reads the second general step, which names "Book"; the unit's class, Sword, turns that
  // into the item id.
  aria->SkillLevel(2);
  auto byClass = aria->GetSkillUpMaterial(ESkillType::SKILL);
  ASSERT_TRUE(byClass);
  ASSERT_EQ(byClass->Items.size(), 1u);
  EXPECT_EQ(byClass->Items[0].ItemId, "_Item_SwordBook");
  EXPECT_EQ(byClass->Items[0].Quantity, 2);
  aria->Passive1Level(1);
  auto own = aria->GetSkillUpMaterial(ESkillType::PASSIVE_1);
  ASSERT_TRUE(own && own->Items.size() == 1u);
  EXPECT_EQ(own->Items[0].ItemId, "_Item_Iron");
  EXPECT_EQ(own->Items[0].Type, 2);
  EXPECT_EQ(own->Items[0].Quantity, 3);
  // No design row, no materials.
  EXPECT_FALSE(Held("_Unit_Nobody")->GetSkillUpMaterial(ESkillType::SKILL));
}

TEST_F(UnitInventoryTest, SectionsMergeInPlaceClearAndKeepTheExploreModeOnOtherValues) {
  Merge(R"({"clear":true,"units":[
      {"invId":"u1","unitId":"_Unit_Aria","totalExp":50,"explore":1,"weaponInvIds":["1"]},
      {"invId":"u2","unitId":"_Unit_Bram","skillLevel":3,"explore":0}],
    "unitsTbl":[["invId","unitId","breakLevel"],["u3","_Unit_Cael",2],["u4","_Unit_Dara",1]]})");
  // Held across the later merges, which change this same record; the checks further down read
  // through it without fetching it again.
  auto record = units_->GetRawData();
  ASSERT_TRUE(record);
  ASSERT_EQ(record->Units.size(), 4u);
  EXPECT_EQ(record->Units[2].InvId, "u3");
  EXPECT_EQ(units_->GetUnitByInvId("u3")->BreakLevel(), 2);
  // The wire's 1 means On although the enum's On is 0, so the number must be translated and not
  // simply cast.
  EXPECT_EQ(units_->GetUnitByInvId("u1")->ExploreMode(), EExploreMode::On);
  EXPECT_EQ(units_->GetUnitByInvId("u2")->ExploreMode(), EExploreMode::Off);

  // A partial section updates u1 in place with a new object; explore 2 keeps the saved mode.
  auto before = units_->GetUnitByInvId("u1");
  // u1 keeps its place at the front and u5 is appended, giving five. A mode of 2 is neither On nor
  // Off, so the saved 1 stays.
  Merge(R"({"units":[{"invId":"u1","unitId":"_Unit_Aria","totalExp":70,"explore":2},
                     {"invId":"u5","unitId":"_Unit_Eryk"}]})");
  ASSERT_EQ(record->Units.size(), 5u);
  EXPECT_EQ(record->Units[0].InvId, "u1");
  EXPECT_EQ(record->Units[0].TotalExp, 70);
  EXPECT_EQ(record->Units[0].ExploreMode, 1);
  auto after = units_->GetUnitByInvId("u1");
  EXPECT_NE(after, before);
  EXPECT_EQ(after->TotalExp(), 70);
  // A page that still holds the old object goes on seeing 50 until it looks the unit up again.
  EXPECT_EQ(before->TotalExp(), 50);

  // Unix seconds become local seconds since 0001-01-01; 0 is the epoch in the device's zone.
  Merge(R"({"units":[{"invId":"u2","unitId":"_Unit_Bram","staminaSetTime":0}]})");
  // Computed instead of written as a number, because it shifts with the device's time zone.
  const int64_t epoch =
      duration_cast<seconds>(CTime::DateTimeParseFromJsTime(int64_t{0}) - CTime::MinValue).count();
  EXPECT_EQ(record->Units[1].StaminaSetTime, epoch);

  // Bad sections change nothing; a clearing section of no units empties all.
  for (const char* bad : {"not json", "[1,2]", R"({"units":"x"})", R"({"units":[5,"x"],"clear":"yes"})"}) Merge(bad);
  // Still the five units from before: list entries that are not objects add no unit, and a clear
  // given as text is not taken as true.
  EXPECT_EQ(units_->GetAllUnit(false).size(), 5u);
  Merge(R"({"clear":true})");
  EXPECT_TRUE(record->Units.empty());
  EXPECT_TRUE(units_->GetAllUnit(false).empty());
}

// The same members sent as a plain entry and as a table row: both forms read alike.
std::vector<CGameServer::CUnitInventory::Unit> ReadBothForms(const char* members) {
  // The text holds an object's members without the braces. The ordered type keeps them in the
  // order written.
  const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(std::string("{") + members + "}");
  nlohmann::ordered_json header = nlohmann::ordered_json::array(), row = nlohmann::ordered_json::array();
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    // Key and value are pushed in the same pass, so column i of the header names value i of the
    // row.
    header.push_back(it.key());
    row.push_back(it.value());
  }
  // The explicit array calls matter: nlohmann turns a braced list into an object when its elements
  // are all two-item arrays starting with a text, which a header and row of two members can be.
  const nlohmann::ordered_json section = {{"units", nlohmann::ordered_json::array({entry})},
                                            {"unitsTbl", nlohmann::ordered_json::array({header, row})}};
  CGameServer::CUnitInventory::ModifiedSave ms;
  // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(CGameServer::CUnitInventory::ReadSection(section.dump(), ms)) << members;
  return ms.units;
}

// Reading is a static step from text to a ModifiedSave, so no fixture, tables or inventory are
// needed.
TEST(UnitSectionReading, MembersReadAlikeInBothFormsAndWrongKindsKeepTheDefaults) {
  using U = CGameServer::CUnitInventory::Unit;
  struct Case {
    const char* members;
    U expected;
  };
  // Members left out of an expected value keep the defaults, which is how the wrong-kind cases are
  // checked. Fractions are cut, so 4.9 reads as 4, and the lowest 32-bit value is written as a
  // subtraction because 2147483648 does not fit an int.
  const Case cases[] = {
      {R"("invId":"u1","unitId":"_Unit_Aria","totalExp":70,"skillLevel":3,"explore":1,"weaponInvIds":["1","2"])",
       {.invId = "u1", .unitId = "_Unit_Aria", .totalExp = 70, .skillLevel = 3, .explore = 1,
        .weaponInvIds = {"1", "2"}}},
      {R"("staminaSetTime":2147483647,"exploreTimeEnd":-2147483648,"favorability":4.9)",
       {.staminaSetTime = 2147483647, .favorability = 4, .exploreTimeEnd = -2147483647 - 1}},
      // Texts are no numbers, numbers no texts; null, booleans and lists read as absent.
      {R"("invId":5,"skillLevel":"3","passive1Level":null,"defenseLevel":true,"breakLevel":[2])", {}},
      {R"("weaponInvIds":["1",2,null,"3",{}],"accessoryIds":"a")", {.weaponInvIds = {"1", "3"}}},
  };
  for (const Case& c : cases) {
    const auto units = ReadBothForms(c.members);
    ASSERT_EQ(units.size(), 2u) << c.members;
    for (const U& u : units) {
      EXPECT_EQ(u.invId, c.expected.invId) << c.members;
      EXPECT_EQ(u.unitId, c.expected.unitId) << c.members;
      EXPECT_EQ(std::tie(u.totalExp, u.skillLevel, u.passive1Level, u.passive2Level, u.defenseLevel, u.breakLevel),
                std::tie(c.expected.totalExp, c.expected.skillLevel, c.expected.passive1Level, c.expected.passive2Level,
                         c.expected.defenseLevel, c.expected.breakLevel))
          << c.members;
      EXPECT_EQ(std::tie(u.favorability, u.explore, u.staminaSetTime, u.exploreTimeEnd),
                std::tie(c.expected.favorability, c.expected.explore, c.expected.staminaSetTime,
                         c.expected.exploreTimeEnd))
          << c.members;
      EXPECT_EQ(u.weaponInvIds, c.expected.weaponInvIds) << c.members;
      EXPECT_EQ(u.accessoryIds, c.expected.accessoryIds) << c.members;
    }
  }

  // A table of only its header, a table that is no list and a repeated key.
  CGameServer::CUnitInventory::ModifiedSave ms;
  ASSERT_TRUE(CGameServer::CUnitInventory::ReadSection(
      R"({"units":[{"invId":"a","totalExp":1,"totalExp":9}],"unitsTbl":[["invId"]]})", ms));
  // The header without rows adds no unit, and of the repeated key the later value, 9, wins.
  ASSERT_EQ(ms.units.size(), 1u);
  EXPECT_EQ(ms.units[0].totalExp, 9);
  // Emptied so that the unit read above cannot be mistaken for a result of the next section.
  ms = {};
  // The wrong kind of table is passed over while the rest of the section still counts: the read
  // succeeds and clear is taken.
  ASSERT_TRUE(CGameServer::CUnitInventory::ReadSection(R"({"unitsTbl":{"invId":"b"},"clear":true})", ms));
  EXPECT_TRUE(ms.units.empty());
  EXPECT_TRUE(ms.clear);

  // Nesting far deeper than any section holds is refused as unreadable, not a crash.
  engine::LogCapture log;
  // The brackets are balanced, so the depth is the reason for the refusal and not a syntax error.
  EXPECT_FALSE(CGameServer::CUnitInventory::ReadSection(
      R"({"units":)" + std::string(100000, '[') + std::string(100000, ']') + "}", ms));
  EXPECT_EQ(log.Count(engine::LogType::Error, "not a JSON object"), 1u);
}

TEST_F(UnitInventoryTest, TheFileIsWrittenAtMostEvery150SecondsAndRestoresTheMaps) {
  const std::string path = units_->SaveFilePath();
  Merge(R"({"clear":true,"units":[{"invId":"u1","unitId":"_Unit_Aria","skillLevel":2}]})");
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  // With the file gone, its presence later tells whether a new write took place.
  std::filesystem::remove(path);
  Merge(R"({"units":[{"invId":"u2","unitId":"_Unit_Bram"}]})");
  EXPECT_FALSE(std::filesystem::exists(path));
  // The write is put off, not dropped: the change stays marked until a later write.
  EXPECT_TRUE(units_->IsDirty());
  // Ten steps of 16 seconds make 160, just past the 150; nine would make 144 and fall short.
  for (int i = 0; i < 10; ++i) Step(16.0f);
  Merge(R"({"units":[{"invId":"u3","unitId":"_Unit_Cael"}]})");
  ASSERT_TRUE(std::filesystem::is_regular_file(path));

  // A restart: the maps come back from the file before any reply.
  units_->ClearUnitCache();
  // Both copies in memory have to go, the maps above and the loaded record here, so that Load has
  // to take the units from the file.
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::UnitInventory_SaveFile>()->DropRecord();
  Run(units_->Load());
  // u2 arrived while writing was held back, so its presence shows that the later write saved the
  // whole record and not just the newest section.
  ASSERT_EQ(units_->GetAllUnit(false).size(), 3u);
  EXPECT_EQ(units_->GetUnitByInvId("u1")->SkillLevel(), 2);
  EXPECT_EQ(units_->GetAllUnit(false)[2]->InvId(), "u3");
}

}  // namespace
