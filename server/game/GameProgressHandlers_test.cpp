// The progress script's refusals: a flag request grants only the step at the player's position
// (with what the step adds), so flags ahead of it, a stage's clear flag and the items a step
// adds are refused with nothing changed.
#include <gtest/gtest.h>

#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"

namespace {

class GameProgressHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  std::string Flag(const std::string& flag) { return Send("UserGameProgress/API_progressFlag", {{"flag", flag}})->err; }
  static int32_t Held(const char* itemId, CPlayerInfo::CInventory::EItemType type) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, type, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
};

TEST_F(GameProgressHandlersTest, AFlagRequestGrantsOnlyTheStepAtThePlayersPosition) {
  struct Case {
    const char* what;
    const char* flag;
  } refused[] = {
      {"a later step of the prologue", "_stage_c0_opening"},
      {"a modifier whose steps are not owned", "ProgressModifier_Prologue"},
      {"a wait step behind steps with operations", "_Flag_LotteryEntered"},
      {"a stage's clear flag the script waits for", "_Stage_C1S1"},
      {"an item a step adds", "_Item_Herb"},
      {"a flag of no script", "_flag_bp_s1"},
  };
  std::string before = Holdings();
  for (const auto& c : refused) {
    EXPECT_EQ(Flag(c.flag), "ERROR_FLAG_NOT_ALLOWED") << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }

  // The pending step moves on, and a step with server operations comes with what they add.
  EXPECT_EQ(Flag("_stage_c0_intro"), "");
  EXPECT_EQ(Held("_stage_c0_intro", CPlayerInfo::CInventory::EItemType::flag), 1);
  const int32_t herbs = Held("_Item_Herb", CPlayerInfo::CInventory::EItemType::item);
  EXPECT_EQ(Flag("_Flag_Welcome"), "");
  EXPECT_EQ(Held("_Item_Herb", CPlayerInfo::CInventory::EItemType::item), herbs + 2);
  EXPECT_EQ(Held("_Item_Herb", CPlayerInfo::CInventory::EItemType::flag), 0) << "an item is never a flag";
  before = Holdings();
  EXPECT_EQ(Flag("_Flag_LotteryEntered"), "ERROR_FLAG_NOT_ALLOWED") << "the gift step comes first";
  EXPECT_EQ(Holdings(), before);
}

}  // namespace

namespace {

class StoryStageFlagTest : public servertest::ForgedRequestFixture {
 protected:
  std::string Flag(const std::string& flag) { return Send("UserGameProgress/API_progressFlag", {{"flag", flag}})->err; }
  static int32_t Held(const char* itemId, CPlayerInfo::CInventory::EItemType type) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, type, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // Clears a battle stage as its result would, straight in the server's store.
  void Clear(const char* stageId) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, PlayerId(), stageId, "flag", 1, nullptr); });
  }
};

// A function's first use (the team hub's raising entries, the forge's requests) is recorded
// through the script: refused until the function opens, then granted, and granted only once.
TEST_F(StoryStageFlagTest, AnOpenedFunctionsFirstUseIsGrantedOnlyOnceItIsOpen) {
  Clear("_Stage_C1S1");
  const struct {
    const char* opens;
    const char* used;
  } functions[] = {{"_Flag_UnlockAddExp", "_Flag_EnteredAddExp"},
                   {"_Flag_UnlockSkillUp", "_Flag_EnteredSkillUp"},
                   {"_Flag_UnlockForge", "_Flag_EnteredForge"}};
  for (const auto& f : functions) {
    EXPECT_EQ(Flag(f.used), "ERROR_FLAG_NOT_ALLOWED") << f.used << " before the function opens";
    Clear(f.opens);
    EXPECT_EQ(Flag(f.used), "") << f.used;
    EXPECT_EQ(Flag(f.used), "") << f.used << " asked again";
    EXPECT_EQ(Held(f.used, CPlayerInfo::CInventory::EItemType::flag), 1) << f.used;
  }
}

// A story stage is granted by reading it: only once its unlock conditions hold, once, with its
// first-time reward; a battle stage stays the result's to grant.
TEST_F(StoryStageFlagTest, AStoryStageIsGrantedOnceWhenOpenAndABattleStageNever) {
  const auto flag = CPlayerInfo::CInventory::EItemType::flag;
  const auto item = CPlayerInfo::CInventory::EItemType::item;
  struct Case {
    const char* what;
    const char* flag;
    const char* err;
  } locked[] = {
      {"a story stage whose unlock stage is not cleared", "_Stage_C1S4", "ERROR_FLAG_NOT_ALLOWED"},
      {"a battle stage", "_Stage_C1S1", "ERROR_FLAG_NOT_ALLOWED"},
  };
  std::string before = Holdings();
  for (const auto& c : locked) {
    EXPECT_EQ(Flag(c.flag), c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }

  Clear("_Stage_C1S1");
  Clear("_Stage_C1S2");
  Clear("_Stage_C1S3");
  const int32_t gold = Held("_Item_Gold", item);
  EXPECT_EQ(Flag("_Stage_C1S4"), "") << "open now";
  EXPECT_EQ(Held("_Stage_C1S4", flag), 1);
  EXPECT_EQ(Held("_Item_Gold", item), gold + 10) << "the first-time reward";

  before = Holdings();
  EXPECT_EQ(Flag("_Stage_C1S4"), "") << "a repeat answers the inventory";
  EXPECT_EQ(Holdings(), before) << "and grants nothing again";
  EXPECT_EQ(Flag("_Stage_C1S3"), "ERROR_FLAG_NOT_ALLOWED") << "a cleared battle stage is still refused";
}

}  // namespace
