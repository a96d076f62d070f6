// What the battle pass and the referral milestones read from the player's items: reached levels,
// boost costs, redeemed rewards and claimed milestones, with the items merged through the
// inventory section writer as a reply would bring them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "net/BattlePass.h"
#include "net/CGameServer_BattlePass.h"
#include "net/CGameServer_Inventory.h"
#include "net/Referral.h"
#include "player/CPlayerInfo.h"

namespace {

using namespace std::chrono;
using Track = BattlePass::BattlePassRewardType;

// Shared setup for the pass and milestone tests: a pinned clock, an inventory filled by Hold, and
// a pass built by Pass. The pass looks up held items at each query, so a test may call Hold again
// and ask the same pass object for new answers.
class PassRecordsTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
    // With the device clock fixed at now_ and a zero server offset, time windows set relative to
    // now_ cannot drift while a test runs.
    now_ = CGameServer::Instant(milliseconds(1767000000000LL));
    CGameServer::SetDeviceClock([this] { return now_; });
    CGameServer::SetServerTimeOffset(milliseconds(0));
  }
  void TearDown() override {
    // The clock lambda captures this, so it has to be dropped before the fixture is destroyed.
    CGameServer::SetDeviceClock(nullptr);
    GlobalManagerFixture::TearDown();
  }
  // Steps the app until the coroutine finishes. The 20 second limit uses the real steady clock,
  // not the pinned one, so a stuck routine fails the test instead of hanging it.
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    const auto until = steady_clock::now() + seconds(20);
    while (!task.IsDone() && steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(microseconds(100));
    }
    ASSERT_TRUE(task.IsDone());
  }
  // Holds the regular items (type, id, quantity) as a reply's "_inventory" section would.
  void Hold(const std::vector<std::tuple<const char*, std::string, int32_t>>& items) {
    std::string item = "[", flag = "[";
    int n = 0;
    for (const auto& [type, id, quantity] : items) {
      // Any type other than "flag" lands in the item list.
      std::string& list = std::string(type) == "flag" ? flag : item;
      if (list.size() > 1) list += ',';
      // The counter runs across both lists, so each entry gets its own invId: t1, t2 and so on.
      list += R"({"invId":"t)" + std::to_string(++n) + R"(","itemId":")" + id + R"(","quantity":)" + std::to_string(quantity) + "}";
    }
    // The clear flag makes each call replace what was held before; Hold({}) therefore leaves the
    // player with nothing.
    Run(CGlobalManager::GameServer()->Inventory()->OnSaveModified(R"({"clear":true,"inventory":{"item":)" + item +
                                                                  R"(],"flag":)" + flag + "]}}"));
  }
  // Builds pass p1 with one reward per entry of points. A reward's Index is its position, and the
  // tests use that same number as the level: {0, 100, 250} gives levels 0 to 2.
  BattlePass::BattlePass Pass(std::vector<int32_t> points) {
    auto reply = CGameServer::CBattlePass::CAPI_FetchBattlePass::FetchBattlePassRespond::FromJson(
        R"({"battlePasses":[{"battlePassId":"p1","progressItem":{"itemId":"_Item_BP_Point","type":"item"},
            "param":{"magicBarPerPoint":5},"rewards":[]}]})",
        nullptr);
    BattlePass::BattlePass pass = reply->BattlePasses.at(0);
    for (size_t i = 0; i < points.size(); ++i) {
      BattlePass::Reward r;
      r.PointNeeded = points[i];
      r.Index = static_cast<int32_t>(i);
      pass.Rewards.push_back(r);
    }
    // By default the pass is running, with collecting open for another day and redeeming for two.
    pass.TimeStart = now_ - hours(24);
    pass.TimeEnd = now_ + hours(24);
    pass.GraceTimeEnd = now_ + hours(48);
    return pass;
  }

  CGameServer::Instant now_;
};

// With {0, 100, 250} and 120 points, 100 is reached and 250 is not, so the level is 1. The level
// never drops below 0: 5 points against {10, 20} and a pass without rewards both give 0, so level
// 0 does not prove that the first reward is reached.
TEST_F(PassRecordsTest, TheReachedLevelIsTheLastRewardWhosePointsAreHeld) {
  struct Case {
    std::vector<int32_t> rewards;
    int32_t points;
    int32_t level;
  } cases[] = {
      {{0, 100, 250}, 0, 0}, {{0, 100, 250}, 120, 1}, {{0, 100, 250}, 250, 2}, {{0, 100, 250}, 9999, 2},
      {{10, 20}, 5, 0},      {{10, 20}, 10, 0},       {{10, 20}, 20, 1},       {{}, 50, 0},
  };
  for (const auto& c : cases) {
    Hold({{"item", "_Item_BP_Point", c.points}});
    EXPECT_EQ(Pass(c.rewards).GetPlayerBattlePassLevel(), c.level) << c.points << " points";
  }
  Hold({});
  EXPECT_EQ(Pass({0, 100}).GetPlayerOwnedPoint(), 0);
  EXPECT_FALSE(Pass({0, 100}).GetPlayerOwnedPointItem());
}

TEST_F(PassRecordsTest, ABoostCostsTheMissingPointsInMagicBars) {
  Hold({{"item", "_Item_BP_Point", 120}});
  const auto pass = Pass({0, 100, 250});
  EXPECT_EQ(pass.GetPointNeededForLevel(2), 250);
  // Level 3 is past the last reward, which is answered with -1 rather than an error.
  EXPECT_EQ(pass.GetPointNeededForLevel(3), -1);
  // 250 needed minus 120 held is 130 points, and at 5 bars per point that makes 650.
  EXPECT_EQ(pass.GetPointNeededToBoostToLevel(2), 130);
  EXPECT_EQ(pass.GetMagicBarNeededToBoostToLevel(2), 650);
  Hold({});
  EXPECT_EQ(pass.GetPointNeededToBoostToLevel(2), 250);  // without the point item: the level's points
}

TEST_F(PassRecordsTest, RedeemedRewardsAndTheBoughtTrackComeFromFlagItems) {
  auto pass = Pass({0, 100, 250, 400});
  EXPECT_EQ(pass.RedeemedFlagId(pass.Rewards[3], Track::Free), "_flag_p1_3_free");
  EXPECT_EQ(pass.RedeemedFlagId(pass.Rewards[0], Track::Paid), "_flag_p1_0_paid");

  // 120 points reach rewards 0 and 1 but not reward 2 at 250.
  Hold({{"item", "_Item_BP_Point", 120}, {"flag", "_flag_p1_0_free", 1}, {"flag", "_flag_p1_1_paid", 0}});
  EXPECT_FALSE(pass.IsPurchasedByPlayer());
  EXPECT_TRUE(pass.IsRedeemed(pass.Rewards[0], Track::Free));
  EXPECT_FALSE(pass.IsRedeemed(pass.Rewards[1], Track::Paid));  // a flag of quantity 0 is not a redeem
  EXPECT_FALSE(pass.IsRedeemable(pass.Rewards[0], Track::Free));
  EXPECT_TRUE(pass.IsRedeemable(pass.Rewards[1], Track::Free));
  EXPECT_TRUE(pass.IsRedeemable(pass.Rewards[1], Track::Paid));  // the server checks the purchase
  EXPECT_FALSE(pass.IsRedeemable(pass.Rewards[2], Track::Free));
  ASSERT_TRUE(pass.GetNextLockedReward());
  // Reward 1 is next although its points are reached, because it has not been redeemed.
  EXPECT_EQ(pass.GetNextLockedReward()->Index, 1);

  // The point item is gone now, so these answers rest on the flags. Reward 1 is redeemed on the
  // paid track only, and that is enough to move on to reward 2.
  Hold({{"flag", "_flag_p1", 1}, {"flag", "_flag_p1_0_free", 1}, {"flag", "_flag_p1_0_paid", 1},
        {"flag", "_flag_p1_1_paid", 1}});
  EXPECT_TRUE(pass.IsPurchasedByPlayer());
  EXPECT_EQ(pass.GetNextLockedReward()->Index, 2);  // the paid track counts once bought
}

TEST_F(PassRecordsTest, AfterCollectingEndsRewardsCanStillBeRedeemedUntilTheGraceEnd) {
  Hold({{"item", "_Item_BP_Point", 10}});
  // The single reward needs 0 points, so only the time window decides whether it can be redeemed.
  auto pass = Pass({0});
  struct Case {
    hours start, end, grace;
    bool active, redeemable;
  } cases[] = {
      {hours(-2), hours(2), hours(4), true, true},
      {hours(-4), hours(-1), hours(2), false, true},
      {hours(-4), hours(-2), hours(-1), false, false},
      {hours(1), hours(2), hours(3), false, false},
  };
  // In the second case collecting ended an hour ago but grace lasts two more hours: inactive, yet
  // redeemable. In the last the grace end is also ahead, but the start is not reached, so nothing
  // can be redeemed.
  for (const auto& c : cases) {
    pass.TimeStart = now_ + c.start;
    pass.TimeEnd = now_ + c.end;
    pass.GraceTimeEnd = now_ + c.grace;
    EXPECT_EQ(pass.IsActive(), c.active) << c.start.count();
    EXPECT_EQ(pass.IsRewardRedeemable(), c.redeemable) << c.start.count();
    EXPECT_EQ(pass.IsRedeemable(pass.Rewards[0], Track::Free), c.redeemable);
    EXPECT_EQ(pass.GetTimeEnd(), pass.GraceTimeEnd);  // the cache keeps it for redeeming
  }
}

TEST_F(PassRecordsTest, AMilestoneIsClaimableAtItsPointsAndClaimedWhileItsFlagIsHeld) {
  Referral::Milestone m;
  m.Id = 2;
  m.EventId = "ev1";
  m.PointCount = 30;
  EXPECT_EQ(m.FlagId(), "ev1_m2");
  Referral::GetReferralStatusRespond status;
  // The threshold is inclusive: 29 of 30 points is too few, 30 is enough.
  status.ReferralPoint = 29;
  EXPECT_FALSE(m.IsRewardClaimable(status));
  status.ReferralPoint = 30;
  EXPECT_TRUE(m.IsRewardClaimable(status));

  Hold({});
  EXPECT_FALSE(m.IsRewardClaimed());
  // Unlike a pass reward, where a flag of quantity 0 does not count, a milestone is claimed as
  // soon as its flag is present.
  Hold({{"flag", "ev1_m2", 0}});
  EXPECT_TRUE(m.IsRewardClaimed());  // whatever its quantity
}

}  // namespace
