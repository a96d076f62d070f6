/*
 * Checks the accessory scene in two layers. The first tests call the manager's static steps
 * directly on hand-made records, so batching, pairing, numbered search and wearability are each
 * proved without a scene. The last one runs the real component over sample content: the fixture
 * writes a small model template per unit, the manager spawns from them over several frames, and
 * the test then reads its public lists and the transforms under it. Frames only pass inside Run
 * and RunUntil, so anything set between those calls is seen together by the next frame.
 */
#include "debug/tests/AccessoryTestManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/CB_UnitViewRef.h"
#include "core/app/CGlobalManager.h"
#include "engine/assets/Asset.h"
#include "engine/object/GameObject.h"
#include "data/AccessoryData.h"
#include "data/AccessoryDataCache.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using Pair = AccessoryTestManager::UnitSkinPair;

// With the defaults the record has no restriction at all. Skins are made by the same helper by
// passing "Skin3D" as the type, which leaves the black list to be written out as an empty list.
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

// The padding makes string order equal number order for 1 to 99. Without it "_Unit_10" would sort
// before "_Unit_2" and the expected first and last ids would be wrong.
std::string UnitId(int n) { return "_Unit_" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

TEST(AccessoryTestBatches, FortyFiveUnitsInBatchesOfTwenty) {
  std::vector<std::string> ids;
  for (int n = 45; n >= 1; --n) ids.push_back(UnitId(n));  // the table's order is not the batch's
  const struct {
    int32_t start;
    int first, count;
  } cases[] = {{0, 1, 20}, {20, 21, 20}, {40, 41, 5}, {60, 0, 0}, {-20, 1, 20}};
  // With 45 ids, a start of 40 leaves five, so the batch ends at 41 + 5 - 1 = 45. A start of 60
  // lies past the end and gives an empty batch, and -20 behaves like 0.
  for (const auto& c : cases) {
    const auto batch = AccessoryTestManager::BatchOf(ids, c.start, 20);
    ASSERT_EQ(batch.size(), static_cast<size_t>(c.count)) << c.start;
    // An empty batch has no front or back to read, so only its size is checked.
    if (c.count) {
      EXPECT_EQ(batch.front(), UnitId(c.first)) << c.start;
      EXPECT_EQ(batch.back(), UnitId(c.first + c.count - 1)) << c.start;
    }
  }
}

TEST(AccessoryTestBatches, AUnitComesInItsOwnLookThenInEachSkinThatListsIt) {
  // A skin with an empty white list, like skin_c, belongs to no unit and makes no pair. For
  // accessories the empty list means the opposite: anybody may wear them.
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
  // The records are laid out to defeat shortcuts. hat_00007_b stands before hat_00007_a, so taking
  // the first match fails, and 00007_hat would sort before both but belongs to HatX, so categories
  // must match whole.
  const std::vector<std::shared_ptr<AccessoryData>> catalogue = {
      Accessory("hat_00007_b", "Hat"),   Accessory("hat_00007_a", "Hat"),   Accessory("hat_00017", "Hat"),
      Accessory("cape_00017", "Cape"),   Accessory("wing_00007", "Wing"),   Accessory("tail_00007", "Tail"),
      Accessory("mask_00007", "Mask"),   Accessory("aura_00007", "Aura"),   Accessory("00007_hat", "HatX")};
  const std::vector<std::string> categories = {"Hat", "Cape", "Wing", "Tail", "Mask", "Aura"};
  // Cape has no number 7; Aura is the sixth category and not searched.
  EXPECT_EQ(AccessoryTestManager::NumberedAccessories(catalogue, categories, 7),
            (std::vector<std::string>{"hat_00007_a", "wing_00007", "tail_00007", "mask_00007"}));
  // The number 17 is searched as "00017", and the results follow the order of the categories, not
  // of the ids: the hat comes before the cape.
  EXPECT_EQ(AccessoryTestManager::NumberedAccessories(catalogue, categories, 17),
            (std::vector<std::string>{"hat_00017", "cape_00017"}));
  // A category without a match adds nothing, not even an empty entry.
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
  // For this unit "banned" falls out through its white list, which names only _Unit_A; its black
  // list does not mention _Unit_B.
  EXPECT_EQ(AccessoryTestManager::WearableBy({"banned", "others_only"}, catalogue, "_Unit_B"),
            (std::vector<std::string>{"others_only"}));
  const auto ordered = AccessoryTestManager::CatalogueInOrder(catalogue);
  ASSERT_EQ(ordered.size(), 4u);
  // "open" was put in first, so finding "banned" in front shows that the order comes from the ids
  // and not from insertion.
  EXPECT_EQ(ordered.front()->Id, "banned");
}

// The scene on the sample game: the first three inventory units spawn in a row, each in its own
// look and in the sample's 3D skins that list it, one unit apart in the order of the pairs.
class AccessoryTestScene : public announcetest::AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    for (const char* unit : {"Aria", "Bram", "Cael"}) {
      engine::DataAsset model{std::string("_prefab_Unit_") + unit, {}};
      model.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
          "template", "name: Model" + std::string(unit) + "\ncomponents:\n  - type: CB_UnitViewRef\n"}));
      WriteAsset(model);
    }
    // Cleared after the writes, so that nothing loaded earlier can stand in for the models just
    // written.
    engine::Resources::ClearCache();
  }
  // Counts the models in the scene itself, direct children of the manager only. Comparing this
  // with SpawnedUnits exposes a model that the list has forgotten but that still stands.
  static size_t Standing(AccessoryTestManager* manager) {
    size_t n = 0;
    for (auto* view : engine::GameObject::FindObjectsOfType<CB_UnitViewRef>())
      if (view->transform()->parent() == manager->transform()) ++n;
    return n;
  }
};

TEST_F(AccessoryTestScene, TheFirstBatchStandsInARowAndTheNextReplacesIt) {
  auto* manager = engine::GameObject::Create("AccessoryTest")->AddComponent<AccessoryTestManager>();
  // Set before any frame runs, so the start-up batch already takes three units instead of the
  // default twenty.
  manager->BatchCount = 3;
  // Three models are only the minimum, as skins can add more pairs. The extra second of frames
  // lets the rest of the batch arrive before anything is counted.
  ASSERT_GE(RunUntil([&] { return manager->SpawnedUnits.size() >= 3; }, 10.0f), 0.0f);
  Run(1.0f);
  EXPECT_EQ(AccessoryTestManager::Instance(), manager);
  EXPECT_EQ(manager->UnitIds, (std::vector<std::string>{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael"}));
  // Each unit's own look first, then its skins, each of which lists the unit.
  ASSERT_GE(manager->UnitSkinPairs.size(), 3u);
  EXPECT_EQ(manager->UnitSkinPairs.front(), (Pair{"_Unit_Aria", std::nullopt}));
  std::string lastUnit;
  // A pair without a skin opens a unit's group and must have a greater id than the group before.
  // The pairs after it must name that same unit until the next group opens.
  for (const Pair& p : manager->UnitSkinPairs) {
    if (!p.SkinId) {
      EXPECT_LT(lastUnit, p.UnitId);
      lastUnit = p.UnitId;
      continue;
    }
    EXPECT_EQ(p.UnitId, lastUnit);
    auto skin = CGlobalManager::AccessoryDataCache()->GetData(*p.SkinId);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->Type, "Skin3D");
  }
  // The models stand at their pairs' places, active, under the manager.
  float lastX = -1.0f;
  for (const auto& ref : manager->SpawnedUnits) {
    CB_UnitViewRef* view = ref.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->transform()->parent(), manager->transform());
    EXPECT_TRUE(view->gameObject()->activeSelf());
    const float x = view->transform()->localPosition().x;
    EXPECT_GT(x, lastX);
    // Places are whole units apart but need not be consecutive here: the check asks for rising
    // whole numbers, starting at 0.
    EXPECT_FLOAT_EQ(x, std::round(x));
    lastX = x;
  }
  EXPECT_FLOAT_EQ(manager->SpawnedUnits.front().Get()->transform()->localPosition().x, 0.0f);
  EXPECT_EQ(Standing(manager), manager->SpawnedUnits.size());

  // Two presses of "next": the second rebuild stops the first, and no model of this batch stays.
  manager->NextBatch();
  manager->NextBatch();
  Run(3.0f);
  // Both presses count although no frame ran between them: 0 + 3 + 3 = 6.
  EXPECT_EQ(manager->CurrentStartIndex, 6);
  EXPECT_EQ(manager->UnitIds.size(), 3u);
  EXPECT_EQ(std::count(manager->UnitIds.begin(), manager->UnitIds.end(), "_Unit_Aria"), 0);
  EXPECT_EQ(Standing(manager), manager->SpawnedUnits.size());
}

}  // namespace
