// The game-event cache against the local game server: the server's events, the 2-minute reuse on
// the device clock, the clean that forces a fetch, and a failed fetch that keeps the cache.
#include "lobby/events/CGameEventManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/PlayerServerTestSupport.h"

namespace {

using namespace std::chrono_literals;
using server::GameApiServer;

class GameEventManagerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    LocalServerFixture::SetUp();
    CGameServer::SetDeviceClock([this] { return device; });
  }
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    LocalServerFixture::TearDown();
  }
  // One fetch; the events it called back with, none when it did not call back.
  std::optional<std::vector<std::shared_ptr<GameEvent>>> Fetch() {
    auto given = std::make_shared<std::optional<std::vector<std::shared_ptr<GameEvent>>>>();
    CGameEventManager::Callback callback = [given](const std::vector<std::shared_ptr<GameEvent>>& events) { *given = events; };
    Run(CGlobalManager::GameEvent()->CoFetchGameEvent(callback));
    return *given;
  }
  size_t Asked() const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path.find("GameEvent/API_fetch") != std::string::npos;
    return n;
  }

  CGameServer::Instant device = CGameServer::Instant(std::chrono::sys_days{std::chrono::year{2026} / 12 / 27}.time_since_epoch());
};

TEST_F(GameEventManagerTest, FetchesTheServersEventsAndReusesThemForTwoMinutesOrUntilCleaned) {
  ASSERT_FALSE(LogIn("events-reuse").empty());
  CGameEventManager* events = CGlobalManager::GameEvent();
  const auto first = Fetch();
  ASSERT_TRUE(first.has_value());
  ASSERT_FALSE(first->empty()) << "the local server runs sample events";
  ASSERT_EQ(events->GameEventCache.size(), first->size());
  for (size_t i = 0; i < first->size(); ++i) EXPECT_EQ(events->GameEventCache[i].gameEvent, (*first)[i]);
  EXPECT_EQ(Asked(), 1u);

  struct Step {
    const char* name;
    std::chrono::seconds later;
    bool clean;
    size_t asked;
  };
  for (const Step& step : {Step{"within two minutes", 119s, false, 1}, Step{"two minutes on", 1s, false, 2},
                           Step{"cleaned at once after a fetch", 0s, true, 3}}) {
    SCOPED_TRACE(step.name);
    device += step.later;
    if (step.clean) {
      events->CleanCache();
      EXPECT_TRUE(events->GameEventCache.empty());
    }
    const auto given = Fetch();
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->size(), first->size());
    EXPECT_EQ(events->GameEventCache.size(), first->size());
    EXPECT_EQ(Asked(), step.asked);
  }
}

TEST_F(GameEventManagerTest, AFailedFetchKeepsTheCacheAndDoesNotCallBack) {
  ASSERT_FALSE(LogIn("events-failed").empty());
  CGameEventManager* events = CGlobalManager::GameEvent();
  ASSERT_TRUE(Fetch().has_value());
  const size_t held = events->GameEventCache.size();
  srv_.Script(GameApiServer::Role::Game, "GameEvent/API_fetch", {{.json = R"({"err":"ERROR_EVENT_DOWN","mess":{}})", .encrypt = true}});
  device += 3min;
  EXPECT_FALSE(Fetch().has_value());
  EXPECT_EQ(events->GameEventCache.size(), held);
  // The set-up after a failed fetch still ends, and a second one started meanwhile waits for it.
  engine::Coroutine a = CGlobalManager::Instance()->StartCoroutine(events->SetUp());
  EXPECT_TRUE(events->IsSettingUp());
  engine::Coroutine b = CGlobalManager::Instance()->StartCoroutine(events->SetUp());
  RunUntilDone(b);
  EXPECT_TRUE(a.IsDone());
  EXPECT_FALSE(events->IsSettingUp());
}

}  // namespace
