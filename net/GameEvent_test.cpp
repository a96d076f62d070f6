// Game events as the replies list them: the parameters of their kinds, identity by event id, and
// lists that the client must refuse whole.
#include "net/GameEvent.h"

#include <gtest/gtest.h>

#include "core/cson/CSON.h"

namespace {

// One event carries the parameters of several kinds, so a single read covers nested records,
// lists, enums and instants. Key spelling matters: "ExpBonus" is read under its capitalised name,
// while "productCategory" fills ProductCategory.
TEST(GameEvent, AnEventReadsItsKindsTimesAndParameters) {
  std::string error;
  auto events = GameEvent::FromJson(R"([{"eventId":"e1","type":["StageStaminaBonus","EventPage","StorePack"],
      "timeStart":1798675200000,"timeEnd":1798761600000,"availability":true,
      "param":{"ExpBonus":1.5,"productCategory":"Shop",
        "stageStaminaBonus":{"stageTag":["c1"],"levelName":["HARD",3]},
        "eventPage":{"id":"p","start":5,"end":6,"durationType":"DaysFromAccountCreation","priority":2,"param":{"k":1}},
        "bundleSale":{"id":"b","productIds":["x","y"],"priority":0.5,"bundleType":"StorePack","durationType":"ServerFixedDate"},
        "referral":{"maxRefereeCount":5,"milestones":[{"Id":2,"EventId":"e1","pointCount":30}]}}}])",
                                     &error);
  // Stops with the reader's reason, since the lines below dereference events.
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 1u);
  const GameEvent& e = (*events)[0];
  EXPECT_EQ(e.EventId, "e1");
  EXPECT_TRUE(e.HasType("EventPage"));
  EXPECT_FALSE(e.HasType("EventShop"));
  // The number counts milliseconds since 1970: this is 2026-12-31 00:00 UTC, and the end is one
  // day later.
  EXPECT_EQ(e.GetTimeStart().time_since_epoch().count(), 1798675200000);
  EXPECT_EQ(e.GetTimeEnd().time_since_epoch().count(), 1798761600000);
  EXPECT_TRUE(e.Availability);
  EXPECT_EQ(e.Param.ExpBonus, 1.5);
  EXPECT_EQ(e.Param.ProductCategory, "Shop");
  EXPECT_EQ(e.Param.StageStaminaBonus.StageTag, std::vector<std::string>{"c1"});
  // A list may mix enum names and numbers: "HARD" is matched by name, 3 becomes LUNATIC.
  EXPECT_EQ(e.Param.StageStaminaBonus.LevelName, (std::vector<EStageLevelName>{EStageLevelName::HARD, EStageLevelName::LUNATIC}));
  EXPECT_FLOAT_EQ(e.Param.StageStaminaBonus.Bonus, 1.0f);  // no "bonus": no discount
  EXPECT_EQ(e.Param.EventPage.durationType, EEventDurationType::DaysFromAccountCreation);
  ASSERT_TRUE(e.Param.EventPage.param);
  EXPECT_EQ(e.Param.EventPage.param->GetInt("k", 0), 1);
  EXPECT_EQ(e.Param.BundleSale.bundleType, EBundleType::StorePack);
  EXPECT_EQ(e.Param.BundleSale.productIds.size(), 2u);
  EXPECT_EQ(e.Param.Referral.MaxRefereeCount, 5);
  ASSERT_EQ(e.Param.Referral.Milestones.size(), 1u);
  // The flag id joins the milestone's EventId and Id: "e1" and 2 give "e1_m2".
  EXPECT_EQ(e.Param.Referral.Milestones[0].FlagId(), "e1_m2");
}

TEST(GameEvent, EventsAreTheSameByTheirId) {
  // a and b share an id but not a start, so comparing whole records would fail this test.
  GameEvent a{.EventId = "e", .TimeStart = GameEvent::Instant(std::chrono::milliseconds(1))};
  GameEvent b{.EventId = "e", .TimeStart = GameEvent::Instant(std::chrono::milliseconds(2))};
  GameEvent c{.EventId = "f"};
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_FALSE(a == c);
  // Equal events must hash alike, or an unordered container could hold the same event twice.
  EXPECT_EQ(std::hash<GameEvent>()(a), std::hash<GameEvent>()(b));
}

TEST(GameEvent, ListsThatCannotBeReadAreRefusedWhole) {
  // In the row that reads two events, "b" has no start time: a missing member is no failure,
  // unlike one of the wrong kind.
  struct Case {
    const char* json;
    bool read;
    size_t count;
  } cases[] = {
      {"[]", true, 0},
      {"null", true, 0},
      {R"([{"eventId":"a","timeStart":1},{"eventId":"b"}])", true, 2},
      {R"([{"eventId":"a","timeStart":"1798675200000"}])", false, 0},  // a time that is no number
      {R"([{"eventId":"a","timeStart":1.5}])", false, 0},
      {R"([{"eventId":"a","type":"EventShop"}])", false, 0},
      {R"({"eventId":"a"})", false, 0},
      {R"([3])", false, 0},
      {"[", false, 0},
  };
  for (const auto& c : cases) {
    // A fresh string for each row keeps an earlier reason from hiding a missing one; the text must
    // be filled exactly when the list is refused.
    std::string error;
    auto events = GameEvent::FromJson(c.json, &error);
    EXPECT_EQ(events.has_value(), c.read) << c.json;
    EXPECT_EQ(error.empty(), c.read) << c.json << ": " << error;
    // A refused list has no vector to count.
    if (events) EXPECT_EQ(events->size(), c.count) << c.json;
  }
}

}  // namespace
