// When an exchange shop sells: the event shops only inside the window of an event that names their
// category, at any time asked about (the sample's own events always run, so a closed shop is shown
// here on an event list of the test's own); every other category at all times.
#include "server/game/ShopEvents.h"

#include <gtest/gtest.h>

#include "server/game/SampleEvents.h"

namespace {

// Held in 64 bits because 400 of these days, as added below, come to 34,560,000,000 ms, beyond 32
// bits.
constexpr int64_t kShopEventsDay = 24LL * 3600 * 1000;
constexpr int64_t kShopEventsNow = 1798761600000;  // 2027-01-01 00:00 UTC

TEST(ShopEventOf, AnEventShopSellsOnlyInsideTheWindowOfAnEventNamingItsCategory) {
  // Against kShopEventsNow, spring runs from one day before to one day after, and boss from four
  // days before to two days before. The bonus window holds every time tested, so only its type
  // keeps it from counting. The odd event is dropped at its numeric category, before its type or
  // times are read.
  const std::string events = R"([
    {"eventId": "spring", "type": ["EventPage", "EventShop"], "timeStart": 1798675200000, "timeEnd": 1798848000000,
     "param": {"productCategory": "Shop"}},
    {"eventId": "boss", "type": ["ArenaPVEShop"], "timeStart": 1798416000000, "timeEnd": 1798588800000,
     "param": {"productCategory": "ArenaPVEShop"}},
    {"eventId": "bonus", "type": ["StageStaminaBonus"], "timeStart": 0, "timeEnd": 4000000000000,
     "param": {"productCategory": "Bonus"}},
    {"eventId": "odd", "type": "EventShop", "timeStart": "soon", "param": {"productCategory": 7}}
  ])";
  // For a category that is no event shop, open stays false although such a shop always sells, so
  // open has meaning only when eventShop is true.
  struct Case {
    const char* what;
    const char* category;
    int64_t now;
    bool eventShop, open;
  } cases[] = {
      {"the spring shop inside its window", "Shop", kShopEventsNow, true, true},
      {"the spring shop on its last millisecond", "Shop", 1798848000000, true, true},
      {"the spring shop after its end", "Shop", 1798848000001, true, false},
      {"the spring shop before its start", "Shop", 1798675200000 - 1, true, false},
      {"the wanted boss's shop, whose event ended", "ArenaPVEShop", kShopEventsNow, true, false},
      {"the wanted boss's shop inside its window", "ArenaPVEShop", 1798500000000, true, true},
      {"a category only a non-shop event names", "Bonus", kShopEventsNow, false, false},
      {"the friend-point shop", "Friend", kShopEventsNow, false, false},
  };
  for (const Case& c : cases) {
    const server::ShopEventState state = server::ShopEventOf(events, c.category, c.now);
    EXPECT_EQ(state.eventShop, c.eventShop) << c.what;
    EXPECT_EQ(state.open, c.open) << c.what;
  }
}

TEST(ShopEventOf, AnUnreadableOrEmptyEventListOpensNoEventShop) {
  // The first two fail to parse, the object is no array, the fourth has no events, and the entries
  // of the last are each skipped: a param that is an array, a number and a null.
  for (const char* events : {"", "not json", "{}", "[]", R"([{"param": []}, 3, null])"}) {
    const server::ShopEventState boss = server::ShopEventOf(events, "ArenaPVEShop", kShopEventsNow);
    EXPECT_TRUE(boss.eventShop) << events;
    EXPECT_FALSE(boss.open) << events << ": the wanted boss's shop closes without its event";
    EXPECT_FALSE(server::ShopEventOf(events, "Shop", kShopEventsNow).eventShop) << events;
  }
}

TEST(ShopEventOf, TheSampleShopsRunAtWhateverTimeTheServerAsks) {
  // The second time lies 400 days on, so windows fixed around the first would fail here; the list
  // is built and queried with the same time.
  for (int64_t now : {kShopEventsNow, kShopEventsNow + 400 * kShopEventsDay}) {
    const std::string events = server::SampleEvents::EventsJson(now);
    for (const char* category : {"ArenaPVEShop", "Shop"}) {
      const server::ShopEventState state = server::ShopEventOf(events, category, now);
      EXPECT_TRUE(state.eventShop && state.open) << category;
    }
  }
}

}  // namespace
