// The weapon rule of teams and unit decks on the server: an upload whose weapons the client's own
// team views would have had to repair (a weapon of another class, another unit's exclusive
// weapon, a limited weapon beyond its limit in one team) is refused through the real envelope and
// changes nothing the server keeps; the client's repaired teams go through.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "net/CGameServer_TeamFormation.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/UnitStore.h"

namespace {

using Json = nlohmann::json;

// The sample game's starting kit: units u1 Aria (sword), u2 Bram (shield), u3 Cael (bow), carrying
// weapons 1 (slash), 2 (bash) and 3 (shot); weapons 4 (slash) and 5 (shot) are spare.
class TeamWeaponRulesTest : public servertest::ForgedRequestFixture {
 protected:
  void SetUp() override {
    ForgedRequestFixture::SetUp();
    // What forging and recruiting would have brought: Cael's exclusive weapon twice, Aria's once,
    // and a second bow unit.
    OnServer([&](server::GameDatabase::Transaction& t) {
      shotGuard1_ = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_ShotGuard", 2).invId;
      shotGuard2_ = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_ShotGuard", 2).invId;
      slashGuard_ = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_SlashGuard", 2).invId;
      ilsa_ = server::UnitStore::AddUnit(t, PlayerId(), "_Unit_Ilsa", 0).invId;
    });
  }
  // One team of places (unit, weapons) as the client writes the "team" field.
  std::shared_ptr<CGameServer::ServerRespond> UploadTeam(
      const std::vector<std::pair<std::string, std::vector<std::string>>>& places) {
    Json units = Json::array();
    for (const auto& [unit, weapons] : places)
      units.push_back({{"unitInvId", unit}, {"weaponInvIds", weapons}, {"posOffsetX", 0}, {"posOffsetY", 0}});
    Json team = Json::array({{{"teamIndex", 0}, {"teamName", ""}, {"units", units}}});
    return Send("UserTeamFormation/API_update", {{"team", team.dump()}});
  }
  std::shared_ptr<CGameServer::ServerRespond> SetDeck(const std::string& unit, const std::vector<std::string>& weapons) {
    Json params = Json::array({{{"unitInvId", unit}, {"weaponInvIds", weapons}}});
    return Send("UserUnitInventory/API_setWeaponInvIds", {{"params", params.dump()}});
  }
  std::string shotGuard1_, shotGuard2_, slashGuard_, ilsa_;
};

TEST_F(TeamWeaponRulesTest, ATeamWhoseWeaponsBreakTheClientsRuleIsRefusedWithNothingChanged) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::string>>> places;
  };
  const Case cases[] = {
      {"a bow weapon on a sword unit", {{"u1", {"1", "5"}}}},
      {"a bow unit's exclusive weapon on a sword unit", {{"u1", {shotGuard1_}}}},
      {"an exclusive weapon on another unit of its class", {{ilsa_, {shotGuard1_}}}},
      {"an exclusive weapon over its limit in one deck", {{"u3", {shotGuard1_, shotGuard2_}}}},
      {"a wrong weapon behind valid places", {{"u3", {"3", shotGuard1_}}, {"u2", {"2"}}, {"u1", {"4", slashGuard_, "5"}}}},
  };
  const std::string before = Holdings();
  for (const auto& c : cases) {
    EXPECT_EQ(UploadTeam(c.places)->err, "ERROR_WEAPON_NOT_ALLOWED") << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  // The same weapons where the rule allows them are stored.
  auto kept = UploadTeam({{"u3", {"3", shotGuard1_}}, {"u1", {"4", slashGuard_}}, {ilsa_, {"5"}}, {"u2", {"2"}}});
  EXPECT_FALSE(kept->isError()) << kept->ToString();
  EXPECT_NE(Holdings(), before);
}

TEST_F(TeamWeaponRulesTest, AUnitsOwnDeckKeepsTheRuleOfATeamOfThatUnit) {
  const std::string before = Holdings();
  for (const auto& [unit, weapons] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"u1", {"1", "5"}}, {ilsa_, {shotGuard1_}}, {"u3", {shotGuard1_, shotGuard2_}}}) {
    EXPECT_EQ(SetDeck(unit, weapons)->err, "ERROR_WEAPON_NOT_ALLOWED") << unit;
    EXPECT_EQ(Holdings(), before) << unit;
  }
  auto kept = SetDeck("u3", {"3", shotGuard1_});
  EXPECT_FALSE(kept->isError()) << kept->ToString();
}

// A unit's default weapons are allowed where its default deck puts them: "DefWeapons" lists the
// deck from the last slot to the first, so the sample's Joss (bash, stab) holds the dagger's stab
// in slot 0 and the bash in slot 1.
TEST_F(TeamWeaponRulesTest, DefaultWeaponsAreAllowedInTheReversedOrderOfTheirList) {
  std::string joss, stab, bash;
  OnServer([&](server::GameDatabase::Transaction& t) {
    joss = server::UnitStore::AddUnit(t, PlayerId(), "_Unit_Joss", 0).invId;
    stab = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_Stab", 0).invId;
    bash = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_Bash", 0).invId;
  });
  EXPECT_EQ(SetDeck(joss, {bash, stab})->err, "ERROR_WEAPON_NOT_ALLOWED") << "the stab is no default of slot 1";
  auto kept = SetDeck(joss, {stab, bash});
  EXPECT_FALSE(kept->isError()) << kept->ToString();
}

// The client's own views, repaired and uploaded as its pages do, are never refused.
TEST_F(TeamWeaponRulesTest, TeamsTheClientRepairedGoThrough) {
  // The client's tables, as the game loads them on entering.
  auto* tables = engine::GameObject::Create("CDatabase")->AddComponent<CDatabase>();
  RunUntilDone(tables->StartCoroutine(tables->LoadAssetOnEnteringGame(true)));
  ASSERT_TRUE(CDatabase::Unit().IsLoaded() && CDatabase::Action().IsLoaded());
  auto* formation = CGlobalManager::PlayerInfo()->TeamFormation().get();
  auto fetch = Send("UserWeaponInventory/API_fetch", {});
  ASSERT_FALSE(fetch->isError()) << fetch->ToString();
  auto units = Send("UserUnitInventory/API_fetch", {});
  ASSERT_FALSE(units->isError()) << units->ToString();
  auto team = formation->GetTeam(0);
  ASSERT_TRUE(team);
  ASSERT_GE(team->Units.size(), 3u);
  // Every weapon below is one the server refuses where it stands; the client's repair puts each
  // unit's default weapon in its place or drops it.
  team->Units[0]->UnitInvId = "u1";
  team->Units[0]->WeaponInvIds = {shotGuard1_};
  team->Units[1]->UnitInvId = ilsa_;
  team->Units[1]->WeaponInvIds = {shotGuard2_};
  team->Units[2]->UnitInvId = "u3";
  team->Units[2]->WeaponInvIds = {shotGuard1_, shotGuard2_};
  formation->SetTeam(*team);
  const auto repaired = formation->GetTeam(0);
  EXPECT_EQ(repaired->Units[2]->WeaponInvIds, std::vector<std::string>{shotGuard1_});
  EXPECT_EQ(repaired->Units[0]->WeaponInvIds.size(), 1u);
  EXPECT_NE(repaired->Units[0]->WeaponInvIds.front(), shotGuard1_);
  auto upload = CGlobalManager::GameServer()->TeamFormation()->API_Update();
  Run(upload->Request(formation->GetRawData()->Teams));
  EXPECT_FALSE(upload->isError()) << upload->ToString();
}

}  // namespace

namespace {

// The support slots others borrow from: the first lends any unit, each other slot only units of
// its class, no unit stands in two slots and only the player's own units are lent. A refused
// upload changes nothing the server keeps.
class SupportSlotRulesTest : public servertest::ForgedRequestFixture {
 protected:
  std::shared_ptr<CGameServer::ServerRespond> UploadSupport(const std::vector<std::pair<int, std::string>>& slots) {
    Json teams = Json::array();
    for (const auto& [index, unit] : slots)
      teams.push_back({{"teamIndex", index},
                       {"teamName", ""},
                       {"units", Json::array({{{"unitInvId", unit}, {"weaponInvIds", Json::array()}, {"posOffsetX", 0},
                                               {"posOffsetY", 0}}})}});
    return Send("UserTeamFormation/API_updateSup", {{"team", teams.dump()}});
  }
};

TEST_F(SupportSlotRulesTest, EachSlotLendsOnlyOwnUnitsOfItsClassAndNoUnitTwice) {
  // Another player's unit, by its inventory id.
  const std::string other = LogIn(account_ + "-other");
  ASSERT_FALSE(other.empty());
  std::string othersUnit;
  OnServer([&](server::GameDatabase::Transaction& t) {
    othersUnit = server::UnitStore::AddUnit(t, std::stoll(other), "_Unit_Fenn", 0).invId;
  });
  ASSERT_EQ(LogIn(account_), player_);

  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> slots;
    const char* err;
  } cases[] = {
      {"a shield unit in the sword slot", {{1, "u2"}}, "ERROR_UNIT_CLASS_NOT_ALLOWED"},
      {"a sword unit in the bow slot", {{0, "u2"}, {2, "u1"}}, "ERROR_UNIT_CLASS_NOT_ALLOWED"},
      {"a unit in two slots of one upload", {{0, "u3"}, {2, "u3"}}, "ERROR_TEAM_UNIT_DUPLICATED"},
      {"the unit the first slot already lends", {{1, "u1"}}, "ERROR_TEAM_UNIT_DUPLICATED"},
      {"another player's unit", {{0, othersUnit}}, "ERROR_UNIT_NOT_FOUND"},
      {"a sixth slot", {{5, "u3"}}, "ERROR_BAD_FIELD"},
  };
  for (const auto& c : cases) {
    const std::string before = Holdings();
    EXPECT_EQ(UploadSupport(c.slots)->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  // What the rules allow goes through: the bow unit in the bow slot, any unit in the first.
  auto ok = UploadSupport({{0, "u2"}, {1, "u1"}, {2, "u3"}});
  EXPECT_FALSE(ok->isError()) << ok->ToString();
}

}  // namespace
