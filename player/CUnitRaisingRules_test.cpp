// The raising rules both sides use: the unit level a skill upgrade needs, a potion's experience
// for a class, the coins of a level-up, the material records and the own weapon's blueprint.
#include "player/CUnitRaisingRules.h"

#include <gtest/gtest.h>

#include "core/cson/CSON.h"
#include "player/CPlayerInfo.h"

namespace {

using Rules = CUnitRaisingRules;
using Kind = Rules::ESkillType;

const char* kConstants = R"({
  "ExpPotionExp": {"_Item_ExpPotion": 1000, "_Item_ExpElixir": 5000, "_Item_Huge": 2000000000},
  "ExpPotionMultiple": {"Shield": {"_Item_ExpPotion": 2}, "Bow": {"_Item_ExpPotion": 0.5}, "Odd": {"_Item_Huge": 4}},
  "UpgradeMaterial_ItemByClass": {"Sword": {"Manual": "_Item_Manual_Sword"}},
  "UpgradeMaterial_Skill": [{"Coin": 500, "Items": [{"ItemByClass": "Manual", "Quantity": 1}]},
                            {"Coin": 1000, "Items": [{"ItemId": "_Item_Crystal", "Quantity": 2}]}],
  "UpgradeMaterial_ExtraStar": [{"Coin": 2000, "Items": [{"ItemId": "_Item_StarShard", "Quantity": 5}]}],
  "UpgradeMaterial_Break": [{"Coin": 0, "Items": [{"ItemId": "_Item_Break", "Quantity": 1}]}],
  "UpgradeMaterial_Unit": {"_Unit_Own": {"Star": "OwnStar"}, "_Unit_Broken": {"Skill": "Missing"}},
  "UpgradeMaterial_Template": {"OwnStar": [{"Coin": 7, "Items": []}, {"Coin": 8, "Items": []}]}
})";

TEST(UnitRaisingRulesTest, ASkillUpgradeNeedsTheUnitLevelOfTheRarityAtThePresentSkillLevel) {
  const struct {
    int32_t rarity, skillLevel, needed;
  } cases[] = {{3, 1, 5}, {3, 4, 65}, {4, 1, 10}, {4, 2, 30}, {4, 4, 70}, {5, 1, 15}, {5, 4, 75},
               {4, 0, 0}, {4, 5, 0}, {2, 2, 25}, {6, 2, 35}};
  for (const auto& c : cases)
    EXPECT_EQ(Rules::SkillUpLevelNeeded(c.rarity, c.skillLevel), c.needed) << c.rarity << " " << c.skillLevel;
  // A rarity-4 unit at level 29 cannot raise its active skill from level 2; at 30 it can.
  EXPECT_GT(Rules::SkillUpLevelNeeded(4, 2), 29);
  EXPECT_LE(Rules::SkillUpLevelNeeded(4, 2), 30);
}

TEST(UnitRaisingRulesTest, APotionsExperienceIsTheBaseTimesTheClassFactor) {
  auto constants = CSON::FromJSON(kConstants);
  ASSERT_TRUE(constants);
  EXPECT_EQ(Rules::ExpFromPotion(*constants, "_Item_ExpPotion", "Sword"), 1000);
  EXPECT_EQ(Rules::ExpFromPotion(*constants, "_Item_ExpPotion", "Shield"), 2000);
  EXPECT_EQ(Rules::ExpFromPotion(*constants, "_Item_ExpPotion", "Bow"), 500);
  EXPECT_EQ(Rules::ExpFromPotion(*constants, "_Item_ExpElixir", "Shield"), 5000) << "the class names other items only";
  EXPECT_EQ(Rules::ExpFromPotion(*constants, "_Item_Iron", "Sword"), 0) << "not an experience item";
  EXPECT_EQ(Rules::ExpFromPotion(*constants, "_Item_Huge", "Odd"), 0) << "a value past the integer range";
}

int32_t RaisingTableExp(const CSON* constants, const std::string& id, const std::string& cls) {
  return Rules::ExpFromPotion(*constants, id, cls);
}

TEST(UnitRaisingRulesTest, ALevelUpCostsTenPotionsAtATimeAtTheLevelReachedAndNothingPastTheCap) {
  auto constants = CSON::FromJSON(kConstants);
  ASSERT_TRUE(constants);
  // Twelve potions of 1,000 from experience 0: ten at level 1 (1 coin each), then two at the
  // level 10,000 experience reaches (level 10: 20 coins each).
  EXPECT_EQ(Rules::CoinNeededForLevelUp(constants.get(), RaisingTableExp, "Sword", 0, 65, {{"_Item_ExpPotion", 12}}), 50);
  // The weakest first: the elixir is charged after the ten potions.
  const int32_t mixed =
      Rules::CoinNeededForLevelUp(constants.get(), RaisingTableExp, "Sword", 0, 65, {{"_Item_ExpElixir", 1}, {"_Item_ExpPotion", 10}});
  EXPECT_EQ(mixed, 10 + 20);
  // At the cap nothing is charged; non-positive quantities cost nothing.
  const int32_t capExp = CPlayerInfo::GetTotalExplFromLevel(65);
  EXPECT_EQ(Rules::CoinNeededForLevelUp(constants.get(), RaisingTableExp, "Sword", capExp, 65, {{"_Item_ExpPotion", 5}}), 0);
  EXPECT_EQ(Rules::CoinNeededForLevelUp(constants.get(), RaisingTableExp, "Sword", 0, 65, {{"_Item_ExpPotion", -4}}), 0);
}

TEST(UnitRaisingRulesTest, MaterialRecordsComeFromTheUnitsTemplateOrTheGeneralTable) {
  auto constants = CSON::FromJSON(kConstants);
  ASSERT_TRUE(constants);
  auto first = Rules::SkillUpMaterialAt(*constants, "_Unit_Any", "Sword", Kind::SKILL, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Coin, 500);
  ASSERT_EQ(first->Items.size(), 1u);
  EXPECT_EQ(first->Items[0].ItemId, "_Item_Manual_Sword") << "an item by class";
  auto unresolved = Rules::SkillUpMaterialAt(*constants, "_Unit_Any", "Bow", Kind::SKILL, 0);
  ASSERT_TRUE(unresolved);
  EXPECT_EQ(unresolved->Items.at(0).ItemId, "") << "a class the table lacks names no item";
  EXPECT_FALSE(Rules::SkillUpMaterialAt(*constants, "_Unit_Any", "Sword", Kind::SKILL, 2)) << "past the table";
  EXPECT_FALSE(Rules::SkillUpMaterialAt(*constants, "_Unit_Any", "Sword", Kind::SKILL, -1));
  EXPECT_EQ(Rules::SkillUpMaterialAt(*constants, "_Unit_Own", "Sword", Kind::STAR, 1)->Coin, 8) << "the unit's own table";
  EXPECT_EQ(Rules::SkillUpMaterialAt(*constants, "_Unit_Own", "Sword", Kind::SKILL, 0)->Coin, 500) << "its other kinds";
  EXPECT_FALSE(Rules::SkillUpMaterialAt(*constants, "_Unit_Broken", "Sword", Kind::SKILL, 0)) << "a template it names is missing";
  // A break always reads the first entry, whatever the level.
  EXPECT_EQ(Rules::SkillUpMaterialIndex(Kind::BREAK, 3, 3, 3, 3, 3), 0);
  EXPECT_EQ(Rules::SkillUpMaterialIndex(Kind::STAR, 1, 1, 1, 1, 2), 2);
  EXPECT_EQ(Rules::SkillUpMaterialIndex(Kind::PASSIVE_2, 1, 4, 3, 1, 0), 2);
}

}  // namespace
