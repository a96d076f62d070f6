// Disintegration on the server, over the real envelope: a forged request (an id the player does
// not own, an id twice, an id that is no number, a weapon that cannot be disintegrated) gets its error code and
// changes nothing; a granted one gives the yield of each copy's weapon and takes a copy that a
// unit, a team or the PvP defence holds out of all of them in the same write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/PVP.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"

namespace {

using Json = nlohmann::json;

// The starting kit: unit u1 carries weapon 1 (slash, a sword of rarity 3) and stands in the first
// team; weapon 4 (slash) is spare.
class DisintegrateTest : public servertest::ForgedRequestFixture {
 protected:
  std::shared_ptr<CGameServer::ServerRespond> Disintegrate(const std::string& ids) {
    return Send("UserWeaponInventory/API_disintegrate", {{"weaponInvIds", ids}});
  }
  int32_t Held(const std::string& item) {
    int32_t out = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      if (auto found = server::PlayerStore::FindItem(t, PlayerId(), item, "item")) out = found->quantity;
    });
    return out;
  }
};

TEST_F(DisintegrateTest, ForgedRequestsAreRefusedWithNothingChanged) {
  std::string kept;
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::UnitStore::EnsureStarting(t, PlayerId(), 0);
    kept = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_BoltGuard", 2).invId;
  });
  const struct {
    std::string ids, error;
  } cases[] = {
      {"[999999]", "ERROR_WEAPON_NOT_FOUND"},
      {"[4, 4]", "ERROR_BAD_FIELD"},
      {R"(["4"])", "ERROR_BAD_FIELD"},
      {"[]", "ERROR_BAD_FIELD"},
      {"4", "ERROR_BAD_FIELD"},
      {"[4, " + kept + "]", "ERROR_WEAPON_NOT_DISINTEGRABLE"},
  };
  const std::string before = Holdings();
  for (const auto& c : cases) {
    EXPECT_EQ(Disintegrate(c.ids)->err, c.error) << c.ids;
    EXPECT_EQ(Holdings(), before) << c.ids;
  }
}

TEST_F(DisintegrateTest, ACopyGivesItsYieldAndLeavesEveryDeckTeamAndDefence) {
  ASSERT_FALSE(Send("UserWeaponInventory/API_fetch", {})->isError());
  ASSERT_FALSE(Send("UserTeamFormation/API_fetch", {})->isError());
  OnServer([&](server::GameDatabase::Transaction& t) {
    PVP::PVPDefenseHouse house;
    house.Units.push_back({"u1", {{PVP::PVPDefenseHouse_UnitCardType::WEAPON, "1"}}, 0, 0});
    t.Prepare("INSERT OR REPLACE INTO pvp_defense VALUES (?1, ?2)").Bind(1, PlayerId()).Bind(2, house.ToJson()).Run();
  });
  const int32_t iron = Held("_Item_Iron"), crystal = Held("_Item_Crystal");
  auto reply = Disintegrate("[1, 4]");
  ASSERT_FALSE(reply->isError()) << reply->ToString();
  // A sword of rarity 3 gives 5 iron and 1 crystal a copy.
  EXPECT_EQ(Held("_Item_Iron"), iron + 10);
  EXPECT_EQ(Held("_Item_Crystal"), crystal + 2);
  OnServer([&](server::GameDatabase::Transaction& t) {
    EXPECT_FALSE(server::UnitStore::FindWeapon(t, PlayerId(), "1"));
    EXPECT_FALSE(server::UnitStore::FindWeapon(t, PlayerId(), "4"));
    auto u1 = server::UnitStore::FindUnit(t, PlayerId(), "u1");
    ASSERT_TRUE(u1);
    EXPECT_TRUE(u1->weaponInvIds.empty());
    for (const bool support : {false, true})
      for (const auto& team : server::TeamStore::Teams(t, PlayerId(), support))
        for (const auto& place : team.units)
          for (const auto& id : place.weaponInvIds) EXPECT_NE(id, "1") << team.teamName;
    auto q = t.Prepare("SELECT house FROM pvp_defense WHERE player_id = ?1");
    q.Bind(1, PlayerId());
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Text(0).find("\"InvId\":\"1\""), std::string::npos) << q.Text(0);
  });
  // The reply carries what changed, so the client's decks follow at once.
  Json body = Json::parse(reply->text, nullptr, false);
  ASSERT_TRUE(body.is_object()) << reply->text;
  EXPECT_TRUE(body.contains("_inventory"));
  EXPECT_TRUE(body.contains("_unit"));
  EXPECT_TRUE(body.contains("_teamFormation"));
}

}  // namespace
