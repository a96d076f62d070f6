// The forge's refusals: premium and top forging pay their dust, so a request of either without
// it is refused with nothing changed while the same recipe forges normally.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/CGameServer_BattlePass.h"
#include "net/CGameServer_Purchase.h"
#include "server/game/ForgeDesign.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"
#include "server/game/StageDesign.h"

namespace {

// The base fixture logs in a fresh account for each test. Forge goes through the client's request
// cycle like a real request, while Give writes straight to the server's database, so a test can
// set up holdings without buying or earning them.
class ForgeHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  // Covers normal forging only; tests of other forge types call Send themselves.
  std::shared_ptr<CGameServer::ServerRespond> Forge(const std::string& recipe, int32_t count) {
    return Send("UserForge/API_forge", {{"recipeId", recipe}, {"count", std::to_string(count)}, {"forgeType", "normal"}});
  }
  void Give(const std::string& item, int32_t count) {
    OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, PlayerId(), item, "item", count); });
  }
  // The first request id a forge reply names.
  static std::string RequestIdOf(const CGameServer::ServerRespond& reply) {
    // An error reply may carry no mess. The fallback text and the non-throwing parse turn that
    // into an empty id, which the caller can assert on.
    auto mess = nlohmann::json::parse(reply.mess.value_or("{}"), nullptr, false);
    if (!mess.is_object() || !mess.contains("requestIds") || mess["requestIds"].empty()) return {};
    return mess["requestIds"][0].get<std::string>();
  }
};

TEST_F(ForgeHandlersTest, PremiumAndTopForgingWithoutTheirDustAreRefused) {
  // The materials of the sample game's first recipe: its crystal comes with the season pass.
  auto buy = CGlobalManager::GameServer()->Purchase()->API_item();
  // The purchase and the reward supply the crystal, so that dust is the only thing missing when
  // the premium and top requests are sent.
  Run(buy->Request("_Product_BattlePass_S1", 1, true));
  ASSERT_FALSE(buy->isError()) << buy->ToString();
  auto redeem = CGlobalManager::GameServer()->BattlePass()->API_RedeemBattlePassItem();
  Run(redeem->Request(std::string("bp_s1"), BattlePass::BattlePassRewardType::Paid, 0));
  ASSERT_FALSE(redeem->isError()) << redeem->ToString();

  // The first fetch creates the player's forge row. Without it the refused request would create
  // that row itself, and the snapshots would differ although nothing was spent.
  ASSERT_FALSE(Send("UserForge/API_fetch", {})->isError());
  const std::string before = Holdings();
  for (const char* type : {"prem", "top"}) {
    EXPECT_EQ(Send("UserForge/API_forge", {{"recipeId", "_Recipe_Shot"}, {"count", "1"}, {"forgeType", type}})->err,
              "ERROR_MATERIAL_NOT_ENOUGH")
        << type;
    EXPECT_EQ(Holdings(), before) << type;
  }
  // An unknown type is refused as a malformed field, before any price is looked at.
  EXPECT_EQ(Send("UserForge/API_forge", {{"recipeId", "_Recipe_Shot"}, {"count", "1"}, {"forgeType", "best"}})->err,
            "ERROR_BAD_FIELD");
  // The same recipe passes as a normal forge, which shows that coins, materials, level and slots
  // were sufficient and only the dust was lacking above.
  EXPECT_FALSE(Send("UserForge/API_forge", {{"recipeId", "_Recipe_Shot"}, {"count", "1"}, {"forgeType", "normal"}})->isError());
}

TEST_F(ForgeHandlersTest, RecipesBeyondThePlainFurnaceNeedTheirBlueprintOrAnEarlierForging) {
  ASSERT_FALSE(Send("UserForge/API_fetch", {})->isError());
  Give("_Item_Gold", 4);
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Raises the experience far past the 5000 of level 10, so the forge level can't be what
    // refuses the recipe. The UPDATE needs the row made by the fetch above.
    t.Prepare("UPDATE user_forge SET exp = 100000 WHERE player_id = ?").Bind(1, PlayerId()).Run();
  });
  const std::string before = Holdings();
  // The offer check comes before level, slots and price, so this error does not depend on what the
  // player holds otherwise.
  EXPECT_EQ(Forge("_Recipe_Blueprint_Aria", 1)->err, "ERROR_FORGE_NOT_AVAILABLE") << "without its blueprint";
  EXPECT_EQ(Holdings(), before);
  // The new player's blueprint opens the repair recipe.
  auto repair = Forge("_Recipe_Repair", 1);
  EXPECT_FALSE(repair->isError()) << repair->ToString();
  // The recipe refused above is accepted once its blueprint is held.
  Give("_Item_Blueprint_Aria", 1);
  auto aria = Forge("_Recipe_Blueprint_Aria", 1);
  EXPECT_FALSE(aria->isError()) << aria->ToString();
}

TEST_F(ForgeHandlersTest, BoughtSlotsCountAndTheStoreSellsAtMostFour) {
  ASSERT_FALSE(Send("UserForge/API_fetch", {})->isError());
  // Stock for one forging more than the slots allow: with 3 slots that is 20 iron, 4 crystals and
  // 6000 coins. The refusal below can then only come from the slots, and the extra set pays for
  // the forging in the bought slot.
  const int32_t slots = server::ForgeDesign::Get()->Slots(0);
  Give("_Item_Iron", 5 * (slots + 1));
  Give("_Item_Crystal", slots + 1);
  Give("_Item_GCoin_001", 1500 * (slots + 1));
  // One request with the full count fills every slot at once.
  ASSERT_FALSE(Forge("_Recipe_Shot", slots)->isError());
  std::string before = Holdings();
  EXPECT_EQ(Forge("_Recipe_Shot", 1)->err, "ERROR_FORGE_NOT_AVAILABLE") << "every slot is taken";
  EXPECT_EQ(Holdings(), before);

  auto buy = [&](int32_t count) {
    return Send("UserPurchase/API_item",
                {{"productId", "service_ForgeSlotStore"}, {"count", std::to_string(count)}, {"buyInShop", "true"}});
  };
  auto first = buy(1);
  ASSERT_FALSE(first->isError()) << first->ToString();
  auto body = nlohmann::json::parse(first->text, nullptr, false);
  ASSERT_TRUE(body.is_object()) << first->text;
  // The purchase reply itself carries the new slot count, so the client need not fetch the forge
  // again.
  EXPECT_EQ(body["_forge"]["additionalForgeSlot"], 1) << first->text;
  EXPECT_FALSE(Forge("_Recipe_Shot", 1)->isError()) << "the bought slot";

  // Added before the snapshot, so that the comparison after the refused purchase sees only what
  // the purchase did.
  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddMagicBars(t, PlayerId(), 2000, 0); });
  before = Holdings();
  // One slot is already held, so 1 + 4 would pass the limit of four. The purchase is refused
  // whole, not cut down to the three that would fit.
  EXPECT_EQ(buy(4)->err, "ERROR_PURCHASE_LIMIT");
  EXPECT_EQ(Holdings(), before);
  EXPECT_FALSE(buy(3)->isError());
  // The accepted purchase changed the holdings, so the next refusal needs a new snapshot.
  before = Holdings();
  EXPECT_EQ(buy(1)->err, "ERROR_PURCHASE_LIMIT") << "a fifth slot";
  EXPECT_EQ(Holdings(), before);
  auto fetch = Send("UserForge/API_fetch", {});
  auto fetched = nlohmann::json::parse(fetch->text, nullptr, false);
  ASSERT_TRUE(fetched.is_object()) << fetch->text;
  EXPECT_EQ(fetched["_forge"]["additionalForgeSlot"], 4);
}

TEST_F(ForgeHandlersTest, RedeemAndBoostGoByTheServersClock) {
  ASSERT_FALSE(Send("UserForge/API_fetch", {})->isError());
  auto forged = Forge("_Recipe_Repair", 1);
  ASSERT_FALSE(forged->isError()) << forged->ToString();
  const std::string id = RequestIdOf(*forged);
  ASSERT_FALSE(id.empty()) << forged->mess.value_or("");
  // API_redeem2 expects its ids as the text of a JSON array, even for one.
  const std::string ids = nlohmann::json::array({id}).dump();
  std::string before = Holdings();
  EXPECT_EQ(Send("UserForge/API_redeem2", {{"requestId", ids}})->err, "ERROR_FORGE_NOT_COMPLETE");
  // One bar is far below the price of almost 45 minutes, so the offer is refused before any bars
  // are spent.
  EXPECT_EQ(Send("UserForge/API_boost", {{"requestId", id}, {"boostMagicBarCount", "1"}})->err, "ERROR_MAGIC_BAR_NOT_ENOUGH");
  // An id the player has no request for gets the same answer as one already redeemed; the generous
  // bar count doesn't matter, because the lookup comes first.
  EXPECT_EQ(Send("UserForge/API_boost", {{"requestId", "nobody"}, {"boostMagicBarCount", "300"}})->err, "ERROR_FORGE_COLLECTED");
  EXPECT_EQ(Send("UserForge/API_redeem2", {{"requestId", R"(["nobody"])"}})->err, "ERROR_FORGE_COLLECTED");
  EXPECT_EQ(Holdings(), before);
  // 45 minutes left: 3 bars a started minute.
  auto boost = Send("UserForge/API_boost", {{"requestId", id}, {"boostMagicBarCount", "135"}});
  // A little less than 45 minutes remain by now, so the price is at most 3 * 45 = 135 and the
  // offer covers it.
  ASSERT_FALSE(boost->isError()) << boost->ToString();
  // Works at once, without waiting, because the boost puts the request's end two seconds into the
  // past.
  auto redeem = Send("UserForge/API_redeem2", {{"requestId", ids}});
  ASSERT_FALSE(redeem->isError()) << redeem->ToString();
  before = Holdings();
  // The first redeem deleted the request, so its id is no longer found and no second weapon is
  // given.
  EXPECT_EQ(Send("UserForge/API_redeem2", {{"requestId", ids}})->err, "ERROR_FORGE_COLLECTED") << "a second redeem";
  EXPECT_EQ(Holdings(), before);
}

// A local server that must repeat itself (a fast run's) draws the same qualities in the same
// order after each fixing of its seed, and others for another seed.
TEST_F(ForgeHandlersTest, AFixedDrawSeedRepeatsTheForgedQualities) {
  ASSERT_FALSE(Send("UserForge/API_fetch", {})->isError());
  // Fixes the seed, then forges 16 times one by one and joins the drawn qualities into a string,
  // one digit each.
  auto qualities = [&](uint32_t seed) {
    server::StageDesign::FixDrawSeed(seed);
    std::string drawn;
    for (int i = 0; i < 16; ++i) {
      // Restocked in every round, so that no forging is refused for lack of coins or materials and
      // the draws stay in step.
      Give("_Item_GCoin_001", 100000);
      if (const server::ForgeDesign::Recipe* recipe = server::ForgeDesign::Get()->Find("_Recipe_Repair"))
        for (const auto& [material, count] : recipe->materials) Give(material, count);
      auto forged = Forge("_Recipe_Repair", 1);
      EXPECT_FALSE(forged->isError()) << forged->ToString();
      OnServer([&](server::GameDatabase::Transaction& t) {
        // Reads the quality from the table right after forging, where it is already stored, so
        // nothing has to be redeemed.
        auto q = t.Prepare("SELECT quality FROM user_forge_requests WHERE player_id = ?");
        q.Bind(1, PlayerId());
        while (q.Step()) drawn += std::to_string(q.Int(0));
        // Frees the slot for the next round and leaves only one row for the query to find, so each
        // round adds exactly one digit.
        t.Prepare("DELETE FROM user_forge_requests WHERE player_id = ?").Bind(1, PlayerId()).Run();
      });
    }
    return drawn;
  };
  const std::string fixed = qualities(20240607u);
  // Qualities run from 0 to 4, so 16 characters mean 16 draws.
  ASSERT_EQ(fixed.size(), 16u);
  EXPECT_EQ(qualities(20240607u), fixed);
  // Both seeds are constants, so this comparison does not vary by chance from run to run.
  EXPECT_NE(qualities(7u), fixed);
}

// Premium forging takes 80 percent of the recipe's time (24 of 30 minutes) and top forging 40
// percent (12 of 30).
TEST(ForgeDesignDustTest, PremiumAndTopForgingTakeTheirShareOfTheTimeAndTheirDust) {
  // Built without any design data, so the dust item and costs checked below are the built-in
  // defaults.
  server::ForgeDesign design;
  server::ForgeDesign::Recipe recipe;
  recipe.timeMs = 30 * 60 * 1000;
  EXPECT_EQ(server::ForgeDesign::TimeOf(recipe, "normal"), 30 * 60 * 1000);
  EXPECT_EQ(server::ForgeDesign::TimeOf(recipe, "prem"), 24 * 60 * 1000);
  EXPECT_EQ(server::ForgeDesign::TimeOf(recipe, "top"), 12 * 60 * 1000);
  // The map's keys are rarities as text, while PremiumDustItem takes a number.
  design.premiumDustByRarity = {{"4", "_Item_ForgePowder_4"}};
  EXPECT_EQ(design.PremiumDustItem(4), "_Item_ForgePowder_4");
  EXPECT_EQ(design.PremiumDustItem(3), "_Item_ForgePowder_max") << "an unmapped rarity";
  EXPECT_EQ(design.topDustItem, "_Item_ForgePowder_max");
  EXPECT_EQ(design.premiumDustCost, 3);
  EXPECT_EQ(design.topDustCost, 1);
}

}  // namespace
