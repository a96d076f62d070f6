// The gift codes through the client's own request: a code is trimmed and read without regard to
// case, used once per player, only inside its window and while its uses last; what it grants is
// in the reply's inventory, and a refused code changes nothing the player holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "player/CPlayerInfo_CInventory.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"

namespace {

class GiftCodeTest : public servertest::ForgedRequestFixture {
 protected:
  std::shared_ptr<CGameServer::ServerRespond> Redeem(const std::string& code) {
    return Send("User/API_redeemSerial_tap", {{"serial", code}, {"enableLog", "1"}, {"log.scene", "Lobby"}});
  }
  int32_t Quantity(const std::string& itemId) {
    int32_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::FindItem(t, PlayerId(), itemId, "item").value_or(server::PlayerStore::Item{}).quantity;
    });
    return n;
  }
  // A code of this test alone, so repeated runs against the suite's one database agree.
  std::string AddCode(int64_t maxUses, int64_t uses) {
    static int made = 0;
    const std::string code = "T" + std::to_string(PlayerId()) + "X" + std::to_string(++made);
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("INSERT INTO gift_codes VALUES (?, NULL, NULL, ?, ?, 'test gift', '[{\"itemId\":\"_Item_Iron\",\"quantity\":2}]')")
          .Bind(1, code)
          .Bind(2, maxUses)
          .Bind(3, uses)
          .Run();
    });
    return code;
  }
};

TEST_F(GiftCodeTest, TheOpenCodeGrantsItsItemsOncePerPlayer) {
  const int32_t herbs = Quantity("_Item_Herb");
  auto first = Redeem("  welcome ");
  ASSERT_FALSE(first->isError()) << first->ToString();
  const auto mess = nlohmann::json::parse(first->mess.value_or("{}"));
  EXPECT_EQ(mess.value("result", ""), "ok");
  EXPECT_FALSE(mess.value("message", "").empty());
  EXPECT_EQ(Quantity("_Item_Herb"), herbs + 5);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_Herb", CPlayerInfo::CInventory::EItemType::item,
                                                                  CPlayerInfo::CInventory::EInventoryType::REGULAR),
            herbs + 5)
      << "the reply's inventory section tells the client";

  const std::string after = Holdings();
  EXPECT_EQ(Redeem("WELCOME")->err, "ERROR_SERIAL_USED");
  EXPECT_EQ(Holdings(), after);
}

TEST_F(GiftCodeTest, RefusedCodesChangeNothing) {
  const std::string lastUse = AddCode(1, 1), oneLeft = AddCode(2, 1);
  const std::string before = Holdings();
  struct Case {
    std::string code;
    const char* err;
  };
  const Case cases[] = {
      {"", "ERROR_SERIAL_NOT_FOUND"},
      {"   ", "ERROR_SERIAL_NOT_FOUND"},
      {"NOSUCHCODE", "ERROR_SERIAL_NOT_FOUND"},
      {"launch2024", "ERROR_SERIAL_EXPIRED"},  // its window closed
      {lastUse, "ERROR_SERIAL_EXPIRED"},       // used up by others
      {std::string(65, 'A'), "ERROR_BAD_FIELD"},
      {"'; DROP TABLE gift_codes; --", "ERROR_SERIAL_NOT_FOUND"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Redeem(c.code)->err, c.err) << "[" << c.code << "]";
    EXPECT_EQ(Holdings(), before) << "[" << c.code << "]";
  }
  EXPECT_EQ(Redeem(std::string(64, 'A'))->err, "ERROR_SERIAL_NOT_FOUND") << "64 characters are read";

  const int32_t iron = Quantity("_Item_Iron");
  auto last = Redeem(oneLeft);
  ASSERT_FALSE(last->isError()) << last->ToString();
  EXPECT_EQ(Quantity("_Item_Iron"), iron + 2);
  EXPECT_EQ(Redeem(oneLeft)->err, "ERROR_SERIAL_USED");
}

}  // namespace
