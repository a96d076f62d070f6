// The forge against the local game server: forging needs its materials, a boost its magic bars,
// a redeem an ended request; refused requests change nothing, and what the server does reaches
// the player's forge, items and weapons through the sections of its replies.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/CRecipeData.h"
#include "engine/app/Resources.h"
#include "net/CGameServer_CForge.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using Forge = CPlayerInfo::CForge;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

class ForgeServerTest : public playertest::LocalServerFixture {
 protected:
  // The server forges what the sample game's recipe table and settings say.
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  static Forge& PlayerForge() { return *CGlobalManager::PlayerInfo()->Forge(); }
  static CGameServer::CForge& Api() { return *CGlobalManager::GameServer()->Forge(); }
  static int32_t Held(const std::string& itemId) {
    auto item = CGlobalManager::PlayerInfo()->Inventory()->GetAItemByItemId(itemId, EItemType::item, EInventoryType::REGULAR);
    return item ? item->Quantity : 0;
  }
  static int32_t MagicBars() {
    auto bars = CGlobalManager::PlayerInfo()->Inventory()->GetMagicBar();
    return bars ? bars->Quantity : 0;
  }
  // The sample game's "_Recipe_Shot" row: level 1, 1500 coins, 5 iron and 1 crystal, half an hour.
  static std::shared_ptr<CRecipeData> Shot() {
    auto r = std::make_shared<CRecipeData>();
    r->m_id = "_Recipe_Shot";
    r->m_furnaceLevel = 1;
    r->m_product = "_Action_ShotGuard";
    r->m_coin = 1500;
    r->m_material = {{"_Item_Iron", 5, {}}, {"_Item_Crystal", 1, {}}};
    return r;
  }
  std::string ForgeErr(const std::string& recipeId, int32_t count, const std::string& type = "normal") {
    auto request = Api().API_Forge();
    Run(request->Request(recipeId, count, type));
    return request->err;
  }
};

TEST_F(ForgeServerTest, ForgeBoostAndRedeemWithEveryRefusalChangingNothing) {
  ASSERT_FALSE(LogIn("forge-player").empty());
  // A new player holds the iron, the crystal and the coins of a first request.
  ASSERT_EQ(Held("_Item_Crystal"), 1);
  auto fetch = Api().API_Fetch();
  Run(fetch->Request());
  ASSERT_FALSE(fetch->isError()) << fetch->ToString();
  EXPECT_EQ(PlayerForge().ForgeLevel(), 1);
  EXPECT_TRUE(PlayerForge().GetAllForgeRequest().empty());
  const int32_t coins = Held(CPlayerInfo::CInventory::COIN);
  const int32_t bars = MagicBars();
  ASSERT_GE(coins, 1500);
  ASSERT_EQ(Held("_Item_Iron"), 5);

  struct Refused {
    const char* recipe;
    int32_t count;
    const char* err;
  } refused[] = {
      {"_Recipe_Slash", 1, "ERROR_FORGE_LEVEL_NOT_AVAILABLE"},  // needs level 2
      {"_Recipe_Unknown", 1, "ERROR_FORGE_NOT_AVAILABLE"},
      {"_Recipe_Shot", 2, "ERROR_MATERIAL_NOT_ENOUGH"},  // 10 iron for two
      {"_Recipe_Shot", 4, "ERROR_FORGE_NOT_AVAILABLE"},  // three slots
  };
  for (const auto& r : refused) EXPECT_EQ(ForgeErr(r.recipe, r.count), r.err) << r.recipe << " x" << r.count;
  EXPECT_EQ(Held(CPlayerInfo::CInventory::COIN), coins);
  EXPECT_EQ(Held("_Item_Iron"), 5);
  EXPECT_TRUE(PlayerForge().GetAllForgeRequest().empty());

  ASSERT_TRUE(PlayerForge().ForgeRequestable(*Shot(), 1));
  auto forge = PlayerForge().Forge();
  Run(forge->Forge(Shot(), 1, Forge::EForgeType::NORMAL));
  ASSERT_FALSE(forge->isError()) << forge->ToString();
  ASSERT_TRUE(forge->Result);
  ASSERT_EQ(forge->Result->requestIds.size(), 1u);
  const std::string id = forge->Result->requestIds[0];
  auto running = PlayerForge().GetForgeRequest(id);
  ASSERT_TRUE(running);
  EXPECT_TRUE(running->IsEnded()) << "running";
  EXPECT_EQ(running->TimeNeed, std::chrono::minutes(30));
  EXPECT_NE(running->WeaponQuality, Forge::EWeaponQuality::NONE);
  EXPECT_EQ(Held(CPlayerInfo::CInventory::COIN), coins - 1500);
  EXPECT_EQ(Held("_Item_Iron"), 0);
  EXPECT_FALSE(PlayerForge().ForgeRequestable(*Shot(), 1)) << "the iron is spent";
  EXPECT_EQ(ForgeErr("_Recipe_Shot", 1), "ERROR_MATERIAL_NOT_ENOUGH");

  // A running request: the client does not ask, and the server refuses when asked directly.
  auto early = PlayerForge().RedeemForge();
  Run(early->RedeemForge(id));
  EXPECT_EQ(early->err, "ERROR_FORGE_NOT_COMPLETE");
  auto direct = Api().API_Redeem();
  Run(direct->Request(id));
  EXPECT_EQ(direct->err, "ERROR_FORGE_NOT_COMPLETE");

  // A boost must pay the remaining time's price.
  auto cheap = Api().API_Boost();
  Run(cheap->Request(id, 1));
  EXPECT_EQ(cheap->err, "ERROR_MAGIC_BAR_NOT_ENOUGH");
  EXPECT_EQ(MagicBars(), bars);
  EXPECT_TRUE(PlayerForge().GetForgeRequest(id)->IsEnded());

  const int32_t price = running->SkipMagicBarCount();
  // 3 bars a started minute of the half hour (the client's server time runs a second behind).
  EXPECT_GE(price, 89);
  EXPECT_LE(price, 91);
  auto boost = Api().API_Boost();
  Run(boost->Request(id, price));
  ASSERT_FALSE(boost->isError()) << boost->ToString();
  EXPECT_LE(bars - MagicBars(), price) << "never more than offered";
  EXPECT_GE(bars - MagicBars(), 88);
  // The boosted request reads finished once the client's server time passes its end.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (PlayerForge().GetForgeRequest(id)->IsEnded() && std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(PlayerForge().GetForgeRequest(id)->IsEnded());

  // Several at once: only cached, finished requests are sent.
  auto redeem = PlayerForge().RedeemForgeMultiple();
  Run(redeem->RedeemForgeMultiple({"never", id}));
  ASSERT_FALSE(redeem->isError()) << redeem->ToString();
  EXPECT_EQ(redeem->Sent, std::vector<std::string>{id});
  ASSERT_TRUE(redeem->Result);
  ASSERT_EQ(redeem->Result->size(), 1u);
  const auto& got = redeem->Result->front();
  ASSERT_FALSE(got.weaponInvId.empty());
  ASSERT_EQ(got.gainForgeExp.size(), 1u);
  EXPECT_GT(got.gainForgeExp[0].exp, 0);
  EXPECT_EQ(PlayerForge().GetForgeRequest(id), nullptr);
  EXPECT_EQ(PlayerForge().ForgeExp(), got.gainForgeExp[0].exp);
  EXPECT_EQ(PlayerForge().ForgeLevel(), 2);
  EXPECT_TRUE(PlayerForge().RecipeHistoryExist("_Recipe_Shot"));
  EXPECT_TRUE(PlayerForge().ProductHistoryExist("_Action_ShotGuard"));
  auto weapon = CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByInvId(got.weaponInvId, false);
  ASSERT_TRUE(weapon);

  // Collected once only.
  auto again = Api().API_Redeem();
  Run(again->Request(id));
  EXPECT_EQ(again->err, "ERROR_FORGE_COLLECTED");
  auto none = PlayerForge().RedeemForgeMultiple();
  Run(none->RedeemForgeMultiple({id}));
  EXPECT_TRUE(none->Sent.empty());
  EXPECT_FALSE(none->isError()) << "an empty redeem is still sent and answered";

  // A fresh fetch brings the same state back whole.
  PlayerForge().ClearCache();
  auto refetch = Api().API_Fetch();
  Run(refetch->Request());
  EXPECT_TRUE(PlayerForge().RecipeHistoryExist("_Recipe_Shot"));
  EXPECT_EQ(PlayerForge().ForgeLevel(), 2);
}

// The running requests live in memory only: a client that starts again learns them from the
// login's whole state, before any forge page asks, so the lobby's forge badge reads them at once.
TEST_F(ForgeServerTest, TheNextLoginBringsTheRunningRequestsBackWithoutAForgeFetch) {
  ASSERT_FALSE(LogIn("forge-relogin").empty());
  auto forge = PlayerForge().Forge();
  Run(forge->Forge(Shot(), 1, Forge::EForgeType::NORMAL));
  ASSERT_FALSE(forge->isError()) << forge->ToString();
  ASSERT_TRUE(forge->Result && forge->Result->requestIds.size() == 1u);
  const std::string id = forge->Result->requestIds[0];
  const int32_t exp = PlayerForge().ForgeExp();

  // What a fresh start holds: nothing of the forge but its saved file.
  PlayerForge().ClearCache();
  ASSERT_TRUE(PlayerForge().GetAllForgeRequest().empty());
  ASSERT_FALSE(LogIn("forge-relogin").empty());
  auto running = PlayerForge().GetForgeRequest(id);
  ASSERT_TRUE(running) << "the login's state carries the running request";
  EXPECT_EQ(running->RecipeId, "_Recipe_Shot");
  EXPECT_EQ(running->TimeNeed, std::chrono::minutes(30));
  EXPECT_EQ(PlayerForge().GetAllForgeRequest().size(), 1u);
  EXPECT_EQ(PlayerForge().ForgeExp(), exp);
}

}  // namespace
