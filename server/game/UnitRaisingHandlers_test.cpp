// Raising units over the wire: a level-up and each upgrade kind charge what the player state's
// rules say and change exactly what the reply carries; every forged request (another player's
// unit, a potion not held, too few coins, a star below the cap, a sixth star, an eleventh break)
// gets its error code and leaves the player's holdings unchanged.
#include <gtest/gtest.h>

#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "server/game/ForgedRequestTestSupport.h"

namespace {

class UnitRaisingHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  void SetUp() override {
    ForgedRequestFixture::SetUp();
    ASSERT_FALSE(Send("UserUnitInventory/API_fetch", {})->isError());
  }
  // Writes the server's own row of the player's unit or item.
  void SetUnit(const std::string& invId, const std::string& column, int64_t value) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_units SET " + column + " = ? WHERE player_id = ? AND inv_id = ?")
          .Bind(1, value)
          .Bind(2, PlayerId())
          .Bind(3, invId)
          .Run();
    });
  }
  void SetItem(const std::string& itemId, int64_t quantity) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_items SET quantity = ? WHERE player_id = ? AND item_id = ?")
          .Bind(1, quantity)
          .Bind(2, PlayerId())
          .Bind(3, itemId)
          .Run();
    });
  }
  int64_t Column(const std::string& sql) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    int64_t out = -1;
    db.Read([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare(sql);
      q.Bind(1, PlayerId());
      if (q.Step()) out = q.Int(0);
    });
    return out;
  }
  int64_t Item(const std::string& itemId) {
    return Column("SELECT quantity FROM user_items WHERE player_id = ? AND item_id = '" + itemId + "'");
  }
  int64_t UnitValue(const std::string& invId, const std::string& column) {
    return Column("SELECT " + column + " FROM user_units WHERE player_id = ? AND inv_id = '" + invId + "'");
  }
  std::shared_ptr<CGameServer::ServerRespond> LevelUp(const std::string& invId, const std::string& usage) {
    return Send("UserUnitInventory/API_levelUp", {{"unitInvId", invId}, {"itemUsage", usage}});
  }
  std::shared_ptr<CGameServer::ServerRespond> SkillUp(const std::string& invId, const std::string& type) {
    return Send("UserUnitInventory/API_skillUp", {{"unitInvId", invId}, {"upgradeType", type}});
  }
};

TEST_F(UnitRaisingHandlersTest, ALevelUpTakesThePotionsAndTheCoinsOfThePriceRule) {
  // u1 is the sword unit: a potion gives it 1,000 experience; twelve from experience 0 cost 50.
  const int64_t coins = Item("_Item_GCoin_001");
  auto r = LevelUp("u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":12}])");
  ASSERT_FALSE(r->isError()) << r->err;
  EXPECT_EQ(UnitValue("u1", "total_exp"), 12000);
  EXPECT_EQ(Item("_Item_ExpPotion"), 8);
  EXPECT_EQ(Item("_Item_GCoin_001"), coins - 50);
  // u2 is the shield unit, whose class doubles the potion.
  ASSERT_FALSE(LevelUp("u2", R"([{"ItemId":"_Item_ExpPotion","Quantity":1}])")->isError());
  EXPECT_EQ(UnitValue("u2", "total_exp"), 2000);
}

TEST_F(UnitRaisingHandlersTest, PotionsPastTheCapAreLostAndAUnitAtItsCapIsRefused) {
  // u1 has three default stars: cap 85. Just below it, an elixir fills it to the cap's
  // experience and no further.
  const int32_t capExp = CPlayerInfo::GetTotalExplFromLevel(85);
  SetUnit("u1", "total_exp", capExp - 10);
  ASSERT_FALSE(LevelUp("u1", R"([{"ItemId":"_Item_ExpElixir","Quantity":2}])")->isError());
  EXPECT_EQ(UnitValue("u1", "total_exp"), capExp + 1);
  const std::string before = Holdings();
  EXPECT_EQ(LevelUp("u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":1}])")->err, "ERROR_UNIT_LEVEL_ALREADY_MAX");
  EXPECT_EQ(Holdings(), before);
}

TEST_F(UnitRaisingHandlersTest, ForgedLevelUpsAreRefusedWithNothingChanged) {
  SetItem("_Item_GCoin_001", 10);
  const std::string before = Holdings();
  const struct {
    const char* invId;
    const char* usage;
    const char* error;
  } cases[] = {
      {"u99", R"([{"ItemId":"_Item_ExpPotion","Quantity":1}])", "ERROR_UNIT_NOT_FOUND"},
      {"u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":21}])", "ERROR_MATERIAL_NOT_ENOUGH"},
      {"u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":15},{"ItemId":"_Item_ExpPotion","Quantity":6}])",
       "ERROR_MATERIAL_NOT_ENOUGH"},
      {"u1", R"([{"ItemId":"_Item_Break","Quantity":1}])", "ERROR_ITEM_NOT_FOUND"},
      {"u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":0}])", "ERROR_BAD_FIELD"},
      {"u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":-3}])", "ERROR_BAD_FIELD"},
      {"u1", R"([])", "ERROR_BAD_FIELD"},
      // Twelve potions cost 50 coins; the player holds 10.
      {"u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":12}])", "ERROR_COIN_NOT_ENOUGH"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelUp(c.invId, c.usage)->err, c.error) << c.usage;
    EXPECT_EQ(Holdings(), before) << c.usage;
  }
}

TEST_F(UnitRaisingHandlersTest, AnotherPlayersUnitCannotBeRaised) {
  const std::string other = LogIn(account_ + "_other");
  ASSERT_FALSE(other.empty());
  ASSERT_FALSE(Send("UserUnitInventory/API_fetch", {})->isError());
  // Back as the first player, whose own u1 exists: the other player's rows stay as they are.
  player_ = LogIn(account_);
  const std::string theirs = Holdings(other);
  ASSERT_FALSE(LevelUp("u1", R"([{"ItemId":"_Item_ExpPotion","Quantity":1}])")->isError());
  EXPECT_EQ(Holdings(other), theirs);
  EXPECT_EQ(SkillUp("u1' OR 1=1 --", "break")->err, "ERROR_UNIT_NOT_FOUND");
  EXPECT_EQ(Holdings(other), theirs);
}

TEST_F(UnitRaisingHandlersTest, ASkillUpNeedsTheUnitLevelOfItsRarityAndPaysItsRecord) {
  // u2 is rarity 4: raising a skill from level 1 needs unit level 10.
  SetUnit("u2", "total_exp", CPlayerInfo::GetTotalExplFromLevel(9));
  const std::string before = Holdings();
  EXPECT_EQ(SkillUp("u2", "active")->err, "ERROR_UNIT_LEVEL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);
  SetUnit("u2", "total_exp", CPlayerInfo::GetTotalExplFromLevel(10));
  const int64_t coins = Item("_Item_GCoin_001");
  auto r = SkillUp("u2", "passive2");
  ASSERT_FALSE(r->isError()) << r->err;
  EXPECT_EQ(UnitValue("u2", "passive2"), 2);
  EXPECT_EQ(Item("_Item_GCoin_001"), coins - 500);
  EXPECT_EQ(Item("_Item_Manual_Shield"), 0);
  // The second upgrade needs two manuals of the class.
  SetUnit("u2", "total_exp", CPlayerInfo::GetTotalExplFromLevel(30));
  const std::string poorer = Holdings();
  EXPECT_EQ(SkillUp("u2", "passive2")->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), poorer);
  SetUnit("u2", "passive2", 5);
  const std::string maxed = Holdings();
  EXPECT_EQ(SkillUp("u2", "passive2")->err, "ERROR_UNIT_LEVEL_MAX");
  EXPECT_EQ(Holdings(), maxed);
  EXPECT_EQ(SkillUp("u2", "everything")->err, "ERROR_BAD_FIELD");
}

TEST_F(UnitRaisingHandlersTest, AStarOnlyAtTheCapAndNeverASixth) {
  // u1 is rarity 5: three default stars, cap 85.
  SetUnit("u1", "total_exp", CPlayerInfo::GetTotalExplFromLevel(84));
  std::string before = Holdings();
  EXPECT_EQ(SkillUp("u1", "star")->err, "ERROR_UNIT_LEVEL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);
  SetUnit("u1", "total_exp", CPlayerInfo::GetTotalExplFromLevel(85));
  const int64_t coins = Item("_Item_GCoin_001");
  auto r = SkillUp("u1", "star");
  ASSERT_FALSE(r->isError()) << r->err;
  EXPECT_EQ(UnitValue("u1", "extra_star"), 1);
  EXPECT_EQ(Item("_Item_GCoin_001"), coins - 2000);
  EXPECT_EQ(Item("_Item_StarShard"), 0);
  // Five stars counted as default plus extra: no sixth, even with the materials and the level.
  SetUnit("u1", "extra_star", 2);
  SetUnit("u1", "total_exp", CPlayerInfo::GetTotalExplFromLevel(100));
  SetItem("_Item_StarShard", 100);
  before = Holdings();
  EXPECT_EQ(SkillUp("u1", "star")->err, "ERROR_UNIT_LEVEL_MAX");
  EXPECT_EQ(Holdings(), before);
}

TEST_F(UnitRaisingHandlersTest, ABreakTakesItsStoneNoCoinAndGrantsTheWeaponsPieces) {
  SetUnit("u1", "break_level", 3);
  const int64_t coins = Item("_Item_GCoin_001");
  auto r = SkillUp("u1", "break");
  ASSERT_FALSE(r->isError()) << r->err;
  EXPECT_EQ(UnitValue("u1", "break_level"), 4);
  EXPECT_EQ(Item("_Item_GCoin_001"), coins);
  EXPECT_EQ(Item("_Item_Break"), 0);
  // A break from level 3 grants 50 pieces, in the same reply.
  EXPECT_EQ(Item("_Item_Blueprint_Aria"), 50);
  // The reply carried the pieces: the client's inventory holds them without another fetch.
  using Inv = CPlayerInfo::CInventory;
  auto pieces = CGlobalManager::PlayerInfo()->Inventory()->GetAItemByItemId("_Item_Blueprint_Aria", Inv::EItemType::item,
                                                                            Inv::EInventoryType::REGULAR);
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(pieces->Quantity, 50);
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->BreakLevel(), 4);
  // No stone left: refused; an eleventh break is refused even with one.
  std::string before = Holdings();
  EXPECT_EQ(SkillUp("u1", "break")->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);
  SetItem("_Item_Break", 3);
  SetUnit("u1", "break_level", 10);
  before = Holdings();
  EXPECT_EQ(SkillUp("u1", "break")->err, "ERROR_UNIT_LEVEL_MAX");
  EXPECT_EQ(Holdings(), before);
}

}  // namespace

#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/testing/TempDir.h"
#include "server/game/RaisingDesign.h"

namespace {

// A design asked for before the server's tables are in place (a request that comes first) does
// not stand in for them afterwards: once the tables are there, the next ask reads them.
TEST(RaisingDesignLoadTest, ADesignAskedForBeforeItsTablesIsReadAgainOnceTheyAreThere) {
  engine::ResetRegistry::ResetAll();
  engine::TempDir empty;
  engine::Resources::SetRoot(empty.path());
  engine::Resources::ClearCache();
  EXPECT_EQ(server::RaisingDesign::Get()->Unit("_Unit_Aria"), nullptr) << "no tables yet";
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  EXPECT_NE(server::RaisingDesign::Get()->Unit("_Unit_Aria"), nullptr) << "the shipped unit table, once it is there";
  engine::Resources::SetRoot("");
  engine::Resources::ClearCache();
  engine::ResetRegistry::ResetAll();
}

}  // namespace
