// Wearing accessories on the server, over the real envelope. A new player's units: u1 (Aria)
// wears the cape and the ring, u2 (Bram) the feather, u3 (Cael) nothing; the player holds two
// capes, one ring, one feather and one halo (a head piece only Cael may wear).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"
#include "server/game/UnitStore.h"

namespace {

class SetAccessoriesTest : public servertest::ForgedRequestFixture {
 protected:
  void SetUp() override {
    ForgedRequestFixture::SetUp();
    OnServer([&](server::GameDatabase::Transaction& t) { server::UnitStore::EnsureStarting(t, PlayerId(), 0); });
  }
  std::shared_ptr<CGameServer::ServerRespond> Wear(const std::vector<nlohmann::json>& params) {
    return Send("UserUnitInventory/API_SetAccessories", {{"params", nlohmann::json(params).dump()}});
  }
  std::vector<std::string> Worn(const std::string& invId) {
    std::vector<std::string> out;
    OnServer([&](server::GameDatabase::Transaction& t) {
      if (auto unit = server::UnitStore::FindUnit(t, PlayerId(), invId)) out = unit->accessoryIds;
    });
    return out;
  }
};

nlohmann::json WearList(const std::string& invId, const std::vector<std::string>& ids) {
  return {{"unitInvId", invId}, {"accessoryIds", ids}};
}

TEST_F(SetAccessoriesTest, ForgedRequestsAreRefusedWithNothingChanged) {
  // A unit of another player: one of theirs beyond the starting three.
  const std::string other = LogIn(account_ + "_other");
  ASSERT_FALSE(other.empty());
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::UnitStore::EnsureStarting(t, std::stoll(other), 0);
    server::UnitStore::StoreUnit(t, std::stoll(other), {.invId = "u4", .unitId = "_Unit_Aria"});
  });
  player_ = LogIn(account_);
  const std::string theirs = Holdings(other);
  // A held item that is no accessory.
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::Put(t, PlayerId(), {"", "_Item_Title_Hero", "item", 0, 1, std::nullopt});
  });
  const struct {
    const char* what;
    std::vector<nlohmann::json> params;
    const char* error;
  } cases[] = {
      {"a held item that is no accessory", {WearList("u3", {"_Item_Title_Hero"})}, "ERROR_ITEM_NOT_FOUND"},
      {"an id the catalogue lacks", {WearList("u3", {"_Item_Acc_None"})}, "ERROR_ITEM_NOT_FOUND"},
      {"a unit off the whitelist", {WearList("u1", {"_Item_Acc_Cape", "_Item_Ring_Ruby", "_Item_Acc_Halo"})},
       "ERROR_ACCESSORY_NOT_ALLOWED"},
      {"a second head accessory", {WearList("u3", {"_Item_Acc_Halo", "_Item_Acc_Feather"}), WearList("u2", {})},
       "ERROR_BAD_FIELD"},
      {"the one ring, worn by u1, on u3", {WearList("u3", {"_Item_Ring_Ruby"})}, "ERROR_ACCESSORY_NOT_ALLOWED"},
      {"the one ring freed and put on two units",
       {WearList("u1", {"_Item_Acc_Cape"}), WearList("u2", {"_Item_Acc_Feather", "_Item_Ring_Ruby"}), WearList("u3", {"_Item_Ring_Ruby"})},
       "ERROR_ACCESSORY_NOT_ALLOWED"},
      {"three capes of two", {WearList("u2", {"_Item_Acc_Cape"}), WearList("u3", {"_Item_Acc_Cape"})},
       "ERROR_ACCESSORY_NOT_ALLOWED"},
      {"one unit twice", {WearList("u3", {"_Item_Acc_Cape"}), WearList("u3", {})}, "ERROR_BAD_FIELD"},
      {"one id twice", {WearList("u3", {"_Item_Acc_Cape", "_Item_Acc_Cape"})}, "ERROR_BAD_FIELD"},
      {"another player's unit", {WearList("u3", {"_Item_Acc_Halo"}), WearList("u4", {"_Item_Acc_Cape"})}, "ERROR_UNIT_NOT_FOUND"},
      {"no units", {}, "ERROR_BAD_FIELD"},
  };
  const std::string before = Holdings();
  for (const auto& c : cases) {
    EXPECT_EQ(Wear(c.params)->err, c.error) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  EXPECT_EQ(Holdings(other), theirs);
}

TEST_F(SetAccessoriesTest, ACopyMovesInOneRequestAndASpareCopyGoesOnAnotherUnit) {
  // The ring leaves u1 for u3 in one request: both lists apply.
  auto move = Wear({WearList("u3", {"_Item_Ring_Ruby", "_Item_Acc_Halo"}), WearList("u1", {"_Item_Acc_Cape"})});
  ASSERT_FALSE(move->isError()) << move->ToString();
  EXPECT_EQ(Worn("u1"), std::vector<std::string>{"_Item_Acc_Cape"});
  EXPECT_EQ(Worn("u3"), (std::vector<std::string>{"_Item_Ring_Ruby", "_Item_Acc_Halo"}));
  // The second cape is free; taking everything off always passes.
  auto spare = Wear({WearList("u2", {"_Item_Acc_Feather", "_Item_Acc_Cape"})});
  ASSERT_FALSE(spare->isError()) << spare->ToString();
  EXPECT_EQ(Worn("u2"), (std::vector<std::string>{"_Item_Acc_Feather", "_Item_Acc_Cape"}));
  auto bare = Wear({WearList("u2", {}), WearList("u3", {})});
  ASSERT_FALSE(bare->isError()) << bare->ToString();
  EXPECT_TRUE(Worn("u2").empty());
  EXPECT_TRUE(Worn("u3").empty());
}

}  // namespace
