// The photo event against the local game server: a photo's pieces are drawn from its treasure box
// at the box's price per piece, never beyond the pieces left and never from a photo still locked;
// its completion mission is rewarded only once every piece is drawn, which opens the next photo.
// Every refused request answers its code and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "lobby/events/CMissionManager.h"
#include "net/CGameServer_CMission.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

constexpr const char* kGardenBox = "_TreasureBox_evPhoto01_A";
constexpr const char* kHarborBox = "_TreasureBox_evPhoto01_B";
constexpr const char* kGardenMission = "_Mission_evPhoto01_Garden";
constexpr const char* kHarborMission = "_Mission_evPhoto01_Harbor";

class PhotoEventServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    player_ = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(player_.empty());
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  std::string Fetch(const char* box) {
    auto r = CGlobalManager::GameServer()->TreasureBox()->API_Fetch();
    Run(r->Request(box));
    return r->err;
  }
  std::shared_ptr<CGameServer::CTreasureBox::CAPI_Submit> Draw(const char* box, int32_t count) {
    auto r = CGlobalManager::GameServer()->TreasureBox()->API_Submit();
    Run(r->Request(box, count, nullptr));
    return r;
  }
  std::string SubmitMission(const char* id) {
    auto r = CGlobalManager::GameServer()->Mission()->API_Submit();
    Run(r->Request({id}));
    return r->err;
  }
  int32_t Coins() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_EventMedal", EItemType::item, EInventoryType::REGULAR);
  }
  int32_t Collected(const char* box) {
    auto b = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox(box);
    auto phase = b ? b->CurrentPhase() : nullptr;
    int32_t n = 0;
    if (phase)
      for (const auto& item : phase->GetRewards()) n += item.Count - item.Left;
    return n;
  }
  // The player's medals, the price of the photos' pieces, set on the server and read again.
  void SetCoins(int32_t quantity) {
    const int64_t id = std::stoll(player_);
    OnServer([&](server::GameDatabase::Transaction& t) {
      const auto held = server::PlayerStore::FindItem(t, id, "_Item_EventMedal", "item");
      ASSERT_TRUE(server::PlayerStore::AddItem(t, id, "_Item_EventMedal", "item", quantity - (held ? held->quantity : 0), nullptr));
    });
    ASSERT_EQ(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()), player_);
    ASSERT_EQ(Fetch(kGardenBox), "");
    ASSERT_EQ(Fetch(kHarborBox), "");
  }
  std::string player_;
};

TEST_F(PhotoEventServerTest, PiecesCostTheirPriceAndTheCompletionMissionWaitsForTheLastPiece) {
  ASSERT_EQ(Fetch(kGardenBox), "");
  ASSERT_EQ(Fetch(kHarborBox), "");
  auto garden = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox(kGardenBox);
  ASSERT_TRUE(garden && garden->GetAPriceItem());
  const int32_t price = garden->GetAPriceItem()->Quantity;
  EXPECT_EQ(garden->GetAPriceItem()->ItemId, "_Item_EventMedal");
  SetCoins(21 * price + 3);
  const int32_t coins = Coins();
  ASSERT_EQ(coins, 21 * price + 3);

  // Before any piece: the mission is not finished, the second photo is locked, and asking for
  // more pieces than the box holds takes nothing.
  EXPECT_EQ(SubmitMission(kGardenMission), "ERROR_MISSION_NOT_FINISHED");
  EXPECT_EQ(Draw(kHarborBox, 1)->err, "ERROR_TREASURE_BOX_LOCKED");
  EXPECT_EQ(Draw(kGardenBox, 21)->err, "ERROR_TREASURE_BOX_NOT_ENOUGH_PRIZES");
  EXPECT_EQ(Coins(), coins);

  auto first = Draw(kGardenBox, 19);
  ASSERT_FALSE(first->isError()) << first->err;
  ASSERT_TRUE(first->Respond);
  EXPECT_EQ(first->Respond->itemGets.size(), 19u);
  EXPECT_EQ(Coins(), coins - 19 * price);
  EXPECT_EQ(Collected(kGardenBox), 19);
  // One piece short.
  EXPECT_EQ(SubmitMission(kGardenMission), "ERROR_MISSION_NOT_FINISHED");
  EXPECT_FALSE(CMissionManager::IsMissionDone(kGardenMission));
  EXPECT_EQ(Draw(kGardenBox, 2)->err, "ERROR_TREASURE_BOX_NOT_ENOUGH_PRIZES");

  ASSERT_EQ(Draw(kGardenBox, 1)->err, "");
  EXPECT_EQ(Collected(kGardenBox), 20);
  EXPECT_EQ(Draw(kGardenBox, 1)->err, "ERROR_TREASURE_BOX_ENDED");
  EXPECT_EQ(Coins(), coins - 20 * price);
  EXPECT_EQ(SubmitMission(kGardenMission), "");
  EXPECT_TRUE(CMissionManager::IsMissionDone(kGardenMission));
  EXPECT_EQ(SubmitMission(kGardenMission), "ERROR_MISSION_DONE");

  // The finished first photo opens the second.
  EXPECT_EQ(SubmitMission(kHarborMission), "ERROR_MISSION_NOT_FINISHED");
  ASSERT_EQ(Draw(kHarborBox, 1)->err, "");
  EXPECT_EQ(Collected(kHarborBox), 1);
}

TEST_F(PhotoEventServerTest, ADrawThePlayerCannotPayTakesNothing) {
  ASSERT_EQ(Fetch(kGardenBox), "");
  const int32_t price = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox(kGardenBox)->GetAPriceItem()->Quantity;
  SetCoins(2 * price - 1);
  EXPECT_EQ(Draw(kGardenBox, 2)->err, "ERROR_ITEM_NOT_ENOUGH");
  ASSERT_EQ(Fetch(kGardenBox), "");
  EXPECT_EQ(Collected(kGardenBox), 0);
  ASSERT_EQ(Draw(kGardenBox, 1)->err, "");
  EXPECT_EQ(Coins(), price - 1);
  EXPECT_EQ(Collected(kGardenBox), 1);
}

}  // namespace
