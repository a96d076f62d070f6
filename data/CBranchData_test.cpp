/*
 * Checks the branch rules against sample rows and units placed in the player's inventory. Own()
 * puts a unit there, and FitUnitRequirement finds it again by inventory id, so units must be added
 * before a scheme is tested. Hand-built schemes and levels cover combinations one at a time.
 */
#include "data/CBranchData.h"

#include <gtest/gtest.h>

#include "data/CLockCondition.h"
#include "data/SampleTestSupport.h"

namespace {

using Unit = CPlayerInfo::CUnitInventory::Unit;

class BranchRulesTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
  }
  // A saved unit holds experience, not a level, so the level is converted first. The unit is then
  // fetched back from the inventory, and changes made through the returned pointer count in later
  // requirement checks.
  std::shared_ptr<Unit> Own(const std::string& invId, const std::string& unitId, int32_t level) {
    CPlayerInfo::CUnitInventory::SavedUnit unit;
    unit.InvId = invId;
    unit.UnitId = unitId;
    unit.TotalExp = CPlayerInfo::GetTotalExplFromLevel(level);
    auto& inventory = CGlobalManager::PlayerInfo()->UnitInventory();
    inventory->CacheUnit(unit);
    return inventory->GetUnitByInvId(invId);
  }
};

TEST_F(BranchRulesTest, UnitRequirementsAreTestedInOrderOnTheOwnedUnit) {
  auto scheme = CDatabase::Branch().GetWorkSchemeData("_BWS_01_01");  // MinLevel 10, then Class Sword
  ASSERT_TRUE(scheme);
  Own("inv-aria", "_Unit_Aria", 10);
  Own("inv-aria-low", "_Unit_Aria", 9);
  Own("inv-bram", "_Unit_Bram", 40);
  auto star = Own("inv-star", "_Unit_Aria", 50);
  struct Case {
    const char* invId;
    bool fits;
  } cases[] = {{"inv-aria", true}, {"inv-aria-low", false}, {"inv-bram", false}, {"not-owned", false}};
  // Level 9 misses the minimum of 10; Bram has the level but not the class; an id nobody owns
  // fails because the scheme has requirements.
  for (const auto& c : cases) EXPECT_EQ(scheme->FitUnitRequirement(c.invId), c.fits) << c.invId;

  // Every minimum kind reads its own level; an object of no known key is ignored.
  CBranchData::CBranchWorkScheme custom;
  custom.UnitRequirement = {tabletest::Yaml("{Unknown: 3}"), tabletest::Yaml("{MinStar: 4}"), tabletest::Yaml("{Race: Human}")};
  EXPECT_FALSE(custom.FitUnitRequirement("inv-star"));
  // Three stars miss the minimum of 4 and one extra reaches it. Nothing else changes between the
  // two checks, so the unknown key and the race were not what failed.
  star->ExtraStarLevel(1);  // three stars of its rarity, and one more
  EXPECT_TRUE(custom.FitUnitRequirement("inv-star"));
  custom.UnitRequirement.push_back(tabletest::Yaml("{MinDefenseLevel: 2}"));
  EXPECT_FALSE(custom.FitUnitRequirement("inv-star"));

  // Without requirements any unit fits, owned or not.
  EXPECT_TRUE(CBranchData::CBranchWorkScheme{}.FitUnitRequirement("nobody"));
}

TEST_F(BranchRulesTest, RequirementTextsPossibleItemsAndLockedTexts) {
  auto scheme = CDatabase::Branch().GetWorkSchemeData("_BWS_01_01");
  ASSERT_TRUE(scheme);
  std::vector<std::string> texts = {"first"};
  // One entry already there plus two requirements makes three, in the returned copy and in the
  // caller's list alike.
  auto filled = scheme->GetUnitRequirementText(&texts);
  ASSERT_EQ(filled.size(), 3u);
  EXPECT_EQ(filled[0], "first");
  EXPECT_EQ(texts.size(), 3u);
  // Without a list the result starts empty, so only the two requirement texts are in it.
  EXPECT_EQ(scheme->GetUnitRequirementText().size(), 2u);

  EXPECT_EQ(scheme->GetPossibleItems(), (std::unordered_set<std::string>{"_Item_Herb", "_Item_Iron", "_Item_Crystal"}));

  auto branch = CDatabase::Branch().GetData("_Branch_01");
  ASSERT_TRUE(branch);
  EXPECT_FALSE(branch->LevelLockedText(1).has_value()) << "no unlock conditions";
  // Levels count from 1, so 0 names no level and gives no text.
  EXPECT_FALSE(branch->LevelLockedText(0).has_value());
  EXPECT_FALSE(branch->LevelLockedText(4).has_value());
  CBranchData custom;
  auto level = std::make_shared<CBranchData::CBranchLevelData>();
  level->Locked = {tabletest::Yaml("{UserLevel: 1}")};
  custom.Level.push_back(level);
  EXPECT_FALSE(custom.LevelLockedText(1).has_value()) << "a lock list alone gives no text";
  level->Unlocked = {tabletest::Yaml("{UserLevel: 30}")};
  // Taken from the same function the method calls, so the test checks how the text is passed on,
  // not its wording. An empty text must come back as no value.
  const std::string expected = CLockCondition::GetText(&level->Locked, &level->Unlocked);
  if (expected.empty())
    EXPECT_FALSE(custom.LevelLockedText(1).has_value());
  else
    EXPECT_EQ(custom.LevelLockedText(1), expected);
}

}  // namespace
