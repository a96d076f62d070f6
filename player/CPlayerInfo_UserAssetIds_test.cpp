// The preview assets of what the player owns: the sample's unit and action rows give their own
// preview ids; units and weapons the tables lack, or that are no longer valid, give none.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "data/CB_ActionData.h"
#include "data/CB_Database_UnitData.h"
#include "data/SampleTestSupport.h"
#include "player/CPlayerInfo.h"

namespace {

class UserAssetIdsTest : public tabletest::SampleFixture {};

TEST_F(UserAssetIdsTest, EveryValidUnitAndWeaponAddsItsPreviewAssetsOnce) {
  LoadSample();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  EXPECT_TRUE(info->GetUserAssetIdList().empty()) << "nothing owned";

  for (auto [inv, unit] : {std::pair{"u1", "_Unit_Aria"}, std::pair{"u2", "_Unit_Aria"}, std::pair{"u3", "_Unit_Unknown"}}) {
    CPlayerInfo::CUnitInventory::SavedUnit saved;
    saved.InvId = inv;
    saved.UnitId = unit;
    info->UnitInventory()->CacheUnit(saved);
  }
  for (auto [inv, action] : {std::pair{"w1", "_Action_Slash"}, std::pair{"w2", "_Action_Unknown"}}) {
    CPlayerInfo::CWeaponInventory::SavedWeapon saved;
    saved.InvId = inv;
    saved.ActionId = action;
    info->WeaponInventory()->CacheWeapon(saved);
  }

  // What the rows themselves name for a preview.
  std::unordered_set<std::string> expected;
  CDatabase::Unit().GetData("_Unit_Aria")->GetAssetIds(EDependencyMode::PREVIEW, expected);
  CDatabase::Action().GetData("_Action_Slash")->GetAssetIds(EDependencyMode::PREVIEW, expected);
  ASSERT_TRUE(expected.count("circle_Unit_Aria"));

  const std::vector<std::string> ids = info->GetUserAssetIdList();
  EXPECT_EQ(std::unordered_set<std::string>(ids.begin(), ids.end()), expected);
  EXPECT_EQ(ids.size(), expected.size()) << "each id once, though two units share it";
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

// A unit and a weapon the player kept, whose rows a later reply names ids the tables no longer
// hold (retired from the design data), stop adding their assets, while another unit on the same
// row still adds its own.
TEST_F(UserAssetIdsTest, AUnitOrWeaponNoLongerValidAddsNothing) {
  LoadSample();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  const auto cacheUnit = [&](const char* inv, const char* unit) {
    CPlayerInfo::CUnitInventory::SavedUnit saved;
    saved.InvId = inv;
    saved.UnitId = unit;
    info->UnitInventory()->CacheUnit(saved);
  };
  const auto cacheWeapon = [&](const char* inv, const char* action) {
    CPlayerInfo::CWeaponInventory::SavedWeapon saved;
    saved.InvId = inv;
    saved.ActionId = action;
    info->WeaponInventory()->CacheWeapon(saved);
  };
  cacheUnit("u1", "_Unit_Aria");
  cacheUnit("u2", "_Unit_Bram");
  cacheWeapon("w1", "_Action_Slash");
  std::unordered_set<std::string> aria, bram, slash;
  CDatabase::Unit().GetData("_Unit_Aria")->GetAssetIds(EDependencyMode::PREVIEW, aria);
  CDatabase::Unit().GetData("_Unit_Bram")->GetAssetIds(EDependencyMode::PREVIEW, bram);
  CDatabase::Action().GetData("_Action_Slash")->GetAssetIds(EDependencyMode::PREVIEW, slash);
  ASSERT_TRUE(aria.count("circle_Unit_Aria"));
  ASSERT_FALSE(bram.count("circle_Unit_Aria"));
  const auto listed = [&] {
    const std::vector<std::string> ids = info->GetUserAssetIdList();
    return std::unordered_set<std::string>(ids.begin(), ids.end());
  };
  std::unordered_set<std::string> all = aria;
  all.insert(bram.begin(), bram.end());
  all.insert(slash.begin(), slash.end());
  ASSERT_EQ(listed(), all);

  cacheUnit("u1", "_Unit_Retired");
  cacheWeapon("w1", "_Action_Retired");
  ASSERT_EQ(info->UnitInventory()->GetAllUnit(false).size(), 2u);
  EXPECT_EQ(info->UnitInventory()->GetAllUnit(true).size(), 1u);
  EXPECT_TRUE(info->WeaponInventory()->GetAllWeapons(true).empty());
  EXPECT_EQ(listed(), bram) << "the retired unit's and weapon's assets are gone, the other unit's stay";
}

}  // namespace
