// The player info core: the parts made once, the experience curves at their edges, the stage
// stamina of running events, and the saved parts loaded and saved in order.
#include "player/CPlayerInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "data/CB_ChapterData.h"
#include "lobby/events/CGameEventManager.h"
#include "net/CGameServer.h"

namespace {

using namespace std::chrono;

// One row of the curve table. The plain function pointer lets curves from level to experience and
// from experience to level share one loop, as both take and return an int32_t.
struct CurveCase {
  const char* name;
  int32_t (*curve)(int32_t);
  int32_t argument;
  int32_t result;
};

// Thresholds are rounded up to whole points, and the inverse must agree with that on both sides.
// Unit level 100 needs 10000000; divided by 99 cubed this gives about 10.31, so level 2 starts at
// 11 and a total of 10 is still level 1. Favourability and forge grow with the square instead:
// 345600 / 81 is about 4266.67, hence 4267, and 5000 / 81 is about 61.73, hence 62.
TEST(PlayerCurvesTest, CurvesAreExactAtTheirEdges) {
  const CurveCase cases[] = {
      {"unit exp of level 1", &CPlayerInfo::GetTotalExplFromLevel, 1, 0},
      {"unit exp of level 2", &CPlayerInfo::GetTotalExplFromLevel, 2, 11},
      {"unit exp of level 100", &CPlayerInfo::GetTotalExplFromLevel, 100, 10000000},
      {"unit level of 10", &CPlayerInfo::GetUnitLevelFromTotalExp, 10, 1},
      {"unit level of 11", &CPlayerInfo::GetUnitLevelFromTotalExp, 11, 2},
      {"unit level of 10^7", &CPlayerInfo::GetUnitLevelFromTotalExp, 10000000, 100},
      {"unit level of 0", &CPlayerInfo::GetUnitLevelFromTotalExp, 0, 1},
      {"account exp of level 2", &CPlayerInfo::GetTotalExplFromAccountLevel, 2, 9},
      {"account exp of level 100", &CPlayerInfo::GetTotalExplFromAccountLevel, 100, 8000000},
      {"account level of 8", &CPlayerInfo::GetAccountLevelFromTotalExp, 8, 1},
      {"account level of 9", &CPlayerInfo::GetAccountLevelFromTotalExp, 9, 2},
      {"account level of 8*10^6", &CPlayerInfo::GetAccountLevelFromTotalExp, 8000000, 100},
      {"account level of a new account", &CPlayerInfo::GetAccountLevelFromTotalExp, 30, 2},
      // A negative total counts as none (its cube root would be NaN, no level at all).
      {"account level of a negative total", &CPlayerInfo::GetAccountLevelFromTotalExp, -5, 1},
      {"unit level of a negative total", &CPlayerInfo::GetUnitLevelFromTotalExp, -5, 1},
      {"favourability of level 2", &CPlayerInfo::GetFavorabilityFromFavorabilityLevel, 2, 4267},
      {"favourability of level 10", &CPlayerInfo::GetFavorabilityFromFavorabilityLevel, 10, 345600},
      {"favourability level of 4266", &CPlayerInfo::GetFavorabilityLevelFromFavorability, 4266, 1},
      {"favourability level of 4267", &CPlayerInfo::GetFavorabilityLevelFromFavorability, 4267, 2},
      {"favourability level of 345600", &CPlayerInfo::GetFavorabilityLevelFromFavorability, 345600, 10},
      {"forge exp of level 2", &CPlayerInfo::GetTotalExplFromForgeLevel, 2, 62},
      {"forge exp of level 10", &CPlayerInfo::GetTotalExplFromForgeLevel, 10, 5000},
      {"forge level of 61", &CPlayerInfo::GetForgeLevelFromTotalExp, 61, 1},
      {"forge level of 62", &CPlayerInfo::GetForgeLevelFromTotalExp, 62, 2},
      {"forge level of 5000", &CPlayerInfo::GetForgeLevelFromTotalExp, 5000, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(c.curve(c.argument), c.result) << c.name;
}

class PlayerInfoTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    // Boot comes before the player info is fetched, and the assertion stops the test if there is
    // still none.
    Boot();
    info_ = CGlobalManager::PlayerInfo();
    ASSERT_TRUE(info_);
    now_ = CGameServer::Instant(milliseconds(1767000000000LL));
    // The clock reads now_ at each call, so time stands still unless a test changes that field.
    // The callback holds a pointer to this fixture, so TearDown has to remove it before the
    // fixture is destroyed.
    CGameServer::SetDeviceClock([this] { return now_; });
  }
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    GlobalManagerFixture::TearDown();
  }
  // Adds an event straight to the cache, by default running from an hour before now_ to an hour
  // after. Ids come from the cache count, so they stay distinct as long as nothing is removed, and
  // the order of the calls decides which matching event counts as the last.
  void AddEvent(std::vector<std::string> types, std::vector<std::string> tags, std::vector<EStageLevelName> levels,
                float bonus, milliseconds from = -hours(1), milliseconds to = hours(1)) {
    auto e = std::make_shared<GameEvent>();
    e->EventId = "E" + std::to_string(CGlobalManager::GameEvent()->GameEventCache().Count());
    e->Type = std::move(types);
    e->Param.StageStaminaBonus = {std::move(tags), std::move(levels), bonus};
    e->TimeStart = now_ + from;
    e->TimeEnd = now_ + to;
    CGlobalManager::GameEvent()->GameEventCache().Add(e);
  }
  CPlayerInfo* info_ = nullptr;
  CGameServer::Instant now_;
};

TEST_F(PlayerInfoTest, PartsAreMadeOnceAndTheOwnershipFollowsTheAccount) {
  EXPECT_EQ(info_->Inventory().get(), info_->Inventory().get());
  EXPECT_EQ(info_->AccountInfo().get(), info_->AccountInfo().get());
  EXPECT_EQ(info_->StageInfo().get(), info_->StageInfo().get());
  // The owner object is made before the account has its id and is never refreshed, so both checks
  // pass only if Owner reads the account at each call.
  CPlayerInfo::CSelfAssetOwnership owner;
  EXPECT_EQ(owner.Ownership(), CPlayerInfo::EOwnership::SELF);
  EXPECT_TRUE(owner.IsOwnerGuildMember());
  info_->AccountInfo()->PlayerId = "P1";
  EXPECT_EQ(owner.Owner(), "P1");
  info_->AccountInfo()->PlayerId = "P2";
  EXPECT_EQ(owner.Owner(), "P2");
}

TEST_F(PlayerInfoTest, StageStaminaTakesTheLastMatchingRunningEvent) {
  CB_ChapterStageData stage;
  stage.m_stamina = 5;
  stage.m_unitStamina = 1000;
  stage.m_stageLevelName = EStageLevelName::HARD;
  stage.m_tag = {"main", "c1"};
  EXPECT_EQ(CPlayerInfo::GetStageStamina(stage), 5);  // no event: the table value

  AddEvent({"EventShop"}, {}, {}, 0.1f);                                // another kind
  AddEvent({"StageStaminaBonus"}, {}, {}, 0.2f, hours(1), hours(2));    // not running yet
  AddEvent({"StageStaminaBonus"}, {"event"}, {}, 0.3f);                 // no shared tag
  AddEvent({"StageStaminaBonus"}, {}, {EStageLevelName::NORMAL}, 0.4f);  // another level
  // Each of the four events misses on a single condition, so the bonus stays at the neutral 1.0.
  EXPECT_FLOAT_EQ(CPlayerInfo::GetStageStaminaBonus(stage), 1.0f);
  AddEvent({"StageStaminaBonus"}, {}, {}, 0.5f);  // empty lists: every stage
  EXPECT_EQ(CPlayerInfo::GetStageStamina(stage), 3);  // 2.5 rounded up
  // Unit stamina takes the same bonus: 1000 * 0.5 = 500.
  EXPECT_EQ(CPlayerInfo::GetStageUnitStamina(stage), 500);
  // One match in each list is enough: the second type, the tag c1 and the level HARD. Multiplying
  // both bonuses would give 0.5 * 2 = 1 and leave the stamina at 5, while the last one alone gives
  // 5 * 2 = 10.
  AddEvent({"X", "StageStaminaBonus"}, {"c1"}, {EStageLevelName::HARD, EStageLevelName::LUNATIC}, 2.0f);
  EXPECT_FLOAT_EQ(CPlayerInfo::GetStageStaminaBonus(stage), 2.0f);  // the later one wins, not the product
  EXPECT_EQ(CPlayerInfo::GetStageStamina(stage), 10);
}

TEST_F(PlayerInfoTest, LoadAndSaveWalkTheSavedParts) {
  auto task = CGlobalManager::Instance()->StartCoroutine(info_->Load());
  // The coroutine advances as Step is called, so the test drives it by hand. The 20-second limit
  // turns a load that never ends into a failed assertion instead of a hang.
  for (auto until = steady_clock::now() + seconds(20); !task.IsDone() && steady_clock::now() < until;) {
    Step();
    std::this_thread::sleep_for(microseconds(200));
  }
  ASSERT_TRUE(task.IsDone());
  ASSERT_TRUE(info_->Inventory()->IsLoaded());
  info_->Inventory()->GetRawData()->MagicBarFree = 12;
  // Writing to the raw data goes past the inventory's own methods, so the change is marked by
  // hand; the check after Save expects this mark to be cleared.
  info_->Inventory()->SetDirty();
  task = CGlobalManager::Instance()->StartCoroutine(info_->Save());
  for (auto until = steady_clock::now() + seconds(20); !task.IsDone() && steady_clock::now() < until;) {
    Step();
    std::this_thread::sleep_for(microseconds(200));
  }
  ASSERT_TRUE(task.IsDone());
  EXPECT_FALSE(info_->Inventory()->IsDirty());
  // A cleared mark alone would not prove a write, so the file itself must exist too.
  EXPECT_TRUE(std::filesystem::is_regular_file(info_->Inventory()->SaveFilePath()));
}

}  // namespace
