// Treasure boxes against the local game server: the fetch fills the cache with the box's
// definition and the player's state; draws pay their price, empty the prize list, fill the
// bingo card with its line bonuses and move the box on; the resettable card resets once drawn;
// refused draws and resets answer their error code and change nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Resources.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using TB = CPlayerInfo::CTreasureBox;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

constexpr const char* kBox = "_TreasureBox_Sample";
constexpr int32_t kPrice = 1000;

class TreasureBoxServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  CGameServer::CTreasureBox* Api() { return CGlobalManager::GameServer()->TreasureBox(); }
  std::shared_ptr<TB::TreasureBox> Box() { return CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox(kBox); }
  int32_t Coins() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_GCoin_001", EItemType::item, EInventoryType::REGULAR);
  }
  std::shared_ptr<CGameServer::CTreasureBox::CAPI_Submit> Draw(int32_t count, const char* cell = nullptr) {
    auto r = Api()->API_Submit();
    Run(r->Request(kBox, count, cell ? CSON::FromJSON(cell) : nullptr));
    return r;
  }
  std::string Reset() {
    auto r = Api()->API_ResetBox();
    Run(r->Request(kBox));
    return r->err;
  }
  std::vector<int32_t> CardCounts(size_t phase) {
    auto* card = dynamic_cast<TB::TreasureBoxPhase_BingoLoop*>(Box()->Box[phase].get());
    return card ? card->userBoxCount : std::vector<int32_t>{};
  }
};

TEST_F(TreasureBoxServerTest, DrawsRunThroughThePhasesAndRefusalsChangeNothing) {
  auto fetch = Api()->API_Fetch();
  Run(fetch->Request(kBox));
  ASSERT_FALSE(fetch->isError()) << fetch->err;
  auto box = Box();
  ASSERT_TRUE(box);
  ASSERT_EQ(box->Box.size(), 3u);
  EXPECT_EQ(box->Box[0]->Type, "COUNT");
  EXPECT_EQ(box->Box[1]->Type, "BINGO");
  EXPECT_EQ(box->Box[2]->Type, "BINGO_LOOP");
  ASSERT_TRUE(box->GetAPriceItem());
  EXPECT_EQ(box->GetAPriceItem()->Quantity, kPrice);
  EXPECT_EQ(box->BoxPhase(), 0);
  const int32_t coins = Coins();

  // More prizes than the list holds, a cell on a prize list, a reset of no resettable card.
  EXPECT_EQ(Draw(4)->err, "ERROR_TREASURE_BOX_NOT_ENOUGH_PRIZES");
  EXPECT_EQ(Draw(1, R"({"x":0,"y":0})")->err, "ERROR_TREASURE_BOX_INVALID_CELL");
  EXPECT_EQ(Reset(), "ERROR_TREASURE_BOX_CANNOT_RESET");
  EXPECT_EQ(Coins(), coins);

  // The whole prize list: three prizes for three prices, and the box moves on to the card.
  auto list = Draw(3);
  ASSERT_FALSE(list->isError()) << list->err;
  ASSERT_TRUE(list->Respond);
  EXPECT_EQ(list->Respond->itemGets.size(), 3u);
  EXPECT_EQ(Coins(), coins - 3 * kPrice);
  EXPECT_TRUE(box->Box[0]->IsEnded());
  EXPECT_EQ(box->BoxPhase(), 1);

  // One chosen cell, then the same cell again and a cell off the card.
  auto cell = Draw(1, R"({"x":1,"y":0})");
  ASSERT_FALSE(cell->isError()) << cell->err;
  EXPECT_EQ(cell->Respond->itemGets.size(), 1u);
  EXPECT_EQ(CardCounts(1), (std::vector<int32_t>{1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(Draw(1, R"({"x":1,"y":0})")->err, "ERROR_TREASURE_BOX_CELL_TAKEN");
  EXPECT_EQ(Draw(1, R"({"x":3,"y":0})")->err, "ERROR_TREASURE_BOX_INVALID_CELL");
  EXPECT_EQ(CardCounts(1), (std::vector<int32_t>{1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(Coins(), coins - 4 * kPrice);

  // The rest of the card: five cells and every line's bonus (two rows, three columns).
  auto rest = Draw(5);
  ASSERT_FALSE(rest->isError()) << rest->err;
  EXPECT_EQ(rest->Respond->itemGets.size(), 10u);
  auto* bingo = dynamic_cast<TB::TreasureBoxPhase_Bingo*>(box->Box[1].get());
  ASSERT_NE(bingo, nullptr);
  for (const auto& b : bingo->VerticalBonus) EXPECT_EQ(b.Left, 0);
  for (const auto& b : bingo->HorizontalBonus) EXPECT_EQ(b.Left, 0);
  EXPECT_EQ(box->BoxPhase(), 2);

  // The resettable card: untouched it cannot be reset; one cell drawn, it can.
  EXPECT_EQ(Reset(), "ERROR_TREASURE_BOX_CANNOT_RESET");
  ASSERT_FALSE(Draw(1)->isError());
  EXPECT_EQ(CardCounts(2), (std::vector<int32_t>{0, 1, 1, 1}));
  EXPECT_EQ(Reset(), "");
  EXPECT_EQ(CardCounts(2), (std::vector<int32_t>{1, 1, 1, 1}));

  // A draw the player cannot pay.
  const int32_t left = Coins();
  ASSERT_EQ(left, coins - 10 * kPrice);
  const int32_t affordable = left / kPrice;
  if (affordable < 4) {
    EXPECT_EQ(Draw(affordable + 1)->err, "ERROR_ITEM_NOT_ENOUGH");
    EXPECT_EQ(Coins(), left);
    EXPECT_EQ(CardCounts(2), (std::vector<int32_t>{1, 1, 1, 1}));
  }
}

TEST_F(TreasureBoxServerTest, UnknownBoxesAndBadFormsAreRefused) {
  auto fetch = Api()->API_Fetch();
  Run(fetch->Request("_TreasureBox_None"));
  EXPECT_EQ(fetch->err, "ERROR_TREASURE_BOX_NOT_FOUND");
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox("_TreasureBox_None"));

  for (int32_t count : {0, -1, 51}) EXPECT_EQ(Draw(count)->err, "ERROR_BAD_FIELD") << count;
  EXPECT_EQ(Draw(1, R"({"x":"0","y":0})")->err, "ERROR_BAD_FIELD");
  auto unknown = Api()->API_Submit();
  Run(unknown->Request("_TreasureBox_None", 1, nullptr));
  EXPECT_EQ(unknown->err, "ERROR_TREASURE_BOX_NOT_FOUND");
}

TEST_F(TreasureBoxServerTest, EventBoxesArePaidInTheirOwnCurrencyAndRefusedWithoutIt) {
  struct Case {
    const char* box;
    const char* currency;
    int32_t price;
  };
  for (const Case& c : {Case{"box_evRelic01_01", "_Item_evRelic01_01", 10}, Case{"box_evLayer01_01", "_Item_EventMedal", 5}}) {
    SCOPED_TRACE(c.box);
    auto fetch = Api()->API_Fetch();
    Run(fetch->Request(c.box));
    ASSERT_FALSE(fetch->isError()) << fetch->err;
    auto box = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox(c.box);
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->GetAPriceItem());
    EXPECT_EQ(box->GetAPriceItem()->ItemId, c.currency);
    EXPECT_EQ(box->GetAPriceItem()->Quantity, c.price);
    // The other box is not fetched along with it.
    EXPECT_FALSE(Box());

    const int32_t coins = Coins();
    auto draw = Api()->API_Submit();
    Run(draw->Request(c.box, 1, nullptr));
    EXPECT_EQ(draw->err, "ERROR_ITEM_NOT_ENOUGH");
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(box->BoxPhase(), 0);
  }
}

}  // namespace
