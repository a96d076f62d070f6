#include "debug/tests/AccessoryTestManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lobby/weapons/accessories/AccessoryData.h"
#include "lobby/weapons/accessories/AccessoryDataCache.h"

namespace {

using Pair = AccessoryTestManager::UnitSkinPair;

std::shared_ptr<AccessoryData> Accessory(std::string id, std::string category, std::vector<std::string> white = {},
                                         std::vector<std::string> black = {}, std::string type = "Accessory3D") {
  auto a = std::make_shared<AccessoryData>();
  a->Id = std::move(id);
  a->Category = std::move(category);
  a->UnitWhitelist = std::move(white);
  a->UnitBlacklist = std::move(black);
  a->Type = std::move(type);
  return a;
}

std::string UnitId(int n) { return "_Unit_" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

TEST(AccessoryTestBatches, FortyFiveUnitsInBatchesOfTwenty) {
  std::vector<std::string> ids;
  for (int n = 45; n >= 1; --n) ids.push_back(UnitId(n));  // the table's order is not the batch's
  const struct {
    int32_t start;
    int first, count;
  } cases[] = {{0, 1, 20}, {20, 21, 20}, {40, 41, 5}, {60, 0, 0}, {-20, 1, 20}};
  for (const auto& c : cases) {
    const auto batch = AccessoryTestManager::BatchOf(ids, c.start, 20);
    ASSERT_EQ(batch.size(), static_cast<size_t>(c.count)) << c.start;
    if (c.count) {
      EXPECT_EQ(batch.front(), UnitId(c.first)) << c.start;
      EXPECT_EQ(batch.back(), UnitId(c.first + c.count - 1)) << c.start;
    }
  }
}

TEST(AccessoryTestBatches, AUnitComesInItsOwnLookThenInEachSkinThatListsIt) {
  const std::vector<std::shared_ptr<AccessoryData>> skins = {
      Accessory("skin_a", "Skin", {"_Unit_B"}, {}, "Skin3D"), Accessory("skin_b", "Skin", {"_Unit_B", "_Unit_A"}, {}, "Skin3D"),
      Accessory("skin_c", "Skin", {}, {}, "Skin3D")};
  EXPECT_EQ(AccessoryTestManager::PairsOf({"_Unit_A", "_Unit_B"}, skins),
            (std::vector<Pair>{{"_Unit_A", std::nullopt},
                               {"_Unit_A", "skin_b"},
                               {"_Unit_B", std::nullopt},
                               {"_Unit_B", "skin_a"},
                               {"_Unit_B", "skin_b"}}));
}

TEST(AccessoryTestBatches, TheNumberedSearchTakesTheSmallestIdPerCategoryOfTheFirstFive) {
  const std::vector<std::shared_ptr<AccessoryData>> catalogue = {
      Accessory("hat_00007_b", "Hat"),   Accessory("hat_00007_a", "Hat"),   Accessory("hat_00017", "Hat"),
      Accessory("cape_00017", "Cape"),   Accessory("wing_00007", "Wing"),   Accessory("tail_00007", "Tail"),
      Accessory("mask_00007", "Mask"),   Accessory("aura_00007", "Aura"),   Accessory("00007_hat", "HatX")};
  const std::vector<std::string> categories = {"Hat", "Cape", "Wing", "Tail", "Mask", "Aura"};
  // Cape has no number 7; Aura is the sixth category and not searched.
  EXPECT_EQ(AccessoryTestManager::NumberedAccessories(catalogue, categories, 7),
            (std::vector<std::string>{"hat_00007_a", "wing_00007", "tail_00007", "mask_00007"}));
  EXPECT_EQ(AccessoryTestManager::NumberedAccessories(catalogue, categories, 17),
            (std::vector<std::string>{"hat_00017", "cape_00017"}));
  EXPECT_TRUE(AccessoryTestManager::NumberedAccessories(catalogue, categories, 3).empty());
}

TEST(AccessoryTestBatches, AUnitKeepsOnlyWhatItMayWear) {
  AccessoryDataCache catalogue;
  catalogue.Put(Accessory("open", "Hat"));
  catalogue.Put(Accessory("banned", "Hat", {"_Unit_A"}, {"_Unit_A"}));  // black list wins
  catalogue.Put(Accessory("others_only", "Cape", {"_Unit_B"}));
  catalogue.Put(Accessory("mine_only", "Wing", {"_Unit_A"}));
  EXPECT_EQ(AccessoryTestManager::WearableBy({"open", "banned", "others_only", "mine_only", "unknown"}, catalogue, "_Unit_A"),
            (std::vector<std::string>{"open", "mine_only", "unknown"}));
  EXPECT_EQ(AccessoryTestManager::WearableBy({"banned", "others_only"}, catalogue, "_Unit_B"),
            (std::vector<std::string>{"others_only"}));
  const auto ordered = AccessoryTestManager::CatalogueInOrder(catalogue);
  ASSERT_EQ(ordered.size(), 4u);
  EXPECT_EQ(ordered.front()->Id, "banned");
}

}  // namespace
