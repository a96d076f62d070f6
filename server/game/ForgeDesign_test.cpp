// The forge's design data as the local server reads it: recipe times, and the sample game's
// furnace recipes and level curve read through the client's own readers.
#include "server/game/ForgeDesign.h"

#include <gtest/gtest.h>

#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo.h"

namespace {

// A time is hours and minutes with optional seconds, and a day count may lead before a dot, so
// "1.02:00:00" is 24 + 2 = 26 hours. Text that doesn't fit gives -1, which keeps it apart from
// "0:00", a valid time of 0 ms. The refused cases cover a number without a colon, minutes of 60, a
// minus sign, four parts, and 25 hours after a day count.
TEST(ForgeDesignTest, RecipeTimesReadAsTheirDaysHoursMinutesAndSeconds) {
  constexpr int64_t kMinute = 60 * 1000;
  const struct {
    const char* text;
    int64_t ms;
  } cases[] = {
      {"0:30", 30 * kMinute},       {"1:00", 60 * kMinute},         {"2:05:30", 125 * kMinute + 30000},
      {"1.02:00:00", 26 * 60 * kMinute}, {"0:00", 0},              {"", -1},
      {"30", -1},                   {"0:60", -1},                   {"-1:00", -1},
      {"1:2:3:4", -1},              {"a:00", -1},                   {"1.25:00:00", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(server::ForgeDesign::ParseTime(c.text), c.ms) << c.text;
}

class ForgeDesignResourcesTest : public ::testing::Test {
 protected:
  // Each test picks its own resource root, so shared state is reset on both sides of it and no
  // design data read by one test reaches the next.
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    engine::Resources::SetRoot("");
    engine::Resources::ClearCache();
    engine::ResetRegistry::ResetAll();
  }
};

TEST_F(ForgeDesignResourcesTest, TheSampleGamesFurnaceRecipesAndCurveComeFromTheDesignData) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  auto design = server::ForgeDesign::Get();
  // The six furnace recipes, then the six character weapons' blueprint recipes and the repair.
  ASSERT_EQ(design->recipes.size(), 13u);
  // 13 recipes are 6 + 6 + 1, and only the first six may count as plain.
  size_t plain = 0;
  for (const auto& r : design->recipes) plain += r.Plain() ? 1 : 0;
  EXPECT_EQ(plain, 6u) << "only the furnace recipes are open to everyone";
  EXPECT_EQ(design->recipes.back().id, "_Recipe_Repair");
  EXPECT_EQ(design->recipes.back().blueprintId, "_Item_Blueprint_Gwen");
  const struct {
    const char* id;
    const char* product;
    int32_t level, coin;
  } expected[] = {
      {"_Recipe_Slash", "_Action_SlashGuard", 2, 500}, {"_Recipe_Bash", "_Action_BashGuard", 3, 1000},
      {"_Recipe_Shot", "_Action_ShotGuard", 1, 1500},  {"_Recipe_Bolt", "_Action_BoltGuard", 2, 2000},
      {"_Recipe_Thrust", "_Action_ThrustGuard", 3, 2500}, {"_Recipe_Stab", "_Action_StabGuard", 1, 3000},
  };
  // The table's order is the expected order of the recipes. The size assertion above ends the test
  // early on a mismatch, so indexes 0 to 5 exist here.
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& r = design->recipes[i];
    EXPECT_EQ(r.id, expected[i].id);
    EXPECT_EQ(r.product, expected[i].product);
    EXPECT_EQ(r.furnaceLevel, expected[i].level) << r.id;
    EXPECT_EQ(r.coin, expected[i].coin) << r.id;
    EXPECT_EQ(r.timeMs, 30 * 60 * 1000) << r.id;
    using M = std::pair<std::string, int32_t>;
    EXPECT_EQ(r.materials, (std::vector<M>{{"_Item_Iron", 5}, {"_Item_Crystal", 1}})) << r.id;
  }
  const auto* aria = design->Find("_Recipe_Blueprint_Aria");
  // An assertion rather than an expectation, because the pointer is dereferenced right after.
  ASSERT_NE(aria, nullptr);
  EXPECT_FALSE(aria->Plain()) << "a blueprint recipe is forged only with its blueprint";
  EXPECT_EQ(aria->blueprintId, "_Item_Blueprint_Aria");

  // The level curve and the slots it opens, edges included.
  const struct {
    // The pairs 61/62 and 4999/5000 sit on either side of a level step, so an off-by-one in the
    // comparison shows up. Negative experience counts as level 1.
    int32_t exp, level, slots;
  } levels[] = {{0, 1, 3}, {61, 1, 3}, {62, 2, 4}, {4999, 9, 7}, {5000, 10, 8}, {-5, 1, 3}};
  for (const auto& l : levels) {
    EXPECT_EQ(design->Level(l.exp), l.level) << l.exp;
    EXPECT_EQ(design->Slots(l.exp), l.slots) << l.exp;
  }
}

TEST_F(ForgeDesignResourcesTest, WithoutDesignDataNothingIsForgeable) {
  engine::Resources::SetRoot("/nonexistent-forge-resources");
  // A missing root still yields a usable design object: its recipe list is empty, and lookups
  // answer null instead of failing.
  auto design = server::ForgeDesign::Get();
  EXPECT_TRUE(design->recipes.empty());
  EXPECT_EQ(design->Find("_Recipe_Shot"), nullptr);
  EXPECT_EQ(design->Level(62), 2) << "the curve keeps the game's defaults";
}

}  // namespace
