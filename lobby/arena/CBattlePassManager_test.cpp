// The battle pass cache: which two PvP passes the arena shows, the passes it keeps, and one
// request for two loads within the cache's expiry, against the local server; the pass page's bar
// and the refusals it shows before asking the server for a reward.
#include "lobby/arena/CBattlePassManager.h"

#include "lobby/arena/CL_ArenaPvP_BattlePass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Pass = BattlePass::BattlePass;
// A fixed moment 5000 hours after the clock's epoch. The tests hand it to StorePasses and
// IsActive, so their windows do not shift with the real time.
const BattlePass::Instant kPassNow = BattlePass::Instant{} + 5000h;

// The normal end lies 24 hours before the grace end. A pass made with a grace end of kPassNow + 1h
// has therefore been over for 23 hours at kPassNow and is still inside its window.
Pass PassAt(const std::string& id, BattlePass::Instant start, BattlePass::Instant graceEnd) {
  Pass p;
  p.BattlePassId = id;
  p.TimeStart = start;
  p.TimeEnd = graceEnd - 24h;
  p.GraceTimeEnd = graceEnd;
  return p;
}

TEST(BattlePassChoice, TheLatestAndThePreviousPvpPassesAmongThoseInTheirWindow) {
  // Day 0 is ten days before kPassNow and day 10 is kPassNow itself, so the starts used below,
  // days 1 to 5, all lie in the past.
  const auto day = [](int n) { return kPassNow - 10 * 24h + n * 24h; };
  struct Case {
    const char* name;
    std::vector<Pass> passes;
    std::optional<std::string> latest, previous;
  };
  // In the second row d3 has the latest start and d2 the next, although d1 comes first in the
  // list. In the grace row the pass "over" starts on day 5, later than "grace", and would be named
  // first if its window, closed one millisecond earlier, were not checked.
  const Case cases[] = {
      {"one active pass", {PassAt("a", day(1), kPassNow + 24h)}, "a", std::nullopt},
      {"days 1, 3 and 2 in that order",
       {PassAt("d1", day(1), kPassNow + 24h), PassAt("d3", day(3), kPassNow + 24h), PassAt("d2", day(2), kPassNow + 24h)},
       "d3", "d2"},
      {"the same start: the first stored stays ahead",
       {PassAt("first", day(1), kPassNow + 24h), PassAt("second", day(1), kPassNow + 24h)}, "first", "second"},
      {"past its end but before its grace end counts; past the grace end does not",
       {PassAt("grace", day(1), kPassNow + 1h), PassAt("over", day(5), kPassNow - 1ms)}, "grace", std::nullopt},
      {"a start equal to the server time counts", {PassAt("now", kPassNow, kPassNow + 24h)}, "now", std::nullopt},
      {"nothing in its window", {PassAt("later", kPassNow + 1h, kPassNow + 24h)}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each row, so that no pass or id stored by one row can reach the next.
    CBattlePassManager manager;
    manager.StorePasses(c.passes, kPassNow);
    EXPECT_EQ(manager.LatestPvpPassId(), c.latest);
    EXPECT_EQ(manager.PreviousPvpPassId(), c.previous);
  }
}

// The bad pass starts one hour before kPassNow and its grace ends two hours before it, so its
// window is turned round. The good pass stored after it must still arrive, which shows that the
// skip does not end the loop.
TEST(BattlePassChoice, APassWhoseGraceEndsBeforeItsStartIsSkipped) {
  CBattlePassManager manager;
  manager.StorePasses({PassAt("bad", kPassNow - 1h, kPassNow - 2h), PassAt("good", kPassNow - 1h, kPassNow + 1h)}, kPassNow);
  const auto all = manager.GetAllBattlePasses();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->BattlePassId, "good");
  EXPECT_EQ(manager.LatestPvpPassId(), "good");
  // The grace end itself still counts, and one millisecond later the pass is out.
  EXPECT_TRUE(manager.Cache.IsActive("good", kPassNow + 1h));
  EXPECT_FALSE(manager.Cache.IsActive("good", kPassNow + 1h + 1ms));
  // Asked at the bad pass's own start, the moment at which a check of the start alone would let it
  // through.
  EXPECT_FALSE(manager.Cache.IsActive("bad", kPassNow - 1h));
}

class BattlePassCacheTest : public playertest::LocalServerFixture {};

TEST_F(BattlePassCacheTest, TwoLoadsWithinTheExpiryAskOnceAndNameTheServersPass) {
  ASSERT_FALSE(LogIn("pass-cache").empty());
  CBattlePassManager* passes = CGlobalManager::BattlePass();
  // Counts the requests the local server has recorded for the pass list so far.
  const auto asked = [&] {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "BattlePass/API_fetchBattlePass";
    return n;
  };
  // Taken after the log-in, so that a pass request made during it does not count towards the one
  // expected below.
  const size_t before = asked();
  Run(passes->LoadAllBattlePasses());
  Run(passes->LoadAllBattlePasses());
  EXPECT_EQ(asked(), before + 1);
  // An assertion that ends the test here, because the id is dereferenced two lines further down.
  ASSERT_TRUE(passes->LatestPvpPassId());
  EXPECT_FALSE(passes->PreviousPvpPassId());
  EXPECT_TRUE(passes->Cache.IsActive(*passes->LatestPvpPassId()));
  EXPECT_FALSE(passes->GetAllBattlePasses().empty());
}

// Makes one reward level per entry, with the entry's position as its Index.
std::vector<BattlePass::Reward> PassLevels(std::vector<int32_t> points) {
  std::vector<BattlePass::Reward> levels;
  for (size_t i = 0; i < points.size(); ++i) {
    BattlePass::Reward r;
    r.PointNeeded = points[i];
    r.Index = static_cast<int32_t>(i);
    levels.push_back(r);
  }
  return levels;
}

TEST(BattlePassPage, TheBarEndsHalfwayToTheNextLevelAndFillsByHalves) {
  using Page = CL_ArenaPvP_BattlePass;
  const auto levels = PassLevels({0, 100, 300});
  // The first bar ends at (0 + 100) / 2 = 50 and the second at (100 + 300) / 2 = 200. The last
  // level has no next one, so its bar ends at its own 300.
  EXPECT_EQ(Page::BarEndPoints(levels), (std::vector<int32_t>{50, 200, 300}));
  struct Case {
    int32_t points;
    std::vector<float> fills;
  };
  // A level's own points sit at the middle of its bar. With 60 points the second bar, which begins
  // at 50 and has its middle at 100, is at 10 / 50 of its first half, or 0.1. With 150 points it
  // is half way from 100 to 200, or 0.75. With 250 the last bar is half way from 200 to 300, or
  // 0.25, and reaching 300 fills it whole.
  for (const Case& c : {Case{150, {1, 0.75f, 0}}, Case{0, {0.5f, 0, 0}}, Case{60, {1, 0.1f, 0}},
                        Case{300, {1, 1, 1}}, Case{250, {1, 1, 0.25f}}}) {
    SCOPED_TRACE(c.points);
    const auto fills = Page::BarFills(c.points, levels);
    // The sizes must agree before the loop indexes both lists by the same i.
    ASSERT_EQ(fills.size(), c.fills.size());
    for (size_t i = 0; i < fills.size(); ++i) EXPECT_FLOAT_EQ(fills[i], c.fills[i]) << i;
  }
  // Two levels of equal points: no stretch to divide, no fill that is not a number.
  for (float f : Page::BarFills(0, PassLevels({0, 0}))) EXPECT_FALSE(std::isnan(f));
}

TEST(BattlePassPage, ARedeemIsRefusedInItsOrder) {
  using Page = CL_ArenaPvP_BattlePass;
  using T = BattlePass::BattlePassRewardType;
  struct Case {
    const char* name;
    bool redeemed;
    T track;
    bool bought, active, redeemable;
    std::optional<std::string> refusal;
  };
  // The first row would also fail as unpaid and as not reached, so it shows that the check for an
  // earlier redeem comes first. The last row is no longer active and still passes: once bought and
  // reached, a paid reward can be taken after the pass's end.
  const Case cases[] = {
      {"redeemed before", true, T::Paid, false, true, false, "ArenaPvP.Battlepass.RedeemFailRedeemed"},
      {"paid, not bought, after the end", false, T::Paid, false, false, true, "ArenaPvP.Battlepass.RedeemFailNotPremiumOverTime"},
      {"paid, not bought, running", false, T::Paid, false, true, true, "ArenaPvP.Battlepass.RedeemFailNotPremium"},
      {"points not reached", false, T::Free, false, true, false, "ArenaPvP.Battlepass.RedeemFailNotReach"},
      {"free and reached", false, T::Free, false, true, true, std::nullopt},
      {"paid, bought and reached", false, T::Paid, true, false, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Page::RedeemRefusal(c.redeemed, c.track, c.bought, c.active, c.redeemable), c.refusal);
  }
}

// The argument picks the level by its place in Rewards: level 2 needs 300 points at 5 bars each,
// 1500 in all, and level 1 needs 100 points, or 500.
TEST(BattlePassPage, ABoostCostsTheBarsPerPointTimesTheMissingPoints) {
  Pass pass = PassAt("boost", kPassNow, kPassNow + 24h);
  pass.Rewards = PassLevels({0, 100, 300});
  pass.Param.MagicBarPerPoint = 5;
  // Without the progress item held the player has no points.
  EXPECT_EQ(pass.GetMagicBarNeededToBoostToLevel(2), 1500);
  EXPECT_EQ(pass.GetMagicBarNeededToBoostToLevel(1), 500);
}

}  // namespace
