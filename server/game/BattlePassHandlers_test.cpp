// The battle pass's window on the server, over the real wire: the window is the server's (its
// clock and the calendar's stored window), never the client's. Once the pass has ended a boost and
// the paid track's purchase are refused while rewards may still be redeemed, until the grace end,
// after which no redeem is taken either. Every refusal leaves the player's holdings as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <nlohmann/json.hpp>

#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"

namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr const char* kPass = "bp_s1";

class BattlePassWindowTest : public servertest::ForgedRequestFixture {
 protected:
  void TearDown() override {
    // The suite's tests share the server's database: the sample window comes back for the next.
    OnServer([](server::GameDatabase::Transaction& t) { t.Prepare("DELETE FROM battle_pass_window").Run(); });
    ForgedRequestFixture::TearDown();
  }
  static int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  // The pass's window as an operator stores it, in days from now.
  void Window(int64_t startDays, int64_t endDays, int64_t graceEndDays) {
    const int64_t now = NowMs();
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("INSERT OR REPLACE INTO battle_pass_window (id, time_start, time_end, grace_time_end) VALUES (?, ?, ?, ?)")
          .Bind(1, std::string(kPass))
          .Bind(2, now + startDays * kDayMs)
          .Bind(3, now + endDays * kDayMs)
          .Bind(4, now + graceEndDays * kDayMs)
          .Run();
    });
  }
  int64_t Held(const char* itemId) {
    int64_t held = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto item = server::PlayerStore::FindItem(t, PlayerId(), itemId, "item");
      held = item ? item->quantity : 0;
    });
    return held;
  }
  std::string Boost(int32_t level) {
    return Send("BattlePass/API_boostBattlePassLevel", {{"battlePassId", kPass}, {"targetLevel", std::to_string(level)}})->err;
  }
  std::string Redeem(int32_t level, const char* track = "free") {
    return Send("BattlePass/API_redeemBattlePassItem",
                {{"battlePassId", kPass}, {"index", std::to_string(level)}, {"type", track}})
        ->err;
  }
  std::string RedeemAll() { return Send("BattlePass/API_redeemAllBattlePassRewards", {{"battlePassId", kPass}})->err; }
  std::string Buy() {
    return Send("UserPurchase/API_item", {{"productId", "_Product_BattlePass_S1"}, {"count", "1"}, {"buyInShop", "true"}})->err;
  }
  // The pass's window as the client is told it.
  std::pair<int64_t, int64_t> FetchedEnds() {
    auto fetch = Send("BattlePass/API_fetchBattlePass", {});
    auto mess = nlohmann::json::parse(fetch->mess.value_or("{}"), nullptr, false);
    for (const auto& p : mess.value("battlePasses", nlohmann::json::array()))
      if (p.value("battlePassId", "") == kPass) return {p.value("timeEnd", int64_t{0}), p.value("graceTimeEnd", int64_t{0})};
    return {0, 0};
  }
};

TEST_F(BattlePassWindowTest, AnEndedPassRefusesBoostsAndItsPurchaseThenRedeemsAfterItsGraceEnd) {
  // While it runs: a boost to level 1 (40 points) opens levels 0 and 1.
  ASSERT_EQ(Boost(1), "");
  ASSERT_EQ(Held("_Item_BP_Point"), 40);

  Window(-28, -1, 6);
  const int64_t now = NowMs();
  const auto [end, graceEnd] = FetchedEnds();
  EXPECT_LT(end, now) << "the client is told the stored window";
  EXPECT_GT(graceEnd, now);
  struct Case {
    const char* what;
    std::function<std::string()> send;
    const char* err;
  };
  const Case ended[] = {
      {"a boost after the end", [&] { return Boost(2); }, "ERROR_BATTLE_PASS_CLOSED"},
      {"a boost to a level reached", [&] { return Boost(1); }, "ERROR_BATTLE_PASS_CLOSED"},
      {"the paid track after the end", [&] { return Buy(); }, "ERROR_PRODUCT_NOT_AVAILABLE"},
  };
  for (const auto& c : ended) {
    const std::string before = Holdings();
    EXPECT_EQ(c.send(), c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  // Before the grace end a reached reward is still taken.
  EXPECT_EQ(Redeem(0), "");
  EXPECT_EQ(Held("_Item_Herb"), 5 + 2);

  Window(-35, -8, -1);
  const Case closed[] = {
      {"a reached reward after the grace end", [&] { return Redeem(1); }, "ERROR_BATTLE_PASS_CLOSED"},
      {"everything after the grace end", [&] { return RedeemAll(); }, "ERROR_BATTLE_PASS_CLOSED"},
      {"a boost after the grace end", [&] { return Boost(2); }, "ERROR_BATTLE_PASS_CLOSED"},
  };
  for (const auto& c : closed) {
    const std::string before = Holdings();
    EXPECT_EQ(c.send(), c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }

  // A pass not yet begun takes nothing either.
  Window(2, 30, 37);
  EXPECT_EQ(Redeem(1), "ERROR_BATTLE_PASS_CLOSED");
  EXPECT_EQ(Boost(2), "ERROR_BATTLE_PASS_CLOSED");
  EXPECT_EQ(Held("_Item_BP_Point"), 40);
}

}  // namespace
