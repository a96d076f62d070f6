// Changing what units wear through the game server: the lists the request carries, what a refusal
// leaves, and the requests that are never sent. A new player's units: u1 (Aria) wears the cape
// and the ring, u2 (Bram) the feather, u3 (Cael) nothing; a second cape and a halo (a head piece
// for Cael only) are spare.
#include "lobby/weapons/accessories/AccessoryHelper.h"

#include <gtest/gtest.h>

#include "engine/app/Resources.h"
#include "data/AccessoryDataCache.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using WornIds = std::vector<std::string>;

class CoSetAccessoryTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    AccessoryDataCache* catalogue = CGlobalManager::AccessoryDataCache();
    ASSERT_TRUE(catalogue);
    RunUntilDone(catalogue->StartCoroutine(catalogue->Init(true)));
    ASSERT_TRUE(catalogue->GetData("_Item_Acc_Halo"));
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  static std::shared_ptr<AccessoryHelper::Unit> U(const std::string& invId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(invId);
  }
  static WornIds Worn(const std::string& invId) { return U(invId) ? U(invId)->AccessoryIds : WornIds{"no unit"}; }
  // Runs the change; whether its callback ran.
  bool Set(const std::string& accessory, const std::string& wearer, const std::string& remover) {
    bool called = false;
    Run(AccessoryHelper::CoSetAccessory(CGlobalManager::AccessoryDataCache()->GetData(accessory),
                                        wearer.empty() ? nullptr : U(wearer), remover.empty() ? nullptr : U(remover),
                                        [&] { called = true; }));
    return called;
  }
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (auto& r : srv_.Requests())
      if (r.path == "UserUnitInventory/API_SetAccessories") out.push_back(r.form.at("params"));
    return out;
  }
};

TEST_F(CoSetAccessoryTest, ANewAccessoryTakesThePlaceOfItsCategoryAndACopyMovesInOneRequest) {
  const struct {
    const char *accessory, *wearer, *remover, *params;
    WornIds after;  // of the wearer, or of the unit that took it off
  } steps[] = {
      {"_Item_Acc_Cape", "u3", "", R"([{"unitInvId":"u3","accessoryIds":["_Item_Acc_Cape"]}])", {"_Item_Acc_Cape"}},
      {"_Item_Acc_Halo", "u3", "", R"([{"unitInvId":"u3","accessoryIds":["_Item_Acc_Cape","_Item_Acc_Halo"]}])",
       {"_Item_Acc_Cape", "_Item_Acc_Halo"}},
      {"_Item_Ring_Ruby", "u3", "u1",
       R"([{"unitInvId":"u3","accessoryIds":["_Item_Acc_Cape","_Item_Acc_Halo","_Item_Ring_Ruby"]},)"
       R"({"unitInvId":"u1","accessoryIds":["_Item_Acc_Cape"]}])",
       {"_Item_Acc_Cape", "_Item_Acc_Halo", "_Item_Ring_Ruby"}},
      // The feather is a head piece too: it goes where the halo was.
      {"_Item_Acc_Feather", "u3", "u2",
       R"([{"unitInvId":"u3","accessoryIds":["_Item_Acc_Cape","_Item_Acc_Feather","_Item_Ring_Ruby"]},)"
       R"({"unitInvId":"u2","accessoryIds":[]}])",
       {"_Item_Acc_Cape", "_Item_Acc_Feather", "_Item_Ring_Ruby"}},
      {"_Item_Acc_Cape", "", "u1", R"([{"unitInvId":"u1","accessoryIds":[]}])", {}},
  };
  for (const auto& s : steps) {
    EXPECT_TRUE(Set(s.accessory, s.wearer, s.remover)) << s.accessory;
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back(), s.params);
    EXPECT_EQ(Worn(*s.wearer ? s.wearer : s.remover), s.after) << s.accessory;
  }
  EXPECT_EQ(Worn("u2"), WornIds{});
}

TEST_F(CoSetAccessoryTest, AWornAccessorySendsNothingAndARefusalKeepsTheListsWithoutCallback) {
  EXPECT_FALSE(Set("_Item_Acc_Cape", "u1", ""));
  EXPECT_FALSE(Set("_Item_Acc_Cape", "u1", "u2"));
  EXPECT_TRUE(Sent().empty());

  // The one ring stays on u1: the server refuses a second wearer.
  EXPECT_FALSE(Set("_Item_Ring_Ruby", "u3", ""));
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Worn("u3"), WornIds{});
  EXPECT_EQ(Worn("u1"), (WornIds{"_Item_Acc_Cape", "_Item_Ring_Ruby"}));
  // Aria is not on the halo's whitelist.
  EXPECT_FALSE(Set("_Item_Acc_Halo", "u1", ""));
  EXPECT_EQ(Worn("u1"), (WornIds{"_Item_Acc_Cape", "_Item_Ring_Ruby"}));
}

}  // namespace
