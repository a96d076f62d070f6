// The forge's refusals: premium and top forging pay their dust, so a request of either without
// it is refused with nothing changed while the same recipe forges normally.
#include <gtest/gtest.h>

#include "net/CGameServer_BattlePass.h"
#include "net/CGameServer_Purchase.h"
#include "server/game/ForgeDesign.h"
#include "server/game/ForgedRequestTestSupport.h"

namespace {

class ForgeHandlersTest : public servertest::ForgedRequestFixture {};

TEST_F(ForgeHandlersTest, PremiumAndTopForgingWithoutTheirDustAreRefused) {
  // The materials of the sample game's first recipe: its crystal comes with the season pass.
  auto buy = CGlobalManager::GameServer()->Purchase()->API_item();
  Run(buy->Request("_Product_BattlePass_S1", 1, true));
  ASSERT_FALSE(buy->isError()) << buy->ToString();
  auto redeem = CGlobalManager::GameServer()->BattlePass()->API_RedeemBattlePassItem();
  Run(redeem->Request(std::string("bp_s1"), BattlePass::BattlePassRewardType::Paid, 0));
  ASSERT_FALSE(redeem->isError()) << redeem->ToString();

  ASSERT_FALSE(Send("UserForge/API_fetch", {})->isError());
  const std::string before = Holdings();
  for (const char* type : {"prem", "top"}) {
    EXPECT_EQ(Send("UserForge/API_forge", {{"recipeId", "_Recipe_Shot"}, {"count", "1"}, {"forgeType", type}})->err,
              "ERROR_MATERIAL_NOT_ENOUGH")
        << type;
    EXPECT_EQ(Holdings(), before) << type;
  }
  EXPECT_EQ(Send("UserForge/API_forge", {{"recipeId", "_Recipe_Shot"}, {"count", "1"}, {"forgeType", "best"}})->err,
            "ERROR_BAD_FIELD");
  EXPECT_FALSE(Send("UserForge/API_forge", {{"recipeId", "_Recipe_Shot"}, {"count", "1"}, {"forgeType", "normal"}})->isError());
}

TEST(ForgeDesignDustTest, PremiumAndTopForgingTakeTheirShareOfTheTimeAndTheirDust) {
  server::ForgeDesign design;
  server::ForgeDesign::Recipe recipe;
  recipe.timeMs = 30 * 60 * 1000;
  EXPECT_EQ(server::ForgeDesign::TimeOf(recipe, "normal"), 30 * 60 * 1000);
  EXPECT_EQ(server::ForgeDesign::TimeOf(recipe, "prem"), 24 * 60 * 1000);
  EXPECT_EQ(server::ForgeDesign::TimeOf(recipe, "top"), 12 * 60 * 1000);
  design.premiumDustByRarity = {{"4", "_Item_ForgePowder_4"}};
  EXPECT_EQ(design.PremiumDustItem(4), "_Item_ForgePowder_4");
  EXPECT_EQ(design.PremiumDustItem(3), "_Item_ForgePowder_max") << "an unmapped rarity";
  EXPECT_EQ(design.topDustItem, "_Item_ForgePowder_max");
  EXPECT_EQ(design.premiumDustCost, 3);
  EXPECT_EQ(design.topDustCost, 1);
}

}  // namespace
