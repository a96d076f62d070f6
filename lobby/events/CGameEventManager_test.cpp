// The game-event cache against the local game server: the server's events, the 2-minute reuse on
// the device clock, the clean that forces a fetch, and a failed fetch that keeps the cache. The
// event hub's pages from the settings and the server, their windows and their notification sources.
#include "lobby/events/CGameEventManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "lobby/events/CMissionGeneral.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/GameSettingEventProvider.h"
#include "net/CGameServer_LoginEvent.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using namespace std::chrono_literals;
using server::GameApiServer;

// The device clock is a plain member here, so a test moves time by adding to it and a cached fetch
// ages by exactly that much. Fetch and Asked are used together: one tells what the caller got, the
// other whether the server was asked for it.
class GameEventManagerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    LocalServerFixture::SetUp();
    // The clock reads the member at each call, so a later `device += ...` counts from the next
    // fetch on.
    CGameServer::SetDeviceClock([this] { return device; });
  }
  void TearDown() override {
    // The installed clock captures this fixture, so it has to go before the fixture is destroyed;
    // a later clock read would otherwise use a dead object.
    CGameServer::SetDeviceClock(nullptr);
    LocalServerFixture::TearDown();
  }
  // One fetch; the events it called back with, none when it did not call back.
  std::optional<std::vector<std::shared_ptr<GameEvent>>> Fetch() {
    // The optional keeps two outcomes apart: no value means the callback never ran, while an empty
    // vector means it ran with no events. The callback holds its own share of the result, so it
    // does not depend on this function's locals.
    auto given = std::make_shared<std::optional<std::vector<std::shared_ptr<GameEvent>>>>();
    CGameEventManager::Callback callback = [given](const std::vector<std::shared_ptr<GameEvent>>& events) { *given = events; };
    Run(CGlobalManager::GameEvent()->CoFetchGameEvent(callback));
    return *given;
  }
  // The count is a running total over the server's request log, not the requests since the last
  // check; each matching path adds 1.
  size_t Asked() const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path.find("GameEvent/API_fetch") != std::string::npos;
    return n;
  }

  // Midnight UTC of a fixed day. The clock stands still until a test adds to it, so ages are exact
  // to the second.
  CGameServer::Instant device = CGameServer::Instant(std::chrono::sys_days{std::chrono::year{2026} / 12 / 27}.time_since_epoch());
};

// A reused answer and a fresh one have the same size here, so the number of requests is what tells
// them apart.
TEST_F(GameEventManagerTest, FetchesTheServersEventsAndReusesThemForTwoMinutesOrUntilCleaned) {
  ASSERT_FALSE(LogIn("events-reuse").empty());
  CGameEventManager* events = CGlobalManager::GameEvent();
  const auto first = Fetch();
  ASSERT_TRUE(first.has_value());
  ASSERT_FALSE(first->empty()) << "the local server runs sample events";
  const auto walked = events->GameEventCache().GetEnumerator();
  ASSERT_EQ(walked.size(), first->size());
  // The pointers are compared, not the contents: the callback hands out the very objects the cache
  // holds, in the cache's walking order.
  for (size_t i = 0; i < first->size(); ++i) EXPECT_EQ(std::get<2>(walked[i]), (*first)[i]);
  EXPECT_EQ(Asked(), 1u);

  struct Step {
    const char* name;
    std::chrono::seconds later;
    bool clean;
    size_t asked;
  };
  // The steps add up. At 119 s the first fetch is still young, so the count stays 1; one more
  // second makes it exactly 120 s old, which is no longer young, so the count is 2. This also
  // shows that a reuse does not renew the age. The last step adds no time, so the clean alone
  // causes request 3.
  for (const Step& step : {Step{"within two minutes", 119s, false, 1}, Step{"two minutes on", 1s, false, 2},
                           Step{"cleaned at once after a fetch", 0s, true, 3}}) {
    SCOPED_TRACE(step.name);
    device += step.later;
    if (step.clean) {
      events->CleanCache();
      EXPECT_EQ(events->GameEventCache().Count(), 0u);
    }
    const auto given = Fetch();
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->size(), first->size());
    // The same count after a second fetch shows that the events were replaced, not added to the
    // old ones.
    EXPECT_EQ(events->GameEventCache().Count(), first->size());
    EXPECT_EQ(Asked(), step.asked);
  }
}

TEST_F(GameEventManagerTest, AFailedFetchKeepsTheCacheAndDoesNotCallBack) {
  ASSERT_FALSE(LogIn("events-failed").empty());
  CGameEventManager* events = CGlobalManager::GameEvent();
  ASSERT_TRUE(Fetch().has_value());
  const size_t held = events->GameEventCache().Count();
  // The reply is scripted after the first fetch has filled the cache, so the error meets a cache
  // with something to lose.
  srv_.Script(GameApiServer::Role::Game, "GameEvent/API_fetch", {{.json = R"({"err":"ERROR_EVENT_DOWN","mess":{}})", .encrypt = true}});
  // Three minutes is past the reuse limit. Without this step the fetch would be answered from the
  // cache, and the scripted error would never be asked for.
  device += 3min;
  EXPECT_FALSE(Fetch().has_value());
  EXPECT_EQ(events->GameEventCache().Count(), held);
  // The set-up after a failed fetch still ends, and a second one started meanwhile waits for it.
  engine::Coroutine a = CGlobalManager::Instance()->StartCoroutine(events->SetUp());
  // The first set-up must already count as running when StartCoroutine returns, or the second one
  // below would have nothing to wait for.
  EXPECT_TRUE(events->IsSettingUp());
  engine::Coroutine b = CGlobalManager::Instance()->StartCoroutine(events->SetUp());
  // Just the second set-up is driven to its end; finding the first one done as well shows that the
  // second did not finish ahead of it.
  RunUntilDone(b);
  EXPECT_TRUE(a.IsDone());
  EXPECT_FALSE(events->IsSettingUp());
}

// The reply covers both directions: _Ev_Again goes from ended to running and _Ev_Over from running
// to ended. The place in the reply therefore decides which record is kept, not whether it is
// running.
TEST_F(GameEventManagerTest, TheLaterOfTwoEventsWithOneIdReplacesTheEarlier) {
  ASSERT_FALSE(LogIn("events-same-id").empty());
  CGameEventManager* events = CGlobalManager::GameEvent();
  // Ended long ago, or running until 2100.
  const char* reply = R"({"err":"","mess":[
      {"eventId":"_Ev_Again","timeStart":1000,"timeEnd":2000,"type":["EventPage"]},
      {"eventId":"_Ev_Other","timeStart":1000,"timeEnd":4102444800000,"type":["StorePack"]},
      {"eventId":"_Ev_Again","timeStart":1000,"timeEnd":4102444800000,"type":["EventShop"]},
      {"eventId":"_Ev_Over","timeStart":1000,"timeEnd":4102444800000,"type":["EventShop"]},
      {"eventId":"_Ev_Over","timeStart":1000,"timeEnd":2000,"type":["EventShop"]}]})";
  srv_.Script(GameApiServer::Role::Game, "GameEvent/API_fetch", {{.json = reply, .encrypt = true}});
  ASSERT_TRUE(Fetch().has_value());

  std::vector<std::string> cached;
  // _Ev_Again comes first in the reply but second in the walk: its later record drops the earlier
  // one and joins behind _Ev_Other, and _Ev_Over follows.
  for (const auto& [from, to, event] : events->GameEventCache().GetEnumerator()) cached.push_back(event->EventId);
  EXPECT_EQ(cached, (std::vector<std::string>{"_Ev_Other", "_Ev_Again", "_Ev_Over"})) << "one per id, where the later was added";

  struct Case {
    const char* id;
    bool active;
  } cases[] = {{"_Ev_Again", true}, {"_Ev_Over", false}, {"_Ev_Other", true}, {"_Ev_Missing", false}};
  for (const Case& c : cases) {
    // The yes-or-no question and the lookup have to agree, also for an id that was never cached,
    // where they give false and null.
    EXPECT_EQ(events->IsGameEventActive(c.id), c.active) << c.id;
    EXPECT_EQ(events->GetGameEventActive(c.id) != nullptr, c.active) << c.id;
  }
  ASSERT_TRUE(events->GetGameEventActive("_Ev_Again"));
  EXPECT_TRUE(events->GetGameEventActive("_Ev_Again")->HasType("EventShop")) << "the later record is the one kept";

  // A predicate that accepts everything leaves the choice to the running time and the cache order,
  // so the first running event is returned.
  auto first = events->GetGameEvent_FirstOrDef([](const GameEvent&) { return true; });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->EventId, "_Ev_Other");
  auto shop = events->GetGameEvent_FirstOrDef([](const GameEvent& e) { return e.HasType("EventShop"); });
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->EventId, "_Ev_Again") << "the ended shop event is passed over";
  // The one record of type EventPage was the first _Ev_Again, so nothing may match once it is
  // replaced.
  EXPECT_FALSE(events->GetGameEvent_FirstOrDef([](const GameEvent& e) { return e.HasType("EventPage"); }))
      << "the replaced page event no longer counts";
}

TEST(EventPageDates, WindowsByDurationTypeAndStrictOpenEnds) {
  using Instant = GameSettingEventProvider::Instant;
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    EEventDurationType type;
    int64_t start, end;
    Instant from, to;
    bool neverEnds;
  };
  // With a start and no end, EndDate becomes the instant 0 ms although the page never ends, so a
  // reader of EndDate has to ask IsNeverEnd too. An unknown kind ignores the dates it is given and
  // puts both ends at the minimum instant, which leaves an empty window.
  const Case cases[] = {
      {"fixed, no dates: always", EEventDurationType::FixedDate, 0, 0, GameSettingEventProvider::kMinInstant,
       GameSettingEventProvider::kMaxInstant, true},
      {"fixed dates", EEventDurationType::FixedDate, 1000, 5000, Instant(milliseconds(1000)), Instant(milliseconds(5000)), false},
      {"fixed start only", EEventDurationType::FixedDate, 1000, 0, Instant(milliseconds(1000)), Instant(milliseconds(0)), true},
      {"unknown kind: never", static_cast<EEventDurationType>(7), 1000, 5000, GameSettingEventProvider::kMinInstant,
       GameSettingEventProvider::kMinInstant, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventPageEvent page;
    page.start = c.start;
    page.end = c.end;
    page.durationType = c.type;
    GameSettingEventProvider::SetDates(page, c.type, c.start, c.end);
    EXPECT_EQ(page.StartDate, c.from);
    EXPECT_EQ(page.EndDate, c.to);
    EXPECT_EQ(page.IsNeverEnd(), c.neverEnds);
  }
  EventPageEvent page;
  GameSettingEventProvider::SetDates(page, EEventDurationType::FixedDate, 1000, 5000);
  // Both ends are outside the window: with 1000 to 5000 ms the page is open from 1001 to 4999. The
  // cache's event ranges differ, as they include their ends.
  EXPECT_FALSE(page.IsActiveAt(Instant(milliseconds(1000))));
  EXPECT_TRUE(page.IsActiveAt(Instant(milliseconds(1001))));
  EXPECT_TRUE(page.IsActiveAt(Instant(milliseconds(4999))));
  EXPECT_FALSE(page.IsActiveAt(Instant(milliseconds(5000))));
}

// The hub's pages with the sample game's settings: the settings' duties page counts the daily
// missions, the server's spring page has no source.
class EventPagesTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The resource root and the settings are static and outlive the fixture, so the root is set
    // before the settings are initialised, and TearDown deals with both again.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    CGameSetting::Init();
    LocalServerFixture::SetUp();
    // The running test's name serves as the login, so progress made in one test does not show in
    // another. A fatal failure here makes gtest skip the test body.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    CGameSetting::Init();
    engine::Resources::SetRoot("");
  }
};

TEST_F(EventPagesTest, PagesComeByPriorityAndTheDutiesSourceFollowsTheDailyMissions) {
  CGameEventManager* events = CGlobalManager::GameEvent();
  // Nothing has been set up yet, so there are no sources to ask and the answer has to be false.
  EXPECT_FALSE(events->HasEventPageNotification());
  Run(events->SetUp());
  // This is a reference to the manager's own list, not a copy, so it is read before the refresh
  // further down and the list is asked for again after it.
  const auto& pages = events->GetEventPageEvents();
  std::vector<std::string> ids;
  for (const auto& page : pages) ids.push_back(page->id);
  // Equal priorities: the settings' pages first, then the server's in the order the cache's range
  // query gives them, earlier starts first.
  EXPECT_EQ(ids, (std::vector<std::string>{"duties", "evPhoto01", "ev_referral", "spring"}));
  ASSERT_EQ(pages.size(), 4u);
  auto spring = events->GetGameEventActive("_Event_Spring");
  auto referral = events->GetGameEventActive(std::string_view("ev_referral"));
  ASSERT_TRUE(spring);
  ASSERT_TRUE(referral);
  // The start times explain the order checked above: with equal priorities the server's page that
  // starts no later comes first.
  EXPECT_LE(referral->TimeStart, spring->TimeStart);
  EXPECT_EQ(pages[3].get(), &spring->Param.EventPage) << "the cached event's own record";
  EXPECT_EQ(pages[3]->StartDate, GameSettingEventProvider::Instant(std::chrono::milliseconds(pages[3]->start)));
  EXPECT_EQ(events->GetActiveEventPageEvents().size(), 4u);
  EXPECT_EQ(events->NotificationSourceOf("spring"), nullptr);
  ASSERT_NE(events->NotificationSourceOf("duties"), nullptr);
  ASSERT_NE(events->NotificationSourceOf("ev_referral"), nullptr);
  EXPECT_FALSE(events->NotificationSourceOf("ev_referral")->HasNotification()) << "the referral page never marks";
  EXPECT_FALSE(events->NotificationSourceOf("duties")->HasNotification()) << "no daily mission reached yet";
  EXPECT_FALSE(events->HasEventPageNotification()) << "no duty reached, and no medals for a photo piece";

  // Submitting the login bonus is what brings the daily login mission to its goal. No refresh
  // follows before the check, so the source has to pick up the change by itself.
  auto bonus = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(bonus->Request());
  ASSERT_FALSE(bonus->isError()) << bonus->err;
  EXPECT_TRUE(events->NotificationSourceOf("duties")->HasNotification());

  // A refresh keeps the sources and sets the open pages' ones up again.
  Run(events->RefreshData());
  EXPECT_EQ(events->GetEventPageEvents().size(), 4u);
  EXPECT_TRUE(events->NotificationSourceOf("duties")->HasNotification());

  // The flag starts as false, so a callback that never comes fails the check just as a refused
  // claim does.
  auto ok = std::make_shared<bool>(false);
  CMission::SubmitCallback callback = [ok](bool success, const auto&) { *ok = success; };
  Run(CMissionGeneral::SubmitMissions({"_Mission_Daily_Login"}, false, callback));
  ASSERT_TRUE(*ok);
  EXPECT_FALSE(events->NotificationSourceOf("duties")->HasNotification()) << "the daily mission is claimed";
}

// A set-up that ends on the way (its task stopped) clears its flag, so a caller waiting for it or
// a later set-up never waits for ever.
TEST_F(EventPagesTest, ASetUpStoppedOnTheWayLeavesNoCallerWaiting) {
  CGameEventManager* events = CGlobalManager::GameEvent();
  // The set-up is started on the manager itself, so that the manager's StopAllCoroutines below
  // reaches it.
  engine::Coroutine first = events->StartCoroutine(events->SetUp());
  // One step brings the set-up as far as its wait for the fetch, so the stop hits it in the
  // middle.
  Step();
  ASSERT_TRUE(events->IsSettingUp()) << "waiting for the events' fetch";
  events->StopAllCoroutines();
  EXPECT_TRUE(first.IsDone());
  EXPECT_FALSE(events->IsSettingUp());
  // A full set-up afterwards must still give all four pages, so the stopped one may leave nothing
  // behind that blocks it.
  Run(events->SetUp());
  EXPECT_EQ(events->GetEventPageEvents().size(), 4u);
}

}  // namespace
