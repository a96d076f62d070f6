/*
 * Tests the store pack provider against events placed straight into the game event cache, with no
 * fetch. The fixture boots the global manager and fixes the device clock at a known instant; the
 * helpers build event and sale JSON around that instant, and Cache parses it and adds the events.
 * The tests then call GetAllBundleSales and check which sales appear, their order, their windows
 * and the logged error.
 */
#include "lobby/store/GameServerStorePackBundleSaleProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/GameSettingEventProvider.h"

namespace {

using PackInstant = CGameServer::Instant;
using std::chrono::milliseconds;

class StorePackProviderTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    // The clock reads the now member at each call, so a test that changes now moves the time with
    // it.
    CGameServer::SetDeviceClock([this] { return now; });
  }
  void TearDown() override {
    // The clock function captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    CGameServer::SetDeviceClock(nullptr);
    GlobalManagerFixture::TearDown();
  }
  // The events of a server reply, read as the game event fetch reads them, put in the cache.
  void Cache(const std::string& json) {
    std::string error;
    auto events = GameEvent::FromJson(json, &error);
    // A fatal assertion leaves only this helper, not the test that called it, so text that fails
    // to parse adds no events and the test's later checks still run.
    ASSERT_TRUE(events) << error;
    for (auto& e : *events) {
      auto event = std::make_shared<GameEvent>(std::move(e));
      CGlobalManager::GameEvent()->GameEventCache().Add(event);
    }
  }
  static std::string Ms(PackInstant t) { return std::to_string(t.time_since_epoch().count()); }
  // Builds one event whose only type is "StorePack". The sale goes in as raw JSON, so its own
  // start and end stay independent of the event's window.
  std::string Pack(const std::string& eventId, PackInstant from, PackInstant to, const std::string& sale) {
    return R"({"eventId":")" + eventId + R"(","type":["StorePack"],"timeStart":)" + Ms(from) + R"(,"timeEnd":)" + Ms(to) +
           R"(,"param":{"bundleSale":)" + sale + "}}";
  }
  // The product id is derived from the sale id, so "server" sells "_Product_server", which the
  // first test checks.
  static std::string Sale(const std::string& id, const std::string& durationType, int64_t start, int64_t end,
                          double priority) {
    return R"({"id":")" + id + R"(","start":)" + std::to_string(start) + R"(,"end":)" + std::to_string(end) +
           R"(,"priority":)" + std::to_string(priority) + R"(,"durationType":")" + durationType +
           R"(","bundleType":"StorePack","productIds":["_Product_)" + id + R"("],"param":{"GoToPath":"Lobby/Store"}})";
  }

  // Midnight UTC on 27 December 2026. A fixed instant keeps the windows below the same on every
  // run.
  PackInstant now = PackInstant(std::chrono::sys_days{std::chrono::year{2026} / 12 / 27}.time_since_epoch());
};

TEST_F(StorePackProviderTest, RunningStorePacksComeByPriorityWithTheirWindows) {
  const auto d = std::chrono::days(1);
  const int64_t endMs = (now + 3 * d).time_since_epoch().count();
  // The page event and the ended event carry priority 9, above all the others, so either would
  // head the list if the filter let it through. The two sales of priority 1 test the order of
  // equals.
  Cache("[" + Pack("ev_server", now - d, now + 5 * d, Sale("server", "ServerFixedDate", 0, 0, 1)) + "," +
        Pack("ev_open", now - d, now + d, Sale("open", "FixedDate", 0, 0, 5)) + "," +
        R"({"eventId":"ev_page","type":["EventPage"],"timeStart":)" + Ms(now - d) + R"(,"timeEnd":)" + Ms(now + d) +
        R"(,"param":{"bundleSale":)" + Sale("not_a_pack", "FixedDate", 0, 0, 9) + "}}," +
        Pack("ev_ended", now - 3 * d, now - d, Sale("ended", "FixedDate", 0, 0, 9)) + "," +
        Pack("ev_epoch", now - d, now + d, Sale("epoch", "FixedDate", 0, endMs, 1)) + "]");
  GameServerStorePackBundleSaleProvider provider;
  provider.Init();
  const auto sales = provider.GetAllBundleSales();
  std::vector<std::string> ids;
  for (const auto& s : sales) ids.push_back(s->id);
  // Highest priority first; equal priorities keep the server's order; ended events and events of
  // other kinds give nothing.
  EXPECT_EQ(ids, (std::vector<std::string>{"open", "server", "epoch"}));
  ASSERT_EQ(sales.size(), 3u);
  // A "FixedDate" sale with start and end both 0 is open on both sides, so it gets the widest
  // window and not that of its event.
  EXPECT_EQ(sales[0]->StartDate, GameSettingEventProvider::kMinInstant);
  EXPECT_EQ(sales[0]->EndDate, GameSettingEventProvider::kMaxInstant);
  EXPECT_EQ(sales[1]->StartDate, now - d) << "a server-dated pack takes its event's window";
  EXPECT_EQ(sales[1]->EndDate, now + 5 * d);
  // Here only the start is 0, while the end is three days after now; the start then reads as
  // instant 0 and not as the minimum.
  EXPECT_EQ(sales[2]->StartDate, PackInstant(milliseconds(0))) << "an open start alone is the Unix epoch";
  EXPECT_EQ(sales[2]->EndDate, now + 3 * d);
  EXPECT_EQ(sales[1]->productIds, std::vector<std::string>{"_Product_server"});
  ASSERT_TRUE(sales[1]->param);
  EXPECT_EQ(sales[1]->param->GetString("GoToPath", ""), "Lobby/Store");
  // Each call gives a list of its own over the same cached sales.
  const auto again = provider.GetAllBundleSales();
  ASSERT_EQ(again.size(), 3u);
  // Comparing addresses shows that both lists point at the same sale object, not at equal copies.
  EXPECT_EQ(again[1].get(), sales[1].get());
}

TEST_F(StorePackProviderTest, AStorePackEventWithoutItsSaleIsSkippedWithAnError) {
  const auto d = std::chrono::days(1);
  // The first event has the right type and is running, but its param is empty, so its sale has no
  // id. The valid second event shows that the loop carries on after the skip.
  Cache(R"([{"eventId":"ev_bare","type":["StorePack"],"timeStart":)" + Ms(now - d) + R"(,"timeEnd":)" + Ms(now + d) +
        R"(,"param":{}},)" + Pack("ev_ok", now - d, now + d, Sale("ok", "ServerFixedDate", 0, 0, 0)) + "]");
  // Created before the provider is asked, so that the error logged during the call is captured.
  engine::LogCapture log;
  GameServerStorePackBundleSaleProvider provider;
  const auto sales = provider.GetAllBundleSales();
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_EQ(sales[0]->id, "ok");
  EXPECT_TRUE(log.Contains("BundleSale param is null!"));
}

}  // namespace
