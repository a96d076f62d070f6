// The units, weapons and teams of a player on the local game server: the starting ones a login
// brings, and the raising, refill, equipment, disintegration and team requests with the server's
// checks of every id and count.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CUnitLevel.h"
#include "engine/app/Resources.h"
#include "net/CGameServer_UnitInventory.h"
#include "net/CGameServer_TeamFormation.h"
#include "net/CGameServer_User.h"
#include "net/CGameServer_WeaponInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/PlayerServerTestSupport.h"
#include "services/analytics/CAnalyticsManager.h"

namespace {

using Module = CGameServer::CUnitInventory;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// Logs a player in to the local game server before each test and runs requests against it. A test
// makes a request object from a server module, runs it to its end and reads the outcome in three
// places: the reply's error, the form the server received, and the player's own inventories.
// Refusals are tried in a loop on one login, so a refused request that left a change behind would
// show in the checks after the loop. Several tests then empty the local caches and load or fetch
// again, to tell stored state from state merely held in memory.
class UnitServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The server checks the weapons units carry against the sample game's design data.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    // The running test's name is the login argument, so the tests here log in under different
    // names. A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with
    // the two pointers below still null.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    units_ = CGlobalManager::PlayerInfo()->UnitInventory().get();
    module_ = CGlobalManager::GameServer()->UnitInventory();
  }
  // Undoes SetUp in reverse: the base fixture is taken down while the resource root still points
  // at the sample data, and the root is reset after it.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  // Goes through every recorded request and overwrites the value at each match, so the latest one
  // wins. The result is empty when no request to that path carried the key, which looks the same
  // as a key sent with an empty value.
  std::string LastForm(const std::string& path, const std::string& key) {
    std::string value;
    for (auto& r : srv_.Requests())
      if (r.path == path && r.form.count(key)) value = r.form.at(key);
    return value;
  }
  // Reads the count from the player's own inventory, not from the server, so a changed number also
  // shows that the reply was applied on this side.
  int32_t Held(const char* itemId) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, EItemType::item, EInventoryType::REGULAR);
  }

  // Both pointers are borrowed from objects the global manager reaches. Tests keep using them
  // after another Load, so they rely on loading to refill the same inventory object and not
  // replace it.
  CPlayerInfo::CUnitInventory* units_ = nullptr;
  Module* module_ = nullptr;
};

TEST_F(UnitServerTest, ALoginBringsTheStartingUnitsAndARestartKeepsThem) {
  // Passing false counts units whatever the design tables say of their ids; true would leave out
  // those whose id the tables lack. The size is asserted first because the lines below index into
  // the list.
  auto all = units_->GetAllUnit(false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->UnitId, "_Unit_Aria");
  EXPECT_EQ(all[0]->InvId(), "u1");
  EXPECT_EQ(all[0]->WeaponInvIds, std::vector<std::string>{"1"});
  EXPECT_EQ(all[0]->Stamina(), CPlayerInfo::CUnitInventory::MAX_STAMINA);
  EXPECT_EQ(all[0]->ExploreMode(), CPlayerInfo::CUnitInventory::Unit::EExploreMode::Off);
  // This starting count is the base for other tests: 15 left after five are used, and a request
  // for 21 refused.
  EXPECT_EQ(Held("_Item_ExpPotion"), 20);

  // The clearing section was the first of the writer, so it is on disk already.
  units_->ClearUnitCache();
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::UnitInventory_SaveFile>()->DropRecord();
  Run(CGlobalManager::PlayerInfo()->Load());
  ASSERT_EQ(units_->GetAllUnit(false).size(), 3u);
  EXPECT_EQ(units_->GetUnitByInvId("u3")->UnitId, "_Unit_Cael");

  // A fetch on top of loaded units must match them by inventory id and not append: the count stays
  // at three, not six.
  auto fetch = module_->API_Fetch();
  Run(fetch->Request());
  EXPECT_FALSE(fetch->isError()) << fetch->ToString();
  EXPECT_EQ(units_->GetAllUnit(false).size(), 3u);
}

TEST_F(UnitServerTest, LevelUpAndSkillUpSpendWhatTheyShouldAndReportTheUnit) {
  std::vector<std::pair<std::string, CAnalyticsManager::EventParams>> events;
  // The listener is added before the first request, since the checks at the end count events from
  // the start.
  CGlobalManager::Analytics()->OnEventSent.Add(
      [&](const std::string& name, const CAnalyticsManager::EventParams& p) { events.emplace_back(name, p); });

  auto level = module_->API_LevelUp();
  Run(level->Request("u1", {{"_Item_ExpPotion", 5}}));
  ASSERT_FALSE(level->isError()) << level->ToString();
  // The whole JSON text is compared, so key names, key order and the lack of spaces are all part
  // of what is checked.
  EXPECT_EQ(LastForm("UserUnitInventory/API_levelUp", "itemUsage"), R"([{"ItemId":"_Item_ExpPotion","Quantity":5}])");
  EXPECT_FALSE(LastForm("UserUnitInventory/API_levelUp", "enableLog").empty());  // the analytics metadata
  // Five potions give 5000, so one is worth 1000 to this unit, with no class bonus.
  EXPECT_EQ(units_->GetUnitByInvId("u1")->TotalExp(), 5000);
  EXPECT_EQ(Held("_Item_ExpPotion"), 15);
  EXPECT_EQ(Held("_Item_GCoin_001"), 10000 - 5);  // five potions at level 1, one coin each

  // The shield unit's class doubles the potion: five raise it to level 10, which a rarity-4
  // unit needs for its first skill upgrade.
  auto level2 = module_->API_LevelUp();
  Run(level2->Request("u2", {{"_Item_ExpPotion", 5}}));
  ASSERT_FALSE(level2->isError()) << level2->ToString();
  EXPECT_EQ(units_->GetUnitByInvId("u2")->GetLevel().m_UnitLevel, 10);

  // Level 10 from the step above is a precondition here; without it the upgrade would not be
  // allowed for this unit.
  auto skill = module_->API_SkillUp();
  Run(skill->Request("u2", Module::CAPI_SkillUp::EUpgradeType::PASSIVE_2));
  ASSERT_FALSE(skill->isError()) << skill->ToString();
  EXPECT_EQ(LastForm("UserUnitInventory/API_skillUp", "upgradeType"), "passive2");
  // Passive 2 starts at level 1, so one upgrade gives 2. The coins then add up over all three
  // requests: 10000 - 5 - 5 - 500 = 9490.
  EXPECT_EQ(units_->GetUnitByInvId("u2")->Passive2Level(), 2);
  // The first entry of the skill table: 500 coins and a manual of the unit's class.
  EXPECT_EQ(Held("_Item_GCoin_001"), 10000 - 5 - 5 - 500);
  EXPECT_EQ(Held("_Item_Manual_Shield"), 0);

  // Two level-ups and one skill upgrade make three events in request order, so index 2 is the
  // skill upgrade. The size is asserted before indexing.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].first, "UnitExpUp");
  EXPECT_EQ(events[0].second.at("unit_id"), "_Unit_Aria");
  EXPECT_EQ(events[2].first, "SkillUp");
  EXPECT_EQ(events[2].second.at("skill_up_type"), "passive2");
  EXPECT_EQ(events[2].second.at("unit_id"), "_Unit_Bram");

  // A refused request sends no event.
  auto refused = module_->API_SkillUp();
  Run(refused->Request("u9", Module::CAPI_SkillUp::EUpgradeType::STAR));
  EXPECT_EQ(refused->err, "ERROR_UNIT_NOT_FOUND");
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(UnitServerTest, TheServerRefusesWhatBreaksARuleAndChangesNothing) {
  // Each send makes a new request object, runs it to the end and returns it as the reply, so no
  // request is used twice and different request types fit in one table.
  struct Case {
    const char* what;
    std::function<std::shared_ptr<CGameServer::ServerRespond>()> send;
    const char* err;
  } cases[] = {
      {"another unit", [&] { auto r = module_->API_LevelUp(); Run(r->Request("u9", {{"_Item_ExpPotion", 1}})); return r; },
       "ERROR_UNIT_NOT_FOUND"},
      {"more potions than held",
       [&] { auto r = module_->API_LevelUp(); Run(r->Request("u1", {{"_Item_ExpPotion", 21}})); return r; },
       "ERROR_MATERIAL_NOT_ENOUGH"},
      {"not a potion", [&] { auto r = module_->API_LevelUp(); Run(r->Request("u1", {{"_Item_Herb", 1}})); return r; },
       "ERROR_ITEM_NOT_FOUND"},
      {"no potions", [&] { auto r = module_->API_LevelUp(); Run(r->Request("u1", {})); return r; }, "ERROR_BAD_FIELD"},
      {"negative count", [&] { auto r = module_->API_LevelUp(); Run(r->Request("u1", {{"_Item_ExpPotion", -3}})); return r; },
       "ERROR_BAD_FIELD"},
      {"a full unit",
       [&] { auto r = module_->API_StaminaRefill(); Run(r->Request({{{"u1", 1}}})); return r; }, "ERROR_USER_STAMINA_FULL"},
      {"a refill of another unit",
       [&] { auto r = module_->API_StaminaRefill(); Run(r->Request({{{"u9", 1}}})); return r; }, "ERROR_UNIT_NOT_FOUND"},
      {"a weapon not held",
       [&] { auto r = module_->API_SetWeaponInvIds(); Run(r->Request({{"u1", {"2", "99"}}})); return r; },
       "ERROR_WEAPON_NOT_FOUND"},
      {"one weapon twice",
       [&] { auto r = module_->API_SetWeaponInvIds(); Run(r->Request({{"u1", {"2", "2"}}})); return r; }, "ERROR_BAD_FIELD"},
      {"a second unit not held",
       [&] { auto r = module_->API_SetWeaponInvIds(); Run(r->Request({{"u2", {"2"}}, {"u7", {}}})); return r; },
       "ERROR_UNIT_NOT_FOUND"},
      {"a bow weapon on a sword unit",
       [&] { auto r = module_->API_SetWeaponInvIds(); Run(r->Request({{"u1", {"4", "5"}}})); return r; },
       "ERROR_WEAPON_NOT_ALLOWED"},
      {"an accessory not held",
       [&] { auto r = module_->API_SetAccessories(); Run(r->Request({{{"u1", {"_Acc_None"}}}})); return r; },
       "ERROR_ITEM_NOT_FOUND"},
  };
  // The cases share one login and run in order. Some put a valid part before the bad one, such as
  // weapon 2 before 99, or unit u2 before u7, so a server that stored entries while still checking
  // would leave traces for the lines below.
  for (const auto& c : cases) EXPECT_EQ(c.send()->err, c.err) << c.what;
  EXPECT_EQ(Held("_Item_ExpPotion"), 20);
  EXPECT_EQ(Held("_Item_GCoin_001"), 10000);
  // Fetches the units again before the checks, so that they cover what the server holds and not
  // just the local copy.
  auto fetch = module_->API_Fetch();
  Run(fetch->Request());
  EXPECT_EQ(units_->GetUnitByInvId("u1")->TotalExp(), 0);
  EXPECT_EQ(units_->GetUnitByInvId("u1")->WeaponInvIds, std::vector<std::string>{"1"});
  // Weapon 2 belongs to u2 from the start, and two refused cases tried to put it on u1; it must
  // not have been taken away.
  EXPECT_EQ(units_->GetUnitByInvId("u2")->WeaponInvIds, std::vector<std::string>{"2"});

  // What is held goes through.
  auto weapons = module_->API_SetWeaponInvIds();
  // Weapon 4 is accepted on the sword unit here, so weapon 5 was the one that got the pair 4 and 5
  // refused above.
  Run(weapons->Request({{"u1", {"1", "4"}}}));
  EXPECT_FALSE(weapons->isError()) << weapons->ToString();
  // Weapon ids travel as JSON strings in this request, while the disintegrate request sends them
  // as bare numbers.
  EXPECT_EQ(LastForm("UserUnitInventory/API_setWeaponInvIds", "params"), R"([{"unitInvId":"u1","weaponInvIds":["1","4"]}])");
  EXPECT_EQ(units_->GetUnitByInvId("u1")->WeaponInvIds, (std::vector<std::string>{"1", "4"}));
  auto wear = module_->API_SetAccessories();
  Run(wear->Request({{{"u3", {"_Item_Acc_Cape"}}}}));
  EXPECT_FALSE(wear->isError()) << wear->ToString();
  EXPECT_EQ(units_->GetUnitByInvId("u3")->AccessoryIds, std::vector<std::string>{"_Item_Acc_Cape"});
}

TEST_F(UnitServerTest, WeaponsComeWithTheLoginAndOnlyThePlayersOwnCopiesDisintegrate) {
  auto* weapons = CGlobalManager::PlayerInfo()->WeaponInventory().get();
  ASSERT_EQ(weapons->GetAllWeapons(false).size(), 5u);
  EXPECT_EQ(weapons->GetWeaponByActionId("_Action_Slash").size(), 2u);
  auto* module = CGlobalManager::GameServer()->WeaponInventory();
  struct Case {
    std::vector<std::string> ids;
    const char* err;
  } cases[] = {
      {{"4", "99"}, "ERROR_WEAPON_NOT_FOUND"},
      {{"4", "4"}, "ERROR_BAD_FIELD"},
      {{}, "ERROR_BAD_FIELD"},
  };
  // The list size labels a failure: 2 for the first two cases, 0 for the empty list.
  for (const auto& c : cases) {
    auto r = module->API_Disintegrate();
    Run(r->Request(c.ids));
    EXPECT_EQ(r->err, c.err) << c.ids.size();
  }
  // Weapon 4 is held and stands first in two refused lists, so a count of five shows that a list
  // is taken whole or not at all.
  EXPECT_EQ(weapons->GetAllWeapons(false).size(), 5u);

  auto ok = module->API_Disintegrate();
  Run(ok->Request({"4", "5"}));
  ASSERT_FALSE(ok->isError()) << ok->ToString();
  EXPECT_EQ(LastForm("UserWeaponInventory/API_disintegrate", "weaponInvIds"), "[4,5]");
  EXPECT_EQ(weapons->GetAllWeapons(false).size(), 3u);
  EXPECT_EQ(weapons->GetWeaponByInvId("4", false), nullptr);

  // Removed from the file too: a restart does not bring them back.
  weapons->ClearCache();
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::WeaponInventory_SaveFile>()->DropRecord();
  Run(CGlobalManager::PlayerInfo()->Load());
  EXPECT_EQ(weapons->GetAllWeapons(false).size(), 3u);
  // The server must have dropped them as well: a fetch from one that still listed them could raise
  // the count to five again.
  auto fetch = module->API_Fetch();
  Run(fetch->Request());
  EXPECT_FALSE(fetch->isError()) << fetch->ToString();
  EXPECT_EQ(weapons->GetAllWeapons(false).size(), 3u);
}

TEST_F(UnitServerTest, TheServerValidatesUploadedTeamsAndStoresNoneOfARefusedUpload) {
  auto* teams = CGlobalManager::PlayerInfo()->TeamFormation().get();
  auto first = teams->GetTeam(0);
  ASSERT_TRUE(first);
  // A team has four places, and a free one reads as an empty id.
  EXPECT_EQ(first->GetUnitInvIds(), (std::vector<std::string>{"u1", "u2", "u3", ""}));
  EXPECT_EQ(teams->GetSupportTeam(0)->Units[0]->UnitInvId, "u1");
  auto* module = CGlobalManager::GameServer()->TeamFormation();
  using Info = CPlayerInfo::CTeamFormation::TeamFormationInfo;
  // Team indexes count from 0, so index 1 is the player's second team, named "Team 2" until
  // renamed.
  auto team = [](int32_t index, std::string name, std::vector<CPlayerInfo::CTeamFormation::UnitFormationInfo> units) {
    return Info{index, std::move(name), std::move(units)};
  };
  struct Case {
    const char* what;
    std::vector<Info> upload;
    const char* err;
  } cases[] = {
      {"a unit not held", {team(1, "", {{"u9", {}, 0, 0}})}, "ERROR_UNIT_NOT_FOUND"},
      {"a unit twice", {team(1, "", {{"u1", {}, 0, 0}, {"u1", {}, 0, 0}})}, "ERROR_TEAM_UNIT_DUPLICATED"},
      {"a weapon not held", {team(1, "", {{"u1", {"77"}, 0, 0}})}, "ERROR_WEAPON_NOT_FOUND"},
      {"a weapon twice", {team(1, "", {{"u1", {"4"}, 0, 0}, {"u2", {"4"}, 0, 0}})}, "ERROR_TEAM_WEAPON_DUPLICATED"},
      {"a team beyond the places", {team(3, "", {})}, "ERROR_BAD_FIELD"},
      {"one team twice", {team(1, "", {}), team(1, "", {})}, "ERROR_BAD_FIELD"},
      {"five places", {team(1, "", {{"", {}, 0, 0}, {"", {}, 0, 0}, {"", {}, 0, 0}, {"", {}, 0, 0}, {"", {}, 0, 0}})},
       "ERROR_BAD_FIELD"},
      {"far off the field", {team(1, "", {{"u1", {}, 40, 0}})}, "ERROR_BAD_FIELD"},
      {"a name of markup", {team(1, "<b>x</b>", {})}, "ERROR_TEXT_NOT_ALLOWED"},
      {"a good team before a bad one", {team(1, "Ok", {{"u2", {}, 0, 0}}), team(2, "", {{"u9", {}, 0, 0}})},
       "ERROR_UNIT_NOT_FOUND"},
  };
  // Index 3 is refused as a field error while index 2 gets as far as the unit check, so valid
  // indexes end at 2. Five places fail even when all are empty, since the limit is on places and
  // not on units.
  for (const auto& c : cases) {
    auto r = module->API_Update();
    Run(r->Request(c.upload));
    EXPECT_EQ(r->err, c.err) << c.what;
  }
  auto fetch = module->API_Fetch();
  Run(fetch->Request());
  ASSERT_FALSE(fetch->isError()) << fetch->ToString();
  // The last case sent a valid team "Ok" with u2 for this index ahead of a bad one. No members and
  // the default name show that it was not stored.
  EXPECT_EQ(teams->GetTeam(1)->GetTeamMemberCount(), 0);
  EXPECT_EQ(teams->GetTeam(1)->TeamName(), "Team 2");

  auto ok = module->API_Update();
  // Units u1 and u3 also stand in the first team, so the duplicate rule holds within one team and
  // not across teams.
  Run(ok->Request({team(1, "Second", {{"u3", {"5"}, 1, -1}, {"u1", {"4"}, 0, 0}})}));
  ASSERT_FALSE(ok->isError()) << ok->ToString();
  auto second = teams->GetTeam(1);
  EXPECT_EQ(second->TeamName(), "Second");
  // Two units were sent, and the list is filled up to four places with empty ids, in the order
  // sent.
  EXPECT_EQ(second->GetUnitInvIds(), (std::vector<std::string>{"u3", "u1", "", ""}));
  auto support = module->API_UpdateSup();
  // The first support slot lends a unit of any class.
  Run(support->Request({team(0, "", {{"u2", {}, 0, 0}})}));
  ASSERT_FALSE(support->isError()) << support->ToString();
  EXPECT_EQ(teams->GetSupportTeam(0)->Units[0]->UnitInvId, "u2");
}

}  // namespace
